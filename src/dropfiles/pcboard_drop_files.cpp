// PCBOARD.SYS with PCBOARD.DAT and the PCBoard user file (kind 1), and
// USERS.SYS beside its PCBOARD.SYS (kind 2). Each record layout is one table
// of rows read and written through RecordImage.
//
// Step numbers: 50 PCBOARD.SYS, 60 PCBOARD.DAT, 70 the user file (kind 1);
// 80 the companion PCBOARD.SYS, 100 the user file, 110 and 112 USERS.SYS
// (kind 2). Writers: the user record 9920 (kind 1) or 9923 (kind 2), then
// PCBOARD.SYS 9921 (kind 1) or 180 (kind 2), USERS.SYS 9930 or 9935.
#include <array>
#include <span>
#include <string>

#include "dropfiles/drop_files.h"
#include "dropfiles/record_image.h"
#include "platform/errors.h"
#include "platform/text_rules.h"

namespace varra {
namespace {

// PCBOARD.SYS is read and written as one 128-byte record and the user file in 400-byte records.
// USERS.SYS is 258 bytes, or 285 when its version is 1500 or more and it holds the alias.
constexpr size_t kPcbSysLength = 128;
constexpr size_t kPcbUserLength = 400;
constexpr size_t kUsersSysShort = 258;
constexpr size_t kUsersSysLong = 285;
// PCBOARD.DAT must have at least this many lines, or its read fails with Input Past End.
constexpr int kPcboardDatLines = 119;

std::string cleaned(std::string text) {
  // NULs become blanks before trimming, so a field padded with NULs trims like one padded with
  // blanks.
  for (char& c : text)
    if (c == '\0') c = ' ';
  return trimmedBlanks(text);
}

// One row of a record layout: how a field is read and written. A null
// function means the row is not read (or not written).
using Reader = void (*)(CallerSession&, const RecordImage&, size_t offset, size_t width);
using Writer = void (*)(const CallerSession&, RecordImage&, size_t offset, size_t width);
// A field's place in a record: its byte offset from 0 and its width. The text forms use the width;
// the numeric forms ignore it and take their size from the type.
struct Row {
  size_t offset;
  size_t width;
  Reader read;
  Writer write;
};

// Row forms, bound to a field of CallerSession.
template <auto Field>
constexpr Reader trimmedText = [](CallerSession& c, const RecordImage& r, size_t o, size_t w) {
  c.*Field = trimmedBlanks(r.text(o, w));
};
template <auto Field>
constexpr Reader cleanedText = [](CallerSession& c, const RecordImage& r, size_t o, size_t w) {
  c.*Field = cleaned(r.text(o, w));
};
template <auto Field>
constexpr Reader rawText = [](CallerSession& c, const RecordImage& r, size_t o, size_t w) {
  // Kept as stored, padding included, unlike trimmedText.
  c.*Field = r.text(o, w);
};
template <auto Field>
constexpr Writer putText = [](const CallerSession& c, RecordImage& r, size_t o, size_t w) {
  r.putText(o, w, c.*Field);
};
template <auto Field>
constexpr Reader int16Value = [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
  c.*Field = r.int16(o);
};
template <auto Field>
constexpr Writer putInt16 = [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
  r.putInt16(o, static_cast<int16_t>(c.*Field));  // low 16 bits
};
template <auto Field>
constexpr Reader int32Value = [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
  c.*Field = r.int32(o);
};
template <auto Field>
constexpr Writer putInt32 = [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
  r.putInt32(o, static_cast<int32_t>(c.*Field));  // int16 fields widen with their sign
};
template <auto Field>
constexpr Reader low16OfInt32 = [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
  // Only the low 16 bits of the four stored bytes are kept: 70000 reads as 4464.
  c.*Field = static_cast<int16_t>(r.int32(o));
};
template <auto Field>
constexpr Reader byteValue = [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
  c.*Field = r.byte(o);
};
template <auto Field>
constexpr Writer putLowByte = [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
  // Keeps only the low 8 bits, so 300 is stored as 44, where putCheckedByte would throw instead.
  r.putByte(o, static_cast<uint8_t>(c.*Field));
};
// A one-byte field that cannot hold the value is an Illegal Function Call.
template <auto Field>
constexpr Writer putCheckedByte = [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
  const auto value = c.*Field;
  // A value of 256 or -1 fails here instead of wrapping to 0 or 255.
  if (value < 0 || value > 255)
    throw PlatformError(errnum::IllegalFunctionCall, "value does not fit one byte");
  r.putByte(o, static_cast<uint8_t>(value));
};
template <auto Field>
constexpr Reader flagInt = [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
  // A set flag becomes -1 and a clear one 0, the same switch convention that putFlagInt tests for.
  c.*Field = r.flag(o) ? -1 : 0;
};
template <auto Field>
constexpr Writer putFlagInt = [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
  r.putFlag(o, c.*Field == -1);
};

// PCBOARD.SYS fields taken by both kinds; the speeds are taken first, apart.
constexpr std::array kPcbSysRows = {
    Row{0, 2,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t) { c.screenDisplay = r.flag(o); },
        [](const CallerSession& c, RecordImage& r, size_t o, size_t) { r.putFlag(o, c.screenDisplay); }},
    Row{2, 2, flagInt<&CallerSession::printerOn>, putFlagInt<&CallerSession::printerOn>},
    Row{4, 2, flagInt<&CallerSession::pageBell>, putFlagInt<&CallerSession::pageBell>},
    Row{6, 2, flagInt<&CallerSession::callerAlarm>, putFlagInt<&CallerSession::callerAlarm>},
    Row{8, 1, trimmedText<&CallerSession::sysopFlag>, putText<&CallerSession::sysopFlag>},
    Row{9, 2,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t) { c.errorCorrecting = r.flag(o); },
        nullptr},
    Row{11, 1,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t w) {
          // Only "Y" exactly turns graphics on. graphicsText is rebuilt from it, so a stored "y"
          // is written back as "N".
          c.graphics = r.text(o, w) == "Y";
          c.graphicsText = c.graphics ? "Y" : "N";
        },
        putText<&CallerSession::graphicsText>},
    Row{12, 1, rawText<&CallerSession::nodeChatFlag>, putText<&CallerSession::nodeChatFlag>},
    Row{23, 2, int16Value<&CallerSession::userRecord>, nullptr},
    Row{25, 15, trimmedText<&CallerSession::firstName>, nullptr},
    Row{52, 2, int16Value<&CallerSession::logonMinute>, nullptr},
    Row{54, 2, nullptr, putInt16<&CallerSession::minutesUsed>},
    Row{56, 5, rawText<&CallerSession::logonTime>, nullptr},
    Row{63, 2,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
          // The file holds kilobytes: 512 reads as 524288 bytes.
          c.downloadBytesAllowed = r.int16(o) * 1024;
        },
        [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
          // Division truncates, so 1500 bytes are written as 1.
          r.putInt16(o, static_cast<int16_t>(c.downloadBytesAllowed / 1024));
        }},
    Row{109, 2, int16Value<&CallerSession::minutesLeftAtStart>, putInt16<&CallerSession::minutesLeft>},
    Row{111, 1, byteValue<&CallerSession::nodeNumber>, nullptr},
    Row{125, 1,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t w) {
          // The port here is a one-byte digit text, not a binary number.
          c.comPort = int16FromText(r.text(o, w));
        },
        nullptr},
};

