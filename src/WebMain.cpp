// Entry point of the web page: the working folder kept in the browser, the page's console, the
// monitor. The page script (web/zam-page.js) starts it once the folder has been read in.
#include <iostream>

#include "monitor/Monitor.h"
#include "platform/web/WebConsole.h"
#include "platform/web/WebStorage.h"

int main() {
  zam::platform::web::PrepareWorkingFolder();
  zam::platform::WebConsole console;
  zam::monitor::Monitor monitor(console, {}, zam::platform::Heap{});
  const int exitCode = monitor.Run();
  if (!monitor.exitReport().empty()) std::cerr << monitor.exitReport();
  console.ShowEnd(exitCode);
  return exitCode;
}
