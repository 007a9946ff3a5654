// The built program in a real terminal: a detached tmux session of 80 x 25 on a private server
// socket runs it under a small shell script, keys go in with send-keys, the screen comes back with
// capture-pane. The script notes the terminal settings before and after the program, its process
// id and its exit status in files, so that the tests can check that the terminal was given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cp437.h"
#include "support/ExpectedScreen.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command and returns its standard output.
std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

bool TmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
      codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    result += codePoint;
    i += static_cast<std::size_t>(length);
  }
  return result;
}

// One cell of `capture-pane -e` output: its character and its SGR colours (-1 for the default,
// otherwise 30..37 / 90..97 for the text and 40..47 / 100..107 for the background).
struct StyledCell {
  char32_t character = U' ';
  int foreground = -1;
  int background = -1;
};

using StyledScreen = std::vector<std::vector<StyledCell>>;

void ApplySgr(const std::string& parameters, int& foreground, int& background) {
  std::vector<int> numbers;
  std::stringstream stream(parameters);
  std::string field;
  while (std::getline(stream, field, ';')) numbers.push_back(field.empty() ? 0 : std::stoi(field));
  if (numbers.empty()) numbers.push_back(0);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0)
      foreground = background = -1;
    else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
      foreground = n;
    else if (n == 39)
      foreground = -1;
    else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107))
      background = n;
    else if (n == 49)
      background = -1;
    else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      const int colour = numbers[i + 2];
      const int base = colour < 8 ? 30 + colour : 90 + colour - 8;
      (n == 38 ? foreground : background) = n == 38 ? base : base + 10;
      i += 2;
    }
  }
}

StyledScreen ParseStyled(const std::string& capture) {
  StyledScreen screen(1);
  int foreground = -1, background = -1;
  const std::u32string text = DecodeUtf8(capture);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
      std::string parameters;
      std::size_t j = i + 2;
      while (j < text.size() && ((text[j] >= U'0' && text[j] <= U'9') || text[j] == U';'))
        parameters += static_cast<char>(text[j++]);
      if (j < text.size() && text[j] == U'm') ApplySgr(parameters, foreground, background);
      i = j;
    } else if (text[i] == U'\n') {
      screen.emplace_back();
    } else {
      screen.back().push_back({text[i], foreground, background});
    }
  }
  return screen;
}

// A private tmux server with one session running the program under test. `environment` is shell
// text run first; `launcher` is put in front of the program's name.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& environment = "unset NO_COLOR", const std::string& launcher = "") {
    socket_ = "zam-test-" + std::to_string(getpid()) + "-" + fs::path(directory_).filename().string();
    std::ofstream(directory_ + "/tmux.conf") << "set -g status off\n";
    std::ofstream script(directory_ + "/run.sh");
    script << environment << "\n"
           << "stty -g > stty.before\n"
           << "printf 'BEFORE-ZAM\\n'\n"
           << "sh -c 'echo $$ > zam.pid; exec " << launcher << " \"$0\"' " << Quote(ZAM_BINARY) << "\n"
           << "echo $? > zam.exit\n"
           << "stty -g > stty.after\n"
           << "printf 'AFTER-ZAM\\n'\n"
           << "exec sleep 600\n";
    script.close();
    Tmux("-f " + Quote(directory_ + "/tmux.conf") + " new-session -d -x 80 -y 25 -s zam -c " + Quote(directory_) + " " +
         Quote("sh run.sh"));
  }
  ~TmuxSession() { Tmux("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Tmux(const std::string& arguments) const {
    return Run("env -u TMUX tmux -L " + Quote(socket_) + " " + arguments + " 2>/dev/null");
  }
  void SendKeys(const std::string& keys) const { Tmux("send-keys -t zam " + keys); }
  std::string Format(const std::string& format) const { return Tmux("display-message -p -t zam " + Quote(format)); }
  std::vector<std::u32string> Rows() const {
    std::vector<std::u32string> rows;
    std::stringstream stream(Tmux("capture-pane -p -t zam"));
    std::string line;
    while (std::getline(stream, line)) rows.push_back(DecodeUtf8(line));
    return rows;
  }
  // Row 1..25 (empty when the capture is shorter).
  std::u32string Row(int row) const {
    const auto rows = Rows();
    return row <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row - 1)] : std::u32string();
  }
  StyledScreen Styled() const { return ParseStyled(Tmux("capture-pane -p -e -t zam")); }
  std::string File(const std::string& name) const { return folder_.Read(name); }
  bool Exited() const { return !File("zam.exit").empty(); }

 private:
  const zam::testing::ScratchFolder folder_{"zam-tmux-"};
  const std::string directory_ = folder_.path().string();
  std::string socket_;
};

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// The text of a row from a screen column on (both from 1).
std::u32string At(const std::u32string& row, int column, std::size_t length) {
  const auto start = static_cast<std::size_t>(column - 1);
  return start < row.size() ? row.substr(start, length) : std::u32string();
}

