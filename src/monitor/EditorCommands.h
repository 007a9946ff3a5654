// The monitor's entry to the editor: ED, EDIT and EDITOR with an optional file name.
#pragma once

namespace zam::monitor {

class Monitor;

// Saves the monitor screen, runs the editor over the whole screen on the named file (or on the
// text it holds already, or on a new "NONAME.ZAM"), and gives the monitor screen back.
void EditFileCommand(Monitor& monitor);

}  // namespace zam::monitor
