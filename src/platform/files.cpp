#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "platform/errors.h"
#include "platform/followed_links.h"
#include "platform/hangup_signals.h"
#include "platform/idle_wait.h"
#include "platform/in_place_journal.h"
#include "platform/text_rules.h"
#include "platform/unique_fd.h"

namespace varra {
namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// DOS names may carry a drive letter; on this system the drive has no meaning.
std::string withoutDrive(const std::string& name) {
  const bool letter = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') ||
                                        (name[0] >= 'a' && name[0] <= 'z'));
  return (letter && name.size() >= 2 && name[1] == ':') ? name.substr(2) : name;
}

std::vector<std::string> components(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (!isSeparator(c)) {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool entryExists(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir that `part` names: the exact spelling, else the one that
// matches ignoring case (the first in byte order when several do).
std::optional<std::string> findEntry(const fs::path& dir, const std::string& part) {
  if (entryExists(dir / part)) return part;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  std::optional<std::string> best;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equalIgnoringCase(entry, part) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

bool isDirectory(const fs::path& path) {
  struct stat st;
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file in a missing directory is a missing path, not a missing file.
[[noreturn]] void fail(const fs::path& path, int err, const char* doing) {
  int number = errorNumberFromErrno(err);
  if (err == ENOENT && !isDirectory(path.parent_path())) number = errnum::PathNotFound;
  throw PlatformError(number, std::string(doing) + " " + path.string() + ": " + std::strerror(err));
}

// Every file is opened through the links rule of followed_links.h.
UniqueFd openPath(const fs::path& path, int flags, const char* doing) {
  UniqueFd fd = openWithoutLinks(withTrustedLinksFollowed(path), flags);
  if (!fd.valid()) fail(path, errno, doing);
  return fd;
}

FileIdentity identityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A file kept for writing back that is not the file now open under its name
// (the BBS's drop file swapped for a link or another file): nothing is written.
void requireIdentity(int fd, const fs::path& path, const std::optional<FileIdentity>& onlyOnto) {
  if (!onlyOnto) return;
  struct stat st;
  if (::fstat(fd, &st) != 0) fail(path, errno, "writing");
  if (identityOf(st) != *onlyOnto) {
    throw PlatformError(errnum::PathFileAccessError,
                        "not writing " + path.string() + ": it is no longer the file that was read");
  }
}

void writeAt(int fd, const fs::path& path, std::string_view bytes, off_t offset, bool positioned) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = positioned ? ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                            offset + static_cast<off_t>(done))
                                 : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path, errno, "writing");
    if (n == 0) fail(path, ENOSPC, "writing");
    done += static_cast<size_t>(n);
  }
}

// Reads up to `limit` bytes from offset; fewer only at the end of the file.
std::string readAt(int fd, const fs::path& path, off_t offset, size_t limit) {
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < limit) {
    const size_t want = std::min(sizeof buffer, limit - bytes.size());
    const ssize_t n = ::pread(fd, buffer, want, offset + static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path, errno, "reading");
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// A file beside `target` under a name no other node picks, removed again
// unless it has been renamed over the target. valid() is false when the
// directory takes no new file; error() then tells why.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) {
    // Part of the target's name tells a sysop whose leftover it is; the cut
    // keeps the name within the file system's limit.
    const std::string stem = "." + target.filename().string().substr(0, 200) + ".";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char tag[24];
      std::snprintf(tag, sizeof tag, "%08x%08x.tmp", random(), random());
      fs::path candidate = target.parent_path() / (stem + tag);
      fd_ = UniqueFd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd_.valid()) {
        path_ = std::move(candidate);
        return;
      }
      error_ = errno;
      if (error_ != EEXIST) return;
    }
  }
  ~TemporaryFile() {
    fd_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool valid() const { return fd_.valid(); }
  int error() const { return error_; }
  int fd() const { return fd_.get(); }

  // Flushes the contents to the disk, then puts the file in the target's
  // place. Gives 0, or the errno of a rename the directory refused.
  int commit(const fs::path& target) {
    if (::fsync(fd_.get()) != 0 && errno != EINVAL) fail(target, errno, "writing");
    fd_.reset();
    if (::rename(path_.c_str(), target.c_str()) != 0) {
      if (!isRefusal(errno)) fail(target, errno, "writing");
      return errno;
    }
    path_.clear();
    return 0;
  }

  // The directory (or a sticky bit on it) refuses this user a new entry.
  static bool isRefusal(int err) { return err == EACCES || err == EPERM; }

 private:
  fs::path path_;
  UniqueFd fd_;
  int error_ = 0;
};

