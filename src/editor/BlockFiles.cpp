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

}  // namespace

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
      const BlockFileText block = model_.BlockFile();
      // An existing file of that name is kept as its backup, and only replaced once the block is
      // written whole.
      platform::FileReplacement file;
      platform::FileError error = file.Open(name, platform::Backup::Keep);
      if (error == 0) {
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
          if (i + 1 < block.lines.size() || block.lastLineEnd)
            file.WriteLine(block.lines[i]);
          else
            file.Write(block.lines[i]);
        }
        error = file.Commit();
      }
      if (error != 0) {
        keys_.console().deviceErrors().Report(error, platform::TransferDirection::Write);
        ShowMessage(file.BackupFailed() ? " Sicherungsdatei nicht m\x94glich: " + platform::BackupName(name)
                                        : " Datei kann nicht geschrieben werden: " + name);
        Beep();
      }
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
  platform::TextReader reader;
  if (!name.empty() && reader.Open(name) == 0) {
    // Reading stops where the heap would fall below the reserve, as when a text is loaded.
    std::vector<std::string> list;
    std::size_t bytes = 0;
    std::string line;
    while (model_.CanTake(bytes) && reader.ReadLine(line, common::kMaxLineLength)) {
      bytes += kNodeCost + line.size() + 1;
      list.push_back(line);
    }
    reader.Close();
    model_.InsertBlockFile(list);
  }
  RestoreRowOne();
  model_.SetModified(true);
}

}  // namespace zam::editor
