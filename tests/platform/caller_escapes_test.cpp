/*
 * Tests for CallerEscapes, which strips terminal key and answer sequences out of what a caller
 * types and passes every other byte on to the game. filter takes each read with its time in
 * milliseconds and returns the bytes left over. A sequence split across reads is held back, and
 * `pending` reports that. If no byte follows for 50 ms, the held sequence is given up,
 * `msUntilGivenUp` counts down to that point, and the bytes after its ESC are passed on. A
 * finished cursor-position report is kept for `takeCursorReport`. `awaitAnswerUntil` lifts the 50
 * ms limit for such a report until the given time.
 */
#include "platform/caller_escapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace varra {
namespace {

const std::string ESC = "\x1b";

// One read from the caller: its bytes and the time they came, in the milliseconds that filter
// compares.
struct Chunk {
  std::string bytes;
  int64_t atMs = 0;
};

// Joins the output of each filter call in order, so a sequence split over chunks shows up only as
// the bytes that survive the whole run.
std::string filtered(CallerEscapes& escapes, const std::vector<Chunk>& chunks) {
  std::string data;
  for (const Chunk& chunk : chunks) data += escapes.filter(chunk.bytes, chunk.atMs);
  return data;
}

// What real terminals send for their keys, alone and mid-word.
TEST(CallerEscapes, KeysOfRealTerminalsAreSwallowedWhole) {
  const std::string keys[] = {
      ESC + "[A", ESC + "[B", ESC + "[C", ESC + "[D",          // arrows (ANSI, xterm, SyncTERM)
      ESC + "OA", ESC + "OD",                                  // arrows in application mode
      ESC + "OP", ESC + "OQ", ESC + "OR", ESC + "OS",          // F1-F4 (VT100, xterm)
      ESC + "[11~", ESC + "[15~", ESC + "[24~",                // F1, F5, F12 (VT220, PuTTY)
      ESC + "[[A", ESC + "[[E",                                // F1, F5 (Linux console)
      ESC + "[1;5C", ESC + "[1;2P", ESC + "O5P", ESC + "Oa",   // with Ctrl or Shift
      ESC + "[H", ESC + "[F", ESC + "[1~", ESC + "[4~",        // Home, End
      ESC + "[K", ESC + "[V", ESC + "[U", ESC + "[@",          // SyncTERM End, PgUp, PgDn, Ins
      ESC + "[2~", ESC + "[3~", ESC + "[5~", ESC + "[6~",      // editing keys (VT220)
      ESC + "[a", ESC + "[200~", ESC + "[?1;2c",               // rxvt Shift-Up, paste, answers
  };
  for (const std::string& key : keys) {
    CallerEscapes escapes;
    // Each key sits between "ca" and "t", so the result is "cat" only when the filter takes all of
    // the key and none of the letters around it.
    EXPECT_EQ(escapes.filter("ca" + key + "t", 0), "cat") << ::testing::PrintToString(key);
    EXPECT_FALSE(escapes.pending());
  }
}

TEST(CallerEscapes, SequencesSplitAcrossReadsAndTheTimeout) {
  struct Case {
    const char* what;
    std::vector<Chunk> chunks;
    std::string data;
  };
  // With 100 digits, the first 30 go with ESC and "[" into the sequence, and the other 70 pass
  // through as text, as the runaway case expects.
  const std::string digits(100, '1');
  const Case cases[] = {
      {"split after ESC", {{"w" + ESC, 0}, {"[A", 5}, {"x", 6}}, "wx"},
      {"split in the parameters", {{ESC + "[1;", 0}, {"5", 20}, {"Cy", 40}}, "y"},
      {"SS3 split", {{ESC + "O", 0}, {"Pz", 30}}, "z"},
      {"Linux console split", {{ESC + "[[", 0}, {"Bq", 10}}, "q"},
      {"lone Esc, a letter later", {{ESC, 0}, {"O", 500}, {"P", 900}}, "OP"},
      {"lone Esc, then [ later", {{ESC, 0}, {"[A", 200}}, "[A"},
      {"the wait counts from the last byte", {{ESC, 0}, {"[", 40}, {"A", 80}}, ""},
      {"given up mid-sequence", {{ESC + "[1", 0}, {"5~", 60}}, "5~"},
      {"nothing more came, then a letter", {{ESC, 0}, {"", 60}, {"O", 61}}, "O"},
      {"Esc with a letter (Alt)", {{ESC + "a", 0}}, "a"},
      {"Esc then Enter", {{ESC + "\r", 0}}, "\r"},
      {"a control ends a sequence", {{ESC + "[12\rk", 0}}, "\rk"},
      {"an 8-bit byte ends a sequence", {{ESC + "[\xE9" "k", 0}}, "\xE9k"},
      {"a second ESC starts afresh", {{ESC + ESC + "[B" + "m", 0}}, "m"},
      {"a runaway sequence stops eating", {{ESC + "[" + digits + "x", 0}}, std::string(70, '1') + "x"},
      {"plain bytes untouched", {{std::string("a\xFF\r\n\0b", 6), 0}}, std::string("a\xFF\r\n\0b", 6)},
  };
  for (const Case& c : cases) {
    CallerEscapes escapes;
    EXPECT_EQ(filtered(escapes, c.chunks), c.data) << c.what;
  }
}

TEST(CallerEscapes, SaysHowLongAnUnfinishedSequenceWaits) {
  CallerEscapes escapes;
  // With nothing held back there is no deadline, and -1 says so.
  EXPECT_EQ(escapes.msUntilGivenUp(0), -1);
  escapes.filter(ESC, 100);
  EXPECT_TRUE(escapes.pending());
  // The ESC came at 100 and the limit is 50 ms, so at 120 there are 30 ms left.
  EXPECT_EQ(escapes.msUntilGivenUp(120), 30);
  escapes.filter("", 130);  // nothing new: the wait still counts from the ESC
  EXPECT_EQ(escapes.msUntilGivenUp(140), 10);
  EXPECT_EQ(escapes.msUntilGivenUp(170), 0);
  // At 170 the 50 ms have run out, so this call gives the lone ESC up and nothing is pending
  // afterwards.
  escapes.filter("", 170);
  EXPECT_FALSE(escapes.pending());
}

TEST(CallerEscapes, KeepsTheCursorPositionReport) {
  CallerEscapes escapes;
  EXPECT_EQ(escapes.filter("y" + ESC + "[12;3", 0), "y");
  EXPECT_EQ(escapes.takeCursorReport(), std::nullopt);
  EXPECT_EQ(escapes.filter("Rn", 1), "n");
  // Only a complete ESC [ row ; column R counts as a report, and taking it clears it, so the
  // second take finds nothing.
  EXPECT_EQ(escapes.takeCursorReport(), (CursorPosition{12, 3}));
  EXPECT_EQ(escapes.takeCursorReport(), std::nullopt);
  // Each of these is no report: a different final letter, no numbers, three numbers, or an SS3
  // form.
  for (const std::string& notAReport : {ESC + "[1;2P", ESC + "[R", ESC + "[1;2;3R", ESC + "OR"}) {
    escapes.filter(notAReport, 2);
    EXPECT_EQ(escapes.takeCursorReport(), std::nullopt) << ::testing::PrintToString(notAReport);
  }
}

// Bytes sent one at a time, gapMs apart from startMs.
std::vector<Chunk> dripped(const std::string& bytes, int64_t startMs, int64_t gapMs) {
  std::vector<Chunk> chunks;
  // The size before each push is that byte's index, so "ab" dripped from 300 with a gap of 60
  // arrives at 300 and 360.
  for (const char c : bytes) chunks.push_back({std::string(1, c), startMs + gapMs * static_cast<int64_t>(chunks.size())});
  return chunks;
}

// A terminal on a slow link drips its answer to the cursor-position request;
// while one is awaited, the answer is swallowed however slowly it comes, and
// keys typed meanwhile still reach the game.
TEST(CallerEscapes, AnAwaitedAnswerIsSwallowedHoweverSlowlyItComes) {
  struct Case {
    const char* what;
    int64_t awaitUntilMs;
    std::vector<Chunk> chunks;
    std::string data;
    std::optional<CursorPosition> report;
  };
  const std::string answer = ESC + "[5;2R";
  const Case cases[] = {
      {"dripped at 60 ms a byte", 5000, dripped(answer + "x", 0, 60), "x", CursorPosition{5, 2}},
      {"dripped after the wait for it", 200, dripped(answer, 300, 60), "[5;2R", std::nullopt},
      {"not awaited", 0, dripped(answer, 0, 60), "[5;2R", std::nullopt},
      {"a lone Esc, then a letter", 5000, {{ESC, 0}, {"a", 500}}, "a", std::nullopt},
      {"Esc, O, Q typed apart", 5000, dripped(ESC + "OQ", 0, 500), "OQ", std::nullopt},
      {"Esc, [, Q typed apart", 5000, dripped(ESC + "[Q", 0, 500), "[Q", std::nullopt},
      {"Esc, [, digits and a letter", 5000, dripped(ESC + "[12;3Ak", 0, 100), "[12;3Ak", std::nullopt},
      {"a fifth digit is no answer", 5000, dripped(ESC + "[12345;1R", 0, 100), "[12345;1R", std::nullopt},
      {"a second Esc", 5000, {{ESC + "[5", 0}, {ESC + "[A", 100}, {"z", 200}}, "[5z", std::nullopt},
  };
  for (const Case& c : cases) {
    CallerEscapes escapes;
    escapes.awaitAnswerUntil(c.awaitUntilMs);
    EXPECT_EQ(filtered(escapes, c.chunks), c.data) << c.what;
    EXPECT_EQ(escapes.takeCursorReport(), c.report) << c.what;
    EXPECT_FALSE(escapes.pending()) << c.what;
  }
}

}  // namespace
}  // namespace varra
