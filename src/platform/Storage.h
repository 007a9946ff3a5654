// Where the program's files finally live. On this host's own file system a replaced file is on the
// disk once FileReplacement has synced and renamed it. A host whose files are a copy in memory of
// slower storage (the web page, whose folder is kept in the browser's IndexedDB) writes the
// changes through here, and the writer waits for it before it reports the file written.
#pragma once

#include "platform/Files.h"

namespace zam::platform {

// Makes every file change so far last. Returns 0, or the error that kept them from being stored
// (the files stay changed in memory, and the next call stores them with the later changes).
FileError PersistFileChanges();

}  // namespace zam::platform
