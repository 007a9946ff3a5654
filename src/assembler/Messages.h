// The assembler's error numbers and their German messages, and the bounds of a source line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Text.h"

namespace zam::assembler {

// The error numbers of the message table.
enum class AsmError : std::uint8_t {
  NumberOfWrongType = 1,    // digits that do not fit the O or B suffix
  BadNumberFormat = 2,      // a number ending in A, C, D, E or F
  TooManyDigits = 3,        // (in the table, not reported)
  InvalidRegisterName = 4,  // (in the table, not reported)
  RegisterNotAllowed = 5,
  TooManyFiles = 6,  // (in the table, not reported)
  CommaExpected = 7,
  UnknownSymbol = 8,        // followed by the last name read
  LabelAlreadyDefined = 9,  // followed by the label
  InputFileNotFound = 10,
  LabelNotDeclared = 11,  // followed by the name (and the instruction's address)
  TextListNotReady = 12,  // (in the table, not reported)
  NumberExpected = 13,
  UnknownInstruction = 14,  // followed by the last name read
  ExpressionExpected = 15,
  UnexpectedEndOfFile = 16,
  BaseNotAllowed = 17,
  RestartOutOfRange = 18,
  LineTooLong = 19,  // more than blanks beyond the 255th character of a line
  // Extended syntax only.
  UnclosedString = 20,
  DivisionByZero = 21,
  ParenthesisExpected = 22,
  // The source file could not be read to its end (a read error of the disk or the device).
  SourceNotReadable = 23,
  // Extended syntax only.
  NameDefinedTwice = 24,  // followed by the name
  EndmMissing = 25,       // followed by the macro's name (or REPT, IRP, IRPC)
  WithoutOpening = 26,    // followed by ENDM, ELSE, ELSEIF or ENDIF
  ConditionNotClosed = 27,
  OnlyInMacro = 28,           // followed by LOCAL or EXITM
  NameExpected = 29,          // followed by what stands where the name should
  TooManyArguments = 30,      // followed by the macro's name
  NestedTooDeeply = 31,       // followed by the macro's or the file's name
  IncludeNotFound = 32,       // followed by the file's name
  IncludesItself = 33,        // followed by the file's name
  TooManyExpandedLines = 34,  // followed by the bound
};

inline constexpr int kAsmErrorCount = 34;
// The message of an error number from 1 to 34 (empty for any other number).
std::string_view AsmErrorText(int number);
inline std::string_view AsmErrorText(AsmError error) { return AsmErrorText(static_cast<int>(error)); }

// The longest source line the lexer reads; a longer line keeps its first 255 characters.
inline constexpr std::size_t kMaxSourceLine = common::kMaxLineLength;
// How much of a source file's line is read at most (the rest of a longer one counts as text).
inline constexpr std::size_t kMaxReadLine = 1 << 20;

}  // namespace zam::assembler