std::string Utf8(const std::u32string& text) {
  std::string result;
  for (char32_t c : text) {
    if (c < 0x80) {
      result += static_cast<char>(c);
    } else if (c < 0x800) {
      result += static_cast<char>(0xC0 | (c >> 6));
      result += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      result += static_cast<char>(0xE0 | (c >> 12));
      result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      result += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return result;
}

// The start-up is over when the prompt stands on the command pane's third row.
bool AtPrompt(const TmuxSession& session) { return At(session.Row(7), 41, 1) == U">"; }

class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

// The terminal was given back: the normal screen with what the shell printed around the program,
// the cursor shown, and exactly the terminal settings that the program found.
void ExpectTerminalGivenBack(const TmuxSession& session) {
  EXPECT_EQ(session.Format("#{alternate_on}"), "0\n");
  EXPECT_EQ(session.Format("#{cursor_flag}"), "1\n");
  EXPECT_EQ(Utf8(session.Row(1)), "BEFORE-ZAM");
  EXPECT_TRUE(WaitUntil([&] { return !session.File("stty.after").empty(); }));
  EXPECT_EQ(session.File("stty.after"), session.File("stty.before"));
}

// The SGR colour numbers of a PC attribute: text 30..37 or 90..97 (intensity), background 40..47.
std::pair<int, int> SgrColours(std::uint8_t attribute) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown grey
  const int text = attribute & 15, background = (attribute >> 4) & 7;
  return {(text & 8 ? 90 : 30) + kAnsiOfPc[text & 7], 40 + kAnsiOfPc[background]};
}

// The terminal shows the start-up screen cell for cell: every character (box characters as their
// UTF-8 glyphs) and every cell's colours.
TEST_F(TmuxTest, StartUpScreen) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); })) << Utf8(session.Row(7));
  EXPECT_EQ(session.Format("#{alternate_on}"), "1\n");
  const zam::testing::ExpectedScreen expected = zam::testing::MonitorStartUpScreen();
  const StyledScreen styled = session.Styled();
  ASSERT_GE(styled.size(), 25u);
  int mismatches = 0;
  for (int row = 1; row <= 25; ++row) {
    const auto& cells = styled[static_cast<std::size_t>(row - 1)];
    ASSERT_GE(cells.size(), 80u) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      const StyledCell& cell = cells[static_cast<std::size_t>(column - 1)];
      const char32_t glyph = zam::platform::Cp437ToUnicode(static_cast<std::uint8_t>(expected.At(column, row)));
      const auto [foreground, background] = SgrColours(expected.AttributeAt(column, row));
      if (cell.character != glyph || cell.foreground != foreground || cell.background != background) {
        if (++mismatches <= 10)
          ADD_FAILURE() << "column " << column << " row " << row << ": expected '" << Utf8(std::u32string(1, glyph))
                        << "' " << foreground << "/" << background << ", shown '"
                        << Utf8(std::u32string(1, cell.character)) << "' " << cell.foreground << "/" << cell.background;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(TmuxTest, QuitWithQAndJEndsWithExitCodeZeroOnTheNormalScreen) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("Q Enter");
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& row : session.Rows())
      if (Utf8(row).find("ZAM beenden ? (J/N)") != std::string::npos) return true;
    return false;
  }));
  session.SendKeys("J Enter");
  ASSERT_TRUE(WaitUntil([&] { return session.Exited(); }));
  EXPECT_EQ(session.File("zam.exit"), "0\n");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(2)) == "AFTER-ZAM"; })) << Utf8(session.Row(2));
  ExpectTerminalGivenBack(session);
}

