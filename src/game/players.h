#pragma once
// players.dat: one 39-byte record per caller who finished a play this month.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state.h"

namespace varra {

inline constexpr int kPlayerRecordLength = 39;

struct PlayerRecord {
  std::string name;  // 25 bytes, blank-filled, longer names cut
  int32_t score = 0;  // 4 bytes, least significant first
  std::string date;   // 10 bytes, mm-dd-yyyy
  bool operator==(const PlayerRecord&) const = default;
};

std::string encodePlayerRecord(const PlayerRecord& record);
PlayerRecord decodePlayerRecord(std::string_view bytes);

// Looks the caller up (writing the DUMMY placeholder into an empty file);
// sets play.playerScore and play.foundScore. Where the record is, savePlayer
// finds again under the lock.
void findPlayer(Game& game);
// Stores the caller's running score. Under players.dat's lock the caller is
// looked up again: the record is written over the caller's record as it
// stands now, with this play's points added to the score it holds now (with
// no other node, the running score exactly), or after the last whole record.
void savePlayer(Game& game);

}  // namespace varra
