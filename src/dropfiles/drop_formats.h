#pragma once
// The drop-file formats the door knows, one row each: how the drop file's
// name selects the format, the kind it marks the session with, its reader and
// writer, and the step numbers their failures are reported with. The start-up
// picks the reader by the name; the end of the session picks the writer by
// the kind.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varra {

struct Session;

// Lines of the door configuration file; a reader that needs more than the
// drop file (GTUSER.BBS's port and node) takes them from here.
using DoorConfigLines = std::vector<std::string>;

// How the name in a row is looked for in the drop file's path.
enum class NameMatch {
  kEnd,          // the path ends with it
  kLastTwelve,   // it stands anywhere in the path's last 12 characters
};

struct DropFormat {
  std::string_view name;  // upper case, as the path is kept
  NameMatch match = NameMatch::kEnd;
  int16_t kind = 0;
  void (*read)(Session&, const DoorConfigLines&) = nullptr;  // null: no file carries this kind
  void (*write)(Session&) = nullptr;                         // null: nothing is written back
  // The steps of the drop file itself; the PCBoard formats read and write
  // companion files at further steps, listed in their own file.
  int readStep = 0;
  int writeStep = 0;  // 0: no writer
};

// Every row, in the order names are matched: the first match wins.
std::span<const DropFormat> dropFormats();
// The format whose name the path (upper case) selects; null when none does.
const DropFormat* dropFormatForPath(std::string_view path);
// The format of a session's kind; null for a kind no row has.
const DropFormat* dropFormatOfKind(int16_t kind);

}  // namespace varra
