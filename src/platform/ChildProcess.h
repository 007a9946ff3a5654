// Starting a child program and waiting for its end (the system shell, the external assembler).
// The caller decides what happens to the terminal meanwhile; this only runs the program.
#pragma once

#include <string>
#include <vector>

namespace zam::platform {

// Runs program with the arguments (the program's own name is passed as argument 0 by this function)
// and waits until it has ended. A program name without '/' is looked up on PATH. Returns 0 when the
// program was started and has ended, whatever its exit status; otherwise the errno of the failed
// start (ENOENT for a missing program, EACCES for one that cannot be executed, ...). While the
// child runs, this process ignores SIGINT and SIGQUIT, which the child receives as usual.
// With output ToStandardError the child's standard output is this process's standard error (for
// the scripted console, whose standard output carries the screen dumps).
enum class ChildOutput { Inherited, ToStandardError };
int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 ChildOutput output = ChildOutput::Inherited);

}  // namespace zam::platform
