#include "utility/setup_utility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/file_bytes.h"
#include "support/file_locks.h"
#include "support/test_platform.h"

namespace varra {
namespace {

using testing::TestPlatform;

const std::filesystem::path kFixtures = std::filesystem::path(VARRA_SOURCE_DIR) / "tests" /
                                        "utility" / "fixtures";

using testing::readExistingFile;
using testing::writeFile;

std::string fixture(const std::string& name) { return readExistingFile(kFixtures / name); }

// Line n (from 1) of a CR LF text.
std::string lineOf(const std::string& text, int n) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
  return text.substr(start, text.find("\r\n", start) - start);
}

// The utility on the fake platform, from a game directory holding the
// fixture sysop.cfg; the local screen's text is kept as a transcript with
// every change of colour marked {fg,bg}.
class SetupUtility : public ::testing::Test {
 protected:
  SetupUtility() {
    p.clock.set({1996, 3, 5, 10, 30, 0});
    writeFile(p.path("sysop.cfg"), fixture("sysop.cfg"));
    p.screen.setTextObserver([this](std::string_view text) {
      const Attribute now = p.screen.colours();
      if (text != "\n" && (!marked || now != lastMark)) {
        transcript += "{" + std::to_string(now.foreground()) + "," +
                      std::to_string(now.background()) + "}";
        lastMark = now;
        marked = true;
      }
      transcript += text;
    });
  }
  // Types the keys, runs the utility to its end and returns the exit code.
  int run(const std::string& keys) {
    p.keyboard.typeText(keys);
    p.keyboard.endAfterKeys = true;
    return testing::exitCodeOf([&] { runSetupUtility(p.session); });
  }
  std::string file(const std::string& name) { return readExistingFile(p.path(name)); }
  // The one line of the screen that holds text, for the stop messages.
  std::string lastScreenLine() {
    for (int row = kScreenRows; row >= 1; --row) {
      if (!p.screen.rowText(row).empty()) return p.screen.rowText(row);
    }
    return "";
  }

