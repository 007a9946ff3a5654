// The help viewer on its own: the title table, the help file's format and its unfinished forms,
// the text box and the topic box on the screen, choosing topics, and leaving with every box closed
// and the screen beneath as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "help/HelpFile.h"
#include "help/HelpViewer.h"
#include "keys/KeyReader.h"
#include "platform/ScriptedConsole.h"
#include "screen/Popups.h"
#include "support/ProgramHarness.h"

using zam::help::FindSection;
using zam::help::HelpBox;
using zam::help::HelpTitleFor;
using zam::help::HelpViewer;
using zam::help::SectionNames;
using zam::platform::Cell;
using zam::platform::CellBuffer;
using zam::platform::ScriptedConsole;

namespace {

const std::string kBack =
    "zur\x81"
    "ck";

TEST(HelpTitleFor, CommandWordsToTitles) {
  const std::pair<const char*, const char*> cases[] = {
      {"EDIT", "EDITOR"},   {"edit", "EDITOR"}, {"ED", "ED"},         {"EDITOR", "EDITOR"}, {"WP.", "Watchpoint"},
      {"wp", "Watchpoint"}, {"q", "Quit"},      {"D", "Disass."},     {"u", "Disass."},     {"a", "Assembler"},
      {"ASM", "ASM"},       {"e", "Enter"},     {"bp", "Breakp."},    {"BC", "BC"},         {"p", "Print"},
      {"dc", "Dump"},       {"DI", "Dump"},     {"DIS", "DIS"},       {"c", "Clear"},       {"CLS", "CLS"},
      {"g", "Go"},          {"i", "Port"},      {"o", "Port"},        {"p1", "Port"},       {"P2", "Port"},
      {"P3", "P3"},         {"l", "Load"},      {"m", "Move"},        {"MEM", "MEM"},       {"f", "Fill"},
      {"r", "Register"},    {"REG", "REG"},     {"t", "Trace"},       {"TA", "TA"},         {"w", "Write"},
      {"W?", "W?"},         {"up", "Update"},   {"UPDATE", "Update"}, {"UPX", "Update"},    {"!", "DOS-Shell"},
      {"!DIR", "!DIR"},     {"", "Hilfe"},      {"xyz", "XYZ"},       {"help", "HELP"},     {"?", "?"},
  };
  for (const auto& [word, title] : cases) EXPECT_EQ(HelpTitleFor(word), title) << "word '" << word << "'";
}

// A help file with both kinds of line ends, a box spread over lines, a text ended in the middle of
// a line, a topic longer than ten characters, a list with nothing but its end, and NOTFOUND.
const std::string kFile =
    "Text vor dem ersten Abschnitt\r\n"
    "#Eins\r\n"
    "10 5 50 20\r\n"
    " Erster Text\r\n"
    " zweite Zeile\r\n"
    "#\r\n"
    "Beta\r\n"
    "LangerNameXYZ\r\n"
    "helpend\r\n"
    "#BETA\n"
    "20\n"
    "8 60\n"
    "18 der Rest der Zeile zaehlt nicht\n"
    " Zweiter Abschnitt#der Rest auch nicht\n"
    "Eins\n"
    "helpend\n"
    "#LangerName\n"
    "5 5 40 15\n"
    " Lang\n"
    "#\n"
    "helpend\n"
    "#Leer\n"
    "5 5 40 15\n"
    " Leere Liste\n"
    "#\n"
    "helpend\n"
    "#NOTFOUND\n"
    "15 8 65 18\n"
    " Nicht gefunden\n"
    "#\n"
    "Eins\n"
    "helpend\n"
    "#Ende\n";

TEST(HelpFile, SectionsAsTheFormatSays) {
  const auto eins = FindSection(kFile, "#EINS");
  ASSERT_TRUE(eins);
  EXPECT_EQ(eins->box, (HelpBox{10, 5, 50, 20}));
  EXPECT_EQ(eins->text, " Erster Text\n zweite Zeile\n");
  EXPECT_EQ(eins->entries, (std::vector<std::string>{"Beta", "LangerName", kBack}));

  const auto beta = FindSection(kFile, "#BETA");
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->box, (HelpBox{20, 8, 60, 18}));
  EXPECT_EQ(beta->text, " Zweiter Abschnitt");
  EXPECT_EQ(beta->entries, (std::vector<std::string>{"Eins", kBack}));

  const auto leer = FindSection(kFile, "#LEER");
  ASSERT_TRUE(leer);
  EXPECT_EQ(leer->entries, std::vector<std::string>{kBack});

