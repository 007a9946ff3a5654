// The program's names at the prompt, driven through the whole program: how long they live, the
// symbol file, addresses typed as names, listings in names behind SYM ON, and the source line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramHarness.h"

using zam::testing::ProgramHarness;
using zam::testing::ProgramRun;

namespace {

// A count-down loop: START 1000, SCHLEIFE 1002, AUSGABE 100D, TABELLE 100E, ZAEHLER = 10.
constexpr const char* kProgram =
    "; Zaehler\r\n"
    "\tORG 1000H\r\n"
    "START:\tMVI B,3\r\n"
    "SCHLEIFE: DCR B\r\n"
    "\tJNZ SCHLEIFE\r\n"
    "\tLXI H,TABELLE\r\n"
    "\tCALL AUSGABE\r\n"
    "\tHLT\r\n"
    "AUSGABE: RET\r\n"
    "TABELLE: DB 1 2 3\r\n"
    "ZAEHLER EQU 10\r\n"
    "\tEND\r\n";

// Another program with other names.
constexpr const char* kOther =
    "\tORG 3000H\r\n"
    "ANFANG:\tNOP\r\n"
    "\tJMP ANFANG\r\n"
    "\tEND\r\n";

bool Contains(const std::vector<std::string>& rows, const std::string& text) {
  return std::find(rows.begin(), rows.end(), text) != rows.end();
}

// The source line's place in the title area: screen row 3, columns 3 to 52.
std::string SourceLineField(const ProgramRun& run) {
  std::string text = run.Cells(3, 3, 52);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The last line written into the trace pane (the row below it holds the cursor).
std::string LastTraceLine(const ProgramRun& run) {
  const std::vector<std::string> rows = run.TracePane();
  for (std::size_t i = rows.size(); i-- > 0;)
    if (!rows[i].empty()) return rows[i];
  return "";
}

void WriteScript(const ProgramHarness& harness, const std::string& name, const std::string& body) {
  harness.WriteFile(name, "#!/bin/sh\n" + body);
  std::filesystem::permissions(harness.directory() / name, std::filesystem::perms::owner_all);
}

TEST(Symbols, TheStudentsSessionInNames) {
  ProgramHarness harness;
  harness.WriteFile("prog", kProgram);
  // BP 1 SCHLEIFE sets breakpoint 1 at 0001 and breakpoint 2 at SCHLEIFE.
  const ProgramRun run =
      harness.Run("ASM PROG<Enter>SYM ON<Enter>BP 1 SCHLEIFE<Enter>G START<Enter><Poll 100000>T<Enter>");
  const std::vector<std::string> trace = run.TracePane();
  EXPECT_TRUE(Contains(trace, "1002: SCHLEIFE: DCR  B")) << run.Text();
  EXPECT_EQ(LastTraceLine(run), "1003:           JNZ  SCHLEIFE");
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, "Symbole ein"));
  EXPECT_TRUE(Contains(command, "Breakpoint 2 erreicht"));
  // The source line of the instruction at PC stands in the title area.
  EXPECT_EQ(SourceLineField(run), "Zeile 5:         JNZ SCHLEIFE");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1003);
  EXPECT_EQ(harness.ReadFile("PROG.SYM"),
            "000A ZAEHLER EQU\r\n1000 START\r\n1002 SCHLEIFE\r\n100D AUSGABE\r\n100E TABELLE\r\n");
}

TEST(Symbols, TheTraceListingOfARunInNames) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  // Every line that DIS ON lists during G is in names, not only the one at which the run stopped.
  const ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>SYM ON<Enter>DIS ON<Enter>G START<Enter><Poll 100000>");
  const std::vector<std::string> trace = run.TracePane();
  EXPECT_TRUE(Contains(trace, "1002: SCHLEIFE: DCR  B")) << run.Text();
  EXPECT_TRUE(Contains(trace, "1003:           JNZ  SCHLEIFE")) << run.Text();
  EXPECT_TRUE(Contains(trace, "1009:           CALL AUSGABE")) << run.Text();
  EXPECT_TRUE(Contains(trace, "100C:           HLT")) << run.Text();
  EXPECT_EQ(LastTraceLine(run), "100D: AUSGABE:  RET");
}

