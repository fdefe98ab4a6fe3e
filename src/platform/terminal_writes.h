#pragma once
// Writing to the sysop's terminal or transcript, a descriptor that may be
// non-blocking and may have gone away.
#include <string_view>

namespace varra {

// Writes every byte within limitMs, waiting for room while the descriptor
// takes none; false when it took less. A terminal that has gone away is not
// an error of the door. With a limit of 0 it writes what is taken at once.
bool writeAll(int fd, std::string_view bytes, int limitMs);

}  // namespace varra
