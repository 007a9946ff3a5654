// A write past the file-size limit (`ulimit -f`) fails with EFBIG instead of ending the program with
// SIGXFSZ, and every writer reports and survives it exactly as it does a full disk: each writer
// runs the same keys twice, once writing into a full disk (its file a link to /dev/full) and once
// under a file-size limit, and the screens must be the same; under the limit the old file is
// kept and no half-written file is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using zam::testing::ScratchFolder;

struct Outcome {
  int status = -1;  // as waitpid gives it
  std::string out;  // standard output (the screen dumps), through a pipe that no limit applies to
  std::string err;
  bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs the program in `folder` with `arguments` and a file-size limit of `limit` bytes (none when
// RLIM_INFINITY), SIGXFSZ at its default action as a shell starts it. With `outputFile` standard
// output goes into that file of the folder instead of the pipe.
Outcome RunProgram(const ScratchFolder& folder, const std::vector<std::string>& arguments, rlim_t limit,
                   const std::string& outputFile = "") {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.path().c_str()) != 0) _exit(126);
    const int output = outputFile.empty() ? out[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    signal(SIGXFSZ, SIG_DFL);
    if (limit != RLIM_INFINITY) {
      rlimit size{};
      getrlimit(RLIMIT_FSIZE, &size);
      size.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &size);
    }
    std::vector<char*> argv{const_cast<char*>(ZAM_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(ZAM_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&outcome.out, &outcome.err};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[8192];
      const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(count));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) kill(child, SIGKILL);
  waitpid(child, &outcome.status, 0);
  for (const pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  return outcome;
}

// The names in the folder, without the key script.
std::vector<std::string> Entries(const ScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename() != "keys.txt") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string LongText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "        NOP             ; line " + std::to_string(i) + " of a long text\r\n";
  return text + "        END\r\n";
}

constexpr rlim_t kLimit = 16 * 1024;  // `ulimit -f 16`

TEST(FileSizeLimit, EveryWriterTakesItAsAFullDisk) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const std::string kText = LongText(800);  // 32 KB: twice the limit
  // The editor's two writers work on LONG.ZAM read in with ^K R into the empty text of BIG.ZAM,
  // which is a link to the full disk in the one run and an empty file in the other.
  const std::string kEdit = "ED BIG.ZAM<Enter><C-K>RLONG.ZAM<Enter>";
  const struct {
    const char* writer;
    const char* file;  // the file it writes, and with what it starts
    std::string before;
    std::string keys;  // the <Dump>s stand where the writer has failed
    const char* shown;
    bool onDevice = true;  // the writer writes into a device at all (F2 refuses one)
  } cases[] = {
      {"W", "OUT.BIN", "old image", "W 1000H 8000H OUT.BIN<Enter><Dump>x<Dump>VER<Enter><Dump>Q<Enter>J<Enter>",
       "Datei kann nicht geschrieben werden:"},
      {"P", "LIST.TXT", "old list", "P 0 7FFFH LIST.TXT<Enter><Dump>x<Dump>VER<Enter><Dump>Q<Enter>J<Enter>",
       "Fehler an Drucker oder File"},
      {"ASM", "LONG.LST", "old listing", "ASM LONG.ZAM<Enter><Dump>VER<Enter><Dump>Q<Enter>J<Enter>",
       "Datei kann nicht geschrieben werden:"},
      {"F2", "BIG.ZAM", "", kEdit + "<F2><Dump>x<Dump><Esc><Dump>N<Dump>Q<Enter>J<Enter>",
       "Datei kann nicht geschrieben werden: BIG.ZAM", false},
      {"^K W", "BLOCK.ZAM", "old block",
       kEdit + "<C-K>WBLOCK.ZAM<Enter><Dump>J<Dump>x<Dump><C-K>H<Esc><Dump>N<Dump>Q<Enter>J<Enter>", "BLOCK.ZAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    std::vector<Outcome> outcomes;
    for (const bool fullDisk : {true, false}) {
      if (fullDisk && !c.onDevice) continue;
      ScratchFolder folder("zam-fsize-");
      folder.Write("keys.txt", c.keys);
      folder.Write("LONG.ZAM", kText);
      if (std::string(c.file) != "BIG.ZAM") folder.Write("BIG.ZAM", "");
      if (fullDisk)
        fs::create_symlink("/dev/full", folder / c.file);
      else
        folder.Write(c.file, c.before);
      outcomes.push_back(RunProgram(folder, {"--script", "keys.txt"}, fullDisk ? RLIM_INFINITY : kLimit));
      const Outcome& outcome = outcomes.back();
      EXPECT_TRUE(outcome.ExitedWith(0)) << (fullDisk ? "full disk" : "file-size limit") << ": status "
                                         << outcome.status << "\n"
                                         << outcome.err;
      if (!fullDisk) {
        EXPECT_EQ(folder.Read(c.file), c.before) << "the old file is kept";
        for (const std::string& name : Entries(folder))
          EXPECT_EQ(name.rfind(".zam-new-", 0), std::string::npos) << name << " was left behind";
      }
    }
    if (c.onDevice) {
      EXPECT_EQ(outcomes[1].out, outcomes[0].out) << "the screens differ from those of a full disk";
    } else {
      EXPECT_NE(outcomes.back().out.find("kritischer Hardwarefehler"), std::string::npos) << "no full-disk box";
    }
    EXPECT_NE(outcomes.back().out.find(c.shown), std::string::npos) << "no failure shown";
  }
}

TEST(FileSizeLimit, ScreenDumpsAndCheckReportsThatCannotBeWrittenWhole) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  ScratchFolder folder("zam-fsize-");
  folder.Write("keys.txt", "<Dump><Dump><Dump>Q<Enter>J<Enter>");
  fs::create_symlink("/dev/full", folder / "FULL.TXT");
  const Outcome fullDumps = RunProgram(folder, {"--script", "keys.txt", "--dump", "FULL.TXT"}, RLIM_INFINITY);
  const Outcome limitedDumps = RunProgram(folder, {"--script", "keys.txt", "--dump", "dumps.txt"}, 4096);
  EXPECT_TRUE(fullDumps.ExitedWith(4)) << fullDumps.status;
  EXPECT_TRUE(limitedDumps.ExitedWith(4)) << limitedDumps.status;
  EXPECT_NE(limitedDumps.err.find("the screen dumps could not be written to dumps.txt"), std::string::npos)
      << limitedDumps.err;

  folder.Write("p.zam", "        ORG 1000H\r\n        MVI A,5\r\n        HLT\r\n        END\r\n");
  folder.Write("p.zct", "source p.zam\nset PC=1000H\nrun\nexpect A=05\n");
  const Outcome fullReport = RunProgram(folder, {"--check", "p.zct"}, RLIM_INFINITY, "FULL.TXT");
  const Outcome limitedReport = RunProgram(folder, {"--check", "p.zct"}, 0, "report.txt");
  EXPECT_TRUE(fullReport.ExitedWith(4)) << fullReport.status;
  EXPECT_TRUE(limitedReport.ExitedWith(4)) << limitedReport.status;
  EXPECT_EQ(limitedReport.err, fullReport.err);
  EXPECT_NE(limitedReport.err.find("the report could not be written"), std::string::npos) << limitedReport.err;
}

}  // namespace