TEST(Symbols, OffByDefaultEveryScreenStaysAsItWas) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  const ProgramRun list = harness.Run("ASM PROG.ZAM<Enter>U START<Enter>");
  EXPECT_EQ(list.TracePane()[0], "1000: MVI  B,03");
  EXPECT_EQ(list.TracePane()[3], "1006: LXI  H,100E");
  EXPECT_EQ(list.TracePane()[4], "1009: CALL 100D");
  const ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>R PC START<Enter>T<Enter>");
  EXPECT_EQ(run.TracePane()[0], "1000: MVI  B,03");
  EXPECT_EQ(run.TracePane()[1], "1002: DCR  B");
  EXPECT_EQ(SourceLineField(run), "");
  EXPECT_EQ(run.Row(3), "║                                                     Version 1.60e - März '91 ║");

  // SYM OFF after SYM ON: plain lines again, and the source line goes.
  const ProgramRun off = harness.Run("ASM PROG.ZAM<Enter>SYM ON<Enter>R PC START<Enter>SYM OFF<Enter>U START<Enter>");
  EXPECT_EQ(off.TracePane()[0], "1000: MVI  B,03");
  EXPECT_TRUE(Contains(off.CommandPane(), "Symbole aus"));
  EXPECT_EQ(SourceLineField(off), "");
}

TEST(Symbols, ConfigurationKeyTurnsThemOn) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  harness.WriteFile("CONFIG.ZAM", "symbole : ein\r\n");
  const ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>U SCHLEIFE<Enter>");
  EXPECT_EQ(run.TracePane()[0], "1002: SCHLEIFE: DCR  B");
  EXPECT_EQ(run.TracePane()[2], "1006:           LXI  H,TABELLE");
  EXPECT_EQ(run.TracePane()[3], "1009:           CALL AUSGABE");
  harness.WriteFile("CONFIG.ZAM", "SYMBOLE:JA\r\n");  // not a value of the key: off as before
  EXPECT_EQ(harness.Run("ASM PROG.ZAM<Enter>U SCHLEIFE<Enter>").TracePane()[0], "1002: DCR  B");
}

TEST(Symbols, TheNamesDescribeTheProgramNotTheMemory) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  harness.WriteFile("OTHER.ZAM", kOther);
  harness.WriteFile("X.BIN", std::string(4, '\0'));
  // RESET, RAND and a binary load keep the names.
  ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>RESET<Enter>RAND<Enter>L X.BIN 3000H<Enter>U TABELLE<Enter>");
  EXPECT_EQ(run.LastAnswer(), ">U TABELLE");
  EXPECT_EQ(run.TracePane()[0].substr(0, 6), "100E: ");
  EXPECT_EQ(run.monitor->programSymbols().symbols().size(), 5u);
  // A new assembly replaces them: the old name is unknown, the new one known.
  run = harness.Run("ASM PROG.ZAM<Enter>ASM OTHER.ZAM<Enter>U START<Enter>U ANFANG<Enter>");
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, "Name nicht bekannt: START"));
  EXPECT_TRUE(Contains(command, "Fehler in Adresse"));
  EXPECT_EQ(run.TracePane()[0], "3000: NOP");
  // A source that cannot be found assembles nothing and keeps the names in force.
  run = harness.Run("ASM PROG.ZAM<Enter>ASM MISSING.ZAM<Enter>U START<Enter>");
  EXPECT_EQ(run.TracePane()[0], "1000: MVI  B,03");
  EXPECT_FALSE(std::filesystem::exists(harness.directory() / "MISSING.SYM"));
}

