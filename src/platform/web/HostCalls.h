// The page's side of the web platform: functions of the page script (web/zam-library.js) that
// the program calls. Those that wait hand the page back to the browser meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
void zam_web_attach(volatile std::uint8_t* inputFlag);
void zam_web_wait_input(int timeoutMilliseconds);  // -1: until key bytes arrive
void zam_web_sleep(double milliseconds);
void zam_web_yield();
int zam_web_take_input(char* buffer, int size, int* complete);
void zam_web_output(const char* data, std::size_t size);
void zam_web_beep();
double zam_web_now();
int zam_web_persist();  // 0, 1 storage full, 2 another failure
void zam_web_ended(int exitCode);
}
