// The monitor commands that work directly on the machine: memory (E, F, M, RAND, RESET, MEM),
// registers and ports (R, I, O, P1, P2) and the interrupt keys 5, 6 and 7 at the prompt. Each takes
// the monitor with the current command words.
#pragma once

#include <string>

namespace zam::monitor {

class Monitor;

void EnterMemory(Monitor& monitor);   // E address
void FillMemory(Monitor& monitor);    // F start count value
void MoveMemory(Monitor& monitor);    // M source count destination
void RandomMemory(Monitor& monitor);  // RAND
void ResetCommand(Monitor& monitor);  // RESET
void FreeMemory(Monitor& monitor);    // MEM

void SetRegister(Monitor& monitor);                // R name value
void InputPort(Monitor& monitor);                  // I port
void OutputPort(Monitor& monitor);                 // O port value
void SetDisplayPort(Monitor& monitor, int which);  // P1 / P2 port

void InterruptCommand(Monitor& monitor, int number);  // 5, 6, 7

// Writes the instruction at PC, with its address, as a line of the trace pane.
void ShowInstructionAtPc(Monitor& monitor);

// The instruction at PC as the trace pane writes it; and, after a command that wrote memory or
// loaded a program's names, that line written anew when it no longer reads as `shown` (which then
// holds it): the pane's last line names what runs next, not what stood there before.
std::string InstructionAtPcText(const Monitor& monitor);
void ShowInstructionAtPcIfChanged(Monitor& monitor, std::string& shown);

}  // namespace zam::monitor