  EXPECT_FALSE(FindSection(kFile, "#Eins"));  // the topic is upper-cased by the caller
  EXPECT_FALSE(FindSection(kFile, "#ZWEI"));
  EXPECT_FALSE(FindSection(kFile, "#ENDE"));  // a head line that is the file's last line
  EXPECT_EQ(SectionNames(kFile), (std::vector<std::string>{"Eins", "BETA", "LangerName", "Leer", "NOTFOUND", "Ende"}));
}

TEST(HelpFile, UnfinishedSectionsEndAtTheEndOfTheFile) {
  const auto noHash = FindSection("#X\n1 1 40 10\n Text ohne Ende", "#X");
  ASSERT_TRUE(noHash);
  EXPECT_EQ(noHash->text, " Text ohne Ende");
  EXPECT_EQ(noHash->entries, std::vector<std::string>{kBack});

  const auto noListEnd = FindSection("#X\n1 1 40 10\nt\n#\nA\nB", "#X");
  ASSERT_TRUE(noListEnd);
  EXPECT_EQ(noListEnd->entries, (std::vector<std::string>{"A", "B", kBack}));

  // Ten places in the list: nine topics and "zurück".
  const auto longList = FindSection("#X\n1 1 40 10\nt\n#\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nhelpend\n", "#X");
  ASSERT_TRUE(longList);
  EXPECT_EQ(longList->entries, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", kBack}));

  // Ctrl-Z ends the text of a file.
  const auto ctrlZ = FindSection("#X\n1 1 40 10\nvorher\x1Anachher\n#\nA\nhelpend\n", "#X");
  ASSERT_TRUE(ctrlZ);
  EXPECT_EQ(ctrlZ->text, "vorher");
  EXPECT_EQ(ctrlZ->entries, std::vector<std::string>{kBack});

  const auto badBox = FindSection("#X\nlinks 1 40 10\nt\n#\nhelpend\n", "#X");
  ASSERT_TRUE(badBox);
  EXPECT_EQ(badBox->box, HelpBox{});
}

// A lookup finds the section after the first line of the head line's form, wherever that line
// stands: in another section's topic list, or written in another letter case.
TEST(HelpFile, TheFirstLineOfAHeadLineFormWins) {
  const std::string file =
      "#A\n1 1 40 10\n Text A\n#\n#B\nhelpend\n"
      "#B\n2 2 40 10\n Text B\n#\nhelpend\n"
      "#c\n3 3 40 10\n erstes C\n#\nhelpend\n"
      "#C\n4 4 40 10\n zweites C\n#\nhelpend\n";
  const auto b = FindSection(file, "#B");  // the topic line "#B" of A: what follows it is no box
  ASSERT_TRUE(b);
  EXPECT_EQ(b->box, HelpBox{});
  const auto c = FindSection(file, "#C");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->text, " erstes C\n");
  EXPECT_EQ(c->box, (HelpBox{3, 3, 40, 10}));
}

// One viewer on a scripted console, with a help file in a temporary directory. F5 (a function key
// that the list reads through GetKey and then ignores) takes a picture of the screen.
struct ViewerTest : ::testing::Test {
  zam::testing::ProgramHarness directory;
  std::unique_ptr<ScriptedConsole> console;
  std::unique_ptr<zam::keys::KeyReader> keys;
  std::unique_ptr<zam::screen::PopupStack> popups;
  std::unique_ptr<HelpViewer> viewer;
  std::vector<CellBuffer> pictures;
  std::vector<bool> activeAtPicture;

  void Start(const std::optional<std::string>& file, std::string_view script) {
    if (file) directory.WriteFile("TEST.HLP", *file);
    pictures.clear();
    activeAtPicture.clear();
    console = std::make_unique<ScriptedConsole>(ScriptedConsole::Parse(script));
    keys = std::make_unique<zam::keys::KeyReader>(*console);
    keys->InitKeyHooks();
    popups = std::make_unique<zam::screen::PopupStack>(console->screen());
    viewer = std::make_unique<HelpViewer>(*keys, console->screen(), *popups);
    viewer->SetHelpFile((directory.directory() / "TEST.HLP").string());
    viewer->SetHelpColours(0x30);
    keys->SetFunctionKeyHook(5, [this] {
      pictures.push_back(console->screen().Cells());
      activeAtPicture.push_back(viewer->HelpActive());
    });
    // Something under the boxes, to see it come back.
    auto& screen = console->screen();
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        screen.SetCell(column, row, Cell{static_cast<std::uint8_t>('a' + (row + column) % 26), 0x17});
    screen.OpenWindow(41, 5, 79, 12);
    screen.GotoXY(4, 3);
    screen.SetTextAttribute(0x1E);
    popups->popupAttribute = 0x0F;
  }

