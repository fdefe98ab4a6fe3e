#pragma once
// Symbolic links in directories that other people may write (platform/ only).
// A game directory shared by the BBS's group lets any member plant a link
// there, which would make a node whose user has more rights read or write the
// file it names. As Linux does in sticky directories (fs.protected_symlinks),
// a link is followed only where it belongs to this process's user or to the
// owner of the directory that holds it, so the links the sysop made go on
// working.
#include <filesystem>

#include "platform/unique_fd.h"

namespace varra {

// The path with each link on the way replaced by what it names, following
// only the links the rule above trusts; any other link is error 70. From the
// first component that is not there on, the path is kept as given.
std::filesystem::path withTrustedLinksFollowed(const std::filesystem::path& path);

// Opens a path that holds no link (one withTrustedLinksFollowed gave) without
// following any, so a link planted after that check is not followed either.
// New files get mode 0666 less the umask. Invalid with errno set on failure.
UniqueFd openWithoutLinks(const std::filesystem::path& path, int flags);

}  // namespace varra
