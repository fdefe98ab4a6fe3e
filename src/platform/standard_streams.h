#pragma once
// The standard descriptors 0, 1 and 2 as a program finds them at start.
// A BBS may start the door with some of them closed; the first file the door
// opened would then take the lowest free number and pass for standard input
// or output (the caller's line with /FD). platform/ only.
namespace varra {

// Opens the null device on each of 0, 1 and 2 that is closed. Call first
// thing in main, before anything opens a file.
void fillClosedStandardStreams();

// Whether fd is the null device: it leads to no caller (a standard stream
// that was closed at start, or one the BBS pointed nowhere).
bool isNullDevice(int fd);

// Whether two descriptors are the same open file (device and inode): standard
// error that is the caller's line must carry nothing for the sysop.
bool isSameOpenFile(int fd, int other);

}  // namespace varra
