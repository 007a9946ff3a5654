// File helpers shared by the commands that overwrite files: the backup copy that an existing file
// becomes before it is written anew. They are the ones of platform/Files; a writer that replaces a
// file uses platform::FileReplacement, which makes the backup at the safe moment.
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace zam::screen {

// The name of the backup of a file: same directory and base name, extension ".BAK" (PROG.ZAM and
// PROG.LST both back up to PROG.BAK).
std::string BackupName(std::string_view name);

// If the file exists, it becomes its backup, replacing an older one in the same step. Returns 0,
// or the error of the rename that failed, in which case both files are as they were.
platform::FileError MakeBackup(std::string_view name);

}  // namespace zam::screen
