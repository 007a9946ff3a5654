// Turns the bytes a terminal sends for key presses into keys as a PC keyboard delivers them: one
// byte 1..255, or 0 with a scan code for an extended key. A pure state machine: the terminal feeds
// it whatever read() returned, tests feed it byte tables, and a sequence split across feeds decodes
// as if it had come in one piece. It knows no clock: the caller says when the wait for the rest of
// a sequence is over (Timeout), which is what tells a lone Esc from the start of a sequence.
//
// Accepted forms: xterm (CSI with ";m" modifiers, 2 Shift, 3 Alt, 5 Ctrl), VT220 (CSI n ~),
// SS3 (ESC O x), rxvt (CSI n $ and CSI n ^), the Linux console (CSI [ A..E for F1..F5, CSI 1~ Home, CSI 4~ End), Esc
// followed by a letter or digit for Alt, the modifyOtherKeys (CSI 27;m;c ~) and CSI c;m u forms of Alt and Ctrl with a
// character, and UTF-8 for the characters that code page 437 has. Keys that exist only on the enhanced keyboard (F11,
// F12, Ctrl-Up, Alt-arrows, ...) are dropped, as the PC's original keyboard service drops them; so is every sequence
// the decoder does not know, whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/Console.h"

namespace zam::platform {

class KeyDecoder {
 public:
  // How long the caller should wait for the next byte before calling Timeout: after a lone Esc
  // (or Esc O, which may still be Alt-O) the wait is short, since a person may have pressed Esc;
  // inside a sequence it is longer, since the rest is surely on its way.
  static constexpr int kEscapeTimeoutMilliseconds = 30;
  static constexpr int kSequenceTimeoutMilliseconds = 100;

  void Feed(std::uint8_t byte);
  void Feed(std::string_view bytes);

  // No further byte came in time: a lone Esc becomes key 27 (Esc O becomes Alt-O), an unfinished
  // sequence or UTF-8 character is dropped.
  void Timeout();

  // True while bytes of an unfinished key are held; then TimeoutMilliseconds says how long to wait.
  bool Pending() const { return state_ != State::Ground; }
  int TimeoutMilliseconds() const;

  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key; only when HasKey().
  KeyCode TakeKey();

 private:
  enum class State : std::uint8_t {
    Ground,           // between keys
    Escape,           // after ESC
    ControlSequence,  // after ESC [ : parameters, then a final byte
    LinuxFunction,    // after ESC [ [ : one letter A..E for F1..F5
    SingleShift,      // after ESC O : optional parameters, then a final byte
    Utf8,             // inside a multi-byte UTF-8 character
  };

  void FeedGround(std::uint8_t byte);
  void FeedEscape(std::uint8_t byte);
  void FeedSequence(std::uint8_t byte);
  void FeedLinuxFunction(std::uint8_t byte);
  void FeedUtf8(std::uint8_t byte);
  void StartUtf8(std::uint8_t byte, bool discard);
  void Abandon(std::uint8_t byte);
  void FinishSequence(std::uint8_t finalByte);
  void Reset();

  void EmitCharacter(char32_t character, int modifierParameter);
  void EmitCodePoint(char32_t codePoint);
  void EmitScanCode(std::uint8_t scanCode);  // nothing for 0 (a key the PC does not have)

  void Emit(std::uint8_t byte) { keys_.push_back(KeyCode{byte, 0}); }
  void EmitExtended(std::uint8_t scanCode) { keys_.push_back(KeyCode{0, scanCode}); }

  State state_ = State::Ground;
  std::string parameters_;         // parameter and intermediate bytes of the sequence being read
  bool overlong_ = false;          // the sequence outgrew parameters_ and will be dropped
  bool discardCharacter_ = false;  // UTF-8: the character came after Esc and is dropped
  char32_t codePoint_ = 0;         // UTF-8: bits gathered so far
  int continuationBytes_ = 0;      // UTF-8: continuation bytes still expected
  char32_t minimumCodePoint_ = 0;  // UTF-8: smallest value this length may encode
  std::deque<KeyCode> keys_;
};

}  // namespace zam::platform