// tmux sends its own sequences for these keys (CSI 1~ for Home, CSI 4~ for End, CSI A or SS3 A for
// Up); the line editor must see Home, End and Up. The line starts in overwrite mode.
TEST_F(TmuxTest, CursorKeysReachTheLineEditor) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("A B C Home X End D");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(At(session.Row(7), 41, 6)) == ">XBCD "; })) << Utf8(session.Row(7));
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] {
    const auto rows = session.Rows();
    for (std::size_t row = 7; row < 12 && row < rows.size(); ++row)
      if (At(rows[row], 41, 1) == U">") return true;
    return false;
  }));
  session.SendKeys("Up");
  EXPECT_TRUE(WaitUntil([&] {
    int found = 0;
    for (const auto& row : session.Rows())
      if (Utf8(At(row, 41, 6)) == ">XBCD ") ++found;
    return found == 2;
  })) << "Up should bring back the line";
}

TEST_F(TmuxTest, SigtermGivesTheTerminalBack) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  const pid_t pid = static_cast<pid_t>(std::stol(session.File("zam.pid")));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(WaitUntil([&] { return session.Exited(); }));
  EXPECT_EQ(session.File("zam.exit"), std::to_string(128 + SIGTERM) + "\n");
  ExpectTerminalGivenBack(session);
}

TEST_F(TmuxTest, SmallTerminalShowsANoticeUntilItIsLargeAgain) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.Tmux("resize-window -t zam -x 70 -y 20");
  EXPECT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).rfind("Terminal zu klein", 0) == 0; }))
      << Utf8(session.Row(1));
  session.Tmux("resize-window -t zam -x 80 -y 25");
  EXPECT_TRUE(WaitUntil([&] { return AtPrompt(session) && session.Row(1) == U"╔" + std::u32string(78, U'═') + U"╗"; }))
      << Utf8(session.Row(1));
  EXPECT_EQ(Utf8(At(session.Row(5), 41, 35)), "  <Q> = Ende           <F1> = Hilfe");
}

TEST_F(TmuxTest, NoColorDrawsWithoutColours) {
  TmuxSession session("export NO_COLOR=1");
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  const StyledScreen styled = session.Styled();
  ASSERT_GE(styled.size(), 25u);
  for (std::size_t row = 0; row < 25; ++row)
    for (std::size_t column = 0; column < styled[row].size(); ++column) {
      EXPECT_EQ(styled[row][column].foreground, -1) << "column " << column + 1 << " row " << row + 1;
      EXPECT_EQ(styled[row][column].background, -1) << "column " << column + 1 << " row " << row + 1;
    }
}

}  // namespace

namespace {

// A command run with ! writes to the normal screen; the key prompt stands under its output there,
// and a key brings the monitor screen back as it was.
TEST_F(TmuxTest, ShellCommandOutputStaysVisibleUntilAKey) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("-l " + Quote("!echo hallo von der shell"));
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] {
    const auto rows = session.Rows();
    // The line end before the prompt follows the line end of the output: one empty row.
    return rows.size() >= 3 && Utf8(rows[0]) == "hallo von der shell" && Utf8(rows[1]).empty() &&
           Utf8(rows[2]) ==
               "Beliebige Taste dr\xC3\xBC"
               "cken zur R\xC3\xBC"
               "ckkehr zu ZAM";
  })) << Utf8(session.Row(1))
      << "\n"
      << Utf8(session.Row(3));
  EXPECT_EQ(session.Format("#{alternate_on}"), "0\n");
  session.SendKeys("x");
  ASSERT_TRUE(WaitUntil([&] { return session.Format("#{alternate_on}") == "1\n" && AtPrompt(session); }));
  EXPECT_EQ(Utf8(At(session.Row(7), 41, 26)), ">!echo hallo von der shell");
  EXPECT_EQ(Utf8(At(session.Row(8), 41, 1)), ">");
}

}  // namespace