// Behind a symbolic link the sysop made, the file it points at is replaced,
// so that the link goes on showing the new contents; anyone else's link is
// refused before anything is written.
fs::path replacementTarget(const fs::path& path) { return withTrustedLinksFollowed(path); }

// A file that users other than the directory's owner may write, in a
// directory where they may not add one (root's 0755 with 0666 files): its
// other writers can neither replace it nor make a lock file beside it, so no
// node does, whoever runs it. Each writes it in place and locks the file
// itself, and all of them meet on one inode.
bool isSharedInClosedDirectory(const fs::path& path) {
  struct stat file, dir;
  const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return false;
  if (::stat(parent.c_str(), &dir) != 0) return false;
  const mode_t fileWriters = file.st_mode & (S_IWGRP | S_IWOTH);
  const mode_t dirWriters = dir.st_mode & (S_IWGRP | S_IWOTH);
  return (fileWriters & ~dirWriters) != 0;
}

// Waits for a lock on an open file itself; a signal (a hang-up) interrupts
// the wait and it goes on. Held for one read or one write only.
void lockOpenFile(int fd, int operation, const fs::path& path) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) fail(path, errno, "locking");
  }
}

// The DOS end-of-file mark. Readers drop a run of it at the very end.
constexpr char kEndOfFile = '\x1a';

// A write the kernel stops for a kill stops at a page boundary; writing page
// by page lets a test stop the program at each of those points.
constexpr size_t kPage = 4096;

// What a write in place needs besides the file: where its journal may go
// (empty: nowhere) and the hook a test stops the program with.
struct InPlaceWrite {
  const fs::path& journalDir;
  const InPlaceStepHook& beforeStep;
  void step(InPlaceStep s) const {
    if (beforeStep) beforeStep(s);
  }
};

void writePages(int fd, const fs::path& path, std::string_view bytes, const InPlaceWrite& how, InPlaceStep each) {
  for (size_t at = 0; at == 0 || at < bytes.size(); at += kPage) {
    how.step(each);
    writeAt(fd, path, bytes.substr(at, kPage), static_cast<off_t>(at), true);
  }
}

void syncFile(int fd, const fs::path& path) {
  if (::fsync(fd) != 0 && errno != EINVAL) fail(path, errno, "writing");
}

void syncDirectoryOf(const fs::path& path) {
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) syncFile(fd.get(), dir);
}

// The new bytes (padded, see paddedToOldLength) go over the old before the
// file is cut to their length, then to the disk.
void writeOver(int fd, const fs::path& path, std::string_view bytes, size_t oldSize, const InPlaceWrite& how) {
  writePages(fd, path, paddedToOldLength(bytes, oldSize), how, InPlaceStep::kWrite);
  if (oldSize > bytes.size()) {
    how.step(InPlaceStep::kTruncate);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) fail(path, errno, "writing");
  }
  how.step(InPlaceStep::kSync);
  syncFile(fd, path);
}

// The name every node gives one target: absolute, links followed.
fs::path journalKey(const fs::path& target) { return fs::absolute(target).lexically_normal(); }

fs::path journalOf(const fs::path& journalDir, const fs::path& target) {
  return journalDir / journalFileName(journalKey(target));
}

