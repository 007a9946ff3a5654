// The simulated 8085 machine: 64 KiB of memory, the register file with its flag byte, 256 I/O ports
// and the control state. One plain, copyable object, so that a test can set up a whole machine and
// compare it with another. Nothing here knows about screens, keys or files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zam::cpu {

// Slots of the register file. The numbers 3..9 are the same as the OperandKind codes of the
// registers, so a handler can address its register with the operand kind from the opcode table.
enum class RegisterIndex : std::uint8_t { None = 0, PC = 1, SP = 2, A = 3, B = 4, C = 5, D = 6, E = 7, H = 8, L = 9 };

// Flag bits of the flag byte. Bits 5, 3 and 1 carry no flag.
namespace flag {
inline constexpr std::uint8_t kSign = 0x80;
inline constexpr std::uint8_t kZero = 0x40;
inline constexpr std::uint8_t kAuxCarry = 0x10;
inline constexpr std::uint8_t kParity = 0x04;
inline constexpr std::uint8_t kCarry = 0x01;
}  // namespace flag

// 64 KiB of memory. Every address wraps modulo 65,536. In the reduced memory mode only 4,096 bytes
// are held and each address is taken modulo 4,096, so the small block repeats over the whole address
// space and no access can leave it.
class SimMemory {
 public:
  static constexpr std::size_t kFullSize = 0x10000;
  static constexpr std::size_t kReducedSize = 0x1000;

  // Takes the block; false when it cannot be had (the heap limit of the caller decides).
  bool Allocate(std::size_t size);
  bool Allocated() const { return !bytes_.empty(); }
  std::size_t Size() const { return bytes_.size(); }

  std::uint8_t Read(std::uint16_t address) const { return bytes_[address & mask_]; }
  void Write(std::uint16_t address, std::uint8_t value) { bytes_[address & mask_] = value; }
  // Low byte at the address, high byte at the next one (modulo 65,536).
  std::uint16_t ReadWord(std::uint16_t address) const {
    return static_cast<std::uint16_t>(Read(address) | (Read(static_cast<std::uint16_t>(address + 1)) << 8));
  }
  void WriteWord(std::uint16_t address, std::uint16_t value) {
    Write(address, static_cast<std::uint8_t>(value));
    Write(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value >> 8));
  }

  // Direct access for the CPU's hot path: the block and the mask that every address goes through.
  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint16_t Mask() const { return mask_; }

  friend bool operator==(const SimMemory&, const SimMemory&) = default;

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint16_t mask_ = 0;
};

// The registers as 16-bit slots indexed by RegisterIndex, plus the flag byte. A to L hold 0..255
// between instructions; an arithmetic step may leave a wider intermediate in a slot until the flags
// are computed.
struct RegisterFile {
  std::array<std::uint16_t, 10> slot{};
  std::uint8_t flags = 0;

  std::uint16_t Get(RegisterIndex r) const { return slot[static_cast<std::size_t>(r)]; }
  void Set(RegisterIndex r, std::uint16_t value) { slot[static_cast<std::size_t>(r)] = value; }
  // A pair named by its first register (B, D, H), or SP.
  std::uint16_t Pair(RegisterIndex first) const {
    if (first == RegisterIndex::SP) return Get(RegisterIndex::SP);
    const auto k = static_cast<std::size_t>(first);
    return static_cast<std::uint16_t>(((slot[k] & 0xFF) << 8) | (slot[k + 1] & 0xFF));
  }
  void SetPair(RegisterIndex first, std::uint16_t value) {
    if (first == RegisterIndex::SP) {
      Set(RegisterIndex::SP, value);
      return;
    }
    const auto k = static_cast<std::size_t>(first);
    slot[k] = static_cast<std::uint16_t>(value >> 8);
    slot[k + 1] = static_cast<std::uint16_t>(value & 0xFF);
  }
  std::uint16_t PC() const { return slot[1]; }
  std::uint16_t SP() const { return slot[2]; }
  void SetPC(std::uint16_t value) { slot[1] = value; }
  void SetSP(std::uint16_t value) { slot[2] = value; }

  friend bool operator==(const RegisterFile&, const RegisterFile&) = default;
};

struct PortSpace {
  std::array<std::uint8_t, 256> port{};
  std::uint8_t Read(std::uint8_t number) const { return port[number]; }
  void Write(std::uint8_t number, std::uint8_t value) { port[number] = value; }
  friend bool operator==(const PortSpace&, const PortSpace&) = default;
};

struct CpuControl {
  std::uint8_t halted = 0;
  std::uint8_t interruptsEnabled = 0;
  std::uint8_t enablePending = 0;
  std::uint8_t interruptMask = 0;  // bits 0..2 mask RST 5.5, 6.5, 7.5 (set = masked)
  friend bool operator==(const CpuControl&, const CpuControl&) = default;
};

struct Machine {
  SimMemory memory;
  RegisterFile registers;
  PortSpace ports;
  CpuControl control;
  // Clock cycles (T-states) of every instruction executed and interrupt accepted since the machine
  // was made, as the 8085 takes them; a conditional jump, call or return counts its taken or its
  // not-taken figure.
  std::uint64_t cycles = 0;
  friend bool operator==(const Machine&, const Machine&) = default;
};

// True when the arguments hold exactly "/L" (upper case only): the reduced memory mode.
bool WantsReducedMemory(const std::vector<std::string>& arguments);

// Clears the registers and takes the memory block (reduced when asked for). Returns false when the
// memory cannot be had; the caller then writes the failure report and ends with exit code 8.
// maxBytes is the largest block the caller's heap can give.
bool InitMachine(Machine& machine, const std::vector<std::string>& arguments, std::size_t maxBytes);

// Start-up state after InitMachine: control cleared, all interrupts masked, and RET (C9) at the
// restart and interrupt entry addresses.
void PrepareMachine(Machine& machine);

// The register part of the RESET command: PC, SP, A..L and flags to 0, halt state cleared.
void ResetRegisters(Machine& machine);

}  // namespace zam::cpu
