// The editor's outer layer: it opens a file in the editor and owns what happens around the edit
// loop: the save question when the user leaves, saving with a .BAK backup, and the function keys
// while the editor runs (F1 help, F2 save, F3 another file, F4 the next assembler error, F9
// assemble the edited file). It is handed the editor, the key reader, the screen, the help viewer,
// the assembler with the machine's memory, and the monitor's help topic and protection flag; it
// knows nothing of the monitor itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/Assembler.h"
#include "common/MessageSink.h"
#include "cpu/Machine.h"
#include "editor/Editor.h"
#include "help/HelpViewer.h"
#include "keys/KeyReader.h"
#include "platform/Screen.h"

namespace zam::editor {

// How a call of SaveText ended.
enum class SaveOutcome {
  Saved,      // the text was written
  Declined,   // nothing written on purpose: N, nothing modified, or a protected text
  Cancelled,  // Esc or Ctrl-U at the question: the caller's action is called off
  Failed,     // the file could not be written: the text is still modified, the old file as it was
};

class EditorShell {
 public:
  EditorShell(Editor& editor, keys::KeyReader& keys, platform::Screen& screen, help::HelpViewer& help,
              assembler::Assembler& assembler, cpu::SimMemory& memory, std::string& helpTopic, bool& protectedText);
  EditorShell(const EditorShell&) = delete;
  EditorShell& operator=(const EditorShell&) = delete;

  // Reads the answer of F3's file-name question at the cursor (the monitor's line editor in the
  // program). Without one, F3 does nothing.
  void SetLineReader(std::function<std::string()> reader) { readLine_ = std::move(reader); }
  // Gives the path of one of the program's own files ("ZAM.DOC", "ZAM.HLP"), which F3 opens for
  // those names. Without one, F3 opens them as it finds them.
  void SetProgramFileLocator(std::function<std::string(std::string_view)> locator) {
    programFile_ = std::move(locator);
  }

  // Is handed every assembly of F9 with its source name and result, and reports to the sink that
  // row 1 shows (the monitor takes the program's names).
  using AssemblyHook =
      std::function<void(std::string_view source, const assembler::AssemblyResult& result, common::MessageSink& sink)>;
  void SetAssemblyHook(AssemblyHook hook) { assembled_ = std::move(hook); }

  // Runs the editor over the screen's current window on `name` (empty: the text held, or a new
  // "NONAME.ZAM"), with the shell's function-key routines installed; the routines that were
  // installed before are back when it returns.
  void EditFile(std::string_view name);

  // The routines of the function keys (and ^K S, and the leave routine).
  SaveOutcome SaveText(SaveMode mode);
  void ShowEditorHelp();
  void OpenOtherFile();
  void NextError();
  void AssembleText();

  // Forgets the position of the error walk: the next F4 reads the listing from its first error.
  // Every assembly of a file calls it, as the listing has just been written anew. An assembly that
  // wrote no listing (its source broke off with a read error, or the listing could not be
  // written) says so: the .LST on disk is an older one, of another text, and F4 does not walk it.
  void RestartErrorWalk(bool listingWritten = true);

 private:
  // While one of the shell's routines runs (its questions, help, an assembly), the edit loop is
  // not between two commands, even when the routine was started from there.
  class RoutineRunning;

  // A question on row 1, answered with J or N (Esc and Ctrl-U count as N).
  bool AskYesNo(std::string_view question);
  // A save that does not happen: the beep, leaving called off, and why on row 1.
  SaveOutcome RefuseSave(std::string message);
  void ClearRowOne();
  void WriteRowOne(std::string_view text);
  void ShowPending(std::string text);
  void WaitForEsc();
  bool OpenListing();

  Editor& editor_;
  keys::KeyReader& keys_;
  platform::Screen& screen_;
  help::HelpViewer& help_;
  assembler::Assembler& assembler_;
  cpu::SimMemory& memory_;
  std::string& helpTopic_;
  bool& protectedText_;
  std::function<std::string()> readLine_;
  std::function<std::string(std::string_view)> programFile_;
  AssemblyHook assembled_;
  int routinesRunning_ = 0;

  // The error walk: the lines of the listing of the last assembly and the next one to read.
  bool listingOpen_ = false;
  bool listingOld_ = false;  // the last assembly of a file left the listing before it in place
  std::vector<std::string> listing_;
  std::size_t listingLine_ = 0;
};

}  // namespace zam::editor
