// The key decoder's state machine. Each state has one small feed function; a finished escape
// sequence is looked up in two tables (the editing keys and the function keys), each giving the PC
// scan codes for the plain key and for its Shift, Ctrl and Alt forms, 0 where the PC has none.
#include "platform/KeyDecoder.h"

#include <array>
#include <optional>

#include "platform/Cp437.h"

namespace zam::platform {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCtrlAtScanCode = 3;  // Ctrl-@ (Ctrl-2) gives 0, 3 on a PC
constexpr std::size_t kMaximumParameterLength = 32;

// PC scan codes of Alt-A .. Alt-Z (the US layout: letters where they are printed).
constexpr std::array<std::uint8_t, 26> kAltLetter = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::uint8_t kAltDigitOne = 120;  // Alt-1 .. Alt-9 are 120..128, Alt-0 129
constexpr std::uint8_t kAltMinus = 130;
constexpr std::uint8_t kAltEquals = 131;

enum class Modifier : std::uint8_t { None, Shift, Ctrl, Alt };

// The xterm modifier parameter is 1 + a bit set (1 Shift, 2 Alt, 4 Ctrl, 8 Meta). The PC has
// one scan code per key and modifier, so the strongest modifier wins.
Modifier ModifierFromParameter(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  if (bits & 4) return Modifier::Ctrl;
  if (bits & (2 | 8)) return Modifier::Alt;
  if (bits & 1) return Modifier::Shift;
  return Modifier::None;
}

// Scan codes of one key: plain, with Shift, with Ctrl, with Alt (0 when the PC has none).
struct KeyScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
  std::uint8_t For(Modifier modifier) const {
    switch (modifier) {
      case Modifier::None: return plain;
      case Modifier::Shift: return shift;
      case Modifier::Ctrl: return ctrl;
      case Modifier::Alt: return alt;
    }
    return 0;
  }
};

// Shift with an editing key gives the plain key; the Ctrl and Alt forms that only the enhanced
// keyboard has are left out.
constexpr KeyScanCodes kUp{scan::kUp, scan::kUp, 0, 0};
constexpr KeyScanCodes kDown{scan::kDown, scan::kDown, 0, 0};
constexpr KeyScanCodes kLeft{scan::kLeft, scan::kLeft, scan::kCtrlLeft, 0};
constexpr KeyScanCodes kRight{scan::kRight, scan::kRight, scan::kCtrlRight, 0};
constexpr KeyScanCodes kHome{scan::kHome, scan::kHome, scan::kCtrlHome, 0};
constexpr KeyScanCodes kEnd{scan::kEnd, scan::kEnd, scan::kCtrlEnd, 0};
constexpr KeyScanCodes kPageUp{scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, 0};
constexpr KeyScanCodes kPageDown{scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, 0};
constexpr KeyScanCodes kInsert{scan::kInsert, scan::kInsert, 0, 0};
constexpr KeyScanCodes kDeleteKey{scan::kDelete, scan::kDelete, 0, 0};

// F1..F10: plain 59.., Shift 84.., Ctrl 94.., Alt 104..
constexpr KeyScanCodes FunctionKey(int number) {
  const auto offset = static_cast<std::uint8_t>(number - 1);
  return {static_cast<std::uint8_t>(scan::kF1 + offset), static_cast<std::uint8_t>(84 + offset),
          static_cast<std::uint8_t>(94 + offset), static_cast<std::uint8_t>(104 + offset)};
}

// The keys of the final letters of CSI and SS3 sequences (Up, Home, F1, ...). rxvt reports
// Shift with an arrow as CSI a..d and Ctrl with an arrow as SS3 a..d; the caller gives those the
// modifier.
std::optional<KeyScanCodes> KeyOfFinalLetter(std::uint8_t finalByte) {
  switch (finalByte) {
    case 'a': return kUp;
    case 'b': return kDown;
    case 'c': return kRight;
    case 'd': return kLeft;
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return std::nullopt;
  }
}

// The keys of the VT220 form CSI n ~ (with the Linux console's and rxvt's numbers).
std::optional<KeyScanCodes> KeyOfTildeNumber(int number) {
  switch (number) {
    case 1:
    case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDeleteKey;
    case 4:
    case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return FunctionKey(number - 11);
    default: return std::nullopt;
  }
}

// Keypad keys in application mode (ESC O p .. ESC O y and friends) give their characters.
std::optional<std::uint8_t> KeypadCharacter(std::uint8_t finalByte) {
  if (finalByte >= 'p' && finalByte <= 'y') return static_cast<std::uint8_t>('0' + (finalByte - 'p'));
  switch (finalByte) {
    case 'M': return kEnter;
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return std::nullopt;
  }
}

