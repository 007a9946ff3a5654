// The web page's storage: the working folder's changes are written through to the browser's
// IndexedDB by the page script, and a write waits for that. A file that the page itself brings
// in (an upload) goes through the same FileReplacement as every write of the program.
#include "platform/web/WebStorage.h"

#include <dirent.h>
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Storage.h"
#include "platform/web/HostCalls.h"

namespace zam::platform {

namespace {

// True while the page calls into the program (an upload): the program is then waiting for the
// page, so it cannot wait again; the page stores the folder itself once the call returns.
bool persistDeferred = false;

std::vector<std::string> FolderEntries(const char* folder) {
  std::vector<std::string> names;
  if (DIR* directory = ::opendir(folder)) {
    while (const dirent* entry = ::readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(directory);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsExampleProgram(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".ZAM") == 0 && name != "CONFIG.ZAM";
}

FileError CopyFile(const std::string& from, const std::string& to) {
  std::vector<std::uint8_t> bytes;
  if (const FileError error = ReadByteFile(from, bytes)) return error;
  FileReplacement file;
  if (const FileError error = file.Open(to, Backup::None)) return error;
  file.Write(bytes.data(), bytes.size());
  return file.Commit();
}

}  // namespace

FileError PersistFileChanges() {
  if (persistDeferred) return 0;
  switch (zam_web_persist()) {
    case 0: return 0;
    case 1: return ENOSPC;
    default: return EIO;
  }
}

void web::PrepareWorkingFolder() {
  // The toolchain starts with a mask that takes every permission from a new file (FileReplacement
  // would make each file unreadable); this is the mask a POSIX login gives.
  ::umask(022);
  ::mkdir(kWorkingFolder, 0777);  // the page script made it; this only makes sure
  ::chdir(kWorkingFolder);
  if (!FolderEntries(".").empty()) return;
  for (const std::string& name : FolderEntries(kExamplesFolder))
    if (IsExampleProgram(name)) CopyFile(std::string(kExamplesFolder) + "/" + name, name);
}

}  // namespace zam::platform

// Called by the page for an uploaded file: written into the working folder as the program writes
// every file, an older file of that name (in any letter case) kept as its .BAK. Returns 0 or the
// error. The page stores the folder in the browser afterwards.
extern "C" EMSCRIPTEN_KEEPALIVE int zam_web_store_file(const char* name, const std::uint8_t* bytes, std::size_t count) {
  using namespace zam::platform;
  persistDeferred = true;
  FileReplacement file;
  FileError error = file.Open(name, Backup::Keep);
  if (error == 0) {
    file.Write(bytes, count);
    error = file.Commit();
  }
  persistDeferred = false;
  return error;
}
