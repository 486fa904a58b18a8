// The operating system of a POSIX machine, as plain calls on file
// descriptors: what the terminal's platform provider and its tty link use.
#pragma once

#include <string_view>

namespace korv::posix {

// Whether the descriptor is a terminal.
bool IsTerminal(int fd);

// Writes all the bytes, retrying after signals; a failed write loses the rest.
void WriteAll(int fd, std::string_view bytes);

// The next byte of the descriptor, or -1 at its end or an error that nothing
// can read past.
int ReadOneByte(int fd);

// Discards what a terminal received and nobody has read yet.
void DiscardTerminalInput(int fd);

// The short pause before the key wait of an end.
void PauseBriefly();

// Standard output's reader going away must not end the run: the bytes are
// lost and the dialogue goes on.
void IgnoreBrokenPipes();

}  // namespace korv::posix