namespace {

// A command line longer than the pane's row, typed on the pane's last row: the pane scrolls once,
// the line runs on in the row below, and the terminal's cursor follows the edit position over the
// row boundary.
TEST_F(TmuxTest, LongCommandLineOnThePanesLastRow) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("Enter Enter Enter Enter Enter");
  ASSERT_TRUE(WaitUntil([&] { return At(session.Row(12), 41, 1) == U">"; })) << Utf8(session.Row(12));
  const std::string line = "L /home/student/kurs-8085/ampel/ampel.hex /H";  // 44 characters
  session.SendKeys("-l " + Quote(line));
  auto shows = [&](const std::string& text, int cursorColumn, int cursorRow) {
    return Utf8(At(session.Row(11), 41, 39)) == ">" + text.substr(0, 38) &&
           Utf8(At(session.Row(12), 41, 39)).rfind(text.substr(38), 0) == 0 &&
           session.Format("#{cursor_x} #{cursor_y}") ==
               std::to_string(cursorColumn - 1) + " " + std::to_string(cursorRow - 1) + "\n";
  };
  EXPECT_TRUE(WaitUntil([&] { return shows(line, 47, 12); })) << Utf8(session.Row(11)) << "\n"
                                                              << Utf8(session.Row(12)) << "\n"
                                                              << session.Format("#{cursor_x} #{cursor_y}");
  EXPECT_EQ(Utf8(At(session.Row(10), 41, 39)), ">" + std::string(38, ' '));  // the prompt above moved up one row
  session.SendKeys("Home");
  EXPECT_TRUE(WaitUntil([&] { return shows(line, 42, 11); })) << session.Format("#{cursor_x} #{cursor_y}");
  session.SendKeys("End Left Left Left Left Left Left BSpace");
  const std::string edited = std::string(line).erase(37, 1);
  EXPECT_TRUE(WaitUntil([&] { return shows(edited, 79, 11); })) << Utf8(session.Row(11)) << "\n"
                                                                << Utf8(session.Row(12)) << "\n"
                                                                << session.Format("#{cursor_x} #{cursor_y}");
}

// F1 as the terminal sends it opens the help for the typed command word in its box, black on cyan;
// a letter opens a related topic, Esc leaves and the monitor screen is back with the line as typed.
TEST_F(TmuxTest, HelpForTheTypedCommand) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("g F1");
  auto showing = [&](const std::string& text) {
    for (const auto& row : session.Rows())
      if (Utf8(row).find(text) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil([&] { return showing("G  -  PROGRAMM AUSF\xC3\x9CHREN (Go)"); })) << Utf8(session.Row(3));
  const StyledScreen styled = session.Styled();
  ASSERT_GE(styled.size(), 3u);
  ASSERT_GE(styled[1].size(), 3u);
  EXPECT_EQ(styled[1][2].character, U'\u2554');  // the box's corner at (3, 2)
  EXPECT_EQ(styled[1][2].foreground, 30);        // black
  EXPECT_EQ(styled[1][2].background, 46);        // on cyan
  session.SendKeys("c");
  ASSERT_TRUE(WaitUntil([&] { return showing("C  -  HALT-ZUSTAND L\xC3\x96SCHEN (Clear)"); }));
  session.SendKeys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(At(session.Row(7), 41, 3)) == ">g "; })) << Utf8(session.Row(7));
  EXPECT_FALSE(showing("HALT-ZUSTAND"));
  EXPECT_EQ(Utf8(At(session.Row(2), 1, 29)), "\xE2\x95\x91 8 0 8 5 - S i m u l a t o r");
}

}  // namespace

namespace {

// The process state letter from /proc (T while stopped).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// A stop signal gives the terminal back as the end of the program does (normal screen, cursor,
// autowrap, the terminal modes as found) before the process stops; on continuing, it takes the
// terminal again, sends the whole screen anew and reads keys in raw mode again.
TEST_F(TmuxTest, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  // The shell of the session has no job control, so the program would share the process group of
  // the session leader: an orphaned group, which the system does not stop. A small launcher gives
  // it a foreground process group of its own, as a job-control shell would.
  if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  TmuxSession session(
      "unset NO_COLOR\n"
      "cat > foreground.py <<'END'\n"
      "import os, signal, sys\n"
      "os.setpgid(0, 0)\n"
      "signal.signal(signal.SIGTTOU, signal.SIG_IGN)\n"
      "os.tcsetpgrp(0, os.getpgrp())\n"
      "for s in (signal.SIGTTOU, signal.SIGPIPE): signal.signal(s, signal.SIG_DFL)\n"
      "os.execv(sys.argv[1], sys.argv[1:])\n"
      "END",
      "python3 foreground.py");
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  const pid_t pid = static_cast<pid_t>(std::stol(session.File("zam.pid")));
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(WaitUntil([&] { return ProcessState(pid) == 'T'; })) << ProcessState(pid);
  EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag} #{wrap_flag}"), "0 1 1\n");
  const std::string tty = session.Format("#{pane_tty}");
  EXPECT_EQ(::Run("stty -g < " + tty.substr(0, tty.size() - 1)), session.File("stty.before"));