  TestPlatform p;
  std::string transcript;
  Attribute lastMark;
  bool marked = false;
};

// Not a number, 5 and 2.5 all bring the menu back; 4 ends the program and
// leaves the menu on the screen.
TEST_F(SetupUtility, MenuIsShownAsGivenUntilQuit) {
  EXPECT_EQ(run("x\r5\r2.5\r4\r"), 0);
  EXPECT_EQ(transcript, fixture("menu.txt"));
  EXPECT_EQ(file("sysop.cfg"), fixture("sysop.cfg"));
  struct Row {
    int row;
    const char* text;
    int fg, bg;
  };
  const Row rows[] = {
      {1, "Varra! Utility Program v1.1", 10, 7},
      {2, "", 7, 0},
      {3, "[1] Reset the door from SCRATCH", 7, 0},
      {6, "[4] QUIT", 7, 0},
      {8, "Selection ---> 4", 12, 0},
      {9, "", 7, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(p.screen.rowText(r.row), r.text) << "row " << r.row;
    EXPECT_EQ(p.screen.cell({r.row, 1}).attr, Attribute::of(r.fg, r.bg)) << "row " << r.row;
  }
}

TEST_F(SetupUtility, ResetFromScratch) {
  writeFile(p.path("players.dat"), std::string(39, 'P'));
  writeFile(p.path("Varra!.BUL"), "Varra!.BLT\r\n");
  writeFile(p.path("varra!.log"), "X enter the door\r\n");
  writeFile(p.path("today.dat"), "\"Joe Nobody\"\r\n\"SAM SPADE\"\r\n");
  writeFile(p.path("Varra!.BLT"), "plain");
  writeFile(p.path("Varra!G.BLT"), "colour");
  EXPECT_EQ(run("1\r\r4\r"), 0);
  EXPECT_EQ(transcript, fixture("reset.txt"));
  EXPECT_EQ(file("sysop.cfg"), fixture("reset.cfg"));
  EXPECT_EQ(file("today.dat"), "\"Joe Nobody\"\r\n");
  for (const char* gone : {"players.dat", "Varra!.BUL", "varra!.log"}) {
    EXPECT_FALSE(std::filesystem::exists(p.path(gone))) << gone;
  }
  EXPECT_EQ(file("Varra!.BLT"), "plain");
  EXPECT_EQ(file("Varra!G.BLT"), "colour");
}

// A door started while the utility waits for the sysop must not wait with
// it: every lock of the reset is given back before the prompt.
TEST_F(SetupUtility, ResetHoldsNoLockWhileItWaitsForEnter) {
  bool prompted = false;
  std::vector<std::string> held;
  std::string shown;
  p.screen.setTextObserver([&](std::string_view text) {
    shown += text;
    if (prompted || shown.find("PRESS [ENTER]") == std::string::npos) return;
    prompted = true;
    for (const char* name : {"sysop.cfg", "today.dat", "players.dat", "varra!.bul"}) {
      if (!testing::lockIsFree(p.path(std::string(name) + ".lck"))) held.emplace_back(name);
    }
  });
  EXPECT_EQ(run("1\r\r4\r"), 0);
  EXPECT_TRUE(prompted);
  EXPECT_EQ(held, std::vector<std::string>{});
}

TEST_F(SetupUtility, ResetWithNothingToDeleteGoesOn) {
  EXPECT_EQ(run("1\r\r4\r"), 0);
  EXPECT_EQ(transcript, fixture("reset.txt"));
  EXPECT_EQ(file("sysop.cfg"), fixture("reset.cfg"));
  EXPECT_EQ(file("today.dat"), "\"Joe Nobody\"\r\n");
}

TEST_F(SetupUtility, FailedDeletionIsShownAndTheResetGoesOn) {
  std::filesystem::create_directories(p.path("players.dat") / "inside");
  EXPECT_EQ(run("1\r"), 0);
  EXPECT_NE(transcript.find("Resetting Player Records.....\ndeleting "), std::string::npos);
  EXPECT_NE(transcript.find("players.dat: "), std::string::npos);
  EXPECT_EQ(file("sysop.cfg"), fixture("reset.cfg"));
}

// An existing varra!.cfg is not read: it is replaced by the trimmed answers.
TEST_F(SetupUtility, MakeDoorConfig) {
  writeFile(p.path("VARRA!.CFG"), "old\r\nfile\r\nwith more\r\nlines\r\nthan four\r\n");
  EXPECT_EQ(run("2\r  C:\\BBS\\NODE1\\DOOR.SYS  \rThe Board\r Joe\rSysop \r4\r"), 0);
  EXPECT_EQ(transcript, fixture("door_config.txt"));
  EXPECT_EQ(file("VARRA!.CFG"), fixture("varra.cfg"));
  EXPECT_EQ(file("sysop.cfg"), fixture("sysop.cfg"));
}

// Empty, text and too large answers to number prompts are asked again.
TEST_F(SetupUtility, MakeSysopConfig) {
  EXPECT_EQ(run("3\r /bbs/gen/varrag.blt \rNONE\rabc\r\r2.5\r 4 \r-1\r1\r40000\r60\r4\r"), 0);
  EXPECT_EQ(transcript, fixture("sysop_config.txt"));
  EXPECT_EQ(file("sysop.cfg"), fixture("configured.cfg"));
}

TEST_F(SetupUtility, SysopConfigAfterResetKeepsTheResetValues) {
  EXPECT_EQ(run("1\r\r3\r/bbs/gen/varrag.blt\rNONE\r2.5\r4\r-1\r1\r60\r4\r"), 0);
  EXPECT_EQ(file("sysop.cfg"), fixture("reset_then_configured.cfg"));
}

TEST_F(SetupUtility, NumberAnswers) {
  struct Case {
    const char* typed;
    const char* written;  // sysop.cfg line 3; 9 when the answer was asked again
  };
  const Case cases[] = {
      {"2.5", "2.5"}, {"+3", "3"},    {".5", "0.5"}, {"1E2", "100"},    {"-2", "-2"},
      {"12abc", "9"}, {"1.2.3", "9"}, {"-", "9"},    {"1e", "9"},       {"1e40", "9"},
      {"1 2", "9"},   {".", "9"},     {"0x10", "9"}, {"  007  ", "7"},
  };
  for (const Case& c : cases) {
    writeFile(p.path("sysop.cfg"), fixture("sysop.cfg"));
    const std::string askedAgain = std::string(c.written) == "9" ? "9\r" : "";
    run(std::string("3\rA\rB\r") + c.typed + "\r" + askedAgain + "1\r0\r0\r240\r4\r");
    EXPECT_EQ(lineOf(file("sysop.cfg"), 3), c.written) << c.typed;
    EXPECT_EQ(lineOf(file("sysop.cfg"), 7), "240") << c.typed;
  }
}

// The local display answer is written as typed, whatever number it is.
TEST_F(SetupUtility, LocalDisplayAnswerIsKeptAsTyped) {
  for (const char* typed : {"-1", "0", "1", "-2", "5"}) {
    writeFile(p.path("sysop.cfg"), fixture("sysop.cfg"));
    run(std::string("3\rA\rB\r3\r3\r") + typed + "\r0\r240\r4\r");
    EXPECT_EQ(lineOf(file("sysop.cfg"), 5), typed);
  }
}

// The sample sysop.cfg a new installation gets holds what entry 1 writes,
// but for the dates and the month, which it sets so that the first play
// starts a day and a month.
TEST_F(SetupUtility, SampleSysopCfgHoldsTheResetsRecords) {
  const std::string sample =
      readExistingFile(std::filesystem::path(VARRA_SOURCE_DIR) / "data" / "sysop.cfg");
  writeFile(p.path("sysop.cfg"), sample);
  run("1\r\r4\r");
  const std::string reset = file("sysop.cfg");
  for (int line = 1; line <= 35; ++line) {
    if (line == 8 || line == 9 || line == 12) continue;
    EXPECT_EQ(lineOf(sample, line), lineOf(reset, line)) << "line " << line;
  }
  EXPECT_EQ(lineOf(sample, 9), "0");
}

TEST_F(SetupUtility, EndOfKeyboardInputEndsCleanly) {
  EXPECT_EQ(run("3\r/bbs/gen/varrag.blt\r"), 0);
  EXPECT_EQ(file("sysop.cfg"), fixture("sysop.cfg"));
  const std::string tail = "NONE\n\n{7,0}PATH ---> \n";
  EXPECT_EQ(transcript.substr(transcript.size() - tail.size()), tail) << "the open line ended";
}

TEST_F(SetupUtility, MissingSysopCfgStopsBeforeTheMenu) {
  std::filesystem::remove(p.path("sysop.cfg"));
  EXPECT_EQ(run("4\r"), 0);
  EXPECT_EQ(transcript.find("Varra! Utility Program"), std::string::npos);
  const std::string message = transcript.substr(transcript.find('}') + 1);
  EXPECT_EQ(message.rfind("Varra! Utility stopped: reading ", 0), 0u) << message;
  EXPECT_NE(message.find("sysop.cfg: No such file or directory"), std::string::npos);
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
}

TEST_F(SetupUtility, ShortSysopCfgStopsWithItsReason) {
  writeFile(p.path("sysop.cfg"), "NONE\r\nNONE\r\n10\r\n");
  EXPECT_EQ(run("4\r"), 0);
  EXPECT_EQ(lastScreenLine(), "Varra! Utility stopped: sysop.cfg: fewer than 17 values");
}

TEST_F(SetupUtility, FileThatCannotBeWrittenStops) {
  std::filesystem::create_directory(p.path("varra!.cfg"));
  EXPECT_EQ(run("2\rA\rB\rC\rD\r4\r"), 0);
  EXPECT_NE(transcript.find("\nVarra! Utility stopped: "), std::string::npos);
  EXPECT_NE(transcript.find("varra!.cfg"), std::string::npos);
  EXPECT_EQ(transcript.find("Selection ---> 4"), std::string::npos);
}

TEST(SetupUtilityMenu, SysopCfgIsReadAgainBeforeEveryShowing) {
  TestPlatform p;
  writeFile(p.path("sysop.cfg"), fixture("sysop.cfg"));
  FakeKeyboard& keyboard = p.keyboard;
  keyboard.keys = {Key::character('5'), Key::Enter, Key::character('3'), Key::Enter};
  keyboard.endAfterKeys = true;
  // Each answer takes sysop.cfg away before the menu is shown again.
  keyboard.onKeyTaken = [&](Key k) {
    if (k == Key::Enter) std::filesystem::remove(p.path("sysop.cfg"));
  };
  Session& session = p.session;
  EXPECT_EQ(testing::exitCodeOf([&] { runSetupUtility(session); }), 0);
  EXPECT_EQ(p.screen.rowText(9).rfind("Varra! Utility stopped: reading ", 0), 0u)
      << p.screen.rowText(9);
  EXPECT_EQ(keyboard.keys.size(), 2u) << "stopped at the second showing";
}

}  // namespace
}  // namespace varra
