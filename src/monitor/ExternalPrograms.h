// Leaving the monitor screen for another program and coming back: `!` runs a command of the
// command interpreter (or the interpreter itself), and TA / TASM (any command word of two or more
// letters with A in second place) runs the external assembler on a source file and then loads the
// HEX file it wrote. The child has a cleared full screen and the terminal in its normal state; a
// key prompt follows, and the monitor screen comes back as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zam::platform {
class Console;
}

namespace zam::monitor {

class Monitor;

// Starts the program and waits for its end, then shows `prompt` under its output and waits for a
// key. 0 when it ran (whatever its exit status), otherwise the start error of the host.
int RunChildProgram(platform::Console& console, const std::string& program, const std::vector<std::string>& arguments,
                    std::string_view prompt);

// A program and the arguments it is started with.
struct ProgramCall {
  std::string program;
  std::vector<std::string> arguments;
};

// The command interpreter with the rest of the `!` line: "-c" and the command, or no arguments at
// all (an interactive interpreter) when the rest is empty.
ProgramCall ShellCall(std::string_view command);

// The external assembler for a source name as typed: TasmPath split at blanks, its first word
// resolved as a file name (a bare name: the current directory, then PATH), then "-85", "-hp",
// the source and the HEX file, each a separate argument with its name resolved.
ProgramCall AssemblerCall(std::string_view tasmPath, std::string_view source);

// The HEX file of a source name: the name up to the first '.' of its last component, plus ".HEX".
std::string HexFileName(std::string_view source);

void SystemCommand(Monitor& monitor);             // ! [command]
void ExternalAssemblerCommand(Monitor& monitor);  // TA file, TASM file, ...

}  // namespace zam::monitor