// The Alt scan code of a character, 0 when the PC has none (punctuation, control keys).
std::uint8_t AltScanCode(char32_t character) {
  if (character >= 'a' && character <= 'z') return kAltLetter[character - 'a'];
  if (character >= 'A' && character <= 'Z') return kAltLetter[character - 'A'];
  if (character >= '1' && character <= '9') return static_cast<std::uint8_t>(kAltDigitOne + (character - '1'));
  if (character == '0') return static_cast<std::uint8_t>(kAltDigitOne + 9);
  if (character == '-') return kAltMinus;
  if (character == '=') return kAltEquals;
  return 0;
}

// Splits "n;m;..." into numbers (an empty field is 0). Fails on any other byte, which is how the
// private and intermediate forms (mouse reports, device answers) are told apart and dropped.
bool ParseParameters(const std::string& text, std::array<int, 4>& numbers, int& count) {
  numbers = {};
  count = text.empty() ? 0 : 1;
  for (char c : text) {
    if (c == ';') {
      if (++count > static_cast<int>(numbers.size())) return false;
    } else if (c >= '0' && c <= '9') {
      int& field = numbers[static_cast<std::size_t>(count - 1)];
      field = field * 10 + (c - '0');
      if (field > 0xFFFF) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c));
}

void KeyDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::Ground: FeedGround(byte); return;
    case State::Escape: FeedEscape(byte); return;
    case State::ControlSequence:
    case State::SingleShift: FeedSequence(byte); return;
    case State::LinuxFunction: FeedLinuxFunction(byte); return;
    case State::Utf8: FeedUtf8(byte); return;
  }
}

void KeyDecoder::Timeout() {
  if (state_ == State::Escape) Emit(kEscape);
  if (state_ == State::SingleShift && parameters_.empty()) EmitExtended(kAltLetter['O' - 'A']);
  Reset();
}

int KeyDecoder::TimeoutMilliseconds() const {
  switch (state_) {
    case State::Ground: return 0;
    case State::Escape: return kEscapeTimeoutMilliseconds;
    case State::SingleShift: return parameters_.empty() ? kEscapeTimeoutMilliseconds : kSequenceTimeoutMilliseconds;
    default: return kSequenceTimeoutMilliseconds;
  }
}