TEST(Symbols, TheSymbolFileComesBackWithTheHexFile) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  harness.Run("ASM PROG.ZAM<Enter>");
  ASSERT_TRUE(std::filesystem::exists(harness.directory() / "PROG.SYM"));
  // A fresh start: L PROG.HEX /H loads the names and the listing's source lines beside it.
  ProgramRun run = harness.Run("SYM ON<Enter>L prog.hex /H<Enter>G START SCHLEIFE<Enter><Poll 1000>T<Enter>");
  EXPECT_EQ(LastTraceLine(run), "1003:           JNZ  SCHLEIFE");
  EXPECT_EQ(SourceLineField(run), "Zeile 5:         JNZ SCHLEIFE");

  // Without a symbol file beside it, L keeps the names in force.
  std::filesystem::create_directory(harness.directory() / "sub");
  std::filesystem::copy_file(harness.directory() / "PROG.HEX", harness.directory() / "sub" / "PROG.HEX");
  run = harness.Run("ASM PROG.ZAM<Enter>L SUB\\PROG.HEX /H<Enter>U SCHLEIFE<Enter>");
  EXPECT_EQ(run.TracePane()[0], "1002: DCR  B");

  // A symbol file with a bad line is named, with the line, and nothing of it is taken.
  harness.WriteFile("sub/PROG.SYM", "1000 START\r\nSCHLEIFE 1002\r\n");
  run = harness.Run("L SUB/PROG.HEX /H<Enter>U START<Enter>");
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, "Fehler in Symboldatei:"));
  EXPECT_TRUE(Contains(command, "SUB/PROG.SYM, Zeile 2"));
  EXPECT_TRUE(run.monitor->programSymbols().Empty());
}

TEST(Symbols, TheExternalAssemblersSymbolFile) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  // The stand-in assembler writes a HEX file with 3E 05 at 0100, and a symbol file when asked to.
  WriteScript(harness, "fake_tasm.sh",
              "for last; do :; done\n"
              "printf ':020100003E05BA\\r\\n' > \"$last\"\n"
              "[ -f WITH_SYM ] && printf '0100 BEGINN\\r\\n' > \"${last%.HEX}.SYM\"\n"
              "exit 0\n");
  harness.WriteFile("CONFIG.ZAM", "TASM: ./fake_tasm.sh\r\nSYMBOLE:EIN\r\n");
  harness.WriteFile("WITH_SYM", "");
  ProgramRun run = harness.Run("TA T.ZAM<Enter><Enter>U BEGINN<Enter>");
  EXPECT_EQ(run.TracePane()[0], "0100: BEGINN:   MVI  A,05");
  // Without one, the names of the last program are gone: they describe another program.
  std::filesystem::remove(harness.directory() / "WITH_SYM");
  std::filesystem::remove(harness.directory() / "T.SYM");
  run = harness.Run("ASM PROG.ZAM<Enter>TA T.ZAM<Enter><Enter>U START<Enter>");
  EXPECT_TRUE(run.monitor->programSymbols().Empty());
  EXPECT_EQ(run.LastAnswer(), "Fehler in Adresse");
}

TEST(Symbols, TheEditorsAssemblyHandsItsNamesOver) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  const ProgramRun run = harness.Run("ED PROG.ZAM<Enter><F9><Esc>SYM ON<Enter>U AUSGABE<Enter>");
  EXPECT_EQ(run.TracePane()[0], "100D: AUSGABE:  RET");
  EXPECT_EQ(harness.ReadFile("PROG.SYM").substr(0, 18), "000A ZAEHLER EQU\r\n");
}

