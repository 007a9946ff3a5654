// Entry point: reads the host-side options, makes the console (the terminal, or the scripted
// console when a key script is given), runs the monitor and ends with its exit code.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/Check.h"
#include "monitor/Monitor.h"
#include "platform/Cp437.h"
#include "platform/Environment.h"
#include "platform/ScriptedConsole.h"
#include "platform/Signals.h"
#include "platform/TerminalConsole.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitScriptEnded = 3;
constexpr int kExitOutputLost = 4;  // the screen dumps, or the --check report, could not be written
// A key script is typed keys: this is far more than any script needs, and keeps a device or an
// endless pipe given as the script from eating the memory.
constexpr std::size_t kScriptLimit = 64u << 20;

constexpr char kUsage[] =
    "Usage: zam [/H] [/L] [--script FILE|-] [--dump FILE] [--attributes] [--heap-limit N] [--run-limit N]\n"
    "       zam --check FILE... [--format plain|tap|junit] [-j N] [--time-limit S]\n";

void PrintHelp() {
  std::cout << kUsage
            << "\n"
               "An 8085 development environment: editor, assembler, simulator and monitor.\n"
               "\n"
               "  /H              open the documentation in the editor first\n"
               "  /L              run with a reduced 4 KiB memory block\n"
               "  --script FILE   run without a terminal, reading keys from FILE (- for standard\n"
               "                  input) in the key notation of the manual page (man zam); the\n"
               "                  screen is written out at every <Dump> and at the end\n"
               "  --dump FILE     write the screen dumps to FILE instead of standard output\n"
               "  --attributes    add the attribute bytes to every screen dump\n"
               "  --heap-limit N  pretend that only N bytes of memory are free\n"
               "  --run-limit N   with --script: once the script has no keys left, a run that does\n"
               "                  not end by itself ends the program after N more instructions\n"
               "                  (default 1000000000; exit code 3)\n"
               "  --check FILE... run the test cases of each FILE without a terminal and report\n"
               "                  them (exit code 0: all passed, 1: one failed, 2: a bad test\n"
               "                  file, 4: the report could not be written)\n"
               "  --format F      with --check: plain (the default), tap or junit\n"
               "  -j N            with --check: check N files at once (default: all processors)\n"
               "  --time-limit S  with --check: stop a case that has run S seconds (default 10)\n"
               "  --help          show this help\n"
               "  --version       show the version\n"
               "\n"
               "man zam describes every option and the keys; ED ZAM.DOC at the prompt shows the\n"
               "manual (German).\n";
}

// The program's texts are code page 437; the host's standard error takes UTF-8. Line ends stay
// line ends (not the PC's glyphs for those bytes).
std::string ToUtf8(const std::string& text) {
  std::string utf8;
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 32)
      utf8 += c;
    else
      utf8 += zam::platform::Cp437ToUtf8(byte);
  }
  return utf8;
}

struct Options {
  std::vector<std::string> programArguments;
  std::uint64_t runLimit = zam::platform::kDefaultRunLimit;
  std::string scriptFile;
  std::string dumpFile;
  bool attributes = false;
  zam::platform::Heap heap;
  bool check = false;
  std::vector<std::string> checkFiles;  // with --check, every word that is no option names a test file
  zam::check::CheckOptions checkOptions;
};

// A plain decimal count: anything else would quietly become another number.
bool ParseCount(const std::string& text, unsigned long long& count) {
  char* end = nullptr;
  errno = 0;
  count = std::strtoull(text.c_str(), &end, 10);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && *end == '\0' && errno != ERANGE;
}

// The program's own words begin with the switch character (/H, /L, as the PC reads them); a word
// with a second '/' is a host path. Anything else, such as a file name, is refused: ZAM opens its
// files from its own command line (ED, ASM, L).
bool IsProgramSwitch(const std::string& argument) {
  return !argument.empty() && argument[0] == zam::platform::kSwitchChar && argument.find('/', 1) == std::string::npos;
}

