// The operating system of a POSIX machine, as plain calls on file
// descriptors: what the terminal's platform provider and its tty link use.
#pragma once

#include <cstddef>
#include <string_view>

#include <sys/types.h>

namespace korv::posix {

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// A descriptor the program opened for itself, moved above the standard
// streams (and closed on exec) if it took the number of one that was closed:
// a closed standard stream stays closed, so that its reads end at once and
// its writes are lost. -1 when fd is -1 or the move failed (fd is closed).
int AboveStandardStreams(int fd);

// The offset of a regular file open on the descriptor, or -1 when it is no
// regular file (a pipe, a device, a terminal) or its offset is not known.
off_t RegularFileOffset(int fd);

// Reads what is there, at most capacity bytes, retrying after signals and
// waiting where the descriptor was left in non-blocking mode: the count read,
// 0 at the end, -1 on an error that nothing can read past.
ssize_t ReadSome(int fd, void* buffer, std::size_t capacity);

// Waits at most timeoutMs (-1: for ever) until the descriptor has something
// to read, its end or an error, or wakeFd (if not -1) becomes readable, which
// is then drained: 1 when the descriptor is ready, 0 when the wait was woken,
// timed out or interrupted by a signal, -1 when it failed.
int WaitReadable(int fd, int wakeFd, int timeoutMs = -1);

// Writes all the bytes, waiting for the descriptor as long as it takes them
// (also one left in non-blocking mode); stops at an error other than a
// signal. Async-signal-safe.
void WriteAll(int fd, std::string_view bytes);

// Whether the terminal turns each line feed written into a carriage return
// and a line feed.
bool TerminalEndsLines(int fd);

// Discards what a terminal received and nobody has read yet.
void DiscardTerminalInput(int fd);

// The short pause before the key wait of an end.
void PauseBriefly();

}  // namespace korv::posix
