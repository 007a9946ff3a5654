// A fresh, empty folder for one test under the system's temporary directory, removed with all it
// holds when the test ends. ScratchFolder::Entered also makes it the current directory for its
// lifetime (the program reads CONFIG.ZAM and opens relative names there) and goes back afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zam::testing {

class ScratchFolder {
 public:
  enum class Cwd { Keep, Enter };

  // The folder's name is `prefix` and six random characters, so that one left behind by a crash
  // tells its test.
  explicit ScratchFolder(std::string_view prefix = "zam-", Cwd cwd = Cwd::Keep);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // `name` relative to the folder, as text.
  std::string Path(const std::filesystem::path& name) const { return (path_ / name).string(); }

  // Writes `bytes` as the whole file (binary); reads a whole file ("" when it cannot be opened).
  void Write(const std::filesystem::path& name, std::string_view bytes) const;
  std::string Read(const std::filesystem::path& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;  // the working directory to go back to, when entered
};

}  // namespace zam::testing