  ASSERT_EQ(kill(pid, SIGCONT), 0);
  // Entering the alternate screen again clears it: the frame and the prompt come back only if
  // every cell is sent anew.
  EXPECT_TRUE(WaitUntil([&] {
    return session.Format("#{alternate_on}") == "1\n" && AtPrompt(session) &&
           session.Row(1) == U"╔" + std::u32string(78, U'═') + U"╗";
  })) << Utf8(session.Row(1));
  EXPECT_EQ(Utf8(At(session.Row(5), 41, 35)), "  <Q> = Ende           <F1> = Hilfe");
  session.SendKeys("A B C");
  EXPECT_TRUE(WaitUntil([&] { return Utf8(At(session.Row(7), 41, 5)) == ">ABC "; })) << Utf8(session.Row(7));
  session.SendKeys("Enter Q Enter J Enter");
  ASSERT_TRUE(WaitUntil([&] { return session.Exited(); }));
  EXPECT_EQ(session.File("zam.exit"), "0\n");
}

}  // namespace

// The editor through the real terminal: typing, the cursor keys as tmux sends them, PgUp/PgDn and
// the control keys, each checked on the screen.
TEST_F(TmuxTest, EditorTakesTypingCursorAndControlKeys) {
  TmuxSession session(
      "unset NO_COLOR\n"
      "i=1; while [ $i -le 40 ]; do printf 'L%d\\r\\n' $i; i=$((i+1)); done > PROG.ZAM");
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("E D Space P R O G . Z A M Enter");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(2)) == "L1"; })) << Utf8(session.Row(2));
  EXPECT_EQ(Utf8(session.Row(1)).substr(0, 22), "   Zeile 1    Spalte 1");
  session.SendKeys("End x Home y Down Down Right z");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(4)) == "L3z"; })) << Utf8(session.Row(4));
  EXPECT_EQ(Utf8(session.Row(2)), "yL1x");
  session.SendKeys("PgDn");  // line 24 in row 3: the window starts with line 22
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(2)) == "L22"; })) << Utf8(session.Row(2));
  session.SendKeys("PgUp C-e w");  // back to line 3, up to line 2, typed at column 4
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(3)) == "L2 w"; })) << Utf8(session.Row(3));
  session.SendKeys("C-q c");  // to the end of the text
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(23)) == "L40"; })) << Utf8(session.Row(23));
  EXPECT_EQ(Utf8(session.Row(1)).substr(0, 23), "   Zeile 40   Spalte 4 ");
  session.SendKeys("Escape");
  // Leave without saving the changes (the answer is its own key: Esc with a letter is Alt).
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).find("Speichern?") != std::string::npos; }))
      << Utf8(session.Row(1));
  session.SendKeys("n");
  EXPECT_TRUE(WaitUntil([&] { return session.Row(1) == U"╔" + std::u32string(78, U'═') + U"╗"; }))
      << Utf8(session.Row(1));
}

