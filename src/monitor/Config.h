// The configuration file CONFIG.ZAM: colours, the external assembler's path, pane addresses, the
// display ports, the start PC, the pace of a run and two switches. Read once at start-up; missing keys keep their
// defaults and unknown lines are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextEncoding.h"

namespace zam::monitor {

struct ColourScheme {
  int data = 14;                   // DATEN
  int label = 7;                   // MASKE
  int error = 13;                  // FEHLER
  int background = 1;              // HINTERGRUND
  int editorText = 14;             // TEXT
  int editorStatusText = 4;        // STATUSTEXT
  int editorStatusBackground = 7;  // STATUSHINTERGRUND
  int editorBlockText = 1;         // BLOCKTEXT
  int editorBlockBackground = 7;   // BLOCKHINTERGRUND
  int helpText = 0;                // HILFETEXT
  int helpBackground = 3;          // HILFEHINTERGRUND

  std::uint8_t Attribute(int text) const { return static_cast<std::uint8_t>(background * 16 + text); }
  friend bool operator==(const ColourScheme&, const ColourScheme&) = default;
};

// The attributes (background * 16 + text) that the editor and the help viewer draw with.
struct HandedAttributes {
  std::uint8_t editorText = 0x1E;
  std::uint8_t editorStatus = 0x74;
  std::uint8_t editorBlock = 0x71;
  std::uint8_t help = 0x30;
  friend bool operator==(const HandedAttributes&, const HandedAttributes&) = default;
};

// Everything the file can change, with the defaults the program starts with.
struct Settings {
  ColourScheme colours;
  HandedAttributes attributes;
  std::string tasmPath = "C:tasm.exe";  // TASM: as long as the line holds it
  std::uint16_t memoryPaneStart = 0x1800;
  std::uint16_t portPaneStart = 0xE0;
  std::uint8_t displayPort1 = 0xF0;
  std::uint8_t displayPort2 = 0xF1;
  std::optional<std::uint16_t> programCounter;  // PC: also sets the list address
  bool retraceWait = false;                     // SCHNEE
  bool hexOnlyMode = false;                     // KOMPATVAL
  bool extendedSyntax = false;                  // SYNTAX:ERWEITERT
  bool hexadecimalNumbers = false;              // ZAHLEN:HEX (with SYNTAX:ERWEITERT)
  bool codeListing = false;                     // LISTING:CODE (with SYNTAX:ERWEITERT)
  std::uint16_t clockKilohertz = 0;             // TAKT: the pace of G in kHz, 0 as fast as possible
  // ZEICHENSATZ:UTF8: text files and file names are UTF-8 (the editor, block files, the
  // assembler's sources and listing, zam --check's sources).
  platform::TextEncoding textEncoding = platform::TextEncoding::Cp437;
  bool symbolsShown = false;  // SYMBOLE:EIN, SYM ON: listings in the program's names
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Colour number for an exact colour name ("BLACK" .. "WHITE", dark grey spelt "DARCGRAY").
std::optional<int> ColourByName(std::string_view name);

// The attributes as they are handed on before the file is read (text in the data colour) and after.
HandedAttributes DefaultAttributes(const ColourScheme& colours);
HandedAttributes ConfiguredAttributes(const ColourScheme& colours);

// Applies one line of the file to the settings.
void ApplyConfigLine(std::string line, Settings& settings);

// How reading the file went. A file that cannot be opened (missing, no regular file, no access)
// keeps every default without a word; one that fails part-way is not applied at all, and the caller
// reports it.
struct ConfigRead {
  enum class Status { Applied, NotOpened, ReadFailed };
  Status status = Status::NotOpened;
  int error = 0;  // the host's error of the open or of the read; 0 when applied
};

// Reads the file (CONFIG.ZAM in the current directory for the program) and applies it whole, or,
// after a read error, not at all. Only a regular file is read: a directory, a device or a FIFO
// counts as missing. A UTF-8 byte order mark before the first line is skipped.
ConfigRead ReadConfig(std::string_view fileName, Settings& settings);

}  // namespace zam::monitor