bool ParseOptions(int argc, char** argv, Options& options, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::cerr << "zam: " << argument << " needs a value\n";
        exitCode = kExitUsage;
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (argument == "--help") {
      PrintHelp();
      exitCode = 0;
      return false;
    }
    if (argument == "--version") {
      std::cout << "ZAM " << zam::monitor::kVersion << "\n";
      exitCode = 0;
      return false;
    }
    if (argument == "--script") {
      if (!value(options.scriptFile)) return false;
    } else if (argument == "--dump") {
      if (!value(options.dumpFile)) return false;
    } else if (argument == "--check") {
      // The test files are the words that are no options, wherever they stand (right after
      // --check the options -j and --format are options still).
      options.check = true;
    } else if (argument == "--format") {
      std::string format;
      if (!value(format)) return false;
      using zam::check::OutputFormat;
      if (format != "plain" && format != "tap" && format != "junit") {
        std::cerr << "zam: unknown format " << format << " (plain, tap or junit)\n";
        exitCode = kExitUsage;
        return false;
      }
      options.checkOptions.format = format == "tap"     ? OutputFormat::Tap
                                    : format == "junit" ? OutputFormat::Junit
                                                        : OutputFormat::Plain;
    } else if (argument == "-j" || argument == "--jobs" || (argument.rfind("-j", 0) == 0 && argument.size() > 2)) {
      std::string jobs = argument.rfind("-j", 0) == 0 ? argument.substr(2) : std::string();
      if (jobs.empty() && !value(jobs)) return false;
      unsigned long long count = 0;
      if (!ParseCount(jobs, count) || count == 0 || count > 4096) {
        std::cerr << "zam: -j needs a number of files from 1 to 4096, not " << jobs << "\n";
        exitCode = kExitUsage;
        return false;
      }
      options.checkOptions.jobs = static_cast<unsigned>(count);
    } else if (argument == "--time-limit") {
      std::string seconds;
      if (!value(seconds)) return false;
      unsigned long long count = 0;
      if (!ParseCount(seconds, count) || count == 0 || count > 1'000'000) {
        std::cerr << "zam: --time-limit needs a number of seconds from 1 to 1000000, not " << seconds << "\n";
        exitCode = kExitUsage;
        return false;
      }
      options.checkOptions.timeLimitMilliseconds = count * 1000;
    } else if (argument == "--attributes") {
      options.attributes = true;
    } else if (argument == "--heap-limit") {
      std::string limit;
      if (!value(limit)) return false;
      unsigned long long bytes = 0;
      if (!ParseCount(limit, bytes)) {
        std::cerr << "zam: --heap-limit needs a number of bytes, not " << limit << "\n";
        exitCode = kExitUsage;
        return false;
      }
      options.heap.limit = static_cast<std::size_t>(bytes);
    } else if (argument == "--run-limit") {
      std::string limit;
      if (!value(limit)) return false;
      unsigned long long instructions = 0;
      if (!ParseCount(limit, instructions)) {
        std::cerr << "zam: --run-limit needs a number of instructions, not " << limit << "\n";
        exitCode = kExitUsage;
        return false;
      }
      options.runLimit = instructions;
    } else if (argument.rfind("--", 0) == 0) {
      std::cerr << "zam: unknown option " << argument << " (see --help)\n";
      exitCode = kExitUsage;
      return false;
    } else if (IsProgramSwitch(argument)) {
      options.programArguments.push_back(argument);
    } else {
      options.checkFiles.push_back(argument);
    }
  }
  if (options.check) {
    // A batch check has no program switches: every such word names a test file as well.
    options.checkFiles.insert(options.checkFiles.end(), options.programArguments.begin(),
                              options.programArguments.end());
    if (options.checkFiles.empty()) {
      std::cerr << "zam: --check needs a test file\n";
      exitCode = kExitUsage;
      return false;
    }
  } else if (!options.checkFiles.empty()) {
    std::cerr << "zam: " << options.checkFiles.front() << ": ZAM takes no file names here (ED, ASM and L open files)\n"
              << kUsage;
    exitCode = kExitUsage;
    return false;
  }
  return true;
}

int RunScripted(const Options& options) {
  std::string script;
  if (const std::string error = zam::platform::ReadCommandLineInput(options.scriptFile, kScriptLimit, script);
      !error.empty()) {
    std::cerr << "zam: key script: " << error << "\n";
    return kExitUsage;
  }
  std::vector<zam::platform::ScriptItem> items;
  std::string error;
  if (!zam::platform::ParseKeyScript(script, items, error)) {
    std::cerr << "zam: " << error << "\n";
    return kExitUsage;
  }

  std::ofstream dumpFile;
  if (!options.dumpFile.empty()) {
    dumpFile.open(options.dumpFile, std::ios::binary);
    if (!dumpFile) {
      std::cerr << "zam: cannot write " << options.dumpFile << "\n";
      return kExitUsage;
    }
  }
  std::ostream& dumps = options.dumpFile.empty() ? std::cout : dumpFile;
  // Every dump, the last one too, is followed by a form feed line. A dump that cannot be written
  // is not silently lost: the program goes on, and ends saying so, with its own exit code.
  bool dumpLost = false;
  auto writeDump = [&](const std::string& dump) {
    dumps << dump << "\f\n" << std::flush;
    if (!dumps) dumpLost = true;
  };

  zam::platform::ScriptedConsole console(std::move(items));
  console.SetRunLimit(options.runLimit);
  console.SetDumpAttributes(options.attributes);
  console.SetDumpSink(writeDump);
  zam::monitor::Monitor monitor(console, options.programArguments, options.heap);
  int exitCode;
  try {
    exitCode = monitor.Run();
  } catch (const zam::platform::InputExhausted& exhausted) {
    if (exhausted.reason == zam::platform::InputExhausted::Reason::RunLimit)
      std::cerr << "zam: the key script ended and the run did not stop within " << options.runLimit
                << " instructions (--run-limit)\n";
    else
      std::cerr << "zam: the key script ended while the program waited for a key\n";
    exitCode = kExitScriptEnded;
  }
  writeDump(console.DumpScreen());
  if (exitCode != kExitScriptEnded) std::cerr << ToUtf8(monitor.exitReport());
  if (!options.dumpFile.empty()) {
    dumpFile.close();
    if (!dumpFile) dumpLost = true;
  }
  if (dumpLost) {
    std::cerr << "zam: the screen dumps could not be written to "
              << (options.dumpFile.empty() ? std::string("standard output") : options.dumpFile) << "\n";
    return kExitOutputLost;
  }
  return exitCode;
}