  static std::string Text(const CellBuffer& cells, int column, int row, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
      text += static_cast<char>(cells[static_cast<std::size_t>((row - 1) * 80 + column - 1 + i)].character);
    return text;
  }
  static std::uint8_t Attribute(const CellBuffer& cells, int column, int row) {
    return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)].attribute;
  }
  // The viewer has closed everything and given back the screen, window, cursor and colours.
  void ExpectEverythingBack(const CellBuffer& before) const {
    const auto& screen = console->screen();
    EXPECT_EQ(screen.Cells(), before);
    EXPECT_EQ(screen.Window(), (zam::platform::Rect{41, 5, 79, 12}));
    EXPECT_EQ(screen.WhereX(), 4);
    EXPECT_EQ(screen.WhereY(), 3);
    EXPECT_EQ(screen.TextAttribute(), 0x1E);
    EXPECT_EQ(popups->OpenLevels(), 0);
    EXPECT_EQ(popups->popupAttribute, 0x0F);
    EXPECT_FALSE(viewer->HelpActive());
  }
};

TEST_F(ViewerTest, TextBoxAndTopicBox) {
  Start(kFile, "<F5><Esc>");
  const CellBuffer before = console->screen().Cells();
  viewer->ShowHelp("eins");
  ASSERT_EQ(pictures.size(), 1u);
  const CellBuffer& shown = pictures[0];
  EXPECT_TRUE(activeAtPicture[0]);
  // The text box (10, 5)-(50, 20), framed in the help colours, its text from the first inner row.
  EXPECT_EQ(Text(shown, 10, 5, 1), "\xC9");
  EXPECT_EQ(Text(shown, 50, 20, 1), "\xBC");
  EXPECT_EQ(Attribute(shown, 10, 5), 0x30);
  EXPECT_EQ(Text(shown, 11, 6, 14), " Erster Text  ");
  EXPECT_EQ(Text(shown, 11, 7, 14), " zweite Zeile ");
  EXPECT_EQ(Attribute(shown, 12, 6), 0x30);
  // Three entries: the list box (38, 13)-(49, 19) in the text box's lower right corner.
  EXPECT_EQ(Text(shown, 38, 13, 1), "\xC9");
  EXPECT_EQ(Text(shown, 49, 19, 1), "\xBC");
  EXPECT_EQ(Text(shown, 39, 14, 10), " Hilfen:  ");
  EXPECT_EQ(Text(shown, 39, 16, 10), "Beta      ");
  EXPECT_EQ(Text(shown, 39, 17, 10), "LangerName");
  EXPECT_EQ(Text(shown, 39, 18, 10), kBack + "    ");
  // The first entry is highlighted: text and background exchanged.
  EXPECT_EQ(Attribute(shown, 39, 16), 0x03);
  EXPECT_EQ(Attribute(shown, 39, 17), 0x30);
  EXPECT_EQ(console->screen().cursorShape(), zam::platform::CursorShape::Normal);
  ExpectEverythingBack(before);
  EXPECT_FALSE(console->KeysLeft());
}

TEST_F(ViewerTest, ConfiguredColours) {
  Start(kFile, "<F5><Esc>");
  viewer->SetHelpColours(0x1E);  // yellow on blue
  EXPECT_EQ(viewer->helpColours().text, 14);
  EXPECT_EQ(viewer->helpColours().background, 1);
  viewer->ShowHelp("Eins");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(Attribute(pictures[0], 10, 5), 0x1E);
  EXPECT_EQ(Attribute(pictures[0], 12, 6), 0x1E);
  EXPECT_EQ(Attribute(pictures[0], 39, 16), 0x61);  // background: text colour mod 8; text: background
}

