// The journal of a write in place: what a run that finds one takes from it.
#include "platform/in_place_journal.h"

#include <gtest/gtest.h>

namespace varra {
namespace {

const JournalRecord kRecord{0x801, 123456, "/bbs/node1/DOOR.SYS", "OLD LINE 1\r\nOLD LINE 2\r\n", "NEW\r\n"};

// A journal cut short anywhere (a kill while it was written) is no journal,
// nor is one with any byte changed.
TEST(InPlaceJournal, OnlyAWholeJournalIsTaken) {
  const std::string whole = encodedJournal(kRecord);
  const std::optional<JournalRecord> back = decodedJournal(whole);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->device, kRecord.device);
  EXPECT_EQ(back->inode, kRecord.inode);
  EXPECT_EQ(back->target, kRecord.target);
  EXPECT_EQ(back->oldBytes, kRecord.oldBytes);
  EXPECT_EQ(back->newBytes, kRecord.newBytes);
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_FALSE(decodedJournal(whole.substr(0, cut)).has_value()) << "cut at " << cut;
  for (size_t at = 0; at < whole.size(); ++at) {
    std::string changed = whole;
    changed[at] ^= 0x20;
    EXPECT_FALSE(decodedJournal(changed).has_value()) << "byte " << at;
  }
}

// The name depends on the file's path only, and tells whose it is.
TEST(InPlaceJournal, TheNameComesFromThePath) {
  EXPECT_EQ(journalFileName("/bbs/node1/DOOR.SYS"), journalFileName("/bbs/node1/DOOR.SYS"));
  EXPECT_NE(journalFileName("/bbs/node1/DOOR.SYS"), journalFileName("/bbs/node2/DOOR.SYS"));
  EXPECT_EQ(journalFileName("/bbs/node1/DOOR.SYS").rfind(".varra-door.sys-", 0), 0u);
}

// What the write could have left is completed; what someone else wrote
// since is not.
TEST(InPlaceJournal, OnlyAStateOfTheWriteIsCompleted) {
  const std::string padded = "NEW\r\n" + std::string(kRecord.oldBytes.size() - 5, '\x1a');
  const std::string longer = kRecord.oldBytes + "MORE\r\n";
  const JournalRecord growing{1, 2, "/f", kRecord.oldBytes, longer + "AND MORE\r\n"};
  struct Case {
    const JournalRecord& record;
    std::string now;
    bool ofTheWrite;
  };
  const Case cases[] = {
      {kRecord, kRecord.oldBytes, true},                            // not started
      {kRecord, "NE" + kRecord.oldBytes.substr(2), true},           // part written
      {kRecord, padded, true},                                      // written, not cut
      {kRecord, "NEW\r\n", true},                                   // done
      {kRecord, "OTHER\r\n", false},                                // written by another
      {kRecord, "NEW\r\nXXX" + kRecord.oldBytes.substr(8), false},  // not this write's bytes
      {kRecord, "", false},
      {growing, kRecord.oldBytes, true},
      {growing, longer, true},  // past the old end
      {growing, longer + "AND", true},
      {growing, kRecord.oldBytes + "LESS\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isStateOfWrite(c.record, c.now), c.ofTheWrite) << c.now;
}

}  // namespace
}  // namespace varra
