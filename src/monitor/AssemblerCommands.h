// The monitor's assembler commands: ASM file (assemble a source file into memory, with listing and
// HEX file) and A [address] (the line assembler in a popup). Both read their words, hand the
// monitor's one assembler the machine's memory, and report in the command pane or the popup.
#pragma once

namespace zam::monitor {

class Monitor;

// ASM file: the file is argument 1; errors are announced in the command pane.
void AssembleFileCommand(Monitor& monitor);

// A [address]: lines typed at an address prompt are assembled into memory until END.
void LineAssemblerCommand(Monitor& monitor);

}  // namespace zam::monitor