// Which section each way of choosing leads to: the screen is dumped at the next key wait.
TEST_F(ViewerTest, ChoosingTopics) {
  struct Case {
    const char* keys;
    const char* shown;  // text of the section shown after the keys; empty: the viewer has ended
  };
  const Case cases[] = {
      {"b<Dump><Esc>", "Zweiter Abschnitt"},                          // the first letter opens at once
      {"B<Dump><Esc>", "Zweiter Abschnitt"},                          // in either case
      {"l<Dump><Esc>", "Lang"},                                       // looked up by its first ten characters
      {"<Down><Enter><Dump><Esc>", "Lang"},                           // Down, Enter
      {"<Down><Down><Down><Enter><Dump><Esc>", "Zweiter Abschnitt"},  // Down wraps to the first
      {"?<Dump><Esc>", "Zweiter Abschnitt"},                          // '?' takes the highlighted entry
      {"x<Enter><Dump><Esc>", "Zweiter Abschnitt"},                   // a letter no entry begins with does nothing
      {"b<Esc>", ""},                                                 // Esc in any list leaves the viewer
      {"b<Enter><Dump><Esc>", " Erster Text"},                        // Beta leads back to Eins
      {"<Up><Enter>", ""},                                            // Up wraps to "zurück"
      {"z", ""},                                                      // its letter leaves at once
      {"<Enter><Down><Enter>", ""},                                   // from Beta, "zurück"
  };
  for (const Case& c : cases) {
    Start(kFile, c.keys);
    const CellBuffer before = console->screen().Cells();
    viewer->ShowHelp("EINS");
    EXPECT_FALSE(console->KeysLeft()) << c.keys;
    if (*c.shown != '\0') {
      ASSERT_EQ(console->dumps().size(), 1u) << c.keys;
      EXPECT_NE(console->dumps()[0].find(c.shown), std::string::npos) << c.keys << "\n" << console->dumps()[0];
    }
    ExpectEverythingBack(before);
  }
}

TEST_F(ViewerTest, ListWithOnlyItsEnd) {
  Start(kFile, "<F5><Enter>");
  const CellBuffer before = console->screen().Cells();
  viewer->ShowHelp("leer");
  ASSERT_EQ(pictures.size(), 1u);
  // One entry: the list box (28, 10)-(39, 14); its head is "zurück" instead of "Hilfen:".
  EXPECT_EQ(Text(pictures[0], 28, 10, 1), "\xC9");
  EXPECT_EQ(Text(pictures[0], 29, 11, 10), " " + kBack + "   ");
  EXPECT_EQ(Text(pictures[0], 29, 13, 10), kBack + "    ");
  EXPECT_EQ(Attribute(pictures[0], 29, 13), 0x03);
  ExpectEverythingBack(before);
  EXPECT_FALSE(console->KeysLeft());
}

TEST_F(ViewerTest, TopicsWithoutSectionShowNotFound) {
  for (const char* topic : {"xyz", "HELPEND", "helpend", "Ende"}) {
    Start(kFile, "<Dump><Esc>");
    viewer->ShowHelp(topic);
    ASSERT_EQ(console->dumps().size(), 1u) << topic;
    EXPECT_NE(console->dumps()[0].find(" Nicht gefunden"), std::string::npos) << topic;
    EXPECT_FALSE(console->KeysLeft());
  }
}

TEST_F(ViewerTest, MissingHelpFile) {
  const std::string box[] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA Hilfstext nicht gefunden!      \xBA",
      "\xBA beliebige Taste dr\x81"
      "cken        \xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
      "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  // No file at all, and a file that has neither the topic nor NOTFOUND: the same box, once.
  for (const std::optional<std::string>& file : {std::optional<std::string>{}, std::optional<std::string>{"#A\n"}}) {
    Start(file, "<F5>");
    const CellBuffer before = console->screen().Cells();
    viewer->ShowHelp("Hilfe");
    ASSERT_EQ(pictures.size(), 1u);
    for (int row = 10; row <= 13; ++row) EXPECT_EQ(Text(pictures[0], 24, row, 34), box[row - 10]) << row;
    EXPECT_EQ(Attribute(pictures[0], 24, 10), 0x0F);  // the frame in the caller's popup colours
    EXPECT_EQ(Attribute(pictures[0], 26, 11), 0x30);  // the text in the help colours
    ExpectEverythingBack(before);
    EXPECT_FALSE(console->KeysLeft());
  }
}