// PCBOARD.SYS fields only the kind-1 reader takes (and writes).
constexpr std::array kPcbSysOwnRows = {
    Row{40, 12, trimmedText<&CallerSession::password>, nullptr},
    Row{80, 4, rawText<&CallerSession::languageExt>,
        [](const CallerSession& c, RecordImage& r, size_t o, size_t w) {
          // Read as stored but written with the blanks at its ends removed.
          r.putText(o, w, trimmedBlanks(c.languageExt));
        }},
    Row{84, 25, trimmedText<&CallerSession::userName>, nullptr},
};

// The user file's dates "yymmdd" against the session's "mm-dd-yy".
constexpr Reader lastCallDateFromUserFile = [](CallerSession& c, const RecordImage& r, size_t o,
                                               size_t w) {
  // A field "aabbcc" becomes "bb-cc-aa"; part counts positions from 1.
  const std::string t = trimmedBlanks(r.text(o, w));
  c.lastCallDate = part(t, 3, 2) + "-" + part(t, 5, 2) + "-" + part(t, 1, 2);
};
constexpr Writer lastCallDateToUserFile = [](const CallerSession& c, RecordImage& r, size_t o,
                                             size_t w) {
  const std::string& d = c.lastCallDate;
  // The reverse: "bb-cc-aa" becomes "aabbcc". A date shorter than two characters gives its whole
  // text as the year.
  const std::string yy = d.size() >= 2 ? d.substr(d.size() - 2) : d;
  r.putText(o, w, yy + part(d, 1, 2) + part(d, 4, 2));
};

