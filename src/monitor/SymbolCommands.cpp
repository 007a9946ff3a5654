/*
 * Connects the monitor with the names of the loaded program: they are listed, accepted in typed
 * addresses and watchpoints, and shown in the trace pane. An assembly or a symbol file supplies
 * them, and both ways fill the monitor's one ProgramSymbols, first with the names and then with
 * the listing's source lines. The source line in the title area depends on symbolsShown alone,
 * while listings in names also need names to be loaded. Typed names are looked up whether or not
 * they are shown.
 */
#include "monitor/SymbolCommands.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Format.h"
#include "monitor/Monitor.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "progfiles/SourceListing.h"
#include "progfiles/SymbolFile.h"
#include "symbols/AddressWords.h"

namespace zam::monitor {

namespace {

// The source line stands in the title area's second row, left of the version text: screen
// columns 3 to 52.
constexpr int kSourceLineColumn = 3;
constexpr int kSourceLineRow = 3;
constexpr std::size_t kSourceLineWidth = 50;

// Compares the files themselves, so two spellings of one path count as the same. A path that
// cannot be examined, such as a symbol file not written yet, gives false.
bool SameFile(std::string_view first, std::string_view second) {
  std::error_code error;
  return std::filesystem::equivalent(platform::ResolvePath(first), platform::ResolvePath(second), error) && !error;
}

void ReportUnwritten(common::MessageSink& sink, std::string_view name) {
  sink.ShowMessage(true, "Datei kann nicht geschrieben werden:");
  sink.ShowMessage(false, name);
}

// A source text with its tabs at every eighth column, as an editor shows it.
std::string ExpandTabs(std::string_view text) {
  std::string expanded;
  for (char c : text) {
    // A tab at a multiple of eight adds eight blanks, never none: after "AB" it adds 6, after
    // eight characters 8.
    if (c == '\t')
      expanded.append(8 - expanded.size() % 8, ' ');
    else
      expanded.push_back(c);
  }
  return expanded;
}

void WriteSourceField(Monitor& monitor, std::string text) {
  // Pads or cuts to exactly 50 characters, so a short text wipes out a longer one before it and an
  // empty text blanks the field.
  text.resize(kSourceLineWidth, ' ');
  const ColourScheme& colours = monitor.state().colours;
  monitor.panes().PutTitle(kSourceLineColumn, kSourceLineRow, text, colours.Attribute(colours.data));
}

void ListNames(Monitor& monitor) {
  const symbols::ProgramSymbols& names = monitor.programSymbols();
  if (names.Empty()) {
    monitor.WriteLine("Keine Symbole geladen");
    return;
  }
  platform::Screen& screen = monitor.screen();
  const screen::PaneWindow& pane = monitor.panes().Pane(screen::pane::kCommand);
  const auto width = static_cast<std::size_t>(pane.right - pane.left);
  // Counts the lines written. With 14 names the list stops after the 7th but not after the 14th,
  // as nothing follows it.
  int count = 0;
  for (const symbols::ProgramSymbol& symbol : names.symbols()) {
    monitor.WriteLine(progfiles::FormatSymbolLine(symbol).substr(0, width));
    // Every seventh line waits for a key, as W? does; Esc ends the list there.
    if (++count % 7 != 0 || count == static_cast<int>(names.symbols().size())) continue;
    // The literal is split because the c after \x81 is itself a hex digit and would be read as
    // part of the escape.
    screen.Write(
        "---- Taste dr\x81"
        "cken ----");
    const platform::KeyCode key = monitor.console().ReadKeyCode();
    // The prompt's row is cleared and used again, so the next name takes its place and the list
    // stays without gaps.
    screen.GotoXY(1, screen.WhereY());
    screen.ClearToEndOfLine();
    if (key == platform::KeyCode{27, 0}) return;
  }
}

std::vector<symbols::ProgramSymbol> NamesOf(const assembler::AssemblyResult& result) {
  std::vector<symbols::ProgramSymbol> names;
  names.reserve(result.symbols.size());
  for (const assembler::AssembledSymbol& symbol : result.symbols)
    names.push_back(
        {symbol.name, symbol.value,
         symbol.kind == assembler::SymbolKind::Label ? symbols::SymbolKind::Label : symbols::SymbolKind::Equate});
  return names;
}

// The listing and the symbol file are text files of the encoding in force (ZEICHENSATZ:); the
// program holds their text in code page 437.
void TakeSourceLines(Monitor& monitor, const std::string& listingName) {
  std::vector<symbols::SourceLine> lines;
  // Without a readable listing the source lines are not set here. Both callers have already
  // replaced the names by then.
  if (progfiles::ReadCodeLines(listingName, lines) != 0) return;
  const platform::TextEncoding encoding = monitor.state().textEncoding;
  if (encoding != platform::TextEncoding::Cp437)
    for (symbols::SourceLine& line : lines) line.text = platform::TextToCp437(line.text, encoding);
  monitor.programSymbols().SetSourceLines(std::move(lines));
}

// Works on its own copy of the names, so writing a symbol file leaves the names in force in code
// page 437.
std::vector<symbols::ProgramSymbol> InEncoding(std::vector<symbols::ProgramSymbol> names,
                                               platform::TextEncoding encoding, bool toFile) {
  if (encoding == platform::TextEncoding::Cp437) return names;
  for (symbols::ProgramSymbol& name : names)
    name.name = toFile ? platform::Cp437ToText(name.name, encoding) : platform::TextToCp437(name.name, encoding);
  return names;
}

// A value as the watchpoint reader reads a number in the mode in force.
std::string NumberText(const Monitor& monitor, std::uint16_t value) {
  // The value 1234 hex becomes "1234" in hex-only mode and "1234H" otherwise.
  return monitor.state().hexOnlyMode ? common::HexWord(value) : common::HexWord(value) + "H";
}

}  // namespace

bool NamesShown(const Monitor& monitor) { return monitor.state().symbolsShown && !monitor.programSymbols().Empty(); }

const symbols::ProgramSymbols* NamesForListings(const Monitor& monitor) {
  return NamesShown(monitor) ? &monitor.programSymbols() : nullptr;
}

void SymbolCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  const std::string& argument = monitor.words().argument(1);
  bool& shown = monitor.state().symbolsShown;
  if (argument == "ON") {
    // Must be set before ShowSourceLine, which returns at once while symbolsShown is false.
    shown = true;
    monitor.WriteLine("Symbole ein");
    ShowSourceLine(monitor);
  } else if (argument == "OFF") {
    // Blanks the field directly, as ShowSourceLine could only rewrite the line. When names were
    // already off, the title area is left alone.
    if (shown) WriteSourceField(monitor, {});
    shown = false;
    monitor.WriteLine("Symbole aus");
  } else if (argument.empty()) {
    ListNames(monitor);
  }
}

