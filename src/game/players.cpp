#include "game/players.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "dropfiles/record_image.h"
#include "game/game_files.h"
#include "game/game_steps.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

// The record layout: offset and width of each field.
struct FieldPlace {
  size_t offset;
  size_t width;
};
constexpr FieldPlace kName{0, 25};
constexpr FieldPlace kScore{25, 4};
constexpr FieldPlace kDate{29, 10};
static_assert(kDate.offset + kDate.width == kPlayerRecordLength);

int64_t wholeRecords(const Files& files) {
  if (!files.exists(kPlayersFile)) return 0;
  return static_cast<int64_t>(files.size(kPlayersFile) / kPlayerRecordLength);
}

struct FoundPlayer {
  int64_t records = 0;  // whole records in the file
  int64_t number = 0;   // the caller's record, 0 when none
  int32_t score = 0;
};

// The first record of the caller. A name longer than the field is stored
// cut; it is compared in that form, or such a caller would start again from
// 0 at every play. A record written before names were stored cleaned is
// compared cleaned.
FoundPlayer lookUp(const Files& files, const std::string& userName) {
  FoundPlayer found{wholeRecords(files)};
  const std::string name = storedName(userName, kName.width);
  for (int64_t n = 1; n <= found.records; ++n) {
    const std::optional<std::string> bytes = files.readRecord(kPlayersFile, n, kPlayerRecordLength);
    if (!bytes)
      throw PlatformError(errnum::InputPastEnd, std::string(kPlayersFile) + ": record gone");
    const PlayerRecord record = decodePlayerRecord(*bytes);
    if (storedName(upperCasedAscii(trimmedBlanks(record.name)), kName.width) == name) {
      found.number = n;
      found.score = record.score;
      break;
    }
  }
  return found;
}

std::string recordOfCaller(const Game& game) {
  return encodePlayerRecord(
      {storedName(game.session.caller.userName, kName.width), game.play.playerScore, game.play.sessionDate});
}

}  // namespace

std::string encodePlayerRecord(const PlayerRecord& record) {
  RecordImage image({}, kPlayerRecordLength);
  image.putText(kName.offset, kName.width, record.name);
  image.putInt32(kScore.offset, record.score);
  image.putText(kDate.offset, kDate.width, record.date);
  return image.bytes();
}

PlayerRecord decodePlayerRecord(std::string_view bytes) {
  const RecordImage image(std::string(bytes), kPlayerRecordLength);
  return {image.text(kName.offset, kName.width), image.int32(kScore.offset),
          image.text(kDate.offset, kDate.width)};
}

// Both steps run under players.dat's lock, and the save looks the caller up
// again: nodes finishing together append at different record numbers, and
// the same caller on two nodes keeps the points of both plays.
void findPlayer(Game& game) {
  game.errorStep.at(gamestep::FindPlayer);
  const Files& files = game.session.files();
  const FileLock lock = files.lock(kPlayersFile);
  GameSession& play = game.play;
  if (wholeRecords(files) == 0)
    files.writeRecord(kPlayersFile, 1,
                      encodePlayerRecord({"DUMMY", 0, dateText(game.session.now())}));
  const FoundPlayer found = lookUp(files, game.session.caller.userName);
  if (found.number != 0) {
    play.playerScore = play.foundScore = found.score;
  }
}

void savePlayer(Game& game) {
  game.errorStep.at(gamestep::SavePlayer);
  const Files& files = game.session.files();
  const FileLock lock = files.lock(kPlayersFile);
  GameSession& play = game.play;
  const FoundPlayer found = lookUp(files, game.session.caller.userName);
  // What this play added goes onto the record as it stands now.
  if (found.number != 0) {
    const int64_t score = int64_t{found.score} + play.playerScore - play.foundScore;
    play.playerScore = static_cast<int32_t>(std::clamp<int64_t>(
        score, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }
  const int64_t number = found.number != 0 ? found.number : found.records + 1;
  files.writeRecord(kPlayersFile, number, recordOfCaller(game));
}

}  // namespace varra