// The user-file dates both kinds take.
constexpr std::array kUserDateRows = {
    Row{87, 6, lastCallDateFromUserFile, lastCallDateToUserFile},
    Row{101, 6, rawText<&CallerSession::lastFileScanDate>, putText<&CallerSession::lastFileScanDate>},
    Row{185, 6, rawText<&CallerSession::expirationDate>, putText<&CallerSession::expirationDate>},
};

// The rest of the user record: read by kind 1, written by both kinds.
constexpr std::array kUserRows = {
    Row{25, 24, trimmedText<&CallerSession::city>, putText<&CallerSession::city>},
    Row{61, 13, trimmedText<&CallerSession::dataPhone>, putText<&CallerSession::dataPhone>},
    Row{74, 13, trimmedText<&CallerSession::homePhone>, putText<&CallerSession::homePhone>},
    Row{98, 1, rawText<&CallerSession::expertMode>, putText<&CallerSession::expertMode>},
    Row{99, 1, rawText<&CallerSession::protocol>, putText<&CallerSession::protocol>},
    Row{107, 1, byteValue<&CallerSession::securityLevel>, putCheckedByte<&CallerSession::securityLevel>},
    Row{108, 2, int16Value<&CallerSession::timesOn>, putInt16<&CallerSession::timesOn>},
    Row{110, 1, byteValue<&CallerSession::pageLength>, putCheckedByte<&CallerSession::pageLength>},
    Row{111, 2, int16Value<&CallerSession::totalUploads>, putInt16<&CallerSession::totalUploads>},
    Row{113, 2, int16Value<&CallerSession::totalDownloads>, putInt16<&CallerSession::totalDownloads>},
    Row{123, 30, rawText<&CallerSession::userComment>, putText<&CallerSession::userComment>},
};

// PCBoard's day count: no leap days, years from 1900.
int16_t pcboardDateNumber(const std::string& yymmdd) {
  static constexpr int kMonthOffsets[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int year = 1900 + int16FromText(part(yymmdd, 1, 2));
  const int month = int16FromText(part(yymmdd, 3, 2));
  const int day = int16FromText(part(yymmdd, 5, 2));
  // A month outside 1..12 adds no offset rather than indexing past the table.
  const int offset = month >= 1 && month <= 12 ? kMonthOffsets[month - 1] : 0;
  // The year digits times 365.25, truncated, plus the day and the month offset: year 10, month 3,
  // day 5 gives 3652 + 5 + 59 = 3716.
  return static_cast<int16_t>((year - 1900) * 36525 / 100 + day + offset);
}

// USERS.SYS: all rows but the alias, which only the long form holds.
constexpr std::array kUsersSysRows = {
    Row{0, 2, int16Value<&CallerSession::usersSysVersion>, nullptr},
    Row{39, 1, nullptr, [](const CallerSession&, RecordImage& r, size_t o, size_t) { r.putByte(o, 1); }},
    Row{40, 26, cleanedText<&CallerSession::userName>, nullptr},
    Row{66, 25, cleanedText<&CallerSession::city>, nullptr},
    Row{91, 13, cleanedText<&CallerSession::password>, nullptr},
    Row{104, 14, trimmedText<&CallerSession::dataPhone>, nullptr},
    Row{118, 14, trimmedText<&CallerSession::homePhone>, nullptr},
    Row{140, 1,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t) {
          // Expert mode is "Y" only for the byte value 1; this row has no writer.
          c.expertMode = r.byte(o) == 1 ? "Y" : "N";
        },
        nullptr},
    Row{141, 1, rawText<&CallerSession::protocol>, putText<&CallerSession::protocol>},
    Row{145, 2, int16Value<&CallerSession::securityLevel>, putInt16<&CallerSession::securityLevel>},
    Row{147, 2, int16Value<&CallerSession::timesOn>, nullptr},
    Row{149, 1, byteValue<&CallerSession::pageLength>, putLowByte<&CallerSession::pageLength>},
    Row{150, 2, int16Value<&CallerSession::totalUploads>, putInt16<&CallerSession::totalUploads>},
    Row{152, 2, int16Value<&CallerSession::totalDownloads>, putInt16<&CallerSession::totalDownloads>},
    Row{154, 4, int32Value<&CallerSession::dailyDownloadBytes>, putInt32<&CallerSession::dailyDownloadBytes>},
    Row{158, 31, cleanedText<&CallerSession::userComment>, nullptr},
    Row{220, 2, int16Value<&CallerSession::elapsedTimeOn>,
        [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
          // Written as the elapsed time plus the session's time adjustment, passed through
          // heldMinutes.
          r.putInt16(o, heldMinutes(c.timeAdjust + c.elapsedTimeOn));
        }},
    Row{222, 2, nullptr,
        [](const CallerSession& c, RecordImage& r, size_t o, size_t) {
          // The expiration date taken from the user file, as PCBoard's day number.
          r.putInt16(o, pcboardDateNumber(c.expirationDate));
        }},
    Row{226, 2, int16Value<&CallerSession::lastConference>, putInt16<&CallerSession::lastConference>},
    Row{228, 4, int32Value<&CallerSession::totalDownloadBytes>, putInt32<&CallerSession::totalDownloadBytes>},
    Row{232, 4, int32Value<&CallerSession::totalUploadBytes>, putInt32<&CallerSession::totalUploadBytes>},
    Row{236, 1, byteValue<&CallerSession::deleteFlag>, putLowByte<&CallerSession::deleteFlag>},
    Row{250, 4, low16OfInt32<&CallerSession::messagesRead>, putInt32<&CallerSession::messagesRead>},
    Row{254, 4, low16OfInt32<&CallerSession::messagesLeft>, putInt32<&CallerSession::messagesLeft>},
};