KeyCode KeyDecoder::TakeKey() {
  const KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::Reset() {
  state_ = State::Ground;
  parameters_.clear();
  overlong_ = false;
  discardCharacter_ = false;
}

void KeyDecoder::FeedGround(std::uint8_t byte) {
  switch (byte) {
    case 0: EmitExtended(kCtrlAtScanCode); return;
    case kEscape: state_ = State::Escape; return;
    case kDelete:
    case kBackspace: Emit(kBackspace); return;
    case kLineFeed:
    case kEnter: Emit(kEnter); return;
    default: break;
  }
  if (byte < 0x80)
    Emit(byte);
  else
    StartUtf8(byte, false);
}

void KeyDecoder::FeedEscape(std::uint8_t byte) {
  if (byte == '[') {
    state_ = State::ControlSequence;
  } else if (byte == 'O') {
    state_ = State::SingleShift;
  } else if (byte == kEscape) {
    Emit(kEscape);  // the first of two Escs; the second may still start a sequence
  } else if (byte >= 0x80) {
    StartUtf8(byte, true);  // Alt with a character outside ASCII: no PC key, drop it whole
  } else {
    // Esc with a character is Alt with it; the PC has no Alt code for punctuation or control keys.
    if (const std::uint8_t code = AltScanCode(byte); code != 0) EmitExtended(code);
    Reset();
  }
}

void KeyDecoder::FeedSequence(std::uint8_t byte) {
  if (state_ == State::ControlSequence && byte == '[' && parameters_.empty()) {
    state_ = State::LinuxFunction;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (parameters_.size() < kMaximumParameterLength)
      parameters_ += static_cast<char>(byte);
    else
      overlong_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    FinishSequence(byte);
    Reset();
  } else {
    Abandon(byte);
  }
}

void KeyDecoder::FeedLinuxFunction(std::uint8_t byte) {
  if (byte >= 0x40 && byte <= 0x7E) {
    if (byte >= 'A' && byte <= 'E') EmitExtended(FunctionKey(byte - 'A' + 1).plain);
    Reset();
  } else {
    Abandon(byte);
  }
}

// A byte that cannot continue the sequence: the sequence so far is dropped and the byte starts
// afresh (an Esc begins the next sequence, anything else is a key of its own).
void KeyDecoder::Abandon(std::uint8_t byte) {
  Reset();
  FeedGround(byte);
}

void KeyDecoder::FinishSequence(std::uint8_t finalByte) {
  std::array<int, 4> numbers;
  int count = 0;
  if (overlong_ || !ParseParameters(parameters_, numbers, count)) return;

  if (state_ == State::SingleShift) {
    // ESC O x, ESC O m x (an old xterm's modified form) or ESC O 1;m x.
    if (count == 0)
      if (const auto character = KeypadCharacter(finalByte)) return Emit(*character);
    if (count > 2 || (count == 2 && numbers[0] != 1)) return;
    const int modifier = count == 0 ? 1 : numbers[static_cast<std::size_t>(count - 1)];
    const bool rxvtCtrl = finalByte >= 'a' && finalByte <= 'd';
    if (const auto key = KeyOfFinalLetter(finalByte))
      EmitScanCode(key->For(rxvtCtrl ? Modifier::Ctrl : ModifierFromParameter(modifier)));
    return;
  }

  switch (finalByte) {
    case '~':
    case '$':  // rxvt: Shift with the key
    case '^':  // rxvt: Ctrl with the key
    case '@':  // rxvt: Ctrl and Shift with the key
      if (finalByte == '~' && count == 3 && numbers[0] == 27)
        return EmitCharacter(static_cast<char32_t>(numbers[2]), numbers[1]);
      if (count < 1 || count > (finalByte == '~' ? 2 : 1)) return;
      if (const auto key = KeyOfTildeNumber(numbers[0])) {
        const Modifier modifier = finalByte == '$'   ? Modifier::Shift
                                  : finalByte != '~' ? Modifier::Ctrl
                                                     : ModifierFromParameter(count == 2 ? numbers[1] : 1);
        EmitScanCode(key->For(modifier));
      }
      return;
    case 'u':
      if (count == 1 || count == 2) EmitCharacter(static_cast<char32_t>(numbers[0]), count == 2 ? numbers[1] : 1);
      return;
    case 'Z':
      if (count == 0) EmitExtended(scan::kShiftTab);
      return;
    default: break;
  }
  // CSI x or CSI 1;m x with a final letter.
  if (count == 1 || count > 2 || (count == 2 && numbers[0] != 1)) return;
  const bool rxvtShift = finalByte >= 'a' && finalByte <= 'd';
  if (const auto key = KeyOfFinalLetter(finalByte))
    EmitScanCode(key->For(rxvtShift ? Modifier::Shift : ModifierFromParameter(count == 2 ? numbers[1] : 1)));
}

void KeyDecoder::EmitScanCode(std::uint8_t scanCode) {
  if (scanCode != 0) EmitExtended(scanCode);
}

// A character with modifiers, as the modifyOtherKeys and CSI u forms report it.
void KeyDecoder::EmitCharacter(char32_t character, int modifierParameter) {
  const Modifier modifier = ModifierFromParameter(modifierParameter);
  if (modifier == Modifier::Alt) return EmitScanCode(AltScanCode(character));
  if (modifier == Modifier::Ctrl) {
    if (character < 0x40 || character >= 0x7F) return;
    const auto control = static_cast<std::uint8_t>(character & 0x1F);
    if (control == 0)
      EmitExtended(kCtrlAtScanCode);
    else
      Emit(control);
    return;
  }
  if (character == kTab && modifier == Modifier::Shift) return EmitExtended(scan::kShiftTab);
  if (character == kEscape) return Emit(kEscape);
  if (character < 0x80) return FeedGround(static_cast<std::uint8_t>(character));
  EmitCodePoint(character);
}

// Only the characters of the upper half count: a glyph of a control code (a smiley, an arrow)
// typed or pasted must not act as the control key.
void KeyDecoder::EmitCodePoint(char32_t codePoint) {
  const int byte = UnicodeToCp437(codePoint);
  if (byte >= 0x80) Emit(static_cast<std::uint8_t>(byte));
}

void KeyDecoder::StartUtf8(std::uint8_t byte, bool discard) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    continuationBytes_ = 1;
    minimumCodePoint_ = 0x80;
    codePoint_ = byte & 0x1Fu;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    continuationBytes_ = 2;
    minimumCodePoint_ = 0x800;
    codePoint_ = byte & 0x0Fu;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    continuationBytes_ = 3;
    minimumCodePoint_ = 0x10000;
    codePoint_ = byte & 0x07u;
  } else {
    Reset();  // a stray continuation byte or an invalid lead byte
    return;
  }
  state_ = State::Utf8;
  discardCharacter_ = discard;
}

void KeyDecoder::FeedUtf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) return Abandon(byte);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--continuationBytes_ > 0) return;
  const bool valid =
      codePoint_ >= minimumCodePoint_ && codePoint_ <= 0x10FFFF && !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  const bool discard = discardCharacter_;
  Reset();
  if (valid && !discard) EmitCodePoint(codePoint_);
}

}  // namespace zam::platform
