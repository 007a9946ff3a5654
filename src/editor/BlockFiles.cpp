// ^K W writes the marked block to a text file and ^K R reads a text file into the text at the
// cursor as the new block. A block that does not end at a line end is written without a final
// line end, and one that ends at a line end gets an empty last line, so that reading the file back
// at the same place gives the block exactly. With UTF-8 files (ZEICHENSATZ:UTF8) the block is
// written in UTF-8 with the text's line end for new lines (LF for a text that is not a UTF-8
// file's), and a file is read in UTF-8, a line longer than 255 characters as lines of 255.
#include <string>
#include <vector>

#include "common/Text.h"
#include "editor/Editor.h"
#include "platform/DeviceErrors.h"
#include "platform/Files.h"

namespace zam::editor {

namespace {

constexpr std::size_t kNameLength = 32;
constexpr std::size_t kRowOneLength = 79;

// The words on row 1 for what ^K R left out of a file (empty when it read the file whole).
std::string BlockReadMessage(const LoadReport& read, const std::string& name) {
  switch (read.outcome) {
    case LoadOutcome::CutShort: return " Speicher voll, Block nur zum Teil eingef\x81gt: " + name;
    case LoadOutcome::ReadError: return " Lesefehler, Block nur zum Teil eingef\x81gt: " + name;
    default: break;
  }
  if (read.textAfterEnd && read.linesCut > 0)
    return " Text nach Ctrl-Z nicht eingef\x81gt," + CutLinesMessage(read.linesCut, name);
  if (read.textAfterEnd) return " Text nach Ctrl-Z nicht eingef\x81gt: " + name;
  return CutLinesMessage(read.linesCut, name);
}

}  // namespace

bool Editor::AskYesNo(std::string_view question) {
  view_.RowOneText(question);
  std::uint8_t key = 0;
  do {
    key = static_cast<std::uint8_t>(common::ToUpperAscii(static_cast<char>(ReadKey())));
  } while (key != 'J' && key != 'N' && key != 27 && key != 21);
  return key == 'J';
}

void Editor::WriteBlockTo(const std::string& name) {
  // A device other than a character device (/dev/null, a printer port), a FIFO or a socket is
  // never written: a block device would be overwritten.
  if (platform::KindOfFile(name) == platform::FileKind::Other) {
    ShowMessage(" Keine gew\x94hnliche Datei, nicht geschrieben: " + name);
    Beep();
    return;
  }
  // Over the file being edited, the block takes the place of the text on the disk: asked first.
  const bool ownFile = platform::ResolvePath(name) == platform::ResolvePath(fileName_);
  if (ownFile && !AskYesNo(" Block \x81"
                           "ber die bearbeitete Datei schreiben? (J/N)"))
    return;
  const BlockFileText block = model_.BlockFile();
  const std::string_view end = textEncoding_ == platform::TextEncoding::Cp437 ? LineEndBytes(LineEnd::CrLf)
                               : model_.text().encoding() == platform::TextEncoding::Utf8
                                   ? LineEndBytes(model_.text().newLineEnd())
                                   : LineEndBytes(LineEnd::Lf);
  std::size_t next = 0;
  platform::FileError error = 0;
  // An existing file of that name is kept as its backup, and only replaced once the block is
  // written whole.
  const WriteOutcome outcome = WriteTextFile(
      name, textEncoding_,
      [&block, &next, end](OutputLine& line) {
        if (next >= block.lines.size()) return false;
        const bool last = next + 1 == block.lines.size();
        line = {block.lines[next++], last && !block.lastLineEnd ? std::string_view() : end};
        return true;
      },
      platform::Backup::Keep, error);
  if (outcome != WriteOutcome::Written) {
    keys_.console().deviceErrors().Report(error, platform::TransferDirection::Write);
    ShowMessage(WriteFailureMessage(outcome, name));
    Beep();
    return;
  }
  if (ownFile) {
    // The file holds the block now, not the text: the text counts as changed, and a save later
    // compares with the file as the block left it.
    model_.SetModified(true);
    model_.text().NoteFileWritten(name);
  }
}

void Editor::WriteBlockFile() {
  if (AskBlock(BlockKind::Delete) && model_.BlockValid()) {
    view_.RowOneText("Datei zum Schreiben: ");
    const std::string name = keys_.console().ReadConsoleLine();
    // The answer's echo may have run on over the rows below row 1.
    view_.DrawText(model_, false);
    if (name.size() > kNameLength) {
      // Its first 32 characters would name another file, which would be written over.
      ShowMessage(std::string(" Ung\x81ltiger Dateiname: " + name).substr(0, kRowOneLength));
      Beep();
    } else if (!name.empty()) {
      WriteBlockTo(name);
    }
  }
  RestoreRowOne();
}

void Editor::ReadBlockFile() {
  std::string name;
  do {
    view_.RowOneText("Datei zum Lesen: ");
    name = keys_.console().ReadConsoleLine();
    view_.DrawText(model_, false);
    // A name longer than 32 characters is asked for again, as a missing file is: cut, it would
    // name another file.
  } while (!name.empty() && (name.size() > kNameLength || !platform::FileExists(name)));
  if (!name.empty()) {
    // Reading stops where the heap would fall below the reserve, as when a text is loaded.
    std::vector<LineText> list;
    std::size_t bytes = 0;
    int split = 0;  // lines of a UTF-8 file over 255 characters, which come in as pieces
    bool inPieces = false;
    const LoadReport read =
        ReadTextFile(name, textEncoding_, [this, &list, &bytes, &split, &inPieces](const FileLine& line) {
          if (!model_.CanTake(bytes)) return false;
          bytes += kNodeCost + line.text.size() + 1;
          list.push_back(line.text);
          if (line.continues && !inPieces) ++split;
          inPieces = line.continues;
          return true;
        });
    if (read.outcome != LoadOutcome::CannotOpen && read.outcome != LoadOutcome::Unreadable) {
      model_.InsertBlockFile(list);
      // What the block leaves out of the file is said, and what it puts on lines of their own.
      std::string message = BlockReadMessage(read, name);
      if (message.empty() && split > 0)
        message = " " + (split == 1 ? std::string("1 Zeile") : std::to_string(split) + " Zeilen") +
                  " \x81"
                  "ber 255 Zeichen geteilt: " +
                  name;
      if (!message.empty()) ShowMessage(message);
    }
  }
  RestoreRowOne();
  model_.SetModified(true);
}

}  // namespace zam::editor