constexpr std::array kUsersSysAliasRows = {
    Row{259, 26,
        [](CallerSession& c, const RecordImage& r, size_t o, size_t w) {
          // The byte just before the alias, at 258, is read as a flag: "0" means no alias and the
          // name field is ignored. Only the name is written back, not the flag.
          c.aliasName = r.text(258, 1) == "0" ? "" : cleaned(r.text(o, w));
        },
        putText<&CallerSession::aliasName>},
};

void readRows(std::span<const Row> rows, CallerSession& caller, const RecordImage& image) {
  // Rows run in table order and rows without a reader are skipped; a later row that sets the same
  // field overrides an earlier one.
  for (const Row& row : rows)
    if (row.read) row.read(caller, image, row.offset, row.width);
}

void writeRows(std::span<const Row> rows, const CallerSession& caller, RecordImage& image) {
  // Only rows with a writer touch the image; bytes that no writer covers stay as the image held
  // them.
  for (const Row& row : rows)
    if (row.write) row.write(caller, image, row.offset, row.width);
}

// A record read whole, or Input Past End: a short PCBOARD.SYS or a user file
// without the caller's record is not something to invent values for. Every
// such file is written back, and only to the file read here.
RecordImage readWholeRecord(const Session& session, const std::string& path, int64_t number,
                            size_t length) {
  // Record numbers start at 1; a number of 0 or below fails before any read.
  if (number < 1) throw PlatformError(errnum::BadRecordNumber, "record number below 1");
  auto bytes = session.files().readRecord(path, number, static_cast<int>(length), ReadFor::kWriteBack);
  // Getting no bytes back, as when the file is shorter than the record, is Input Past End.
  if (!bytes) throw PlatformError(errnum::InputPastEnd, path + ": record past the end");
  return RecordImage(std::move(*bytes), length);
}

// The connect and port speeds; a blank connect speed ends the program at once,
// as a failure of the file at `step`.
void takeSpeeds(Session& session, const RecordImage& image, int step, const std::string& path) {
  CallerSession& c = session.caller;
  // Bytes 13..17 hold the port speed and 18..22 the connect speed. The connect speed is
  // upper-cased, so "local" is kept as "LOCAL".
  c.portRate = trimmedBlanks(image.text(13, 5));
  c.baudRate = upperCasedAscii(trimmedBlanks(image.text(18, 5)));
  // Checked before any other field is taken, since both readers call this first.
  if (c.baudRate.empty())
    throw StepFailure{errnum::InputPastEnd, step,
                      session.files().resolve(path).string() + ": the connect speed is blank"};
}

