/*
 * Resolves a path one component at a time, replacing each symbolic link with its target only when
 * the link belongs to this process's effective user or to the owner of the directory holding it.
 * Components wait in a queue: a link's target goes to its front and is resolved from the link's
 * directory, and ".." is taken from the text of the part already resolved. Callers resolve with
 * withTrustedLinksFollowed, then open the result with openWithoutLinks.
 */
#include "platform/followed_links.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "platform/errors.h"

namespace varra {
namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;  // the kernel's own limit on one lookup

fs::path orHere(const fs::path& dir) { return dir.empty() ? fs::path(".") : dir; }

bool isTrusted(const struct stat& link, const fs::path& dir) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat holder;
  // The directory is stat'ed with links followed, but done holds no links by the time this is
  // called.
  return ::stat(orHere(dir).c_str(), &holder) == 0 && holder.st_uid == link.st_uid;
}

// ".." of a path that holds no link is its parent, taken from the text.
fs::path parentOf(const fs::path& done) {
  // An empty path, or one already climbing above its start, gains another "..": "" gives "..",
  // "../.." gives "../../..". A bare root such as "/" stays itself.
  if (done.empty() || done.filename() == "..") return done / "..";
  return done.has_relative_path() ? done.parent_path() : done;
}

std::string linkText(const fs::path& link) {
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
  if (n < 0) {
    throw PlatformError(errorNumberFromErrno(errno),
                        "reading the link " + link.string() + ": " + std::strerror(errno));
  }
  text.resize(static_cast<size_t>(n));
  return text;
}

[[noreturn]] void refuse(const fs::path& link, const struct stat& st) {
  throw PlatformError(errnum::PermissionDenied,
                      "not following " + link.string() + ": a link of user " +
                          std::to_string(st.st_uid) +
                          ", who owns neither this process nor the directory holding it");
}

}  // namespace

fs::path withTrustedLinksFollowed(const fs::path& path) {
  const fs::path rest = path.relative_path();
  std::deque<fs::path> pending(rest.begin(), rest.end());
  fs::path done = path.root_path();
  int links = 0;
  while (!pending.empty()) {
    const fs::path part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done = parentOf(done);
      continue;
    }
    fs::path next = done / part;
    struct stat st;
    if (::lstat(next.c_str(), &st) != 0) {
      // Not there (or not searchable): the open that follows tells which.
      for (const fs::path& p : pending) next /= p;
      return next;
    }
    if (!S_ISLNK(st.st_mode)) {
      done = std::move(next);
      continue;
    }
    if (!isTrusted(st, done)) refuse(next, st);
    if (++links > kMostLinks)
      throw PlatformError(errorNumberFromErrno(ELOOP), next.string() + ": too many links");
    const fs::path target = linkText(next);
    // An absolute target restarts from its root; a relative one continues from done, the link's
    // own directory.
    if (target.is_absolute()) done = target.root_path();
    const fs::path targetRest = target.relative_path();
    // Target components go ahead of the rest, so links inside the target are checked too: link b
    // -> c/d in a, with e pending, leaves c, d, e to resolve from a.
    pending.insert(pending.begin(), targetRest.begin(), targetRest.end());
  }
  // A relative path that climbed back to nothing means the current directory.
  return orHere(done);
}

UniqueFd openWithoutLinks(const fs::path& path, int flags) {
  const int all = flags | O_CLOEXEC | O_NOFOLLOW;
  struct open_how how {};
  how.flags = static_cast<__u64>(all);
  how.mode = (flags & O_CREAT) ? 0666 : 0;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd >= 0) return UniqueFd(static_cast<int>(fd));
  // A kernel before 5.6: the last component is still never a link.
  if (errno == ENOSYS) return UniqueFd(::open(path.c_str(), all, 0666));
  // Other failures give an invalid descriptor with errno left by openat2.
  return UniqueFd();
}

}  // namespace varra
