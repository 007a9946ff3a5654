// The monitor's assembler commands: ASM file (assemble a source file into memory, with listing and
// HEX file) and A [address] (the line assembler in a popup). Both use the monitor's one assembler
// object and the simulated machine's memory.
#pragma once

namespace zam::monitor {
class Monitor;
}

namespace zam::assembler {

// ASM file: the file is argument 1; errors are announced in the command pane.
void AssembleFileCommand(monitor::Monitor& monitor);

// A [address]: lines typed at an address prompt are assembled into memory until END.
void LineAssemblerCommand(monitor::Monitor& monitor);

}  // namespace zam::assembler