// Run under the target's exclusive lock, so no write of it is under way.
// Only this user's own journal, a plain file with no other name, is
// followed: a member of the group could otherwise plant one that makes a
// node with more rights write his bytes into a file he may not write.
// Another user's is left alone. Of this user's own, one cut short (the
// target was not touched yet), one of a target replaced since, or one the
// target has moved on from, is dropped; otherwise the write is completed.
void settleJournal(int targetFd, const fs::path& target, const fs::path& journal) {
  const UniqueFd fd(::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st, now;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_nlink != 1)
    return;
  const std::optional<JournalRecord> record =
      decodedJournal(readAt(fd.get(), journal, 0, std::numeric_limits<size_t>::max()));
  if (record && record->target != journalKey(target).string()) return;  // another file's name
  if (record && ::fstat(targetFd, &now) == 0 && identityOf(now) == FileIdentity{record->device, record->inode}) {
    const std::string bytes = readAt(targetFd, target, 0, std::numeric_limits<size_t>::max());
    const InPlaceStepHook none;
    if (bytes != record->newBytes && isStateOfWrite(*record, bytes))
      writeOver(targetFd, target, record->newBytes, bytes.size(), InPlaceWrite{fs::path(), none});
  }
  ::unlink(journal.c_str());
}

// The old and new contents, whole and on the disk with their name, before
// the target is touched. Invalid where the directory takes no new file from
// this user, or another user's journal of the target is still there; a
// journal that could not be finished is removed.
UniqueFd writeJournal(const fs::path& journal, const JournalRecord& record, const InPlaceWrite& how) {
  UniqueFd fd(::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return fd;
  try {
    writePages(fd.get(), journal, encodedJournal(record), how, InPlaceStep::kJournal);
    how.step(InPlaceStep::kJournalSync);
    syncFile(fd.get(), journal);
    syncDirectoryOf(journal);
  } catch (const PlatformError&) {
    ::unlink(journal.c_str());
    return UniqueFd();
  }
  return fd;
}

// Writes over the file's own bytes, under the file's own lock, which this
// program's readers take too: none of them sees the file half written.
// Where a journal can be written, a kill at any point leaves a file that the
// next run completes; elsewhere the padded order leaves a whole file after a
// kill between steps, though not in the middle of one large write. A device
// or pipe is simply written.
void writeInPlace(const fs::path& path, std::string_view bytes, const std::optional<FileIdentity>& onlyOnto,
                  const InPlaceWrite& how) {
  struct stat st;
  const bool regular = ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
  // The old contents go into the journal: a file this user may write but not read has none.
  UniqueFd opened;
  if (regular) opened = openWithoutLinks(path, O_RDWR | O_CREAT);
  const UniqueFd fd = opened.valid() ? std::move(opened) : openPath(path, O_WRONLY | O_CREAT, "writing");
  const bool readable = (::fcntl(fd.get(), F_GETFL) & O_ACCMODE) == O_RDWR;
  requireIdentity(fd.get(), path, onlyOnto);
  if (::fstat(fd.get(), &st) != 0) fail(path, errno, "writing");
  if (!S_ISREG(st.st_mode)) return writeAt(fd.get(), path, bytes, 0, false);
  lockOpenFile(fd.get(), LOCK_EX, path);
  const fs::path journal = how.journalDir.empty() || !readable ? fs::path() : journalOf(how.journalDir, path);
  if (!journal.empty()) settleJournal(fd.get(), path, journal);
  if (::fstat(fd.get(), &st) != 0) fail(path, errno, "writing");  // as it stands under the lock
  UniqueFd journaled;
  if (!journal.empty()) {
    const std::string old = readAt(fd.get(), path, 0, static_cast<size_t>(st.st_size));
    journaled = writeJournal(journal, {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                                       journalKey(path).string(), old, std::string(bytes)},
                             how);
  }
  writeOver(fd.get(), path, bytes, static_cast<size_t>(st.st_size), how);
  if (!journaled.valid()) return;
  how.step(InPlaceStep::kJournalRemove);
  ::unlink(journal.c_str());
}

// Gives the new file the old one's group and, where this user may, its
// owner; then its mode (after the owner, which would clear a set-group-ID
// bit). False when the group cannot be kept: another node of that group
// could not write the file afterwards.
bool takeOver(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
    return false;
  struct stat now;
  if (::fstat(fd, &now) != 0 || now.st_gid != old.st_gid) return false;
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// A whole file is put in place at once where the directory allows it; where
// it takes no new file for this user, or the new file could not keep the
// old one's group, the file is written in place instead: a replacement never
// needs more rights than a write in place would.
void replaceFile(const fs::path& path, std::string_view bytes, const std::optional<FileIdentity>& onlyOnto,
                 const InPlaceWrite& how) {
  const fs::path target = replacementTarget(path);
  const auto inPlace = [&] { writeInPlace(target, bytes, onlyOnto, how); };
  struct stat old;
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) return inPlace();
  if (existed && isSharedInClosedDirectory(target)) return inPlace();
  // A file this process may not write stays refused, as an in-place write
  // would be; a file kept for writing back is replaced only while it is the
  // one that was read.
  if (existed) requireIdentity(openPath(target, O_WRONLY | O_NONBLOCK, "writing").get(), target, onlyOnto);
  if (!existed && onlyOnto) requireIdentity(openPath(target, O_RDONLY, "writing").get(), target, onlyOnto);
  TemporaryFile temp(target);
  if (!temp.valid()) {
    if (existed && TemporaryFile::isRefusal(temp.error())) return inPlace();
    fail(target, temp.error(), "writing");
  }
  if (existed && S_ISREG(old.st_mode) && !takeOver(temp.fd(), old)) return inPlace();
  writeAt(temp.fd(), target, bytes, 0, false);
  if (temp.commit(target) != 0) inPlace();
}

// The statfs type of the file, or of its directory when the file is missing.
std::optional<int64_t> filesystemType(const fs::path& path) {
  struct statfs st;
  if (::statfs(path.c_str(), &st) == 0) return static_cast<int64_t>(st.f_type);
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (::statfs(dir.c_str(), &st) == 0) return static_cast<int64_t>(st.f_type);
  return std::nullopt;
}

// A client of a network filesystem serves a file's contents and size from
// its caches for a while after another machine changed the file (GlusterFS's
// quick-read and md-cache, the kernel's attribute and page caches): neither a
// lock, nor a new descriptor, nor O_DIRECT gets past them. A change of the
// file's allocation made through this client does: allocating its first byte
// while keeping its size changes neither bytes nor size, and every layer drops
// what it holds of the file. A file this user may not write is one no node
// changes, and is left as cached; so is one behind a link the door does not
// follow (opening it already failed).
void refreshFromServer(const fs::path& path) {
  UniqueFd fd;
  try {
    fd = openWithoutLinks(withTrustedLinksFollowed(path), O_WRONLY | O_NONBLOCK);
  } catch (const PlatformError&) {
    return;
  }
  struct stat st;
  if (fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode))
    (void)::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, 1);
}

