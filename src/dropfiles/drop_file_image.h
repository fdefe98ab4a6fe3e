#pragma once
// The drop file as its reader found it. The writer starts from it and
// replaces only what the door has a value of its own for, so a line or byte
// the door has no field for, or did not change, goes back as the BBS wrote it.
#include <string>
#include <vector>

namespace varra {

struct DropFileImage {
  // Line files: the lines the reader converted, as many as the format has,
  // after the end of file and the format's trimming.
  std::vector<std::string> lines;
  // The PCBoard kinds' records, whole.
  std::string pcbSysRecord;    // 128 bytes
  std::string pcbUserRecord;   // 400 bytes
  std::string usersSysRecord;  // 258 or 285 bytes
};

}  // namespace varra