int RunOnTerminal(const Options& options) {
  std::string error;
  int exitCode = 0;
  std::string report;
  {
    std::unique_ptr<zam::platform::TerminalConsole> console = zam::platform::TerminalConsole::Create(error);
    if (!console) {
      std::cerr << "zam: " << error << "\n";
      return kExitUsage;
    }
    zam::monitor::Monitor monitor(*console, options.programArguments, options.heap);
    try {
      exitCode = monitor.Run();
    } catch (const zam::platform::InputExhausted&) {
      exitCode = kExitScriptEnded;
    }
    report = monitor.exitReport();
  }  // the terminal is given back here
  std::cerr << ToUtf8(report);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  zam::platform::IgnoreFileSizeSignal();
  Options options;
  int exitCode = 0;
  if (!ParseOptions(argc, argv, options, exitCode)) return exitCode;
  if (options.check) {
    // Sources are assembled as ASM at the prompt assembles them in the test file's folder: in the
    // language that the test file names, else in the one that CONFIG.ZAM beside the test file
    // chooses (SYNTAX:, ZAHLEN:), else in the current directory's; the same CONFIG.ZAM chooses the
    // listing form of the report (LISTING:) and the encoding of the sources (ZEICHENSATZ:). A
    // CONFIG.ZAM that fails part-way could choose the wrong language: the test files it would
    // decide for do not run.
    struct Chosen {
      zam::monitor::ConfigRead config;
      zam::check::FolderSettings settings;
    };
    auto readConfig = [](const std::string& name) {
      zam::monitor::Settings settings;
      Chosen chosen{zam::monitor::ReadConfig(name, settings), {}};
      const bool extended = settings.extendedSyntax;
      chosen.settings.language = {extended ? zam::assembler::Syntax::Extended : zam::assembler::Syntax::Standard,
                                  extended && settings.hexadecimalNumbers};
      chosen.settings.codeListing = settings.codeListing;  // shown whenever the language is the extended one
      chosen.settings.encoding = settings.textEncoding;
      return chosen;
    };
    // The current directory's file is read once, however many folders fall back on it.
    std::optional<Chosen> current;
    options.checkOptions.settingsForFolder = [&](const std::string& folder, zam::check::FolderSettings& settings) {
      using zam::monitor::ConfigRead;
      std::string name = folder + "/CONFIG.ZAM";
      Chosen chosen;
      if (!folder.empty()) chosen = readConfig(name);
      if (folder.empty() || chosen.config.status == ConfigRead::Status::NotOpened) {
        if (!current) current = readConfig("CONFIG.ZAM");
        chosen = *current;
        name = "CONFIG.ZAM";
      }
      if (chosen.config.status == ConfigRead::Status::ReadFailed)
        return name + " cannot be read: " + std::strerror(chosen.config.error);
      settings = chosen.settings;
      return std::string();
    };
    // File names (an INCLUDE's) are spelt as the current directory's CONFIG.ZAM says, as for the
    // program at its prompt; a name that is UTF-8 already stays as it is either way.
    if (!current) current = readConfig("CONFIG.ZAM");
    if (current->config.status == zam::monitor::ConfigRead::Status::Applied)
      zam::platform::SetFileNameEncoding(current->settings.encoding);
    // A report that did not reach its file (a full disk, the file-size limit) is no result at all.
    return zam::check::CheckFiles(options.checkFiles, options.checkOptions, std::cout, std::cerr);
  }
  return options.scriptFile.empty() ? RunOnTerminal(options) : RunScripted(options);
}
