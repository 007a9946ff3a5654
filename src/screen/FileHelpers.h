// File helpers shared by the commands that overwrite files: the backup copy that an existing file
// becomes before it is written anew.
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace zam::screen {

// The name of the backup of a file: same directory and base name, extension ".BAK" (PROG.ZAM and
// PROG.LST both back up to PROG.BAK).
std::string BackupName(std::string_view name);

// If the file exists, it becomes its backup; an older backup of that name is deleted first.
// Returns 0, or the error of the rename that failed (callers go on regardless: the
// following write reports its own failure). A caller that writes the file anew resolves the
// name (platform::ResolvePath) before this call and creates that path, so that a file whose
// name differs from the typed one in letter case keeps its name.
platform::FileError MakeBackup(std::string_view name);

}  // namespace zam::screen