TEST(Symbols, AddressesInNamesOnTheCommandLine) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  const ProgramRun run = harness.Run(
      "ASM PROG.ZAM<Enter>"
      "E start+1<Enter>05<Enter><Enter>"            // E at 1001: the count becomes 5
      "W TABELLE TABELLE-START-0EH+2 T.BIN<Enter>"  // the three bytes of TABELLE
      "F TABELLE+3 2 ZAEHLER<Enter>"                // 0A 0A behind them
      "M TABELLE 2 .ZAEHLER+2000H<Enter>"           // 01 02 to 200A
      "WP [TABELLE+1] = 2<Enter>WP PC=AUSGABE<Enter>W?<Enter>");
  const auto& memory = run.monitor->machine().memory;
  EXPECT_EQ(memory.Read(0x1001), 0x05);
  EXPECT_EQ(harness.ReadFile("T.BIN"), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(memory.Read(0x1011), 0x0A);
  EXPECT_EQ(memory.Read(0x1012), 0x0A);
  EXPECT_EQ(memory.Read(0x200A), 0x01);
  EXPECT_EQ(memory.Read(0x200B), 0x02);
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, " 1 Speicher[100F]=0002"));
  EXPECT_TRUE(Contains(command, " 2 PC=100D"));
}

TEST(Symbols, NumbersStayNumbersAndUnknownNamesAreNamed) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "\tORG 0BADH\r\nBAD: NOP\r\n\tORG 1000H\r\nFACH:\tNOP\r\n\tEND\r\n");
  const ProgramRun run =
      harness.Run("ASM PROG.ZAM<Enter>U FACH<Enter>KOMPATVAL<Enter>G .BAD 1200 SCHLEIF<Enter>BP 10X<Enter>");
  // FACH is a number (0FACH) in every mode; in KOMPATVAL the '.' makes BAD the label.
  // (U's first line at 0FAC scrolled away when G showed the instruction at its new PC.)
  EXPECT_EQ(run.TracePane()[0], "0FAD: NOP");
  EXPECT_EQ(LastTraceLine(run), "0BAD: NOP");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x0BAD);
  EXPECT_EQ(run.monitor->state().debug.breakpoints[0].address, 0x1200);
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, "Name nicht bekannt: SCHLEIF"));
  EXPECT_TRUE(Contains(command, "Fehler in Breakpoint 2"));
  // BP with a bad number stays silent, as it always was.
  EXPECT_EQ(run.LastAnswer(), ">BP 10X");
}

TEST(Symbols, ANameLongerThanTenCharactersAsTheSourceSpellsIt) {
  // The standard assembler keeps the first 10 characters of a name; typed in full as in the
  // source, the name still stands for its label (as it did in the source), and a name that
  // differs in them stays unknown.
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", "\tORG 1000H\r\n\tCALL UNTERPROGRAMM\r\n\tHLT\r\nUNTERPROGRAMM: RET\r\n\tEND\r\n");
  const ProgramRun run = harness.Run(
      "ASM PROG.ZAM<Enter>BP Unterprogramm<Enter>BP<Enter>R PC UNTERPROGRAMM+1<Enter>U UNTERPRXGRAMM<Enter>");
  EXPECT_EQ(run.monitor->machine().registers.PC(), 0x1005);
  const auto command = run.CommandPane();
  EXPECT_TRUE(Contains(command, "BP1: 1004"));
  EXPECT_TRUE(Contains(command, "Name nicht bekannt: UNTERPRXGRAMM"));
}

TEST(Symbols, TheDumpInNames) {
  ProgramHarness harness;
  harness.WriteFile("PROG.ZAM", kProgram);
  harness.Run("ASM PROG.ZAM<Enter>SYM ON<Enter>P START 8 LIST.TXT<Enter>SYM OFF<Enter>P START 3 PLAIN.TXT<Enter>");
  EXPECT_EQ(harness.ReadFile("LIST.TXT"),
            "1000: 06 03      START:    MVI  B,03\r\n"
            "1002: 05         SCHLEIFE: DCR  B\r\n"
            "1003: C2 02 10             JNZ  SCHLEIFE\r\n"
            "1006: 21 0E 10             LXI  H,TABELLE\r\n"
            "\r\n\r\n");
  EXPECT_EQ(harness.ReadFile("PLAIN.TXT"),
            "1000: 06 03      MVI  B,03\r\n1002: 05         DCR  B\r\n1003: C2 02 10   JNZ  1002\r\n\r\n\r\n");
}

