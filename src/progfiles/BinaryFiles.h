// Raw memory images: L name address loads a file byte for byte at an address (wrapping from FFFF
// to 0000, however long the file) and makes that address the PC; W start offset name writes the
// offset + 1 bytes from start into a file, keeping an older file of that name as its .BAK.
#pragma once

#include <string_view>

namespace zam::monitor {
class Monitor;
}

namespace zam::progfiles {

void LoadBinaryFile(monitor::Monitor& monitor, std::string_view name, std::string_view addressText);
void WriteBinaryFile(monitor::Monitor& monitor, std::string_view startText, std::string_view offsetText,
                     std::string_view name);

void LoadBinaryCommand(monitor::Monitor& monitor);   // L name address
void WriteBinaryCommand(monitor::Monitor& monitor);  // W start offset name

}  // namespace zam::progfiles
