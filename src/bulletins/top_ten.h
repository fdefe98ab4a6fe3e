#pragma once
// The top-ten list, its data file and the two bulletins made from it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dropfiles/session.h"

namespace varra {

struct TopTenEntry {
  int32_t score = 0;
  std::string name;
  bool operator==(const TopTenEntry&) const = default;
};

// Entry 1 (index 0) is the best; among equal scores the earlier arrival
// stands higher. The plain bulletin's name lives in CallerSession.
struct TopTenTable {
  std::array<TopTenEntry, 10> entries;
  bool operator==(const TopTenTable&) const = default;
};

// Step numbers of this module's error trap, as VESTIB.ERR shows them: 300
// plus the step of loadTopTen, 320 plus the step of writeTopTenFiles.
namespace toptenstep {
inline constexpr int DeleteShort = 302;
inline constexpr int Create = 303;
inline constexpr int Read = 304;
inline constexpr int Write = 322;
}  // namespace toptenstep

// Fills table and session.door.bulletinName (the file part of line 1) from
// the data file (created first when missing or shorter than 10 bytes);
// returns the data file's name.
std::string loadTopTen(Session& session, TopTenTable& table);
// Places the caller's score (name: userName through properCaseName) and
// rewrites the data file and both bulletins, even when nothing moved. All
// three operations hold the data file's lock throughout (Files::lock), so
// nodes of one BBS finishing together each place their score in the list as
// the other left it; the caller must not hold that lock already.
void addTopTenScore(Session& session, int32_t score);
// Rewrites the data file, the plain bulletin named bulletinName and the
// colour bulletin beside it, dated now.
void writeTopTenFiles(Session& session, const std::string& dataFileName,
                      const std::string& bulletinName, const TopTenTable& table);

// The pieces of the three files, for the writer and its tests.
// The files are named after the game's title: the data file after the title
// without blanks at its ends, the plain bulletin a new data file names after
// the title as it is.
std::string topTenDataFileName(const std::string& gameTitle);
std::string defaultBulletinName(const std::string& gameTitle);
void placeTopTenScore(TopTenTable& table, const std::string& name, int32_t score);
// The colour bulletin's name: the plain one's file part with a "G" added.
std::string colourBulletinName(const std::string& bulletinName);
// One data file line: " 1500 ,Player One" and back.
std::string topTenDataLine(const TopTenEntry& entry);
TopTenEntry topTenEntryFromLine(const std::string& line);
std::vector<std::string> topTenDataLines(const std::string& bulletinName,
                                         const TopTenTable& table);
// The bulletins' lines, without their CR LF.
std::vector<std::string> plainBulletinLines(const TopTenTable& table,
                                            const std::string& programTitle,
                                            const LocalTime& at);
std::vector<std::string> colourBulletinLines(const TopTenTable& table,
                                             const std::string& programTitle,
                                             const LocalTime& at);

}  // namespace varra
