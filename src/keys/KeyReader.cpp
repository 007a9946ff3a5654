/*
 * Turns console keys into single control codes, taking them from three places in a fixed order:
 * the second code of a translated pair, a key read ahead but not yet translated, then the console
 * itself. The non-blocking calls look in the same order, so no key overtakes another. Function
 * keys run their routine during translation, and that routine may itself read keys.
 */
#include "keys/KeyReader.h"

namespace zam::keys {

namespace scan = platform::scan;

namespace {

struct TableRow {
  std::uint8_t scanCode;
  Translation translation;
};

// clang-format off
constexpr TableRow kTable[] = {
    {scan::kUp,           {5, 0}},    // Ctrl-E
    {scan::kDown,         {24, 0}},   // Ctrl-X
    {scan::kLeft,         {19, 0}},   // Ctrl-S
    {scan::kRight,        {4, 0}},    // Ctrl-D
    {scan::kCtrlLeft,     {1, 0}},    // Ctrl-A
    {scan::kCtrlRight,    {6, 0}},    // Ctrl-F
    {scan::kPageUp,       {18, 0}},   // Ctrl-R
    {scan::kPageDown,     {3, 0}},    // Ctrl-C
    {scan::kInsert,       {22, 0}},   // Ctrl-V
    {scan::kDelete,       {7, 0}},    // Ctrl-G
    {scan::kHome,         {17, 19}},  // Ctrl-Q Ctrl-S
    {scan::kEnd,          {17, 4}},   // Ctrl-Q Ctrl-D
    {scan::kCtrlPageUp,   {17, 18}},  // Ctrl-Q Ctrl-R
    {scan::kCtrlPageDown, {17, 3}},   // Ctrl-Q Ctrl-C
    {scan::kCtrlHome,     {17, 5}},   // Ctrl-Q Ctrl-E
    {scan::kCtrlEnd,      {17, 24}},  // Ctrl-Q Ctrl-X
};
// clang-format on

}  // namespace

Translation TranslateScanCode(std::uint8_t scanCode) {
  for (const TableRow& row : kTable)
    if (row.scanCode == scanCode) return row.translation;
  return Translation{scanCode, 0};
}

KeyReader::KeyReader(platform::Console& console) : console_(console) {}

std::uint8_t KeyReader::GetKey() {
  // 0 marks the slot as empty, so a pair's second code can never be 0.
  if (pushedKey_ != 0) {
    const std::uint8_t key = pushedKey_;
    pushedKey_ = 0;
    return key;
  }
  if (waitingKey_) {
    // The slot is emptied before translating, because a function key's routine may call GetKey and
    // would otherwise get the same key again.
    const platform::KeyCode code = *waitingKey_;
    waitingKey_.reset();
    return Translate(code);
  }
  return Translate(console_.ReadKeyCode());
}

std::uint8_t KeyReader::Translate(const platform::KeyCode& code) {
  if (!code.IsExtended() || code.scanCode == 0) return code.byte;
  if (code.scanCode >= scan::kF1 && code.scanCode <= scan::kF10) {
    // Relies on consecutive scan codes from F1 to F10: F3 lies 2 above F1 and runs routine 3.
    RunFunctionKeyHook(code.scanCode - scan::kF1 + 1);
    return kFunctionKeyResult;
  }
  const Translation translation = TranslateScanCode(code.scanCode);
  // Nothing is lost by overwriting here, since GetKey gets this far only with no code held back.
  pushedKey_ = translation.pushed;
  return translation.key;
}

void KeyReader::InitKeyHooks() { hooks_.fill({}); }

void KeyReader::SetFunctionKeyHook(int number, std::function<void()> routine) {
  if (number < 1 || number > kFunctionKeys) return;
  hooks_[static_cast<std::size_t>(number - 1)] = std::move(routine);
}

std::function<void()> KeyReader::FunctionKeyHook(int number) const {
  if (number < 1 || number > kFunctionKeys) return {};
  return hooks_[static_cast<std::size_t>(number - 1)];
}

void KeyReader::RunFunctionKeyHook(int number) {
  if (number < 1 || number > kFunctionKeys) return;
  // A copy runs, so that a routine may install another one for its own key (or read keys and so
  // run itself again) without pulling the running routine out from under itself.
  const std::function<void()> routine = hooks_[static_cast<std::size_t>(number - 1)];
  if (routine) routine();
}

bool KeyReader::KeyWaiting() { return pushedKey_ != 0 || waitingKey_ || console_.KeyPressed(); }

bool KeyReader::TakeWaitingKey(std::uint8_t key) {
  // A held-back code that differs ends the attempt without a look at the console, since it has to
  // be delivered first.
  if (pushedKey_ != 0) {
    if (pushedKey_ != key) return false;
    pushedKey_ = 0;
    return true;
  }
  if (!waitingKey_) {
    if (!console_.KeyPressed()) return false;
    // A key read from the console is kept here, so a mismatch below loses nothing.
    waitingKey_ = console_.ReadKeyCode();
  }
  const platform::KeyCode code = *waitingKey_;
  const bool functionKey = code.IsExtended() && code.scanCode >= scan::kF1 && code.scanCode <= scan::kF10;
  const Translation translation =
      !code.IsExtended() || code.scanCode == 0 ? Translation{code.byte, 0} : TranslateScanCode(code.scanCode);
  // TranslateScanCode gives a function key's own scan code back, which could equal `key`; without
  // this test the key would be taken and its routine never run.
  if (functionKey || translation.key != key) return false;
  waitingKey_.reset();
  // Asking for 17 while Home waits takes the 17 and leaves 19 for the next GetKey.
  pushedKey_ = translation.pushed;
  return true;
}

}  // namespace zam::keys
