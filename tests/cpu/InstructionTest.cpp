// Every opcode as one instruction on a known machine: each row gives the instruction, the set-up
// and every change it must make; anything else that changes fails the row. The base machine is
// A=3C B=12 C=34 D=56 E=78 H=20 L=00 SP=F000 PC=0100 F=00, the byte 9A at 2000 (M).
// Expected values are worked out by hand from the 8085 instruction set.
#include <gtest/gtest.h>

#include <string>

#include "cpu/CpuTestSupport.h"
#include "cpu/Execute.h"

using cputest::CheckInstruction;
using cputest::InstructionCase;

namespace {

// Opcodes that the 8085 set leaves undefined are held to the same result as NOP: one byte long, no
// register, flag or memory change. Starting with F=FF means a handler that clears even one flag
// bit fails the row.
TEST(Instruction, NopAndUndefinedOpcodesChangeNothingButPC) {
  // Columns are a name, the instruction bytes in hex, the set-up and the expected changes. An
  // ordinary step of PC past the instruction is not listed, so an empty last column still requires
  // PC to move on. PC is written out where it wraps or jumps: the opcode at FFFF must leave PC at
  // 0000, not at 10000.
  const InstructionCase rows[] = {
      {"NOP", "00", "F=FF", ""},     {"---- 08", "08", "F=FF", ""}, {"---- 10", "10", "F=FF", ""},
      {"---- 18", "18", "F=FF", ""}, {"---- 28", "28", "F=FF", ""}, {"---- 38", "38", "F=FF", ""},
      {"---- CB", "CB", "F=FF", ""}, {"---- D9", "D9", "F=FF", ""}, {"---- DD", "DD", "F=FF", ""},
      {"---- ED", "ED", "F=FF", ""}, {"---- FD", "FD", "F=FF", ""}, {"---- 08 at FFFF", "08", "PC=FFFF", "PC=0000"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// Sixteen-bit operands and stored pairs have the low byte first: LXI B,ABCD is 01 CD AB, and SHLD
// 3000 puts L=CD at 3000 and H=AB at 3001. Addresses are 16 bits wide, so the second byte of a
// pair at FFFF belongs at 0000. No row lists a flag change, so INX and DCX must leave F alone even
// when the pair wraps to 0000 or FFFF.
TEST(Instruction, LoadsStoresAndPairs) {
  // [nnnn] stands for a memory byte and P[nn] for an I/O port. INX H from 00FF and DCX H from 2000
  // check the carry and borrow between the two halves: 00FF+1=0100 and 2000-1=1FFF. The MVI row at
  // FFFF gives only the opcode as its bytes; the operand 6B comes from the set-up at 0000, and PC
  // ends two bytes on, at 0001.
  const InstructionCase rows[] = {
      {"LXI B,ABCD", "01 CD AB", "", "BC=ABCD"},
      {"LXI D,ABCD", "11 CD AB", "", "DE=ABCD"},
      {"LXI H,ABCD", "21 CD AB", "", "HL=ABCD"},
      {"LXI SP,1234", "31 34 12", "", "SP=1234"},
      {"STAX B", "02", "", "[1234]=3C"},
      {"STAX D", "12", "", "[5678]=3C"},
      {"LDAX B", "0A", "[1234]=77", "A=77"},
      {"LDAX D", "1A", "[5678]=88", "A=88"},
      {"SHLD 3000", "22 00 30", "HL=ABCD", "[3000]=CD [3001]=AB"},
      {"SHLD FFFF", "22 FF FF", "HL=ABCD", "[FFFF]=CD [0000]=AB"},
      {"LHLD 3000", "2A 00 30", "[3000]=CD [3001]=AB", "HL=ABCD"},
      {"LHLD FFFF", "2A FF FF", "[FFFF]=CD [0000]=AB", "HL=ABCD"},
      {"STA 3000", "32 00 30", "", "[3000]=3C"},
      {"LDA 3000", "3A 00 30", "[3000]=99", "A=99"},
      {"INX B", "03", "", "BC=1235"},
      {"INX B from FFFF", "03", "BC=FFFF", "BC=0000"},
      {"INX D", "13", "", "DE=5679"},
      {"INX H", "23", "HL=00FF", "HL=0100"},
      {"INX SP", "33", "", "SP=F001"},
      {"INX SP from FFFF", "33", "SP=FFFF", "SP=0000"},
      {"DCX B", "0B", "", "BC=1233"},
      {"DCX B from 0000", "0B", "BC=0000", "BC=FFFF"},
      {"DCX D", "1B", "", "DE=5677"},
      {"DCX H", "2B", "", "HL=1FFF"},
      {"DCX SP", "3B", "", "SP=EFFF"},
      {"MVI B,5A", "06 5A", "", "B=5A"},
      {"MVI C,5A", "0E 5A", "", "C=5A"},
      {"MVI D,5A", "16 5A", "", "D=5A"},
      {"MVI E,5A", "1E 5A", "", "E=5A"},
      {"MVI H,5A", "26 5A", "", "H=5A"},
      {"MVI L,5A", "2E 5A", "", "L=5A"},
      {"MVI M,5A", "36 5A", "", "[2000]=5A"},
      {"MVI A,5A", "3E 5A", "", "A=5A"},
      {"MVI A at FFFF takes its byte from 0000", "3E", "PC=FFFF [0000]=6B", "A=6B PC=0001"},
      {"XCHG", "EB", "", "DE=2000 HL=5678"},
      {"SPHL", "F9", "", "SP=2000"},
      {"PCHL", "E9", "", "PC=2000"},
      {"IN 20", "DB 20", "P[20]=A7", "A=A7"},
      {"OUT 20", "D3 20", "", "P[20]=3C"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// A push stores the high byte at SP-1 and the low byte at SP-2, and a pop reads them back in the
// opposite order. For PUSH B from F000, B=12 goes to EFFF, C=34 goes to EFFE and SP ends at EFFE.
// PSW counts as a pair with A as the high byte and the flag byte as the low one.
TEST(Instruction, StackPushPopAndExchange) {
  // SP must wrap on each single step, not just once for the pair: from 0001 the high byte lands at
  // 0000 and the low byte at FFFF. POP PSW replaces the whole flag byte, so FF becomes 2A with no
  // old bit kept. XTHL swaps L with the byte at SP and H with the byte at SP+1, and SP itself must
  // not move.
  const InstructionCase rows[] = {
      {"PUSH B", "C5", "", "SP=EFFE [EFFF]=12 [EFFE]=34"},
      {"PUSH D", "D5", "", "SP=EFFE [EFFF]=56 [EFFE]=78"},
      {"PUSH H", "E5", "HL=ABCD", "SP=EFFE [EFFF]=AB [EFFE]=CD"},
      {"PUSH PSW", "F5", "F=D7", "SP=EFFE [EFFF]=3C [EFFE]=D7"},
      {"PUSH B with SP 0000", "C5", "SP=0000", "SP=FFFE [FFFF]=12 [FFFE]=34"},
      {"PUSH B with SP 0001", "C5", "SP=0001", "SP=FFFF [0000]=12 [FFFF]=34"},
      {"POP B", "C1", "[F000]=CD [F001]=AB", "BC=ABCD SP=F002"},
      {"POP D", "D1", "[F000]=CD [F001]=AB", "DE=ABCD SP=F002"},
      {"POP H", "E1", "[F000]=CD [F001]=AB", "HL=ABCD SP=F002"},
      {"POP PSW sets all eight flag bits", "F1", "[F000]=FF [F001]=42", "F=FF A=42 SP=F002"},
      {"POP PSW", "F1", "F=FF [F000]=2A [F001]=00", "F=2A A=00 SP=F002"},
      {"POP B with SP FFFF", "C1", "SP=FFFF [FFFF]=CD [0000]=AB", "BC=ABCD SP=0001"},
      {"XTHL", "E3", "[F000]=CD [F001]=AB", "HL=ABCD [F000]=00 [F001]=20"},
      {"XTHL with SP FFFF", "E3", "SP=FFFF [FFFF]=11 [0000]=22", "HL=2211 [FFFF]=00 [0000]=20"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// The pushed return address is that of the next instruction, so it depends on the length: a CALL
// at 0100 takes three bytes and pushes 0103, while a one-byte RST pushes 0101. RST n goes to 8*n,
// for example RST3 to 0018. Conditional forms that are not taken must still step over their
// operand bytes and leave SP and the stack alone.
TEST(Instruction, JumpsCallsReturnsAndRestarts) {
  // F: followed by letters sets just the named flags (S, Z, A for AC, P, C) and leaves the others
  // clear, whereas F= gives the whole byte. The conditional return rows place 1234 on the stack
  // even when the return is not taken, so a wrong return would show in PC and SP. RST3 at 1000
  // pushes 1001, which proves that the high byte comes from the real PC.
  const InstructionCase rows[] = {
      {"JMP 3000", "C3 00 30", "", "PC=3000"},
      {"JMP at FFFE reads FFFF and 0000", "C3 34 12", "PC=FFFE", "PC=1234"},
      // Conditions on a clear flag are taken with every other flag set; conditions on a set flag
      // are not taken with every other flag set.
      {"JNZ taken", "C2 00 30", "F:SAPC", "PC=3000"},
      {"JNZ not taken", "C2 00 30", "F:Z", ""},
      {"JZ taken", "CA 00 30", "F:Z", "PC=3000"},
      {"JZ not taken", "CA 00 30", "F:SAPC", ""},
      {"JNC taken", "D2 00 30", "F:SZAP", "PC=3000"},
      {"JNC not taken", "D2 00 30", "F:C", ""},
      {"JC taken", "DA 00 30", "F:C", "PC=3000"},
      {"JC not taken", "DA 00 30", "F:SZAP", ""},
      {"JPO taken", "E2 00 30", "F:SZAC", "PC=3000"},
      {"JPO not taken", "E2 00 30", "F:P", ""},
      {"JPE taken", "EA 00 30", "F:P", "PC=3000"},
      {"JPE not taken", "EA 00 30", "F:SZAC", ""},
      {"JP taken", "F2 00 30", "F:ZAPC", "PC=3000"},
      {"JP not taken", "F2 00 30", "F:S", ""},
      {"JM taken", "FA 00 30", "F:S", "PC=3000"},
      {"JM not taken", "FA 00 30", "F:ZAPC", ""},

      {"CALL 3000", "CD 00 30", "", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CALL with SP 0000", "CD 00 30", "SP=0000", "PC=3000 SP=FFFE [FFFF]=01 [FFFE]=03"},
      {"CNZ taken", "C4 00 30", "F:SAPC", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CNZ not taken", "C4 00 30", "F:Z", ""},
      {"CZ taken", "CC 00 30", "F:Z", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CZ not taken", "CC 00 30", "F:SAPC", ""},
      {"CNC taken", "D4 00 30", "F:SZAP", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CNC not taken", "D4 00 30", "F:C", ""},
      {"CC taken", "DC 00 30", "F:C", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CC not taken", "DC 00 30", "F:SZAP", ""},
      {"CPO taken", "E4 00 30", "F:SZAC", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CPO not taken", "E4 00 30", "F:P", ""},
      {"CPE taken", "EC 00 30", "F:P", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CPE not taken", "EC 00 30", "F:SZAC", ""},
      {"CP taken", "F4 00 30", "F:ZAPC", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CP not taken", "F4 00 30", "F:S", ""},
      {"CM taken", "FC 00 30", "F:S", "PC=3000 SP=EFFE [EFFF]=01 [EFFE]=03"},
      {"CM not taken", "FC 00 30", "F:ZAPC", ""},

      {"RET", "C9", "[F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RET with SP FFFF", "C9", "SP=FFFF [FFFF]=34 [0000]=12", "PC=1234 SP=0001"},
      {"RNZ taken", "C0", "F:SAPC [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RNZ not taken", "C0", "F:Z [F000]=34 [F001]=12", ""},
      {"RZ taken", "C8", "F:Z [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RZ not taken", "C8", "F:SAPC [F000]=34 [F001]=12", ""},
      {"RNC taken", "D0", "F:SZAP [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RNC not taken", "D0", "F:C [F000]=34 [F001]=12", ""},
      {"RC taken", "D8", "F:C [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RC not taken", "D8", "F:SZAP [F000]=34 [F001]=12", ""},
      {"RPO taken", "E0", "F:SZAC [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RPO not taken", "E0", "F:P [F000]=34 [F001]=12", ""},
      {"RPE taken", "E8", "F:P [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RPE not taken", "E8", "F:SZAC [F000]=34 [F001]=12", ""},
      {"RP taken", "F0", "F:ZAPC [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RP not taken", "F0", "F:S [F000]=34 [F001]=12", ""},
      {"RM taken", "F8", "F:S [F000]=34 [F001]=12", "PC=1234 SP=F002"},
      {"RM not taken", "F8", "F:ZAPC [F000]=34 [F001]=12", ""},

      {"RST0", "C7", "", "PC=0000 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST1", "CF", "", "PC=0008 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST2", "D7", "", "PC=0010 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST3", "DF", "", "PC=0018 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST4", "E7", "", "PC=0020 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST5", "EF", "", "PC=0028 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST6", "F7", "", "PC=0030 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST7", "FF", "", "PC=0038 SP=EFFE [EFFF]=01 [EFFE]=01"},
      {"RST3 at 1000", "DF", "PC=1000", "PC=0018 SP=EFFE [EFFF]=10 [EFFE]=01"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// MOV d,s for all 63 opcodes 40..7F but 76, from the encoding 01 ddd sss with the register
// order B C D E H L M A; the expected value is the source's value in the base machine.
TEST(Instruction, MoveGroupCopiesSourceToDestination) {
  // The index is the three-bit register code of the opcode, so the order of this array and of
  // baseValues must stay the same. Code 6 is M, the byte addressed by HL.
  const char* const names[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
  // These repeat the registers and the M byte that MakeBaseMachine sets up; a change to the base
  // machine has to be made here as well.
  const char* const baseValues[8] = {"12", "34", "56", "78", "20", "00", "9A", "3C"};
  for (int destination = 0; destination < 8; ++destination) {
    for (int source = 0; source < 8; ++source) {
      // For example, MOV D,E has destination 2 and source 3: 40+10+03 gives 53, and D must become
      // 78.
      const int opcode = 0x40 + destination * 8 + source;
      // Destination 6 with source 6 would be MOV M,M, but that code is HLT, which has its own row
      // in ControlInstructions.
      if (opcode == 0x76) continue;
      char bytes[3];
      // Two hex digits and the closing null fill the array exactly; opcodes here run from 40 to
      // 7F, so there are never more than two digits.
      std::snprintf(bytes, sizeof bytes, "%02X", opcode);
      const std::string name = std::string("MOV ") + names[destination] + "," + names[source];
      // M has to be named by its address, 2000, which is HL in the base machine. H and L are still
      // the old ones when the write happens, so MOV M,H expects [2000]=20.
      const std::string target = destination == 6 ? "[2000]" : names[destination];
      const std::string expect = target + "=" + baseValues[source];
      // The row holds pointers into name, bytes and expect, which live until the end of this loop
      // pass and so outlast the call. F=FF with no flag entry in the expected changes makes a MOV
      // that clears a flag bit fail.
      CheckInstruction({name.c_str(), bytes, "F=FF", expect.c_str()});
    }
  }
}

// The loop over the move group reaches memory only through HL=2000. These rows use both ends of
// the address space, so an address that does not follow HL is caught.
TEST(Instruction, MoveToMThroughChangedHL) {
  const InstructionCase rows[] = {
      {"MOV M,A with HL FFFF", "77", "HL=FFFF", "[FFFF]=3C"},
      {"MOV A,M with HL 0000", "7E", "HL=0000 [0000]=E1", "A=E1"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// The expected F: list is complete: a flag not named must be clear, and F:- means none is set. P
// is set for an even number of one bits. ADD B gives 3C+12=4E, which has four ones, so P is set,
// and C+2=E makes no half carry, so AC is clear.
TEST(Instruction, AdditionAndSubtraction) {
  // Subtraction keeps AC and CY apart: SUB M is 3C-9A=A2 with a borrow, so CY is set, yet the low
  // digits C-A=2 need none, so AC is set too. Rows that start with CY set tell the forms apart:
  // SUB B ignores it and gives 2A, SBB B takes it off and gives 29. ADC must count the carry-in
  // for AC as well: 0F+00+1=10 sets it.
  const InstructionCase rows[] = {
      // ADD: A=3C plus each source; AC is the carry out of bit 3.
      {"ADD B", "80", "", "A=4E F:P"},
      {"ADD C", "81", "", "A=70 F:A"},
      {"ADD D", "82", "", "A=92 F:SA"},
      {"ADD E", "83", "", "A=B4 F:SAP"},
      {"ADD H", "84", "", "A=5C F:P"},
      {"ADD L", "85", "", "A=3C F:P"},
      {"ADD M", "86", "", "A=D6 F:SA"},
      {"ADD A", "87", "", "A=78 F:AP"},
      {"ADD B carries out", "80", "A=FF B=01", "A=00 F:ZAPC"},
      {"ADD B ignores CY", "80", "F:C", "A=4E F:P"},
      {"ADD B clears bits 5 3 1", "80", "F=2A", "A=4E F:P"},
      {"ADD B 09+08", "80", "A=09 B=08", "A=11 F:AP"},
      {"ADD B 90+90", "80", "A=90 B=90", "A=20 F:C"},
      // ADC with CY set.
      {"ADC B", "88", "F:C", "A=4F F:-"},
      {"ADC C", "89", "F:C", "A=71 F:AP"},
      {"ADC D", "8A", "F:C", "A=93 F:SAP"},
      {"ADC E", "8B", "F:C", "A=B5 F:SA"},
      {"ADC H", "8C", "F:C", "A=5D F:-"},
      {"ADC L", "8D", "F:C", "A=3D F:-"},
      {"ADC M", "8E", "F:C", "A=D7 F:SAP"},
      {"ADC A", "8F", "F:C", "A=79 F:A"},
      {"ADC B without CY", "88", "", "A=4E F:P"},
      {"ADC B carry-in makes the half carry", "88", "A=0F B=00 F:C", "A=10 F:A"},
      {"ADC B 19+08", "88", "A=19 B=08", "A=21 F:AP"},
      // SUB: AC is 1 when the low digits subtract without a borrow; CY is the borrow.
      {"SUB B", "90", "F:C", "A=2A F:A"},
      {"SUB C", "91", "", "A=08 F:A"},
      {"SUB D", "92", "", "A=E6 F:SAC"},
      {"SUB E", "93", "", "A=C4 F:SAC"},
      {"SUB H", "94", "", "A=1C F:A"},
      {"SUB L", "95", "", "A=3C F:AP"},
      {"SUB M", "96", "", "A=A2 F:SAC"},
      {"SUB A", "97", "F:C", "A=00 F:ZAP"},
      {"SUB B low digit borrows", "90", "A=30 B=01", "A=2F F:-"},
      // SBB with CY set.
      {"SBB B", "98", "F:C", "A=29 F:A"},
      {"SBB C", "99", "F:C", "A=07 F:A"},
      {"SBB D", "9A", "F:C", "A=E5 F:SAC"},
      {"SBB E", "9B", "F:C", "A=C3 F:SAPC"},
      {"SBB H", "9C", "F:C", "A=1B F:AP"},
      {"SBB L", "9D", "F:C", "A=3B F:A"},
      {"SBB M", "9E", "F:C", "A=A1 F:SAC"},
      {"SBB A", "9F", "F:C", "A=FF F:SPC"},
      {"SBB B without CY", "98", "", "A=2A F:A"},
      {"SBB B 01-00-1", "98", "A=01 B=00 F:C", "A=00 F:ZAP"},
      // CMP: the flags of SUB, A unchanged.
      {"CMP B", "B8", "F:C", "F:A"},
      {"CMP C", "B9", "", "F:A"},
      {"CMP D", "BA", "", "F:SAC"},
      {"CMP E", "BB", "", "F:SAC"},
      {"CMP H", "BC", "", "F:A"},
      {"CMP L", "BD", "", "F:AP"},
      {"CMP M", "BE", "", "F:SAC"},
      {"CMP A", "BF", "F:C", "F:ZAP"},
      {"CMP B 10 with 20", "B8", "A=10 B=20", "F:SAPC"},
      // Immediate forms.
      {"ADI C4", "C6 C4", "", "A=00 F:ZAPC"},
      {"ACI 0F", "CE 0F", "F:C", "A=4C F:A"},
      {"ACI 00 with FF and CY", "CE 00", "A=FF F:C", "A=00 F:ZAPC"},
      {"SUI 3D", "D6 3D", "", "A=FF F:SPC"},
      {"SBI 3B", "DE 3B", "F:C", "A=00 F:ZAP"},
      {"SBI 00 with 00 and CY", "DE 00", "A=00 F:C", "A=FF F:SPC"},
      {"CPI 3C", "FE 3C", "", "F:ZAP"},
      {"CPI 40", "FE 40", "", "F:SAPC"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// ANA and ANI set AC whatever the operands are, while XRA, XRI, ORA and ORI clear it. Several rows
// therefore start with AC and CY set, so that a flag left over from before is noticed.
TEST(Instruction, LogicComplementAndCarry) {
  // S, Z and P follow the result: ANA B is 3C AND 12 = 10, a single one bit, so P is clear. In the
  // STC and CMC rows F=FE means everything but CY is set, and only bit 0 may turn the byte into
  // FF.
  const InstructionCase rows[] = {
      // ANA sets AC; all logic clears CY.
      {"ANA B", "A0", "F:C", "A=10 F:A"},
      {"ANA C", "A1", "", "A=34 F:A"},
      {"ANA D", "A2", "", "A=14 F:AP"},
      {"ANA E", "A3", "", "A=38 F:A"},
      {"ANA H", "A4", "", "A=20 F:A"},
      {"ANA L", "A5", "", "A=00 F:ZAP"},
      {"ANA M", "A6", "", "A=18 F:AP"},
      {"ANA A", "A7", "F:C", "A=3C F:AP"},
      {"XRA B", "A8", "F:AC", "A=2E F:P"},
      {"XRA C", "A9", "", "A=08 F:-"},
      {"XRA D", "AA", "", "A=6A F:P"},
      {"XRA E", "AB", "", "A=44 F:P"},
      {"XRA H", "AC", "", "A=1C F:-"},
      {"XRA L", "AD", "", "A=3C F:P"},
      {"XRA M", "AE", "", "A=A6 F:SP"},
      {"XRA A", "AF", "F:SAC", "A=00 F:ZP"},
      {"ORA B", "B0", "F:AC", "A=3E F:-"},
      {"ORA C", "B1", "", "A=3C F:P"},
      {"ORA D", "B2", "", "A=7E F:P"},
      {"ORA E", "B3", "", "A=7C F:-"},
      {"ORA H", "B4", "", "A=3C F:P"},
      {"ORA L", "B5", "", "A=3C F:P"},
      {"ORA M", "B6", "", "A=BE F:SP"},
      {"ORA A", "B7", "F=FF", "A=3C F:P"},
      {"ANI 0F", "E6 0F", "F:C", "A=0C F:AP"},
      {"XRI FF", "EE FF", "F:AC", "A=C3 F:SP"},
      {"ORI 80", "F6 80", "F:AC", "A=BC F:S"},
      // Only CY changes, if anything; bits 5, 3 and 1 stay as they are.
      {"CMA", "2F", "F=FF", "A=C3"},
      {"STC", "37", "", "F:C"},
      {"STC keeps bits 5 3 1", "37", "F=FE", "F=FF"},
      {"CMC", "3F", "F:C", "F:-"},
      {"CMC sets", "3F", "F=FE", "F=FF"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// RLC and RRC copy the bit that falls out to both CY and the other end of A; RAL and RAR pass it
// through CY, so the old CY enters at the other end. With A=81 and CY clear, RLC gives 03 but RAL
// gives 02, and both set CY.
TEST(Instruction, RotatesChangeOnlyCarry) {
  // F=FE and F=FF differ only in bit 0, which is CY, so a rotate that set S, Z or P from its
  // result would fail. RAR with CY set turns 3C into 1E and adds 80, giving 9E, and CY becomes the
  // old bit 0, which is 0.
  const InstructionCase rows[] = {
      {"RLC", "07", "F=FE", "A=78"},
      {"RLC bit 7 out", "07", "A=81 F=FE", "A=03 F=FF"},
      {"RRC", "0F", "F=FF", "A=1E F=FE"},
      {"RRC bit 0 out", "0F", "A=81 F=00", "A=C0 F=01"},
      {"RAL carry in", "17", "F=FF", "A=79 F=FE"},
      {"RAL bit 7 out", "17", "A=81 F=FE", "A=02 F=FF"},
      {"RAR carry in", "1F", "F=FF", "A=9E F=FE"},
      {"RAR bit 0 out", "1F", "A=81 F=FE", "A=40 F=FF"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// These set S, Z, AC and P as an addition or subtraction of 1 would, but CY keeps its old value
// even when the byte wraps. INR A from FF gives 00 with Z, AC and P, and C appears in the result
// only if it was set before.
TEST(Instruction, IncrementAndDecrementKeepCarry) {
  // For DCR, AC follows the rule of SUB: 12-1=11 needs no borrow from the high digit and sets it,
  // while 20-1=1F borrows and leaves it clear. Bits 5, 3 and 1 are cleared by INR, as F=2A with an
  // expected F:- shows.
  const InstructionCase rows[] = {
      {"INR B", "04", "F:C", "B=13 F:C"},
      {"INR C", "0C", "F:C", "C=35 F:PC"},
      {"INR D", "14", "F:C", "D=57 F:C"},
      {"INR E", "1C", "F:C", "E=79 F:C"},
      {"INR H", "24", "F:C", "H=21 F:PC"},
      {"INR L", "2C", "F:C", "L=01 F:C"},
      {"INR M", "34", "F:C", "[2000]=9B F:SC"},
      {"INR A", "3C", "F:C", "A=3D F:C"},
      {"INR A from FF", "3C", "A=FF", "A=00 F:ZAP"},
      {"INR A from FF keeps CY", "3C", "A=FF F:C", "A=00 F:ZAPC"},
      {"INR B 0F half carry", "04", "B=0F", "B=10 F:A"},
      {"INR M from FF", "34", "[2000]=FF", "[2000]=00 F:ZAP"},
      {"INR B clears bits 5 3 1", "04", "F=2A", "B=13 F:-"},
      {"DCR B", "05", "F:C", "B=11 F:APC"},
      {"DCR C", "0D", "F:C", "C=33 F:APC"},
      {"DCR D", "15", "F:C", "D=55 F:APC"},
      {"DCR E", "1D", "F:C", "E=77 F:APC"},
      {"DCR H", "25", "F:C", "H=1F F:C"},
      {"DCR L from 00", "2D", "F:C", "L=FF F:SPC"},
      {"DCR M", "35", "F:C", "[2000]=99 F:SAPC"},
      {"DCR A", "3D", "F:C", "A=3B F:AC"},
      {"DCR B from 00", "05", "B=00", "B=FF F:SP"},
      {"DCR A to 00", "3D", "A=01", "A=00 F:ZAP"},
      {"DCR M from 00", "35", "[2000]=00", "[2000]=FF F:SP"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// DAA adds 06 if the low digit is above 9 or AC is set, and 60 if A is above 99 or CY is set.
// After 09+08 the sum is 11 with AC, so 06 is added and A becomes 17. After 90+90 it is 20 with
// CY, so 60 is added and A becomes 80.
TEST(Instruction, DecimalAdjust) {
  // A CY that was set going in stays set even if the correction itself does not carry, as in
  // 20+60=80; a multi-byte decimal sum depends on that. AC afterwards tells of the correction's
  // own half carry: 0A+06=10 sets it, 11+06=17 clears it.
  const InstructionCase rows[] = {
      {"DAA after 09+08", "27", "A=11 F:AP", "A=17 F:P"},
      {"DAA after 05+05", "27", "A=0A F:P", "A=10 F:A"},
      {"DAA after 19+08", "27", "A=21 F:AP", "A=27 F:P"},
      {"DAA after 90+90", "27", "A=20 F:C", "A=80 F:SC"},
      {"DAA 9A", "27", "A=9A", "A=00 F:ZAPC"},
      {"DAA 99 stays", "27", "A=99", "A=99 F:SP"},
      {"DAA A0", "27", "A=A0", "A=00 F:ZPC"},
      {"DAA 00 with AC and CY", "27", "A=00 F:AC", "A=66 F:PC"},
      // Both corrections are decided from A before the adjustment, so FA gets 66.
      {"DAA FA", "27", "A=FA", "A=60 F:APC"},
      {"DAA clears bits 5 3 1", "27", "A=12 F=2A", "A=12 F:P"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// Only CY may change, and it is the carry out of bit 15: 2000+F000=11000 leaves HL=1000 with CY
// set. Z does not follow the result, as the last two rows show: 8000+8000 gives HL=0000 and Z is
// there only because the set-up put it there.
TEST(Instruction, DoubleAdd) {
  const InstructionCase rows[] = {
      {"DAD B", "09", "F=FF", "HL=3234 F=FE"},
      {"DAD D", "19", "F=FE", "HL=7678"},
      {"DAD H", "29", "", "HL=4000"},
      {"DAD SP", "39", "F=00", "HL=1000 F=01"},
      {"DAD H from 8000", "29", "HL=8000 F:Z", "HL=0000 F:ZC"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// EI raises only EP, the pending enable, and must not set IE within the same instruction. DI
// clears IE and leaves EP as it was.
TEST(Instruction, ControlInstructions) {
  // RIM puts the mask in bits 0 to 2 and IE in bit 3, so mask 05 with interrupts enabled reads 0D.
  // SIM copies bits 0 to 2 to the mask only if bit 3 of A is set: 0D gives mask 05, while 07
  // changes nothing.
  const InstructionCase rows[] = {
      {"EI", "FB", "F=FF", "EP=1"},
      {"DI leaves a pending enable", "F3", "IE=1 EP=1", "IE=0"},
      {"HLT", "76", "F=FF", "HALT=1"},
      {"RIM mask 05 enabled", "20", "MASK=05 IE=1 F=FF", "A=0D"},
      {"RIM mask 07 disabled", "20", "", "A=07"},
      {"RIM reads three mask bits", "20", "MASK=FA", "A=02"},
      {"SIM 0D", "30", "A=0D F=FF", "MASK=05"},
      {"SIM 07 without mask set enable", "30", "A=07 MASK=02", ""},
      {"SIM 4F ignores serial bits", "30", "A=4F MASK=00", "MASK=07"},
      {"SIM F8 unmasks all", "30", "A=F8", "MASK=00"},
  };
  for (const auto& row : rows) CheckInstruction(row);
}

// The handlers of data transfer, branches, stack, I/O and control never touch the flag byte.
TEST(Instruction, TransferAndControlKeepFlags) {
  // POP PSW (F1) has to stay out of this list, because loading the flag byte is its job.
  const int opcodes[] = {0x00, 0x01, 0x02, 0x03, 0x06, 0x08, 0x0A, 0x0B, 0x11, 0x12, 0x13, 0x1A, 0x1B, 0x20,
                         0x21, 0x22, 0x23, 0x2A, 0x2B, 0x30, 0x31, 0x32, 0x33, 0x36, 0x3A, 0x3B, 0x40, 0x46,
                         0x70, 0x76, 0x7F, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC7, 0xC9, 0xCA, 0xCC, 0xCD,
                         0xD1, 0xD3, 0xD5, 0xDB, 0xE1, 0xE3, 0xE5, 0xE9, 0xEB, 0xF3, 0xF5, 0xF9, 0xFB, 0xFF};
  for (int opcode : opcodes) {
    // 00 and 2A have all five condition flags clear, D7 and FF have them all set, so each
    // conditional opcode in the list runs both taken and not taken. 2A and FF also cover bits 5, 3
    // and 1.
    for (unsigned flags : {0x00u, 0xD7u, 0xFFu, 0x2Au}) {
      // A new machine for each pass is needed because opcodes such as HLT, EI and the jumps leave
      // state behind that would affect the next one.
      zam::cpu::Machine machine = cputest::MakeBaseMachine();
      machine.registers.flags = static_cast<std::uint8_t>(flags);
      // 0100 is the base machine's PC. The two bytes after the opcode form the address 3000 for
      // three-byte instructions; two-byte ones take just the 00.
      machine.memory.Write(0x0100, static_cast<std::uint8_t>(opcode));
      machine.memory.Write(0x0101, 0x00);
      machine.memory.Write(0x0102, 0x30);
      zam::cpu::ExecuteInstruction(machine);
      // std::hex stays in force for the rest of the message, so the flags are printed in hex too.
      EXPECT_EQ(machine.registers.flags, flags) << "opcode " << std::hex << opcode << " with flags " << flags;
    }
  }
}

}  // namespace
