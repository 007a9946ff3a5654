// The command table: which routine a command line reaches. A command is selected by the first
// character of its command word and, for some letters, by the whole word, its second or third
// character or an argument. The rows of one letter are tried in order; the last row of the table
// takes every first character that no row names.
#pragma once

#include <span>
#include <string_view>

#include "monitor/InputLine.h"

namespace zam::monitor {

class Monitor;

// How a row looks at the command words besides their first character. A character that a word does
// not have matches nothing.
enum class Rule {
  Any,               // every word
  WordIs,            // the command word is `text`
  WordWithArgument,  // the command word is `text` and argument 1 is present
  WordNoArgument,    // the command word is `text` and argument 1 is missing
  SecondIs,          // the second character is `text`
  SecondThirdAre,    // the second and third characters are `text`
  Argument2Is,       // argument 2 is `text`
};

// HelpTopic after the command: left as the command leaves it, or back to "Hilfe".
enum class TopicAfter { Keep, Reset };

using CommandAction = void (*)(Monitor&);

struct CommandRow {
  std::string_view first;  // the first characters this row takes; empty: every other one
  Rule rule;
  std::string_view text;
  CommandAction action;         // nullptr: the line is ignored
  std::string_view topic = {};  // HelpTopic while the command runs; empty: unchanged
  TopicAfter after = TopicAfter::Keep;
  bool cursorShown = false;  // the normal cursor while the command runs, hidden afterwards
};

// Every row, in the order they are tried.
std::span<const CommandRow> CommandTable();

// The first row that takes these words; the last row of the table takes every word.
const CommandRow& FindCommandRow(const CommandWords& words);

// The commands that the monitor answers itself.
void HelpCommand(Monitor& monitor);           // ?, H, HELP
void InterruptKeyCommand(Monitor& monitor);   // 5, 6, 7
void ClearCommandPane(Monitor& monitor);      // CLS
void ClearHaltState(Monitor& monitor);        // C
void TraceListingSwitch(Monitor& monitor);    // DIS ON / OFF
void EditorCommand(Monitor& monitor);         // ED, EDIT, EDITOR
void ToggleNumberMode(Monitor& monitor);      // KOMPATVAL
void DisplayPortCommand(Monitor& monitor);    // P1, P2
void MissingPrintRange(Monitor& monitor);     // P without arguments
void QuitCommand(Monitor& monitor);           // Q
void RegisterUpdateSwitch(Monitor& monitor);  // REG ON / OFF
void LiveUpdateSwitch(Monitor& monitor);      // UP ON / OFF
void VersionCommand(Monitor& monitor);        // VER
void UnknownCommand(Monitor& monitor);        // "Befehl nicht bekannt"

}  // namespace zam::monitor
