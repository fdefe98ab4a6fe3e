#pragma once
// Files of the game directory. Every name is resolved one path component at a
// time without regard to letter case (exact spelling first, else the entry that
// matches ignoring case; of several such, the first in byte order); a new file
// keeps the spelling it was given. Backslash separates components too, and a
// DOS drive prefix ("C:") is dropped, so "C:\BBS\DOOR.SYS" names /BBS/DOOR.SYS
// or its lower-case twin. Failures throw PlatformError with the error number of
// the failure (53 missing file, 76 missing directory, 70 permission denied...).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varra {

class Files {
 public:
  explicit Files(std::filesystem::path root = ".") : root_(std::move(root)) {}

  // The real path a name stands for: relative names are taken from the root.
  std::filesystem::path resolve(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::uintmax_t size(const std::string& name) const;

  // Whole text files. Lines are split on LF with a CR before it dropped.
  std::vector<std::string> readLines(const std::string& name) const;
  std::string readAll(const std::string& name) const;
  // Writes lines each ended by CR LF, replacing the file.
  void writeLines(const std::string& name, const std::vector<std::string>& lines) const;
  void writeAll(const std::string& name, const std::string& bytes) const;
  // Appends bytes in one write, creating the file when missing.
  void append(const std::string& name, const std::string& bytes) const;

  // Fixed-length records: record n (from 1) starts at (n - 1) * length.
  // Reading a record that does not exist in full gives std::nullopt; a write
  // past the end extends the file. A record number below 1 is error 63.
  std::optional<std::string> readRecord(const std::string& name, int64_t number, int length) const;
  void writeRecord(const std::string& name, int64_t number, const std::string& bytes) const;

  // Direct file operations; removing a missing file is not a failure.
  void copy(const std::string& from, const std::string& to) const;
  void remove(const std::string& name) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Items of one line of the game's own text files. An item ends at a comma or
// the end of the line, so a line gives at least one item (an empty line one
// empty item). Leading blanks are skipped. An item that starts with a double
// quote runs to the closing quote and may hold commas; the quotes are removed
// and whatever follows the closing quote up to the next comma is dropped. An
// unquoted item loses its trailing blanks.
std::vector<std::string> splitInputItems(const std::string& line);

}  // namespace varra