common::ParsedNumber ReadAddress(Monitor& monitor, std::string_view word) {
  const symbols::AddressWord address =
      symbols::ReadAddressWord(word, monitor.state().hexOnlyMode, monitor.programSymbols());
  if (address.error == symbols::AddressError::UnknownName) {
    monitor.SelectCommandPane();
    monitor.ShowMessage(true, "Name nicht bekannt: " + address.unknownName);
  }
  // The value is passed on even with an error, so callers must test the flag first. Errors other
  // than an unknown name are not reported here.
  return {address.value, address.error != symbols::AddressError::None};
}

std::size_t JoinedAddressLength(const Monitor& monitor, std::string_view text) {
  return symbols::JoinedAddressLength(text, monitor.state().hexOnlyMode, monitor.programSymbols());
}

// Outside hex-only mode, with TAB at 2000H and MAX equal to 1234H, "[tab+2] = max" becomes
// "[TAB+2]=MAX", then "[TAB+2]=1234H" and finally "[2002H]=1234H".
std::string WatchpointWithNumbers(Monitor& monitor, std::string_view declaration) {
  std::string text;
  for (char c : declaration)
    if (c != ' ') text.push_back(common::ToUpperAscii(c));
  // A part that reads as a number stays as typed, and a declaration without names reaches the
  // reader as typed, so that it reads it as it always did.
  bool changed = false;
  const auto replace = [&](std::size_t from, std::size_t length) {
    const std::string part = text.substr(from, length);
    if (part.empty() || !common::ParseNumber(part, monitor.state().hexOnlyMode).error) return;
    const symbols::AddressWord address =
        symbols::ReadAddressWord(part, monitor.state().hexOnlyMode, monitor.programSymbols());
    if (address.error == symbols::AddressError::UnknownName) {
      monitor.SelectCommandPane();
      monitor.ShowMessage(true, "Name nicht bekannt: " + address.unknownName);
    }
    // A part that cannot be resolved stays in the text, so the watchpoint reader still meets it.
    if (address.error != symbols::AddressError::None) return;
    text.replace(from, length, NumberText(monitor, address.value));
    changed = true;
  };
  // The value after '=' first, so that the positions of the brackets before it stay.
  if (const std::size_t equals = text.find('='); equals != std::string::npos)
    replace(equals + 1, text.size() - equals - 1);
  if (const std::size_t open = text.find('['); open != std::string::npos) {
    // Only brackets closed before the '=' are taken as the address. The '=' has kept its place,
    // since the first replacement began behind it.
    const std::size_t close = text.find(']', open);
    const std::size_t equals = text.find('=');
    if (close != std::string::npos && (equals == std::string::npos || close < equals))
      replace(open + 1, close - open - 1);
  }
  return changed ? text : std::string(declaration);
}

