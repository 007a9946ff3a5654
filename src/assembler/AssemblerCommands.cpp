// ASM and A at the monitor's prompt.
#include "assembler/AssemblerCommands.h"

#include "assembler/Assembler.h"
#include "common/Numbers.h"
#include "monitor/Monitor.h"
#include "screen/Format.h"

namespace zam::assembler {

// Runs the assembly first and looks at the error count afterwards: the two lines of the message
// appear only when it is above zero, and a clean run ends without a word from here.
void AssembleFileCommand(monitor::Monitor& monitor) {
  Assembler& assembler = monitor.assembler();
  monitor.SelectCommandPane();
  // Set on each call, because A leaves the same assembler object in Interactive mode.
  assembler.SetAssemblyTarget(monitor.machine().memory, AssemblyMode::FromFile);
  assembler.SetConsole(&monitor.console(), monitor.helpRequest());
  assembler.AssembleSource(monitor.words().argument(1));
  if (assembler.errorCount() > 0) {
    monitor.SelectCommandPane();
    monitor.ShowMessage(true, "Fehler beim Assemblieren,");
    monitor.ShowMessage(false, "Listing-Datei beachten!");
  }
}

void LineAssemblerCommand(monitor::Monitor& monitor) {
  monitor::MonitorState& state = monitor.state();
  platform::Screen& screen = monitor.screen();
  screen::PopupStack& popups = monitor.popups();
  Assembler& assembler = monitor.assembler();

  monitor.SetCursorShape(platform::CursorShape::Normal);
  assembler.SetAssemblyTarget(monitor.machine().memory, AssemblyMode::Interactive);
  assembler.SetConsole(&monitor.console(), monitor.helpRequest());
  const common::ParsedNumber start = common::ParseNumber(monitor.words().argument(1), state.hexOnlyMode);
  // An argument that does not parse is no reason to stop: if the last line assembly ended at
  // 1810H, this one starts at 1810H, and before the first one at 1800H.
  const std::uint16_t address = start.error ? assembler.lineAssemblerAddress() : start.value;
  assembler.SetLocationCounter(address);

  popups.popupAttribute = screen.TextAttribute();
  popups.OpenPopup(10, 5, 70, 20);
  popups.popupAttribute = state.colours.Attribute(state.colours.data);
  popups.PopupTitle(screen::TitlePosition::Top, "Assembler");
  popups.PopupTitle(screen::TitlePosition::Bottom, "Beenden mit \"END\"");
  if (start.error) screen.WriteLine("Keine g\x81ltige Adresse, Beginn bei " + screen::HexWord(address));

  assembler.AssembleSource({});
  // Must follow the run, whose end address becomes the fallback start of the next A.
  assembler.SetLineAssemblerAddress(assembler.lastEndAddress());

  // Only an error in the last line or the forward references counts here, not one from an earlier
  // line. The wait keeps its message on the screen until a key is pressed, since the popup closes
  // next.
  if (assembler.lineHadError()) {
    popups.PopupTitle(screen::TitlePosition::Bottom,
                      "Beliebige Taste dr\x81"
                      "cken");
    monitor.Beep();
    // One whole key: an extended key's scan code must not reach the next prompt.
    monitor.console().ReadKeyCode();
  }
  popups.ClosePopup();
}

}  // namespace zam::assembler
