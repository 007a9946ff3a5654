#include "monitor/Config.h"

#include <array>

#include "common/Numbers.h"
#include "common/Text.h"
#include "platform/Files.h"

namespace zam::monitor {

namespace {

constexpr std::array<std::string_view, 16> kColourNames = {
    "BLACK",    "BLUE",      "GREEN",      "CYAN",      "RED",      "MAGENTA",      "BROWN",  "LIGHTGRAY",
    "DARCGRAY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "WHITE"};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class KeyKind { TextColour, BackgroundColour, Tasm, Number, Switch, Syntax, Pace, Charset, Symbols };

struct ConfigKey {
  std::string_view name;
  KeyKind kind;
};

// The order matters: a longer key that contains a shorter one is tested first.
constexpr std::array<ConfigKey, 25> kKeys = {{
    // clang-format off
    {"STATUSTEXT:", KeyKind::TextColour},       {"BLOCKTEXT:", KeyKind::TextColour},
    {"HILFETEXT:", KeyKind::TextColour},        {"HILFEHINTERGRUND:", KeyKind::BackgroundColour},
    {"TEXT:", KeyKind::TextColour},             {"STATUSHINTERGRUND:", KeyKind::BackgroundColour},
    {"BLOCKHINTERGRUND:", KeyKind::BackgroundColour}, {"HINTERGRUND:", KeyKind::BackgroundColour},
    {"FEHLER:", KeyKind::TextColour},           {"DATEN:", KeyKind::TextColour},
    {"MASKE:", KeyKind::TextColour},            {"TASM:", KeyKind::Tasm},
    {"MEM:", KeyKind::Number},                  {"INOUT:", KeyKind::Number},
    {"P1:", KeyKind::Number},                   {"P2:", KeyKind::Number},
    {"PC:", KeyKind::Number},                   {"SCHNEE", KeyKind::Switch},
    // clang-format on
    {"KOMPATVAL", KeyKind::Switch},
    {"SYNTAX:", KeyKind::Syntax},
    {"ZAHLEN:", KeyKind::Syntax},
    {"LISTING:", KeyKind::Syntax},
    {"TAKT:", KeyKind::Pace},
    {"ZEICHENSATZ:", KeyKind::Charset},
    {"SYMBOLE:", KeyKind::Symbols},
}};

int* ColourField(std::string_view key, ColourScheme& colours) {
  if (key == "STATUSTEXT:") return &colours.editorStatusText;
  if (key == "BLOCKTEXT:") return &colours.editorBlockText;
  if (key == "HILFETEXT:") return &colours.helpText;
  if (key == "HILFEHINTERGRUND:") return &colours.helpBackground;
  if (key == "TEXT:") return &colours.editorText;
  if (key == "STATUSHINTERGRUND:") return &colours.editorStatusBackground;
  if (key == "BLOCKHINTERGRUND:") return &colours.editorBlockBackground;
  if (key == "HINTERGRUND:") return &colours.background;
  if (key == "FEHLER:") return &colours.error;
  if (key == "DATEN:") return &colours.data;
  return &colours.label;  // MASKE:
}

void ApplyNumber(std::string_view key, std::string_view value, Settings& settings) {
  const common::ParsedNumber number = common::ParseNumber(value, settings.hexOnlyMode);
  if (number.error) return;
  if (key == "MEM:") settings.memoryPaneStart = number.value;
  if (key == "INOUT:") settings.portPaneStart = number.value;
  if (key == "P1:") settings.displayPort1 = static_cast<std::uint8_t>(number.value);
  if (key == "P2:") settings.displayPort2 = static_cast<std::uint8_t>(number.value);
  if (key == "PC:") settings.programCounter = number.value;
}

}  // namespace

std::optional<int> ColourByName(std::string_view name) {
  for (std::size_t i = 0; i < kColourNames.size(); ++i)
    if (kColourNames[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

HandedAttributes DefaultAttributes(const ColourScheme& colours) {
  HandedAttributes attributes = ConfiguredAttributes(colours);
  attributes.editorText = static_cast<std::uint8_t>(colours.background * 16 + colours.data);
  return attributes;
}

HandedAttributes ConfiguredAttributes(const ColourScheme& colours) {
  auto attribute = [](int background, int text) { return static_cast<std::uint8_t>(background * 16 + text); };
  return {attribute(colours.background, colours.editorText),
          attribute(colours.editorStatusBackground, colours.editorStatusText),
          attribute(colours.editorBlockBackground, colours.editorBlockText),
          attribute(colours.helpBackground, colours.helpText)};
}

void ApplyConfigLine(std::string line, Settings& settings) {
  std::string compact;
  for (char c : line) {
    if (c == '\t' || c == ' ') continue;
    compact.push_back(common::ToUpperAscii(c));
  }
  line = compact;
  if (!line.empty() && line[0] == ';') return;

  for (const ConfigKey& key : kKeys) {
    if (line.find(key.name) == std::string::npos) continue;
    line.erase(0, key.name.size());
    switch (key.kind) {
      case KeyKind::TextColour:
      case KeyKind::BackgroundColour:
        // A value that names no colour keeps the colour in force.
        if (auto colour = ColourByName(line))
          *ColourField(key.name, settings.colours) = key.kind == KeyKind::BackgroundColour ? (*colour & 7) : *colour;
        break;
      // The whole value: a host path is often longer than the 79 characters a PC path needed.
      case KeyKind::Tasm: settings.tasmPath = line; break;
      case KeyKind::Number: ApplyNumber(key.name, line, settings); break;
      // The assembler's extended syntax with ERWEITERT; any other value keeps the standard one.
      // ZAHLEN:HEX and LISTING:CODE change the extended syntax only.
      case KeyKind::Syntax:
        if (key.name == "SYNTAX:") settings.extendedSyntax = line == "ERWEITERT";
        if (key.name == "ZAHLEN:") settings.hexadecimalNumbers = line == "HEX";
        if (key.name == "LISTING:") settings.codeListing = line == "CODE";
        break;
      // kHz in decimal as SIMTAKT takes them; a value that is no such number keeps the pace.
      case KeyKind::Pace:
        if (std::uint32_t kilohertz = 0; common::ReadInteger(line, kilohertz) && kilohertz <= 0xFFFF)
          settings.clockKilohertz = static_cast<std::uint16_t>(kilohertz);
        break;
      // UTF8 (or UTF-8) for the text files of a Linux host; any other value keeps code page 437.
      case KeyKind::Charset:
        settings.textEncoding =
            line == "UTF8" || line == "UTF-8" ? platform::TextEncoding::Utf8 : platform::TextEncoding::Cp437;
        break;
      // Listings in the program's names with EIN, in numbers with AUS; any other value keeps them.
      case KeyKind::Symbols:
        if (line == "EIN") settings.symbolsShown = true;
        if (line == "AUS") settings.symbolsShown = false;
        break;
      case KeyKind::Switch:
        if (key.name == "SCHNEE")
          settings.retraceWait = true;
        else
          settings.hexOnlyMode = true;
        break;
    }
  }
}

ConfigRead ReadConfig(std::string_view fileName, Settings& settings) {
  // The reader opens only a regular file: a device or a FIFO could give bytes without end, or
  // block the start-up waiting for some, and counts as missing here.
  platform::TextReader reader;
  if (const int error = reader.Open(fileName); error != 0) return {ConfigRead::Status::NotOpened, error};
  // Applied to a copy, which replaces the settings only once the file was read to its end: a file
  // that fails part-way must not leave half of its keys in force.
  Settings read = settings;
  std::string line;
  bool first = true;
  while (reader.ReadLine(line, common::kMaxLineLength)) {
    // Editors on other systems like to start a UTF-8 file with a byte order mark.
    if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    first = false;
    ApplyConfigLine(line, read);
  }
  if (const int error = reader.Error(); error != 0) return {ConfigRead::Status::ReadFailed, error};
  read.attributes = ConfiguredAttributes(read.colours);
  settings = read;
  return {ConfigRead::Status::Applied, 0};
}

}  // namespace zam::monitor