namespace {

// A resize while the key prompt under a child's output waits must not paint the program's screen
// over that output; the screen comes back, in full, after the key.
TEST_F(TmuxTest, ResizeDuringTheKeyPromptKeepsTheChildsOutput) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("-l " + Quote("!echo hallo von der shell"));
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)) == "hallo von der shell"; })) << Utf8(session.Row(1));
  session.Tmux("resize-window -t zam -x 90 -y 30");
  std::this_thread::sleep_for(300ms);
  // The terminal may move the normal screen's lines when it grows; the output must still be there,
  // and no frame of the program's screen.
  std::string shown;
  for (const auto& row : session.Rows()) shown += Utf8(row) + "\n";
  EXPECT_NE(shown.find("hallo von der shell\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xE2\x95\x94"), std::string::npos) << shown;  // no frame corner
  EXPECT_EQ(session.Format("#{alternate_on}"), "0\n");
  session.Tmux("resize-window -t zam -x 80 -y 25");
  std::this_thread::sleep_for(100ms);
  session.SendKeys("x");
  EXPECT_TRUE(WaitUntil([&] {
    return session.Format("#{alternate_on}") == "1\n" && session.Row(1) == U"╔" + std::u32string(78, U'═') + U"╗" &&
           Utf8(At(session.Row(8), 41, 1)) == ">";
  })) << Utf8(session.Row(1));
}

}  // namespace

// Blocks and replace as a user types them: mark two lines' worth, copy, move, and replace a word
// with the question answered.
TEST_F(TmuxTest, EditorCopiesAndMovesABlockAndReplacesAWord) {
  TmuxSession session("unset NO_COLOR\nprintf 'one\\r\\ntwo\\r\\nthree\\r\\n' > TEXT.ZAM");
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("E D Space T E X T . Z A M Enter");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(4)) == "three"; })) << Utf8(session.Row(4));
  session.SendKeys("C-k b Down C-k k Down Down C-k c");  // "one" with its line end, copied before "three"
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(5)) == "three"; })) << Utf8(session.Row(5));
  EXPECT_EQ(Utf8(session.Row(4)), "one");
  session.SendKeys("C-q c C-k v");  // the copy moved behind "three"
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(4)) == "threeone"; })) << Utf8(session.Row(4));
  EXPECT_EQ(Utf8(session.Row(2)), "one");
  EXPECT_EQ(Utf8(session.Row(3)), "two");
  session.SendKeys("C-q a t w o Enter T W O Enter g Enter");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)) == "Ersetzen (j/n)?"; })) << Utf8(session.Row(1));
  session.SendKeys("j");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(3)) == "TWO"; })) << Utf8(session.Row(3));
  EXPECT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).rfind("   Zeile", 0) == 0; })) << Utf8(session.Row(1));
}

namespace {

// The whole path as a student types it: a program with one mistake written in the editor, F9,
// F4 to the mistake, the fix, F9 again, back to the monitor and the program run to its HLT.
TEST_F(TmuxTest, WriteAssembleFixAndRunAProgram) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("-l " + Quote("ED PROG.ZAM"));
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).ends_with(" PROG.ZAM"); })) << Utf8(session.Row(1));
  // Each new line takes the indentation of the one before it.
  for (const char* line : {"  ORG 1000H", "MVI A,5", "MVI B,3", "ADX B", "HLT", "END"}) {
    session.SendKeys("-l " + Quote(line));
    session.SendKeys("Enter");
  }
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(7)) == "  END"; })) << Utf8(session.Row(7));
  session.SendKeys("F9");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).find("Speichern? (J/N/ESC)") != std::string::npos; }))
      << Utf8(session.Row(1));
  session.SendKeys("j");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).starts_with(" Fehler beim Assemblieren aufgetreten"); }))
      << Utf8(session.Row(1));
  session.SendKeys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).starts_with("   Zeile"); })) << Utf8(session.Row(1));
  session.SendKeys("F4");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).starts_with(" unbekannter Befehl"); }))
      << Utf8(session.Row(1));
  // The cursor is on the line with the mistake: replace it.
  session.SendKeys("End BSpace BSpace BSpace BSpace BSpace");
  session.SendKeys("-l " + Quote("ADD B"));
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(5)) == "  ADD B"; })) << Utf8(session.Row(5));
  EXPECT_EQ(Utf8(session.Row(1)).substr(0, 22), "   Zeile 4    Spalte 8");
  session.SendKeys("F9");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).find("Speichern? (J/N/ESC)") != std::string::npos; }));
  session.SendKeys("j");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)) == " Kein Fehler aufgetreten"; })) << Utf8(session.Row(1));
  EXPECT_EQ(session.File("PROG.ZAM"), "  ORG 1000H\r\n  MVI A,5\r\n  MVI B,3\r\n  ADD B\r\n  HLT\r\n  END\r\n\r\n");
  session.SendKeys("Escape");  // saved: no question
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); })) << Utf8(session.Row(7));
  session.SendKeys("-l " + Quote("G 1000H"));
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return At(session.Row(5), 1, 11) == U"║ RegA:  08"; })) << Utf8(session.Row(5));
  EXPECT_EQ(At(session.Row(6), 1, 11), U"║ RegB:  03");
}