// A network client may hold writes back until the file is closed, or later;
// they must be on the server before the lock that covers them is given back.
void flushToServer(int fd, const fs::path& path) {
  if (::fsync(fd) != 0 && errno != EINVAL) fail(path, errno, "writing");
}

// Byte offset of a record, or error 63 for a number that has none.
off_t recordOffset(int64_t number, int64_t length) {
  if (number < 1 || length < 1 || number - 1 > std::numeric_limits<off_t>::max() / length)
    throw PlatformError(errnum::BadRecordNumber, "record " + std::to_string(number));
  return static_cast<off_t>((number - 1) * length);
}

}  // namespace

bool isNetworkFilesystemType(int64_t type) {
  static constexpr int64_t kNetworkTypes[] = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x00C36400,  // Ceph
      0x65735546,  // FUSE: GlusterFS, sshfs, s3 and other network clients
      0x5346414F,  // AFS
      0x6B414653,  // kAFS
      0x01021997,  // 9P
      0x73757245,  // Coda
      0x564C,      // NCP
      0x7461636F,  // OCFS2
      0x01161970,  // GFS2
      0x0BD00BD0,  // Lustre
      0x20030528,  // OrangeFS
  };
  return std::find(std::begin(kNetworkTypes), std::end(kNetworkTypes), type) !=
         std::end(kNetworkTypes);
}

bool Files::sharedOverNetwork(const fs::path& path) const {
  if (sharing_ != FileSharing::Detect) return sharing_ == FileSharing::Network;
  const std::optional<int64_t> type = filesystemType(path);
  return type && isNetworkFilesystemType(*type);
}

