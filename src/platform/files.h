#pragma once
// Files of the game directory. Every name is resolved one path component at a
// time without regard to letter case (exact spelling first, else the entry that
// matches ignoring case; of several such, the first in byte order); a new file
// keeps the spelling it was given. Backslash separates components too, and a
// DOS drive prefix ("C:") is dropped, so "C:\BBS\DOOR.SYS" names /BBS/DOOR.SYS
// or its lower-case twin. Failures throw PlatformError with the error number of
// the failure (53 missing file, 76 missing directory, 70 permission denied...).
//
// Several nodes of a BBS run the door in one directory at once, so: a whole
// file is replaced by renaming a finished temporary file over it (a reader
// sees the old or the new file, never part of one, and a kill leaves one of
// the two), or, where that would need more rights than writing the file,
// written in place under the file's own lock, which readers take too; an
// append is one write in append mode; and a read-modify-write step holds a
// FileLock on the file it changes.
//
// Nodes on other machines may share the directory over a network filesystem,
// whose clients serve names, sizes and contents from caches for a while after
// another machine changed a file. There a whole file is always written in
// place under its own lock (a file replaced by rename lives on in the other
// clients' caches under its old name), every write reaches the server before
// the lock that covers it is given back, and a file's contents and size are
// fetched from the server afresh when its lock is taken, when it is read whole
// and when it is measured.
//
// Other members of a shared game directory's group may plant symbolic links
// in it: a link is followed only where it belongs to this process's user or
// to the owner of the directory holding it, any other is error 70.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varra {

// Whether the game directory is shared with other machines: found from the
// filesystem's kind, or given (tests).
enum class FileSharing { Detect, Local, Network };

// Whether a statfs f_type is that of a filesystem other machines may change
// behind this one's caches: NFS, SMB/CIFS, Ceph, AFS, 9P, cluster filesystems,
// and FUSE (GlusterFS and most other network filesystems come through it).
bool isNetworkFilesystemType(int64_t type);

// An exclusive advisory lock on one game file, held for one read-modify-write
// step and released when the guard goes away (or when the process ends, however
// it ends). Not re-entrant: a process holding a file's lock must not ask for it
// again, and a step that needs two locks takes them in one fixed order.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  friend class Files;
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Which file a name stood for: its device and inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// kWriteBack reads a file the run writes back later (the BBS's drop files):
// each later write of that name goes only to the file that was read, and is
// refused (75) when the name has come to stand for another file.
enum class ReadFor { kUse, kWriteBack };

// The steps of a write in place, in their order; kJournal and kWrite come
// before each page written.
enum class InPlaceStep { kJournal, kJournalSync, kWrite, kTruncate, kSync, kJournalRemove };
using InPlaceStepHook = std::function<void(InPlaceStep)>;

class Files {
 public:
  explicit Files(std::filesystem::path root = ".", FileSharing sharing = FileSharing::Detect)
      : root_(std::move(root)), sharing_(sharing) {}

  // Whether the file (or, when it is missing, its directory) is shared over a network.
  bool sharedOverNetwork(const std::filesystem::path& path) const;

  // The real path a name stands for: relative names are taken from the root.
  std::filesystem::path resolve(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::uintmax_t size(const std::string& name) const;

  // Whole text files. Lines are split on LF with a CR before it dropped; a
  // CR at the very end of the file ends the last line as well. A run of
  // Ctrl-Z (the DOS end-of-file mark) at the very end is not part of the
  // contents.
  std::vector<std::string> readLines(const std::string& name, ReadFor purpose = ReadFor::kUse) const;
  std::string readAll(const std::string& name, ReadFor purpose = ReadFor::kUse) const;
  // Writes lines each ended by CR LF, replacing the file.
  void writeLines(const std::string& name, const std::vector<std::string>& lines) const;
  // Replaces the file at once: the bytes go to a temporary file beside it,
  // are flushed to the disk and renamed over it. The file keeps its spelling,
  // its mode, its group, its owner where this user may give it back, and,
  // behind a symbolic link, its real place; a file this process may not
  // write is refused (70). Where the directory takes no new file from this
  // user, or the new file could not keep the group, the file is written in
  // place instead, as it always is on a network filesystem, and so is a
  // file its other writers could not replace (see lock). On failure of a
  // replacement the old file stays as it was and the temporary file is gone.
  // In place, where the root takes a new file from this user, the old and
  // new contents first go there, flushed, as a journal of the write (a
  // hidden .varra-*.jnl file of mode 0600), removed once the file is on the
  // disk; a kill at any point leaves either a journal cut short, which the
  // next read, write or measure of the file drops, or a whole one, which it
  // completes under the file's lock. Without a journal, new contents shorter
  // than the old are first written filled to the old length with Ctrl-Z,
  // then cut: a kill between the steps leaves a file that reads whole.
  void writeAll(const std::string& name, const std::string& bytes) const;
  // Appends bytes in one write in append mode, creating the file when missing.
  void append(const std::string& name, const std::string& bytes) const;

  // Waits for the exclusive lock of a file. The lock is taken on a side file,
  // the file's name in lower case followed by ".lck" in the file's directory:
  // replacing the file gives it a new inode, so a lock on the file itself
  // would not be seen by a node that opens it afresh, and one spelling for
  // every spelling of the name makes all nodes meet on the same lock file.
  // The side file stays; removing it would let two nodes lock two inodes.
  // A file that users other than its directory's owner may write, in a
  // directory that does not let them add files (a root-owned 0755 directory
  // with 0666 files), is locked itself instead, and never replaced by
  // anyone: no node needs a new file there.
  FileLock lock(const std::string& name) const;

  // Fixed-length records: record n (from 1) starts at (n - 1) * length.
  // Reading a record that does not exist in full gives std::nullopt; a write
  // past the end extends the file. A record number below 1 is error 63.
  std::optional<std::string> readRecord(const std::string& name, int64_t number, int length,
                                        ReadFor purpose = ReadFor::kUse) const;
  void writeRecord(const std::string& name, int64_t number, const std::string& bytes) const;

  // Direct file operations; removing a missing file is not a failure. A
  // file that lock() would lock itself is emptied rather than removed.
  void copy(const std::string& from, const std::string& to) const;
  void remove(const std::string& name) const;

  const std::filesystem::path& root() const { return root_; }

  // Called before each step of a write in place; tests stop the program there.
  void beforeEachInPlaceStep(InPlaceStepHook hook) { inPlaceStepHook_ = std::move(hook); }

 private:
  void keepIdentity(const std::filesystem::path& path, FileIdentity identity, ReadFor purpose) const;
  // Completes or drops a journal left by a write of the file that was killed.
  void settleJournalOf(const std::filesystem::path& path) const;
  std::optional<FileIdentity> keptIdentity(const std::filesystem::path& path) const;

  std::filesystem::path root_;
  FileSharing sharing_;
  InPlaceStepHook inPlaceStepHook_;
  // The files read for writing back, by the path their name gave.
  mutable std::map<std::string, FileIdentity> writeBackOnlyTo_;
};

}  // namespace varra
