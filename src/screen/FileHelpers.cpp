#include "screen/FileHelpers.h"

namespace zam::screen {

std::string BackupName(std::string_view name) {
  const platform::PathParts parts = platform::SplitPath(name);
  return parts.directory + parts.name + ".BAK";
}

platform::FileError MakeBackup(std::string_view name) {
  if (!platform::FileExists(name)) return 0;
  const std::string backup = BackupName(name);
  // The rename replaces an older backup by itself on this host; deleting it first keeps to the
  // PC's order, and a delete that fails leaves the decision to the rename.
  if (platform::FileExists(backup)) platform::DeleteFile(backup);
  return platform::RenameFile(name, backup);
}

}  // namespace zam::screen
