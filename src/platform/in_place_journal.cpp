/*
 * Names, encodes and checks the journal of an in-place write. encodedJournal writes the magic,
 * five little-endian 64-bit numbers, the three texts and a trailing FNV-1a checksum.
 * decodedJournal checks the magic and the checksum, then walks the body with Reader, which refuses
 * any read longer than what remains. isStateOfWrite compares the file on disk with the states a
 * killed write could leave.
 */
#include "platform/in_place_journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text_rules.h"

namespace varra {
namespace {

constexpr std::string_view kMagic = "VARRAJ1\n";
constexpr char kEndOfFile = '\x1a';

uint64_t fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull) {
  for (const unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

void putNumber(std::string& out, uint64_t n) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((n >> (8 * i)) & 0xff);
}

// Reads the parts of a journal in order.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  std::optional<uint64_t> number() {
    const std::optional<std::string_view> b = bytes(8);
    if (!b) return std::nullopt;
    uint64_t n = 0;
    // The least significant byte comes first, as putNumber wrote it: 258 is stored as 02 01 00 00
    // 00 00 00 00.
    for (int i = 7; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>((*b)[static_cast<size_t>(i)]);
    return n;
  }
  std::optional<std::string_view> bytes(uint64_t count) {
    if (count > rest_.size()) return std::nullopt;
    const std::string_view taken = rest_.substr(0, static_cast<size_t>(count));
    rest_.remove_prefix(static_cast<size_t>(count));
    return taken;
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::string journalFileName(const std::filesystem::path& target) {
  char hash[17];
  // Sixteen hex digits and the terminator fill the 17-byte buffer.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(target.string())));
  // The cut keeps the name within the file system's limit.
  return ".varra-" + lowerCasedAscii(target.filename().string().substr(0, 200)) + "-" + hash + ".jnl";
}

// Magic, device, inode, the three lengths, the three texts, then the
// checksum of all that: a journal cut short anywhere fails it.
std::string encodedJournal(const JournalRecord& r) {
  std::string out(kMagic);
  for (const uint64_t n : {r.device, r.inode, uint64_t{r.target.size()}, uint64_t{r.oldBytes.size()},
                           uint64_t{r.newBytes.size()}})
    putNumber(out, n);
  out += r.target;
  out += r.oldBytes;
  out += r.newBytes;
  putNumber(out, fnv1a(out));
  return out;
}

std::optional<JournalRecord> decodedJournal(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 8 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  // The checksum covers everything before its own 8 bytes, the magic included, just as
  // encodedJournal hashed it.
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader checksum(bytes.substr(body.size()));
  if (checksum.number() != fnv1a(body)) return std::nullopt;
  Reader in(body.substr(kMagic.size()));
  const auto device = in.number(), inode = in.number(), pathSize = in.number(), oldSize = in.number(),
             newSize = in.number();
  // Each number takes 8 bytes, and a failed read consumes nothing, so a present newSize means all
  // five numbers were read.
  if (!newSize) return std::nullopt;
  const auto target = in.bytes(*pathSize), oldBytes = in.bytes(*oldSize), newBytes = in.bytes(*newSize);
  // Trailing bytes after the three texts also reject the record.
  if (!target || !oldBytes || !newBytes || !in.atEnd()) return std::nullopt;
  return JournalRecord{*device, *inode, std::string(*target), std::string(*oldBytes), std::string(*newBytes)};
}

std::string paddedToOldLength(std::string_view bytes, size_t oldSize) {
  std::string padded(bytes);
  // New contents "AB" over 5 old bytes become "AB" followed by three Ctrl-Z bytes; longer contents
  // are kept as they are.
  if (oldSize > bytes.size()) padded.resize(oldSize, kEndOfFile);
  return padded;
}

bool isStateOfWrite(const JournalRecord& r, std::string_view now) {
  if (now == r.newBytes) return true;
  const std::string padded = paddedToOldLength(r.newBytes, r.oldBytes.size());
  const std::string_view old = r.oldBytes;
  // How far the new bytes reach from the start, and where the old tail begins.
  const size_t written = static_cast<size_t>(
      std::mismatch(now.begin(), now.end(), padded.begin(), padded.end()).first - now.begin());
  // Only a leading part of new contents longer than the old can make the file longer than the old
  // one.
  if (now.size() > old.size()) return written == now.size();
  if (now.size() < old.size()) return false;
  // oldFrom is where the longest tail shared with the old contents starts. For old "abcdef", new
  // "XY" and now "XYcdef", written is 2 and oldFrom is 2, so the check passes.
  size_t oldFrom = old.size();
  while (oldFrom > 0 && now[oldFrom - 1] == old[oldFrom - 1]) --oldFrom;
  return oldFrom <= written;
}

}  // namespace varra
