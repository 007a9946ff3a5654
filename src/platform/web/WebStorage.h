// The web page's working folder: /work in the page's file system. The page script fills it from
// the browser's IndexedDB before the program starts, and every file that the program writes is
// stored there again before the write is reported done (PersistFileChanges, Storage.h).
#pragma once

namespace zam::platform::web {

inline constexpr char kWorkingFolder[] = "/work";
inline constexpr char kExamplesFolder[] = "/zam/examples";

// Makes the working folder the current directory. A folder without files (the first visit) gets
// copies of the example programs, so that there is something to open, assemble and run.
void PrepareWorkingFolder();

}  // namespace zam::platform::web