// With SIMTAKT the run keeps the 8085's pace and the panes follow it while it runs: a counter in HL
// that a delay loop of about 12 ms at 1 MHz slows down counts some 80 a second (flat out it would
// run through all 65,536 values several times a second); a key still stops the run at once.
TEST_F(TmuxTest, APacedRunCountsAtItsPaceOnTheScreen) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  // 1000: LXI H,0 / loop: INX H / LXI B,0200 / delay: DCX B / MOV A,B / ORA C / JNZ delay / JMP loop
  for (const char* line :
       {"E 1000H", "21 00 00 23 01 00 02 0B 78 B1 C2 07 10 C3 03 10", "", "UP ON", "SIMTAKT 1000", "G 1000H"}) {
    session.SendKeys("-l " + Quote(line));
    session.SendKeys("Enter");
  }
  const auto start = std::chrono::steady_clock::now();
  // RegH and RegL as the register pane shows them, as one number.
  auto counter = [&] {
    const std::string h = Utf8(At(session.Row(8), 10, 2)), l = Utf8(At(session.Row(8), 24, 2));
    return std::stoi(h + l, nullptr, 16);
  };
  ASSERT_TRUE(WaitUntil([&] { return counter() >= 20; })) << Utf8(session.Row(8));
  const int first = counter();
  std::this_thread::sleep_for(300ms);
  const int second = counter();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(second, first) << "the panes did not change while the program ran";
  EXPECT_LE(second, 81 * seconds + 20) << "after " << seconds << " s";
  session.SendKeys("x");
  auto screen = [&] {
    std::string text;
    for (const auto& row : session.Rows()) text += Utf8(row) + "\n";
    return text;
  };
  EXPECT_TRUE(WaitUntil([&] { return screen().find("Unterbrechung durch Anwender") != std::string::npos; }))
      << screen();
}

// At the slowest pace every instruction shows: INR A and JMP back take 14 cycles, some 71 steps a
// second at 1 kHz, and the register pane follows them; a key stops the run within an instruction.
TEST_F(TmuxTest, AtTheSlowestPaceThePanesFollowEveryStepAndAKeyStopsAtOnce) {
  TmuxSession session;
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  for (const char* line : {"E 1000H", "3C C3 00 10", "", "UP ON", "SIMTAKT 1", "G 1000H"}) {
    session.SendKeys("-l " + Quote(line));
    session.SendKeys("Enter");
  }
  ASSERT_TRUE(WaitUntil([&] { return At(session.Row(5), 1, 11) != U"║ RegA:  00"; })) << Utf8(session.Row(5));
  // Sampled every 100 ms for a second, A shows a new value almost every time (it took 128
  // instructions, almost a second, between two looks at the terminal before).
  std::vector<std::u32string> seen;
  for (int i = 0; i < 10; ++i) {
    const std::u32string a = At(session.Row(5), 10, 2);
    if (seen.empty() || seen.back() != a) seen.push_back(a);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(seen.size(), 6u) << "A changed on the screen only " << seen.size() << " times in a second";
  const auto pressed = std::chrono::steady_clock::now();
  session.SendKeys("x");
  auto stopped = [&] {
    for (const auto& row : session.Rows())
      if (Utf8(row).find("Unterbrechung durch Anwender") != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil(stopped));
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 500ms);
}

}  // namespace

