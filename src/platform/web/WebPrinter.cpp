// The printer of the web page: a browser has no print spooler that a program can feed, so "PRN"
// is a printer that is not ready, as on a PC without one. A dump into a file works as anywhere
// and can be downloaded from the page's file list.
#include <cerrno>

#include "platform/Printer.h"

namespace zam::platform {

std::string FindPrintSpooler() { return {}; }

Printer::~Printer() = default;

FileError Printer::Open() { return error_ = ENXIO; }

void Printer::Write(std::string_view) {}

void Printer::WriteLine(std::string_view) {}

FileError Printer::Close() { return error_; }

}  // namespace zam::platform