std::string pcboardDatPath(const Session& session, int kind) {
  // A non-empty PCBDAT environment variable names the file outright and wins over both rules
  // below.
  if (auto fromEnvironment = session.platform.environment.get("PCBDAT");
      fromEnvironment && !fromEnvironment->empty())
    return *fromEnvironment;
  const std::string& drop = session.caller.dropFilePath;
  if (kind == kPcboardSys) {
    const std::string trimmed = trimmedBlanks(drop);
    // Kind 1: the drop path, blanks trimmed, with its last three characters replaced, so
    // DIR\PCBOARD.SYS gives DIR\PCBOARD.DAT.
    return trimmed.substr(0, trimmed.size() < 3 ? 0 : trimmed.size() - 3) + "DAT";
  }
  // Kind 2: the last nine characters, the length of USERS.SYS, become PCBOARD.DAT, so
  // DIR\USERS.SYS gives DIR\PCBOARD.DAT. A path shorter than nine characters is replaced whole.
  return drop.substr(0, drop.size() < 9 ? 0 : drop.size() - 9) + "PCBOARD.DAT";
}

// Line 29 of PCBOARD.DAT names the user file, taken exactly as read.
void readPcboardDat(Session& session, int kind) {
  atStep(StepMarker{60}, [&] {
    const auto lines = session.files().readLines(pcboardDatPath(session, kind));
    if (lines.size() < kPcboardDatLines)
      throw PlatformError(errnum::InputPastEnd, "PCBOARD.DAT is short");
    session.caller.usersFilePath = lines[28];
  });
}

RecordImage readUserRecord(Session& session, int step) {
  std::optional<RecordImage> image;
  atStep(StepMarker{step}, [&] {
    // userRecord must already be set from PCBOARD.SYS offset 23, so this runs after the
    // PCBOARD.SYS rows are read.
    image = readWholeRecord(session, session.caller.usersFilePath, session.caller.userRecord,
                            kPcbUserLength);
  });
  // The optional carries the record out of the atStep callback.
  return *image;
}

void writeUserRecord(Session& session, int step) {
  CallerSession& c = session.caller;
  atStep(StepMarker{step}, [&] {
    // Starts from the record kept at read time, so bytes without a writer go back unchanged.
    RecordImage image(session.dropFile.pcbUserRecord, kPcbUserLength);
    writeRows(kUserRows, c, image);
    writeRows(kUserDateRows, c, image);
    // Checked after the rows are filled but before anything is written.
    if (c.userRecord < 1) throw PlatformError(errnum::BadRecordNumber, "record number below 1");
    session.files().writeRecord(c.usersFilePath, c.userRecord, image.bytes());
    // The kept copy follows the file, so a later write starts from what was last written.
    session.dropFile.pcbUserRecord = image.bytes();
  });
}

std::string usersSysCompanion(const std::string& dropFilePath) {
  // The same nine-character replacement as for PCBOARD.DAT: DIR\USERS.SYS gives DIR\PCBOARD.SYS.
  return dropFilePath.substr(0, dropFilePath.size() < 9 ? 0 : dropFilePath.size() - 9) +
         "PCBOARD.SYS";
}

// The companion PCBOARD.SYS of USERS.SYS, or the notice and the end.
RecordImage readUsersSysCompanion(Session& session) {
  std::optional<std::string> bytes;
  const std::string path = usersSysCompanion(session.caller.dropFilePath);
  atStep(StepMarker{80}, [&] {
    // A missing file leaves bytes empty instead of failing inside the step; a file shorter than
    // one record leaves it empty as well.
    if (session.files().exists(path)) bytes = session.files().readRecord(path, 1, kPcbSysLength, ReadFor::kWriteBack);
  });
  if (!bytes) {
    LocalScreen& screen = session.screen();
    screen.bell();
    screen.write("Error reading PCBOARD.SYS");
    session.platform.idle.sleepTicks(73, true);
    // The detail tells a short file from a missing one; both end at step 80 with File Not Found.
    const std::string detail = session.files().exists(path)
                                   ? session.files().resolve(path).string() + ": shorter than one record"
                                   : missingFileDetail(session, path);
    throw StepFailure{errnum::FileNotFound, 80, detail};
  }
  return RecordImage(std::move(*bytes), kPcbSysLength);
}

}  // namespace

