// A read fault for one test: while the guard lives, reads of the named file give its first bytes
// and then fail with the error (EIO unless told), as a disk that fails part-way does. Whole-program
// tests on the scripted console run in this process, so the program under test meets it too. Its
// end clears every injected fault, so one guard at a time.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace zam::testing {

class ReadFault {
 public:
  ReadFault(const std::string& name, std::uint64_t goodBytes, platform::FileError error = EIO) {
    EXPECT_EQ(platform::InjectReadFault(name, goodBytes, error), 0) << "no file " << name << " to fail";
  }
  ~ReadFault() { platform::ClearReadFaults(); }
  ReadFault(const ReadFault&) = delete;
  ReadFault& operator=(const ReadFault&) = delete;
};

}  // namespace zam::testing
