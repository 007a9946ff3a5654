// ASM and A at the monitor's prompt.
#include "monitor/AssemblerCommands.h"

#include "assembler/Assembler.h"
#include "common/Format.h"
#include "common/Numbers.h"
#include "monitor/Commands.h"
#include "monitor/FileNames.h"
#include "monitor/Monitor.h"
#include "monitor/StatusPanes.h"
#include "monitor/SymbolCommands.h"

namespace zam::monitor {

namespace {

// The line assembler's source: the location counter and ": " at the cursor, then one typed line.
class PromptLines : public assembler::LineSource {
 public:
  explicit PromptLines(Monitor& monitor) : monitor_(monitor) {}
  bool ReadLine(std::string& line, std::uint16_t locationCounter) override {
    monitor_.screen().Write(common::HexWord(locationCounter) + ": ");
    line = ReadInputLine(monitor_.console(), nullptr, monitor_.helpRequest());
    return true;
  }

 private:
  Monitor& monitor_;
};

}  // namespace

void AssembleFileCommand(Monitor& monitor) {
  monitor.SelectCommandPane();
  // The listing and the HEX file take the source's name: a cut name would replace another's.
  if (!FileNameIsWhole(monitor, 1, 0)) return;
  std::string shownAtPc = InstructionAtPcText(monitor);
  const assembler::AssemblyResult result =
      monitor.assembler().AssembleFile(monitor.machine().memory, monitor.words().argument(1), monitor);
  // The listing is written anew: the editor's walk through the errors starts again at the first.
  monitor.editorShell().RestartErrorWalk(result.listingWritten);
  TakeAssembledNames(monitor, monitor.words().argument(1), result, monitor);
  if (result.errorCount > 0) {
    monitor.SelectCommandPane();
    monitor.ShowMessage(true, "Fehler beim Assemblieren,");
    // Only a listing that was written can be looked at (not for a source that was not found).
    if (result.listingWritten) monitor.ShowMessage(false, "Listing-Datei beachten!");
  }
  // The code went straight into memory: the panes that show memory show it now.
  ShowMemory(monitor);
  ShowStack(monitor);
  ShowInstructionAtPcIfChanged(monitor, shownAtPc);
}

void LineAssemblerCommand(Monitor& monitor) {
  MonitorState& state = monitor.state();
  platform::Screen& screen = monitor.screen();
  screen::PopupStack& popups = monitor.popups();
  assembler::Assembler& assembler = monitor.assembler();

  monitor.SetCursorShape(platform::CursorShape::Normal);
  const common::ParsedNumber start = monitor.NumberArgument(1);
  const std::uint16_t address = start.error ? assembler.lineAssemblerAddress() : start.value;

  popups.popupAttribute = screen.TextAttribute();
  popups.OpenPopup(10, 5, 70, 20);
  popups.popupAttribute = state.colours.Attribute(state.colours.data);
  popups.PopupTitle(screen::TitlePosition::Top, "Assembler");
  popups.PopupTitle(screen::TitlePosition::Bottom, "Beenden mit \"END\"");
  if (start.error) screen.WriteLine("Keine g\x81ltige Adresse, Beginn bei " + common::HexWord(address));

  std::string shownAtPc = InstructionAtPcText(monitor);
  PromptLines prompt(monitor);
  const assembler::AssemblyResult result = assembler.AssembleLines(monitor.machine().memory, prompt, address, monitor);
  assembler.SetLineAssemblerAddress(result.endAddress);

  if (result.lineHadError) {
    popups.PopupTitle(screen::TitlePosition::Bottom,
                      "Beliebige Taste dr\x81"
                      "cken");
    monitor.Beep();
    // One whole key: an extended key's scan code must not reach the next prompt.
    monitor.console().ReadKeyCode();
  }
  popups.ClosePopup();
  ShowMemory(monitor);
  ShowStack(monitor);
  ShowInstructionAtPcIfChanged(monitor, shownAtPc);
}

}  // namespace zam::monitor
