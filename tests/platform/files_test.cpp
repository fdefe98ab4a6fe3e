/*
 * Tests the Files wrapper over a fresh temporary directory, checking what it puts on disk by
 * reading and writing the real files directly through writeFile and readFile. Names given in DOS
 * form, in any case, with backslashes or a drive letter, resolve to existing entries ignoring
 * case. Text is read and written as CRLF lines, fixed-length records are addressed by a one-based
 * number, and failures come out as error numbers. Free tests cover the errno-to-number table and
 * the splitting of input lines into items.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "platform/text_rules.h"
#include "support/error_number.h"
#include "support/files_fixture.h"
#include "support/test_platform.h"

namespace varra {
namespace {

namespace fs = std::filesystem;
using testing::errorNumberOf;
using testing::readFile;
using testing::writeFile;

// Each test gets its own temporary directory: at() builds a path inside it, and files is the Files
// object that resolves names against it, as the expectations below show.
class FilesTest : public testing::FilesInTempDir {};

TEST_F(FilesTest, NamesAreFoundWithoutRegardToCase) {
  writeFile(at("node1/Door.Sys"), "drop");
  writeFile(at("varra!.bul"), "bul");
  writeFile(at("Sub/Deeper/words.dat"), "words");
  struct Case {
    std::string name;
    fs::path expected;
  };
  // A doubled backslash acts as one separator, and a drive prefix with no root after it is
  // dropped, leaving the name relative. In the last case NEW matches nothing, so it and File.Txt
  // below it keep their given case.
  const Case cases[] = {
      {"Varra!.BUL", at("varra!.bul")},
      {"NODE1/DOOR.SYS", at("node1/Door.Sys")},
      {"NODE1\\DOOR.SYS", at("node1/Door.Sys")},
      {"node1\\\\door.sys", at("node1/Door.Sys")},
      {"SUB\\DEEPER\\WORDS.DAT", at("Sub/Deeper/words.dat")},
      {"C:SUB\\deeper\\Words.Dat", at("Sub/Deeper/words.dat")},
      // A name that matches nothing keeps the spelling given, from there on.
      {"SUB\\NEW\\File.Txt", at("Sub/NEW/File.Txt")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.resolve(c.name), c.expected) << c.name;
    // exists must agree with the filesystem about the resolved path, so it is false for the
    // unmatched last case.
    EXPECT_EQ(files.exists(c.name), fs::exists(c.expected)) << c.name;
  }
}

TEST_F(FilesTest, AbsoluteDosPathsDropTheDriveAndStartAtTheRoot) {
  writeFile(at("Bbs/Gen/CALLINFO.BBS"), "x");
  // Here "C:" is followed by an absolute path. Resolve drops the drive and matches each component
  // from the root down ignoring case, so "BBS" finds "Bbs" and "GEN" finds "Gen".
  const std::string dosPath = "C:" + std::string(at("BBS").string()) + "\\GEN\\callinfo.bbs";
  EXPECT_EQ(files.resolve(dosPath), at("Bbs/Gen/CALLINFO.BBS"));
  EXPECT_EQ(files.readAll(dosPath), "x");
}

TEST_F(FilesTest, TheExactSpellingWinsOverOtherCases) {
  writeFile(at("today.dat"), "lower");
  writeFile(at("TODAY.DAT"), "upper");
  // Today.Dat.x checks that only whole names match: it must not be taken for today.dat.
  writeFile(at("Today.Dat.x"), "");
  EXPECT_EQ(files.readAll("TODAY.DAT"), "upper");
  EXPECT_EQ(files.readAll("today.dat"), "lower");
  // No exact match among several: the first in byte order.
  EXPECT_EQ(files.readAll("Today.dat"), "upper");
}

TEST_F(FilesTest, WritingANewFileKeepsTheSpellingGiven) {
  // No file of that name in any case exists yet, so it is created with exactly this spelling.
  files.writeAll("Varra!.BLT", "b");
  EXPECT_EQ(readFile(at("Varra!.BLT")), "b");
  // The second write matches the existing file ignoring case and overwrites it rather than
  // creating a second file.
  files.writeAll("VARRA!.blt", "c");  // the same file, found ignoring case
  EXPECT_EQ(readFile(at("Varra!.BLT")), "c");
  EXPECT_FALSE(fs::exists(at("VARRA!.blt")));
}

TEST_F(FilesTest, LinesEndInCrLfOrLfAndALastLineNeedsNoEndOrEndsInCr) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only a CR directly before LF belongs to the line end, so a lone CR inside a line stays. A
  // final CR with no LF ends the last line: "keep\r\r" loses one CR and gives "keep\r". An empty
  // file gives no lines.
  const Case cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"a\rb\r\n", {"a\rb"}},
      {"keep\r\r\n", {"keep\r"}},
      {"one\r\n-1\r", {"one", "-1"}},
      {"keep\r\r", {"keep\r"}},
  };
  for (const Case& c : cases) {
    writeFile(at("t.txt"), c.bytes);
    EXPECT_EQ(files.readLines("T.TXT"), c.lines) << c.bytes;
  }
}

TEST_F(FilesTest, WrittenLinesEndInCrLfAndReplaceTheFile) {
  // The old contents are longer than the new, so the check shows writeLines truncates rather than
  // overwriting a prefix and leaving an old tail.
  writeFile(at("sysop.cfg"), "old contents that are longer\r\n");
  files.writeLines("SYSOP.CFG", {"NONE", "", "\"x\""});
  EXPECT_EQ(readFile(at("sysop.cfg")), "NONE\r\n\r\n\"x\"\r\n");
}

TEST_F(FilesTest, AppendCreatesTheFileAndAddsToTheEnd) {
  files.append("VESTIB.ERR", "first\r\n");
  files.append("vestib.err", "second\r\n");
  EXPECT_EQ(readFile(at("VESTIB.ERR")), "first\r\nsecond\r\n");
}

// Record n of length 4 starts at (n-1)*4. Record 3 would need bytes 8 to 11, but the file has only
// 10, so it reads as absent rather than short.
TEST_F(FilesTest, RecordsSitAtTheirNumberTimesTheLength) {
  writeFile(at("players.dat"), "AAAABBBBCC");
  EXPECT_EQ(files.readRecord("PLAYERS.DAT", 1, 4), "AAAA");
  EXPECT_EQ(files.readRecord("PLAYERS.DAT", 2, 4), "BBBB");
  EXPECT_EQ(files.readRecord("PLAYERS.DAT", 3, 4), std::nullopt);  // short last record
  EXPECT_EQ(files.readRecord("PLAYERS.DAT", 4, 4), std::nullopt);

  files.writeRecord("PLAYERS.DAT", 2, "bbbb");
  EXPECT_EQ(readFile(at("players.dat")), "AAAAbbbbCC");
  files.writeRecord("PLAYERS.DAT", 3, "cccc");  // over the short tail, extending the file
  EXPECT_EQ(readFile(at("players.dat")), "AAAAbbbbcccc");
  // Record 5 starts at offset 16 while the file ends at 12, so bytes 12 to 15 become zeros and the
  // size becomes 20.
  files.writeRecord("PLAYERS.DAT", 5, "eeee");  // past the end: the gap is zeros
  EXPECT_EQ(readFile(at("players.dat")), std::string("AAAAbbbbcccc") + std::string(4, '\0') + "eeee");
  EXPECT_EQ(files.size("players.dat"), 20u);
}

TEST_F(FilesTest, WritingARecordCreatesAMissingFile) {
  // Record 2 of length 2 starts at offset 2, so the new file begins with two zero bytes.
  files.writeRecord("new.dat", 2, "xy");
  EXPECT_EQ(readFile(at("new.dat")), std::string(2, '\0') + "xy");
}

TEST_F(FilesTest, RecordNumbersBelowOneAreBadRecordNumbers) {
  writeFile(at("r.dat"), "abcd");
  EXPECT_EQ(errorNumberOf([&] { files.readRecord("r.dat", 0, 2); }), errnum::BadRecordNumber);
  EXPECT_EQ(errorNumberOf([&] { files.writeRecord("r.dat", -1, "zz"); }), errnum::BadRecordNumber);
  // A rejected record number must leave the file unchanged.
  EXPECT_EQ(readFile(at("r.dat")), "abcd");
}

TEST_F(FilesTest, CopyAndRemoveAreDirectFileOperations) {
  writeFile(at("Varra!G.BLT"), "colour\r\n");
  writeFile(at("out/old.blt"), "old old old");
  // The target is longer than the source, so the check shows the copy replaces it whole.
  files.copy("varra!g.blt", "OUT\\OLD.BLT");
  EXPECT_EQ(readFile(at("out/old.blt")), "colour\r\n");
  // Both names resolve to the same file ignoring case, and the copy must not empty it.
  files.copy("varra!g.blt", "VARRA!G.BLT");  // onto itself: unchanged
  EXPECT_EQ(readFile(at("Varra!G.BLT")), "colour\r\n");

  files.remove("OUT/OLD.BLT");
  EXPECT_FALSE(fs::exists(at("out/old.blt")));
  // Removing a missing file, or one in a missing directory, is not an error.
  EXPECT_NO_THROW(files.remove("OUT/OLD.BLT"));
  EXPECT_NO_THROW(files.remove("NO-SUCH-DIR/players.dat"));
}

TEST_F(FilesTest, FailuresCarryTheirErrorNumbers) {
  writeFile(at("afile"), "x");
  fs::create_directories(at("adir"));
  EXPECT_EQ(errorNumberOf([&] { files.readLines("missing.txt"); }), errnum::FileNotFound);
  EXPECT_EQ(errorNumberOf([&] { files.readRecord("missing.dat", 1, 4); }), errnum::FileNotFound);
  EXPECT_EQ(errorNumberOf([&] { files.size("missing.dat"); }), errnum::FileNotFound);
  // A missing directory gives PathNotFound, as does a component that is an ordinary file (afile).
  // Naming a directory where a file is expected gives PathFileAccessError.
  EXPECT_EQ(errorNumberOf([&] { files.readLines("nodir\\door.sys"); }), errnum::PathNotFound);
  EXPECT_EQ(errorNumberOf([&] { files.writeAll("nodir/x.txt", "x"); }), errnum::PathNotFound);
  EXPECT_EQ(errorNumberOf([&] { files.append("afile/x.txt", "x"); }), errnum::PathNotFound);
  EXPECT_EQ(errorNumberOf([&] { files.readAll("adir"); }), errnum::PathFileAccessError);
  EXPECT_EQ(errorNumberOf([&] { files.writeAll("adir", "x"); }), errnum::PathFileAccessError);
  EXPECT_EQ(errorNumberOf([&] { files.copy("missing", "copy"); }), errnum::FileNotFound);
}

TEST_F(FilesTest, PermissionDeniedIsSeventy) {
  // Root bypasses mode 0, so the denial could not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "runs as root: permissions are not enforced, so no file is unreadable";
  writeFile(at("locked.dat"), "x");
  ::chmod(at("locked.dat").c_str(), 0);
  EXPECT_EQ(errorNumberOf([&] { files.readAll("locked.dat"); }), errnum::PermissionDenied);
  EXPECT_EQ(errorNumberOf([&] { files.append("locked.dat", "y"); }), errnum::PermissionDenied);
}

TEST(ErrnoTable, MapsTheFailuresOfFileAndDeviceOperations) {
  struct Case {
    int errnoValue, number;
  };
  // Several errno values share one number: EACCES, EPERM and EROFS all give 70, and ENOSPC and
  // EDQUOT both give 61.
  const Case cases[] = {{ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70}, {EROFS, 70},
                        {ENOSPC, 61}, {EDQUOT, 61},  {EISDIR, 75}, {EIO, 57},   {EBADF, 52},
                        {ENAMETOOLONG, 64}, {ENXIO, 68}, {EEXIST, 58}, {EPROTO, 57}};
  for (const Case& c : cases) EXPECT_EQ(errorNumberFromErrno(c.errnoValue), c.number) << c.errnoValue;
}

TEST(InputItems, FollowTheReadingRules) {
  struct Case {
    std::string line;
    std::vector<std::string> items;
  };
  // Spaces around an unquoted item are trimmed: " 1500 " gives "1500". A quoted item keeps its
  // inner spaces and commas, text after its closing quote up to the next comma is dropped, and an
  // unclosed quote runs to the end. An empty or blank line still yields one empty item.
  const Case cases[] = {
      {"10", {"10"}},
      {"\"JOE NOBODY\"", {"JOE NOBODY"}},
      {"   -1", {"-1"}},
      {"  \"  spaced  \"  ", {"  spaced  "}},
      {"\"SMITH, JOHN\"", {"SMITH, JOHN"}},           // a quoted comma stays
      {"SMITH, JOHN", {"SMITH", "JOHN"}},             // an unquoted one cuts
      {" 1500 ,Player One", {"1500", "Player One"}},  // a top-ten entry line
      {"0,NO NAME", {"0", "NO NAME"}},
      {"\"a\",\"b\"", {"a", "b"}},
      {"\"a\" junk,b", {"a", "b"}},                   // after the closing quote up to the comma
      {"\"unclosed, still", {"unclosed, still"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"", {""}},
      {"   ", {""}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitInputItems(c.line), c.items) << c.line;
}

}  // namespace
}  // namespace varra
