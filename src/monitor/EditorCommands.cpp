#include "monitor/EditorCommands.h"

#include <algorithm>
#include <limits>

#include "editor/Editor.h"
#include "monitor/Monitor.h"

namespace zam::monitor {

void EditFileCommand(Monitor& monitor) {
  platform::Screen& screen = monitor.screen();
  editor::Editor& editor = monitor.editor();
  const HandedAttributes& attributes = monitor.state().attributes;
  editor.attributes = {attributes.editorText, attributes.editorBlock, attributes.editorStatus};
  // The lines share the heap with the machine's memory, which is held for the whole run.
  platform::Heap heap = monitor.heap();
  if (heap.limit != std::numeric_limits<std::size_t>::max())
    heap.limit -= std::min(heap.limit, monitor.machine().memory.Size());
  editor.text().SetHeap(heap);
  editor.helpTopicHook = [&monitor](std::string_view topic) { monitor.state().helpTopic = std::string(topic); };

  monitor.panes().SaveScreen();
  const std::uint8_t attribute = screen.TextAttribute();
  screen.OpenWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  screen.ClearWindow();
  editor.EditFile(monitor.words().argument(1));
  screen.SetTextAttribute(attribute);
  monitor.panes().SelectPane(screen::pane::kCommand);
  monitor.panes().RestoreScreen();
  screen.SetTextColour(monitor.state().colours.label);
  screen.SetTextBackground(monitor.state().colours.background);
}

}  // namespace zam::monitor