fs::path Files::resolve(const std::string& name) const {
  const std::string local = withoutDrive(name);
  fs::path path = (!local.empty() && isSeparator(local[0])) ? fs::path("/") : root_;
  bool searching = true;
  for (const std::string& part : components(local)) {
    if (part == "." || part == ".." || !searching) {
      path /= part;
      continue;
    }
    const std::optional<std::string> entry = findEntry(path, part);
    searching = entry.has_value();
    path /= entry.value_or(part);
  }
  return path;
}

// One lookup when there is no journal, which is nearly always.
void Files::settleJournalOf(const fs::path& path) const {
  const fs::path target = withTrustedLinksFollowed(path);
  const fs::path journal = journalOf(root_, target);
  if (!entryExists(journal)) return;
  const UniqueFd fd = openWithoutLinks(target, O_RDWR | O_NONBLOCK);
  struct stat st;
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  lockOpenFile(fd.get(), LOCK_EX, target);
  settleJournal(fd.get(), target, journal);
}

bool Files::exists(const std::string& name) const { return entryExists(resolve(name)); }

std::uintmax_t Files::size(const std::string& name) const {
  const fs::path path = resolve(name);
  if (sharedOverNetwork(path)) refreshFromServer(path);
  settleJournalOf(path);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) fail(path, errno, "measuring");
  return static_cast<std::uintmax_t>(st.st_size);
}

std::vector<std::string> Files::readLines(const std::string& name, ReadFor purpose) const {
  const std::string bytes = readAll(name, purpose);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    // A CR before the LF belongs to the line end; so does a CR that ends the file.
    if (end > start && bytes[end - 1] == '\r') --end;
    lines.push_back(bytes.substr(start, end - start));
    start = next;
  }
  return lines;
}

// Under the file's own shared lock: a node writing the file in place holds
// it exclusively until the whole new contents are there.
std::string Files::readAll(const std::string& name, ReadFor purpose) const {
  const fs::path path = resolve(name);
  settleJournalOf(path);
  const UniqueFd fd = openPath(path, O_RDONLY, "reading");
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) fail(path, errno, "reading");
  if (S_ISREG(st.st_mode)) {
    lockOpenFile(fd.get(), LOCK_SH, path);
    if (sharedOverNetwork(path)) refreshFromServer(path);
  }
  keepIdentity(path, identityOf(st), purpose);
  std::string bytes = readAt(fd.get(), path, 0, std::numeric_limits<size_t>::max());
  bytes.erase(bytes.find_last_not_of(kEndOfFile) + 1);
  return bytes;
}

// Kept by the name in lower case: a name that no longer finds its file
// resolves to another spelling.
void Files::keepIdentity(const fs::path& path, FileIdentity identity, ReadFor purpose) const {
  if (purpose == ReadFor::kWriteBack) writeBackOnlyTo_[lowerCasedAscii(path.string())] = identity;
}

std::optional<FileIdentity> Files::keptIdentity(const fs::path& path) const {
  const auto kept = writeBackOnlyTo_.find(lowerCasedAscii(path.string()));
  if (kept == writeBackOnlyTo_.end()) return std::nullopt;
  return kept->second;
}

void Files::writeLines(const std::string& name, const std::vector<std::string>& lines) const {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  writeAll(name, bytes);
}

// A replaced file would live on in the caches of other machines' clients.
void Files::writeAll(const std::string& name, const std::string& bytes) const {
  const fs::path path = resolve(name);
  const std::optional<FileIdentity> onlyOnto = keptIdentity(path);
  const InPlaceWrite how{root_, inPlaceStepHook_};
  if (sharedOverNetwork(path)) return writeInPlace(replacementTarget(path), bytes, onlyOnto, how);
  replaceFile(path, bytes, onlyOnto, how);
  // A replacement is a new file: the next write back goes to that one.
  struct stat st;
  if (onlyOnto && ::stat(replacementTarget(path).c_str(), &st) == 0)
    keepIdentity(path, identityOf(st), ReadFor::kWriteBack);
}