void readPcboardSys(Session& session) {
  CallerSession& c = session.caller;
  c.dropFileKind = kPcboardSys;
  // The existence check and the read both carry step 50.
  checkDropFile(session, c.dropFilePath, 50);
  std::optional<RecordImage> sys;
  atStep(StepMarker{50}, [&] { sys = readWholeRecord(session, c.dropFilePath, 1, kPcbSysLength); });
  // Speeds are taken before any other row, so a blank connect speed ends the read at once.
  takeSpeeds(session, *sys, 50, c.dropFilePath);
  readRows(kPcbSysRows, c, *sys);
  readRows(kPcbSysOwnRows, c, *sys);
  // The raw bytes are kept for writePcboardSys, which rewrites only the rows that have writers.
  session.dropFile.pcbSysRecord = sys->bytes();
  readPcboardDat(session, kPcboardSys);
  // The user file path comes from PCBOARD.DAT and the record number from offset 23 just read, so
  // this order is needed.
  const RecordImage user = readUserRecord(session, 70);
  readRows(kUserRows, c, user);
  readRows(kUserDateRows, c, user);
  session.dropFile.pcbUserRecord = user.bytes();
}

// The user record goes first, at 9920, then PCBOARD.SYS at 9921; both need the bytes kept by
// readPcboardSys.
void writePcboardSys(Session& session) {
  CallerSession& c = session.caller;
  writeUserRecord(session, 9920);
  atStep(StepMarker{9921}, [&] {
    RecordImage sys(session.dropFile.pcbSysRecord, kPcbSysLength);
    writeRows(kPcbSysRows, c, sys);
    writeRows(kPcbSysOwnRows, c, sys);
    session.files().writeRecord(c.dropFilePath, 1, sys.bytes());
  });
}

void readUsersSys(Session& session) {
  CallerSession& c = session.caller;
  c.dropFileKind = kUsersSys;
  // Only the shared PCBOARD.SYS rows are read for this kind; the name and password come from
  // USERS.SYS instead.
  const RecordImage sys = readUsersSysCompanion(session);
  takeSpeeds(session, sys, 80, usersSysCompanion(c.dropFilePath));
  readRows(kPcbSysRows, c, sys);
  session.dropFile.pcbSysRecord = sys.bytes();
  readPcboardDat(session, kUsersSys);
  const RecordImage user = readUserRecord(session, 100);
  // Only the dates are taken from the user record for this kind; the other user fields come from
  // USERS.SYS below.
  readRows(kUserDateRows, c, user);
  session.dropFile.pcbUserRecord = user.bytes();

  std::optional<RecordImage> users;
  // Read first at the short length to learn the version from its first two bytes.
  atStep(StepMarker{110}, [&] { users = readWholeRecord(session, c.dropFilePath, 1, kUsersSysShort); });
  // first(1) is the version row only.
  readRows(std::span(kUsersSysRows).first(1), c, *users);
  // Version 1500 and above re-reads the record at the long length and takes the alias.
  if (c.usersSysVersion >= 1500) {
    atStep(StepMarker{112}, [&] { users = readWholeRecord(session, c.dropFilePath, 1, kUsersSysLong); });
    readRows(kUsersSysAliasRows, c, *users);
  }
  // Reads all rows, the version row again among them, from whichever image was read last.
  readRows(kUsersSysRows, c, *users);
  // Kept at the length it was read, which writeUsersSys must match through the same version test.
  session.dropFile.usersSysRecord = users->bytes();
}

void writeUsersSys(Session& session) {
  CallerSession& c = session.caller;
  // kUserRows are written for this kind too, with the values that USERS.SYS supplied.
  writeUserRecord(session, 9923);
  atStep(StepMarker{180}, [&] {
    RecordImage sys(session.dropFile.pcbSysRecord, kPcbSysLength);
    writeRows(kPcbSysRows, c, sys);
    // Only the shared rows go back to the companion file.
    session.files().writeRecord(usersSysCompanion(c.dropFilePath), 1, sys.bytes());
  });
  const bool longForm = c.usersSysVersion >= 1500;
  // The version that was read decides both the step and the record length; the alias row is
  // written only in the long form.
  atStep(StepMarker{longForm ? 9935 : 9930}, [&] {
    RecordImage users(session.dropFile.usersSysRecord, longForm ? kUsersSysLong : kUsersSysShort);
    writeRows(kUsersSysRows, c, users);
    if (longForm) writeRows(kUsersSysAliasRows, c, users);
    // The time of this call, "hh:mm" and a blank.
    users.putText(134, 6, hoursAndMinutes(session.now()) + " ");
    session.files().writeRecord(c.dropFilePath, 1, users.bytes());
  });
}

}  // namespace varra