debugger::DisassembledLine TracePaneLine(const Monitor& monitor, std::uint16_t address) {
  const cpu::SimMemory& memory = monitor.machine().memory;
  // The casts wrap at 64K: an instruction at FFFFH takes its next two bytes from 0000H and 0001H.
  const std::uint8_t bytes[3] = {memory.Read(address), memory.Read(static_cast<std::uint16_t>(address + 1)),
                                 memory.Read(static_cast<std::uint16_t>(address + 2))};
  return TracePaneLine(monitor, address, bytes);
}

// Decodes the bytes handed in and does not read memory, so a line shows the instruction as it was
// when the bytes were taken, even if the program has since overwritten it.
debugger::DisassembledLine TracePaneLine(const Monitor& monitor, std::uint16_t address,
                                         const std::uint8_t (&bytes)[3]) {
  if (const symbols::ProgramSymbols* names = NamesForListings(monitor)) {
    debugger::DisassembledLine line =
        debugger::DisassembleWithNames(address, bytes, debugger::AddressField::Shown, *names);
    // One column short of the pane, so that the line does not wrap.
    const screen::PaneWindow& pane = monitor.panes().Pane(screen::pane::kTrace);
    const auto width = static_cast<std::size_t>(pane.right - pane.left);
    if (line.text.size() > width) line.text.resize(width);
    return line;
  }
  const debugger::InstructionText line = debugger::FormatInstruction(address, bytes, debugger::AddressField::Shown);
  return {std::string(line.View()), line.nextAddress};
}

void ShowSourceLine(Monitor& monitor) {
  if (!monitor.state().symbolsShown) return;
  std::string text;
  // Tabs are expanded before "Zeile n: " goes in front, so the tab stops count from the start of
  // the source text, not of the field.
  if (const symbols::SourceLine* line = monitor.programSymbols().SourceLineAt(monitor.machine().registers.PC()))
    text = "Zeile " + std::to_string(line->lineNumber) + ": " + ExpandTabs(line->text);
  WriteSourceField(monitor, std::move(text));
}

void TakeAssembledNames(Monitor& monitor, std::string_view source, const assembler::AssemblyResult& result,
                        common::MessageSink& sink) {
  // A source that could not be opened changed nothing: the names in force still describe memory.
  if (!platform::FileExists(source)) return;
  symbols::ProgramSymbols& names = monitor.programSymbols();
  names.Replace(NamesOf(result));
  // The symbol file goes with the listing: where the listing was not replaced (the source could
  // not be read to its end, the disk is full) the old symbol file stays beside it too.
  if (!result.listingWritten) return;
  // The directory is dropped: a source SUB/PROG.ASM gives PROG.SYM and PROG.LST. LoadNamesBeside,
  // in contrast, keeps the directory of the HEX file.
  const std::string base = platform::SplitPath(source).name;
  const std::string symbolName = base + ".SYM";
  // A source that is itself called NAME.SYM would be overwritten by its own symbol file. The
  // comparison comes first, so nothing is written then and the name is reported as unwritten.
  if (SameFile(source, symbolName) ||
      progfiles::WriteSymbolFile(symbolName, InEncoding(names.symbols(), monitor.state().textEncoding, true)) != 0)
    ReportUnwritten(sink, symbolName);
  // Reached even when the symbol file could not be written, as the source lines come from the
  // listing alone.
  TakeSourceLines(monitor, base + ".LST");
}

void LoadNamesBeside(Monitor& monitor, std::string_view hexName, WithoutSymbolFile without) {
  const platform::PathParts parts = platform::SplitPath(hexName);
  const std::string base = parts.directory + parts.name;
  const std::string symbolName = base + ".SYM";
  const progfiles::SymbolFileRead read = progfiles::ReadSymbolFile(symbolName);
  symbols::ProgramSymbols& names = monitor.programSymbols();
  switch (read.status) {
    case progfiles::SymbolFileRead::Status::Read:
      names.Replace(InEncoding(read.symbols, monitor.state().textEncoding, false));
      TakeSourceLines(monitor, base + ".LST");
      return;
    // A missing symbol file is no error and gives no message.
    case progfiles::SymbolFileRead::Status::NotOpened: break;
    case progfiles::SymbolFileRead::Status::BadLine:
      monitor.ShowMessage(true, "Fehler in Symboldatei:");
      monitor.ShowMessage(false, symbolName + ", Zeile " + std::to_string(read.lineNumber));
      break;
    case progfiles::SymbolFileRead::Status::ReadFailed:
      monitor.console().deviceErrors().Report(read.error, platform::TransferDirection::Read);
      monitor.SelectCommandPane();
      monitor.ShowMessage(true, "Fehler beim Lesen der Datei:");
      monitor.ShowMessage(false, symbolName);
      break;
  }
  // Reached whenever no complete symbol file was read, including after a bad line, so names from a
  // faulty file are not taken over in part. KeepNames leaves names and source lines as they were.
  if (without == WithoutSymbolFile::ForgetNames) names.Clear();
}

}  // namespace zam::monitor
