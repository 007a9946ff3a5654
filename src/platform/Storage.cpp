// The POSIX host's storage: FileReplacement has synced the file before renaming it into place, so
// nothing is left to do.
#include "platform/Storage.h"

namespace zam::platform {

FileError PersistFileChanges() { return 0; }

}  // namespace zam::platform