TEST(Symbols, TheListOfNames) {
  ProgramHarness harness;
  EXPECT_EQ(harness.Run("SYM<Enter>").LastAnswer(), "Keine Symbole geladen");
  std::string source = "\tORG 2000H\r\n";
  for (int i = 1; i <= 9; ++i) source += "M" + std::to_string(i) + ": NOP\r\n";
  harness.WriteFile("PROG.ZAM", source + "\tEND\r\n");
  // Seven names, then the key prompt; Esc ends the list there.
  ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>SYM<Enter><Dump><Esc>");
  const std::string& atPrompt = run.console->dumps()[0];
  EXPECT_NE(atPrompt.find("2006 M7"), std::string::npos);
  EXPECT_NE(atPrompt.find("---- Taste drücken ----"), std::string::npos);
  EXPECT_EQ(run.LastAnswer(), "2006 M7");
  // Any other key lists the rest.
  run = harness.Run("ASM PROG.ZAM<Enter>SYM<Enter> ");
  EXPECT_EQ(run.LastAnswer(), "2008 M9");
}

TEST(Symbols, LocalLabelsAndTheListingWithCodeBytes) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "SYNTAX:ERWEITERT\r\nLISTING:CODE\r\nSYMBOLE:EIN\r\n");
  harness.WriteFile("EXT.ZAM",
                    "\tORG 1000H\r\nMAIN:\tMVI B,3\r\n@LOOP: DCR B\r\n\tJNZ @LOOP\r\n"
                    "EIN_NAME_DER_LAENGER_IST_ALS_DAS_TRACE_FELD_BREIT: HLT\r\n");
  const ProgramRun run = harness.Run("ASM EXT.ZAM<Enter>G MAIN main@loop<Enter><Poll 1000>T<Enter>");
  EXPECT_EQ(LastTraceLine(run), "1003:           JNZ  MAIN@LOOP");
  EXPECT_EQ(SourceLineField(run), "Zeile 4:         JNZ @LOOP");
  EXPECT_EQ(harness.ReadFile("EXT.SYM"),
            "1000 MAIN\r\n1002 MAIN@LOOP\r\n1006 EIN_NAME_DER_LAENGER_IST_ALS_DAS_TRACE_FELD_BREIT\r\n");
  // A line longer than the trace pane is cut at its edge instead of running onto the next row.
  const ProgramRun list = harness.Run("ASM EXT.ZAM<Enter>U 1006H<Enter>");
  EXPECT_EQ(list.TracePane()[0], "1006: EIN_NAME_DER_LAENGER_IST_ALS_DA");  // 37 of the 38 columns
  EXPECT_EQ(list.TracePane()[1], "1007:           NOP");
}

TEST(Symbols, AListingInUtf8ShowsItsUmlauts) {
  ProgramHarness harness;
  harness.WriteFile("CONFIG.ZAM", "ZEICHENSATZ:UTF8\r\nSYMBOLE:EIN\r\n");
  harness.WriteFile("PROG.ZAM", "\tORG 1000H\nSTART:\tMVI B,3 ; zählt\n\tHLT\n\tEND\n");
  const ProgramRun run = harness.Run("ASM PROG.ZAM<Enter>R PC START<Enter>");
  EXPECT_EQ(SourceLineField(run), "Zeile 2: START:  MVI B,3 ; zählt");
}

TEST(Symbols, F1AfterTheCommandWordOpensItsSection) {
  ProgramHarness harness;
  const ProgramRun run = harness.Run("sym on<F1><Dump><Esc>");
  ASSERT_FALSE(run.console->dumps().empty());
  EXPECT_NE(run.console->dumps()[0].find("SYM  -  DIE NAMEN DES PROGRAMMS"), std::string::npos)
      << run.console->dumps()[0];
}

}  // namespace