// The help file is read once and then again only when it has changed: a file rewritten with the
// same size and modification time is not read again, one with a new time is.
TEST_F(ViewerTest, TheHelpFileIsReadAgainOnlyWhenItChanged) {
  Start(kFile, "<Dump><Esc><Dump><Esc><Dump><Esc>");
  const auto path = directory.directory() / "TEST.HLP";
  viewer->ShowHelp("eins");
  const auto written = std::filesystem::last_write_time(path);
  std::string changed = kFile;
  changed.replace(changed.find("Erster"), 6, "Ersatz");
  directory.WriteFile("TEST.HLP", changed);
  std::filesystem::last_write_time(path, written);
  viewer->ShowHelp("eins");
  std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
  viewer->ShowHelp("eins");
  ASSERT_EQ(console->dumps().size(), 3u);
  EXPECT_NE(console->dumps()[0].find(" Erster Text"), std::string::npos) << console->dumps()[0];
  EXPECT_NE(console->dumps()[1].find(" Erster Text"), std::string::npos) << console->dumps()[1];
  EXPECT_NE(console->dumps()[2].find(" Ersatz Text"), std::string::npos) << console->dumps()[2];
  EXPECT_FALSE(console->KeysLeft());
}

// A help file larger than the bound is refused as a missing one, without being read; one of
// exactly the bound is shown.
TEST_F(ViewerTest, AHelpFileOverTheBoundIsTakenAsMissing) {
  for (const std::uintmax_t size : {zam::help::kMaxHelpFileSize, zam::help::kMaxHelpFileSize + 1}) {
    Start(kFile, "<Dump><Esc>");
    std::filesystem::resize_file(directory.directory() / "TEST.HLP", size);  // zero bytes after the sections
    viewer->ShowHelp("eins");
    ASSERT_EQ(console->dumps().size(), 1u) << size;
    const bool shown = size <= zam::help::kMaxHelpFileSize;
    EXPECT_EQ(console->dumps()[0].find(" Erster Text") != std::string::npos, shown) << size;
    EXPECT_EQ(console->dumps()[0].find("Hilfstext nicht gefunden!") != std::string::npos, !shown) << size;
    EXPECT_FALSE(console->KeysLeft());
  }
}

TEST_F(ViewerTest, BoxesThatCannotBeOpened) {
  // A text box off the screen opens nothing, writes nothing and reads no key.
  Start("#Weg\n70 20 90 30\n Text\n#\nA\nhelpend\n", "x");
  CellBuffer before = console->screen().Cells();
  viewer->ShowHelp("weg");
  ExpectEverythingBack(before);
  EXPECT_TRUE(console->KeysLeft());

  // A text box without room for its list beside it: the text stays until a key is pressed.
  Start("#Schmal\n1 1 12 10\n Text\n#\nA\nhelpend\n", "<F5>");
  before = console->screen().Cells();
  viewer->ShowHelp("schmal");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(Text(pictures[0], 2, 2, 5), " Text");
  ExpectEverythingBack(before);
  EXPECT_FALSE(console->KeysLeft());
}

TEST_F(ViewerTest, F1InsideTheListOpensNoSecondViewer) {
  Start(kFile, "<F1><Dump><Esc>");
  int calls = 0;
  keys->SetFunctionKeyHook(1, [&] {
    ++calls;
    const int levels = popups->OpenLevels();
    viewer->ShowHelp("Beta");
    EXPECT_EQ(popups->OpenLevels(), levels);
  });
  const CellBuffer before = console->screen().Cells();
  viewer->ShowHelp("Eins");
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(console->dumps().size(), 1u);
  EXPECT_NE(console->dumps()[0].find(" Erster Text"), std::string::npos);
  EXPECT_EQ(console->dumps()[0].find("Zweiter Abschnitt"), std::string::npos);
  ExpectEverythingBack(before);
}

TEST_F(ViewerTest, ChooseFromListKeys) {
  struct Case {
    const char* keys;
    int selection;
  };
  const Case cases[] = {
      {"<Enter>", 1},
      {"<Down><Enter>", 2},
      {"<Up><Enter>", 3},
      {"<Down><Down><Down><Enter>", 1},
      {"<C-X><Enter>", 2},
      {"<C-E><Enter>", 3},
      {"<Esc>", 0},
      {"<Down><Esc>", 0},
      {"?", 1},
      {"<Down>?", 2},
      {"b", 2},
      {"a", 3},  // the last of two wins
      {"x<Enter>", 1},
      {"<F5><Enter>", 1},
  };
  const std::vector<std::string> entries = {"Alpha", "Beta", "Anton"};
  for (const Case& c : cases) {
    Start(kFile, c.keys);
    EXPECT_EQ(viewer->ChooseFromList(1, 1, entries, 1), c.selection) << c.keys;
    EXPECT_FALSE(console->KeysLeft()) << c.keys;
  }
}

}  // namespace
