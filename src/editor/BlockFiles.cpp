// ^K W writes the marked block to a text file and ^K R reads a text file into the text at the
// cursor as the new block. A block that does not end at a line end is written without a final
// line end, and one that ends at a line end gets an empty last line, so that reading the file back
// at the same place gives the block exactly.
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "platform/DeviceErrors.h"
#include "platform/Files.h"

namespace zam::editor {

namespace {

constexpr std::size_t kNameLength = 32;
constexpr std::size_t kRowOneLength = 79;

std::string Piece(const std::string& text, int from, int count) {
  if (count <= 0 || from < 1 || from > static_cast<int>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

}  // namespace

void Editor::RedrawTextRows() {
  RedrawWindow(TopLine(), 1);
  DrawLine(state_.lineBuffer, state_.horizontalOffset + 1, cursor_.row, cursor_.line);
}

void Editor::WriteBlockFile() {
  if (AskBlock(BlockKind::Delete) && BlockValid()) {
    RowOneText("Datei zum Schreiben: ");
    const std::string name = keys_.console().ReadConsoleLine();
    RedrawTextRows();
    if (name.size() > kNameLength) {
      // Its first 32 characters would name another file, which would be written over.
      pendingMessage = std::string(" Ung\x81ltiger Dateiname: " + name).substr(0, kRowOneLength);
      messagePending = true;
      Beep();
    } else if (!name.empty()) {
      CommitLine();
      LocateBlock();
      const BlockMark& begin = state_.blockBegin;
      const BlockMark& end = state_.blockEnd;
      const int width = end.column - begin.column;
      // An existing file of that name is kept as its backup, and only replaced once the block is
      // written whole.
      platform::FileReplacement file;
      platform::FileError error = file.Open(name, platform::Backup::Keep);
      if (error == 0) {
        if (begin.line == end.line) {
          file.Write(Piece(begin.node->text, begin.column, width));
        } else {
          const LineNode* node = begin.node;
          file.WriteLine(columnBlocks ? Piece(node->text, begin.column, width)
                                      : Piece(node->text, begin.column, static_cast<int>(kMaxLineLength)));
          for (node = node->next; node != end.node; node = node->next)
            file.WriteLine(columnBlocks ? Piece(node->text, begin.column, width) : node->text);
          if (end.column == 1)
            file.WriteLine();
          else
            file.Write(columnBlocks ? Piece(node->text, begin.column, width) : Piece(node->text, 1, end.column - 1));
        }
        error = file.Commit();
      }
      if (error != 0) {
        keys_.console().deviceErrors().Report(error, platform::TransferDirection::Write);
        pendingMessage = file.BackupFailed() ? " Sicherungsdatei nicht m\x94glich: " + platform::BackupName(name)
                                             : " Datei kann nicht geschrieben werden: " + name;
        messagePending = true;
        Beep();
      }
    }
  }
  RestoreRowOne();
}

void Editor::ReadBlockFile() {
  std::string name;
  do {
    RowOneText("Datei zum Lesen: ");
    name = keys_.console().ReadConsoleLine();
    RedrawTextRows();
    // A name longer than 32 characters is asked for again, as a missing file is: cut, it would
    // name another file.
  } while (!name.empty() && (name.size() > kNameLength || !platform::FileExists(name)));
  platform::TextReader reader;
  if (!name.empty() && reader.Open(name) == 0) {
    SetMark(state_.blockBegin, false);
    // Reading stops where the heap would fall below the reserve, as when a text is loaded.
    std::vector<std::string> list;
    std::size_t bytes = 0;
    std::string line;
    while (text_.CanTake(bytes) && reader.ReadLine(line, kMaxLineLength)) {
      bytes += kNodeCost + line.size() + 1;
      list.push_back(line);
    }
    reader.Close();
    if (!list.empty()) {
      BlockMark& begin = state_.blockBegin;
      BlockMark& end = state_.blockEnd;
      const int count = static_cast<int>(list.size());
      end.line = begin.line + count - 1;
      end.column = static_cast<int>(list.back().size()) + 1 + (count == 1 ? begin.column - 1 : 0);
      end.set = true;
      columnBlocks = false;
      InsertLines(list);
      RedrawWindow(TopLine(), 1);
    }
  }
  RestoreRowOne();
  textModified = true;
}

}  // namespace zam::editor