namespace {

// The student's session in names, in the terminal: ASM PROG, BP 1 SCHLEIFE (breakpoint 2 at the
// label), G START, the trace in the program's names, three steps forward and three back to the
// registers as they were.
TEST_F(TmuxTest, StepsBackInTheProgramsNames) {
  TmuxSession session(
      "unset NO_COLOR; printf '\\tORG 1000H\\r\\nSTART:\\tMVI B,5\\r\\n\\tLXI H,2000H\\r\\nSCHLEIFE: DCR B\\r\\n"
      "\\tINR M\\r\\n\\tJNZ SCHLEIFE\\r\\n\\tHLT\\r\\n\\tEND\\r\\n' > PROG");
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  const auto showing = [&](const std::string& text) {
    for (const auto& row : session.Rows())
      if (Utf8(row).find(text) != std::string::npos) return true;
    return false;
  };
  const auto registers = [&] {
    std::string pane;
    for (int row = 5; row <= 11; ++row) pane += Utf8(At(session.Row(row), 2, 26)) + "\n";
    return pane;
  };
  for (const char* line : {"ASM PROG", "SYM ON", "BP 1 SCHLEIFE", "G START"}) {
    session.SendKeys("-l " + Quote(line));
    session.SendKeys("Enter");
  }
  ASSERT_TRUE(WaitUntil([&] { return showing("Breakpoint 2 erreicht"); })) << registers();
  EXPECT_TRUE(showing("1005: SCHLEIFE: DCR  B"));
  const std::string atStop = registers();
  EXPECT_NE(atStop.find("RegB:  05"), std::string::npos) << atStop;
  session.SendKeys("T Enter T Enter T Enter");
  ASSERT_TRUE(WaitUntil([&] { return showing("1007:           JNZ  SCHLEIFE") && showing("PC:  1005"); }))
      << registers();
  EXPECT_NE(registers().find("RegB:  04"), std::string::npos);
  session.SendKeys("Z Space 3 Enter");
  ASSERT_TRUE(WaitUntil([&] { return registers() == atStop; })) << registers();
  EXPECT_TRUE(showing("Zeile 4: SCHLEIFE: DCR B"));
  session.SendKeys("Q Enter J Enter");
  EXPECT_TRUE(WaitUntil([&] { return session.Exited(); }));
}

}  // namespace

namespace {

// A Linux student's UTF-8 file with umlauts and a tab under ZEICHENSATZ:UTF8: the terminal shows
// it as another editor would (the tab's blanks up to column 16), an ö typed on the UTF-8 keyboard
// goes in as one character, and the file saved holds it as C3 B6, every other byte unchanged.
TEST_F(TmuxTest, AnUmlautTypedIntoAUtf8FileIsSavedInUtf8) {
  TmuxSession session(
      "unset NO_COLOR\n"
      "printf 'ZEICHENSATZ: UTF8\\n' > CONFIG.ZAM\n"
      "printf '; Z\\303\\244hler\\tf\\303\\274r\\n\\tHLT\\n' > \"$(printf '\\303\\234bung.zam')\"");
  ASSERT_TRUE(WaitUntil([&] { return AtPrompt(session); }));
  session.SendKeys("-l " + Quote("ED Übung.zam"));
  session.SendKeys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(2)) == "; Zähler        für"; })) << Utf8(session.Row(2));
  EXPECT_EQ(Utf8(session.Row(3)), "        HLT");
  EXPECT_TRUE(Utf8(session.Row(1)).ends_with(" ÜBUNG.ZAM")) << Utf8(session.Row(1));
  // One step right of the tab the terminal's cursor stands where the tab's blanks end (column 9).
  session.SendKeys("Down");
  session.SendKeys("Right");
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(1)).starts_with("   Zeile 2    Spalte 2 "); }))
      << Utf8(session.Row(1));
  EXPECT_TRUE(WaitUntil([&] { return session.Format("#{cursor_x} #{cursor_y}") == "8 2\n"; }))
      << session.Format("#{cursor_x} #{cursor_y}");
  session.SendKeys("Up");
  session.SendKeys("End");
  session.SendKeys("-l " + Quote("ö"));
  ASSERT_TRUE(WaitUntil([&] { return Utf8(session.Row(2)) == "; Zähler        fürö"; })) << Utf8(session.Row(2));
  session.SendKeys("F2");
  ASSERT_TRUE(WaitUntil([&] { return session.File("Übung.zam").find("\xC3\xB6") != std::string::npos; }));
  EXPECT_EQ(session.File("Übung.zam"), "; Z\xC3\xA4hler\tf\xC3\xBCr\xC3\xB6\n\tHLT\n");
  session.SendKeys("Escape");
  EXPECT_TRUE(WaitUntil([&] { return AtPrompt(session); })) << Utf8(session.Row(7));
}

}  // namespace
