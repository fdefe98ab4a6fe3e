#pragma once
// The journal of a write in place (platform/ only). A file that cannot be
// replaced by rename is written over its own bytes, and a kill in the middle
// would leave part old, part new. Where the game directory takes a new file,
// the old and new contents go there first, whole and flushed, under a name
// that every node derives from the target's path; a later run that finds it
// completes the write, and one that finds it cut short (its checksum fails)
// drops it: the target was not touched yet.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varra {

struct JournalRecord {
  uint64_t device = 0;  // the target's, when the write began
  uint64_t inode = 0;
  std::string target;  // its absolute path, links followed
  std::string oldBytes;
  std::string newBytes;
};

// ".varra-" + the target's file name in lower case + a FNV-1a hash of its path.
std::string journalFileName(const std::filesystem::path& target);

std::string encodedJournal(const JournalRecord& record);
// nullopt for anything that is not a whole journal (cut short, or not one).
std::optional<JournalRecord> decodedJournal(std::string_view bytes);

// New contents shorter than the old go out filled to the old length with
// Ctrl-Z, so that without a journal a kill between the write and the cut
// still leaves a file that reads whole.
std::string paddedToOldLength(std::string_view bytes, size_t oldSize);

// Whether `now` is what the journaled write could have left: the old
// contents with a leading part (page by page, as the kernel stops a killed
// write) of the padded new ones written over them, the padded new ones, or
// the new ones. Anything else was written by someone else since, and the
// journal is stale.
bool isStateOfWrite(const JournalRecord& record, std::string_view now);

}  // namespace varra
