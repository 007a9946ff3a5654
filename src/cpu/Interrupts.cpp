// The entry of the hardware interrupts RST 5.5, 6.5 and 7.5: masked by their bit of the
// interrupt mask, otherwise a call of the interrupt's vector that also disables interrupts and
// ends the halt state.
#include "cpu/Execute.h"

namespace zam::cpu {

InterruptResult RequestInterrupt(Machine& machine, int number) {
  InterruptResult result;
  if (number < 5 || number > 7) return result;
  const unsigned maskBit = 1u << (number - 5);
  if ((machine.control.interruptMask & maskBit) != 0) return result;

  result.accepted = true;
  result.endedHalt = machine.control.halted != 0;
  result.returnAddress = machine.registers.PC();
  // Vectors 002C, 0034, 003C: the restart address 8 × n + 4.
  result.vector = static_cast<std::uint16_t>(number * 8 + 4);

  machine.control.interruptsEnabled = 0;
  machine.control.halted = 0;
  // The response to RST 5.5, 6.5 and 7.5 is a restart: 12 clock cycles.
  machine.cycles += 12;
  const auto sp = static_cast<std::uint16_t>(machine.registers.SP() - 2);
  machine.memory.WriteWord(sp, result.returnAddress);  // high byte at SP - 1, low byte at SP - 2
  machine.registers.SetSP(sp);
  machine.registers.SetPC(result.vector);
  return result;
}

}  // namespace zam::cpu
