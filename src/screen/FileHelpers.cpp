/*
 * Both functions pass straight through to the platform layer, adding no behaviour.
 */
#include "screen/FileHelpers.h"

namespace zam::screen {

std::string BackupName(std::string_view name) { return platform::BackupName(name); }

platform::FileError MakeBackup(std::string_view name) { return platform::MakeBackup(name); }

}  // namespace zam::screen
