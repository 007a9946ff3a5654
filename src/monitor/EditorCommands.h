// The monitor's entries to the editor: ED, EDIT and EDITOR with an optional file name, and the
// documentation opened at start-up by the switch /H.
#pragma once

namespace zam::monitor {

class Monitor;

// Saves the monitor screen, runs the editor over the whole screen on the named file (or on the
// text it holds already, or on a new "NONAME.ZAM"), and gives the monitor screen back.
void EditFileCommand(Monitor& monitor);

// True when the editor holds changes that its file does not hold, and may save them (the help and
// the manual never are): quitting would lose them.
bool EditedTextUnsaved(Monitor& monitor);

// Saves the editor's text over its file, for Q. Where a save in the editor would ask first (a text
// not read whole, a file changed on disk) or refuse, nothing is written and the command pane says
// so; false then and when the write fails.
bool SaveEditedText(Monitor& monitor);

// At start-up: names the emergency copies (NAME.RET) that a signal ending the program left in the
// current folder, in the command pane.
void ReportEmergencyCopies(Monitor& monitor);

// Shows the documentation file (protected: it is never written) in the editor before the monitor
// screen is built, and leaves the screen cleared for it.
void EditDocumentation(Monitor& monitor);

}  // namespace zam::monitor