// O_APPEND makes the kernel place each write at the end as it stands then, so
// lines appended by several nodes at once never overwrite one another; a line
// is one write (more only when the disk takes part of it).
void Files::append(const std::string& name, const std::string& bytes) const {
  const fs::path path = resolve(name);
  settleJournalOf(path);
  const UniqueFd fd = openPath(path, O_WRONLY | O_CREAT | O_APPEND, "appending to");
  writeAt(fd.get(), path, bytes, 0, false);
  if (sharedOverNetwork(path)) flushToServer(fd.get(), path);
}

std::optional<std::string> Files::readRecord(const std::string& name, int64_t number,
                                             int length, ReadFor purpose) const {
  const off_t offset = recordOffset(number, length);
  const fs::path path = resolve(name);
  settleJournalOf(path);
  const UniqueFd fd = openPath(path, O_RDONLY, "reading");
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) fail(path, errno, "reading");
  keepIdentity(path, identityOf(st), purpose);
  std::string bytes = readAt(fd.get(), path, offset, static_cast<size_t>(length));
  if (bytes.size() < static_cast<size_t>(length)) return std::nullopt;
  return bytes;
}

void Files::writeRecord(const std::string& name, int64_t number, const std::string& bytes) const {
  const off_t offset = recordOffset(number, std::max<int64_t>(1, static_cast<int64_t>(bytes.size())));
  const fs::path path = resolve(name);
  settleJournalOf(path);
  const UniqueFd fd = openPath(path, O_WRONLY | O_CREAT, "writing");
  requireIdentity(fd.get(), path, keptIdentity(path));
  writeAt(fd.get(), path, bytes, offset, true);
  if (sharedOverNetwork(path)) flushToServer(fd.get(), path);
}

// Read whole before writing, so a copy onto itself cannot empty the file.
void Files::copy(const std::string& from, const std::string& to) const {
  const std::string bytes = readAll(from);
  writeAll(to, bytes);
}

// A file its other writers could not delete (see lock) is emptied instead,
// which every reader of a deleted file takes as a fresh start.
void Files::remove(const std::string& name) const {
  const fs::path path = resolve(name);
  if (isSharedInClosedDirectory(withTrustedLinksFollowed(path))) return writeAll(name, "");
  if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return;
  fail(path, errno, "deleting");
}

namespace {

// The exclusive lock of a step: flock on a lock file; on a file locked
// itself, an open-file-description record lock over the whole file, which
// the flock of the file's readers and in-place writers does not meet, so the
// step's own reads and writes of it go ahead under it.
bool tryExclusive(int fd, bool onFileItself, bool wait) {
  if (!onFileItself) return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) == 0;
}

// Holders keep the lock for one step only, so the wait is short. A hang-up
// signal, come before or during the wait, ends it: the caller is gone, and
// the door leaves before it changes anything. Other signals only interrupt
// it. A free lock is taken whatever happened.
void waitForExclusive(int fd, bool onFileItself, const fs::path& path) {
  if (tryExclusive(fd, onFileItself, false)) return;
  if (errno != EWOULDBLOCK && errno != EACCES && errno != EINTR) fail(path, errno, "locking");
  for (;;) {
    if (hangupRequested()) throw HangupDuringWait{};
    if (tryExclusive(fd, onFileItself, true)) return;
    if (errno != EINTR) fail(path, errno, "locking");
  }
}

fs::path lockFileOf(const fs::path& path) {
  return path.parent_path() / (lowerCasedAscii(path.filename().string()) + ".lck");
}

}  // namespace

FileLock Files::lock(const std::string& name) const {
  const fs::path path = resolve(name);
  const bool onFileItself = isSharedInClosedDirectory(withTrustedLinksFollowed(path));
  const fs::path locked = onFileItself ? path : lockFileOf(path);
  FileLock held(openPath(locked, onFileItself ? O_RDWR : O_RDONLY | O_CREAT, "locking").release());
  waitForExclusive(held.fd_, onFileItself, locked);
  // What other machines wrote before they gave the lock back is read from now on.
  if (sharedOverNetwork(path)) refreshFromServer(path);
  return held;
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Closing the only descriptor of the lock file gives the lock back.
void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace varra
