/*
 * Creates a uniquely named temporary folder, optionally enters it, and on destruction goes back
 * and deletes it.
 */
#include "support/ScratchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zam::testing {

ScratchFolder::ScratchFolder(std::string_view prefix, Cwd cwd) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "no scratch folder " + pattern);
  // mkdtemp has replaced the six X's in place, so the pattern now holds the real name.
  path_ = pattern;
  if (cwd == Cwd::Enter) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Leaves the folder before deleting it; the error code overloads keep a failed clean-up from
  // throwing out of the destructor.
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::filesystem::path& name, std::string_view bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string ScratchFolder::Read(const std::filesystem::path& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zam::testing
