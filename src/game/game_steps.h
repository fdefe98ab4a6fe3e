#pragma once
// Step numbers of the game's error trap, as VESTIB.ERR shows them: 200 plus
// the number of the main-line step, 230 plus the number of the end-of-play
// step, and from 250 the marks inside the daily and monthly upkeep. None is
// 10 to 70, the numbers the error report keeps for the door start-up.
namespace varra::gamestep {

inline constexpr int ReadSettings = 207;
inline constexpr int OpenWordList = 212;
inline constexpr int LocalLogon = 215;
inline constexpr int LogEntry = 217;
inline constexpr int CreateToday = 218;
inline constexpr int DailyUpkeep = 221;  // the day test and, last, the new day's settings write
inline constexpr int CountPlays = 222;
inline constexpr int RecordPlay = 223;
inline constexpr int FindPlayer = 224;
inline constexpr int TitleScreen = 226;
inline constexpr int PlayWords = 227;

inline constexpr int CloseWordList = 231;
inline constexpr int LastPlayed = 233;  // settings written at the end of a play
inline constexpr int AllTimeHigh = 234;
inline constexpr int SavePlayer = 235;
inline constexpr int TopTen = 236;
inline constexpr int CopyBulletins = 237;
inline constexpr int OfferTopTen = 238;

inline constexpr int ResetToday = 250;
inline constexpr int MonthSettings = 251;  // last: the new month, its date and last month's best
inline constexpr int DeletePlayers = 252;
inline constexpr int LastMonthTop = 253;
inline constexpr int DeleteTopTen = 255;

}  // namespace varra::gamestep
