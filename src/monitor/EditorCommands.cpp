#include "monitor/EditorCommands.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/Text.h"
#include "editor/Editor.h"
#include "editor/EditorShell.h"
#include "monitor/Commands.h"
#include "monitor/FileNames.h"
#include "monitor/InputLine.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "platform/TextEncoding.h"

namespace zam::monitor {

namespace {

// Hands the editor what the monitor holds for it (the configured attributes, its share of the
// heap, the line editor for the file-name question) and runs the shell over the whole screen.
void RunEditor(Monitor& monitor, const std::string& name) {
  platform::Screen& screen = monitor.screen();
  editor::Editor& editor = monitor.editor();
  const HandedAttributes& attributes = monitor.state().attributes;
  editor.SetAttributes({attributes.editorText, attributes.editorBlock, attributes.editorStatus});
  // The lines share the heap with the machine's memory, which is held for the whole run.
  platform::Heap heap = monitor.heap();
  if (heap.limit != std::numeric_limits<std::size_t>::max())
    heap.limit -= std::min(heap.limit, monitor.machine().memory.Size());
  editor.text().SetHeap(heap);
  editor.SetHelpTopicHook([&monitor](std::string_view topic) { monitor.state().helpTopic = std::string(topic); });
  // F3 opens the help and the manual where ED does.
  monitor.editorShell().SetProgramFileLocator(
      [&monitor](std::string_view file) { return help::LocateProgramFile(monitor.state().homeDirectory, file); });
  // F1 on the file-name question is the editor's F1 (the routine installed while it runs).
  monitor.editorShell().SetLineReader([&monitor] {
    return ReadInputLine(monitor.console(), nullptr,
                         [&monitor](const std::string&) { monitor.keys().RunFunctionKeyHook(1); });
  });

  const std::uint8_t attribute = screen.TextAttribute();
  screen.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen.ClearWindow();
  monitor.editorShell().EditFile(name);
  screen.SetTextAttribute(attribute);
}

}  // namespace

void EditFileCommand(Monitor& monitor) {
  // A cut name would open, and on saving write, another file than the one typed.
  if (!FileNameIsWhole(monitor, 1, 0)) return;
  platform::Screen& screen = monitor.screen();
  // The help and the manual are the program's own files, where F1 and /H find them: ED ZAM.DOC in
  // a folder of one's own opens the manual, not an empty text of that name.
  std::string name = monitor.words().argument(1);
  if (name == "ZAM.DOC" || name == "ZAM.HLP") name = help::LocateProgramFile(monitor.state().homeDirectory, name);
  std::string shownAtPc = InstructionAtPcText(monitor);
  monitor.panes().SaveScreen();
  RunEditor(monitor, name);
  monitor.panes().SelectPane(screen::pane::kCommand);
  monitor.panes().RestoreScreen();
  // F9 in the editor may have assembled into memory: the panes that show memory show it now.
  ShowMemory(monitor);
  ShowStack(monitor);
  ShowInstructionAtPcIfChanged(monitor, shownAtPc);
  monitor.SelectCommandPane();
  screen.SetTextColour(monitor.state().colours.label);
  screen.SetTextBackground(monitor.state().colours.background);
}

bool EditedTextUnsaved(Monitor& monitor) { return monitor.editor().textUnsaved() && !monitor.state().protectedText; }

bool SaveEditedText(Monitor& monitor) {
  editor::Editor& editor = monitor.editor();
  const std::string& name = editor.fileName();
  const editor::WriteRisks risks = editor.text().RisksOfWriting(name);
  if (risks.notAFile || risks.unread || risks.loadedInPart || risks.notWhole.NotWhole() || risks.changedOnDisk) {
    monitor.ShowMessage(true, "Nicht gespeichert: ED, dann F2");
    return false;
  }
  platform::FileError error = 0;
  const editor::WriteOutcome outcome = editor.text().WriteText(name, error, platform::Backup::Keep);
  if (outcome != editor::WriteOutcome::Written) {
    monitor.console().deviceErrors().Report(error, platform::TransferDirection::Write);
    monitor.ShowMessage(true, "Datei kann nicht geschrieben werden:");
    monitor.WriteLine(name);
    return false;
  }
  editor.TextSaved();
  return true;
}

void ReportEmergencyCopies(Monitor& monitor) {
  std::vector<std::string> copies;
  for (const std::string& name : platform::FileNamesIn(""))
    if (name.size() > 4 && common::ToUpperAscii(name.substr(name.size() - 4)) == ".RET") copies.push_back(name);
  std::sort(copies.begin(), copies.end());
  // The names are the host's: with UTF-8 names (ZEICHENSATZ:UTF8) the screen shows their characters.
  for (const std::string& name : copies)
    monitor.ShowMessage(false, "Notkopie vorhanden: " + platform::ShownFileName(name));
}

void EditDocumentation(Monitor& monitor) {
  MonitorState& state = monitor.state();
  // Help in the editor needs the help file, which the monitor screen's set-up names only later.
  monitor.helpViewer().SetHelpFile(help::LocateProgramFile(state.homeDirectory, "ZAM.HLP"));
  state.helpTopic = "Editor";
  RunEditor(monitor, state.documentationPath);
  monitor.screen().ClearWindow();
}

}  // namespace zam::monitor
