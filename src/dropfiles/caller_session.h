#pragma once
// The caller's record. A drop-file reader fills the fields its format carries;
// the others keep their starting values. The drop file's own lines and bytes
// are kept apart (DropFileImage), the door's run-time state too (DoorState).
// Switches from drop files and settings use -1 for on and 0 for off.
#include <cstdint>
#include <string>
#include <vector>

namespace varra {

enum DropFileKind : int16_t {
  kNoDropFile = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallInfoBbs = 4,
  kNoReaderKind = 5,
  kDorInfoDef = 6,
  kSfDoorsDat = 7,
  kUserInfoDat = 8,
  kGtUserBbs = 9,
  kTribbsSys = 10,
  kDoor32Sys = 11,
};

struct CallerSession {
  int16_t dropFileKind = kNoDropFile;

  // Caller identity and account.
  std::string userName, firstName, lastName, aliasName;
  std::string city, homePhone, dataPhone, password, birthDate, userComment;
  int16_t userRecord = 0;
  int32_t securityLevel = 0;
  int16_t timesOn = 0;
  std::string expertMode, protocol;
  int16_t pageLength = 0;
  std::string lastCallDate, lastFileScanDate, expirationDate;
  int32_t totalUploads = 0, totalDownloads = 0;
  int32_t totalUploadK = 0, totalDownloadK = 0;
  int32_t downloadKToday = 0, maxDownloadK = 0, filesDownloadedToday = 0;
  int16_t maxFilesPerDay = 0;
  int32_t downloadBytesAllowed = 0;
  int32_t dailyDownloadBytes = 0, totalUploadBytes = 0, totalDownloadBytes = 0;
  int16_t messagesLeft = 0, messagesRead = 0, doorsOpened = 0, lastConference = 0;
  std::string conferenceText, conferencesText;
  int16_t deleteFlag = 0, elapsedTimeOn = 0, timeCredits = 0, defaultColor = 0;
  std::string eventTime, lastCallTime;

  // BBS and system data.
  std::string dropBbsName, dropSysopFirstName, dropSysopLastName, doorSysSysopName;
  std::string sysopName, sysopFirstName, sysopLastName;
  std::string mainDirPath, genDirPath, usersFilePath;
  int16_t usersSysVersion = 0;
  std::string languageExt, nodeChatFlag, sysopFlag;

  // Connection.
  std::string baudRate, portRate;
  int16_t comPort = 0;
  std::string comPortText;
  int16_t localMode = 0;  // 1: no remote caller
  bool errorCorrecting = false;
  int16_t nodeNumber = 0;
  int16_t dataBits = 0;
  int32_t socketHandle = -1;  // inherited caller descriptor (DOOR32.SYS), -1 none
  int16_t commType = 0;       // DOOR32.SYS: 0 local, 1 serial, 2 telnet

  // Time.
  int16_t minutesLeftAtStart = 0, minutesLeft = 0, minutesUsed = 0;
  std::string logonTime;
  int16_t logonMinute = 0;
  int32_t logonSeconds = 0;
  std::string secondsLeftText;
  int16_t timeAllowed = 0;
  int16_t timeAdjust = 0;

  // Terminal and local console.
  bool graphics = false;
  std::string graphicsText;
  bool ansiEnabled = false;
  bool screenDisplay = false;
  int16_t printerOn = 0, pageBell = 0, callerAlarm = 0;  // -1 on, 0 off

  // The drop file's path and the door configuration's BBS name; the sysop's
  // lines 6 and 7 of sysop.cfg, which the settings keep here.
  std::string dropFilePath, bbsName;
  int16_t keyboardTimeout = 0;
  int16_t statusLinesOff = 0;
};

// Shared conversions of the drop-file readers and writers.

// Leading blanks skipped, the longest numeric prefix taken ("12:30" gives 12,
// text without a number gives 0), rounded to the nearest integer.
double numberFromText(const std::string& text);
// A number beyond the field is held at the field's nearest limit: BBSes write
// 32768 for "no limit" or a speed where a port number belongs, and a caller
// is never refused for it.
int16_t int16FromText(const std::string& text);
int32_t int32FromText(const std::string& text);
// The number of the text does not fit the field of Int.
template <typename Int>
bool beyondField(const std::string& text);
// "12", "-1": digits with a leading "-" for negatives, no blanks.
std::string numberToText(int64_t value);
// Minutes the door computes (left, used, elapsed) held within 0..32767, the
// range of the 16-bit minute fields that a count of minutes can reach.
int16_t heldMinutes(int64_t minutes);
// "hh:mm" to minutes since midnight.
int16_t minutesFromTimeText(const std::string& hhmm);
// "COM2:" gives 2. Fewer than three characters throws PlatformError 5.
int16_t portNumberFromText(const std::string& portText);

}  // namespace varra
