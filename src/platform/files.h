#pragma once
// Files of the game directory. Every name is resolved one path component at a
// time without regard to letter case (exact spelling first); a new file keeps
// the spelling it was given. Backslash separates components too. Failures throw
// PlatformError with the error number of the failure.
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
  // Reading a record that does not exist in full gives std::nullopt.
  std::optional<std::string> readRecord(const std::string& name, int64_t number, int length) const;
  void writeRecord(const std::string& name, int64_t number, const std::string& bytes) const;

  // Direct file operations; removing a missing file is not a failure.
  void copy(const std::string& from, const std::string& to) const;
  void remove(const std::string& name) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Items of the game's own text files: an item ends at a comma or the end of
// the line; surrounding blanks and double quotes are removed.
std::vector<std::string> splitInputItems(const std::string& line);

}  // namespace varra
