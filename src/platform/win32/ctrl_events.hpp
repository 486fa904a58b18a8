// The process-wide state that the console's Ctrl handler and the last
// chance of a crash reach, and the two themselves. The handler runs on a
// thread of its own, so this file is the one owner of what it shares with
// the run: the output collected for standard output, the offset of an input
// file, and the console taken with the settings found.
//
// Ctrl-C and Ctrl-Break become keys of the console keyboard while standard
// input is that keyboard: the handler puts them into the console's input,
// behind the keys typed before them. Otherwise, and for the console's
// close, logoff and shutdown, the handler gives the console back, writes what
// was collected as far as its reader takes it (a reader that takes nothing
// for a second is not waited for) and puts the input file's offset back,
// then ends the process as the console's default handler would. A crash
// does the same before the system reports it, and std::terminate before the
// process ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/win32/console_settings.hpp"

namespace korv::win32::ctrl {

// Installs the handler and the last chance, once per process. breakAsKey:
// Ctrl-C and Ctrl-Break are keys of the console keyboard.
void Install(bool breakAsKey);
// The handler, as the console calls it on a thread of its own.
BOOL WINAPI HandleCtrlEvent(DWORD event);

// Collected output: bytes for the handle, handed to it by FlushOutput (and
// by every end); the write is made outside the lock, so that the handler can
// end the run while a pipe has no room. A write that fails ends the process
// (EndByWriteError).
void SetOutput(HANDLE handle);
void Collect(std::string_view bytes);
void FlushOutput();

// The end of a run whose output cannot be written, once the console is
// given back and an input file's offset put back: a reader of the pipe that
// has gone away ends the process with status kReaderGoneStatus, as the
// system ends a program that writes to it; any other failure (a full disk, a
// closed standard output, a handle not open for writing) with
// "korv: write error: " and the system's text for the error on standard
// error, and status kWriteErrorStatus.
inline constexpr UINT kReaderGoneStatus = 0xC000014B;  // the pipe has been ended
inline constexpr UINT kWriteErrorStatus = 1;
[[noreturn]] void EndByWriteError(DWORD error);

// A file on a disk read ahead in blocks (runtime/input_blocks.hpp). A byte
// the program takes (NoteInputTaken: the offset just after it) counts as used
// once all that it caused is collected, which is so when the program asks for
// the next byte (MarkInputUsed) and when the output is written. An end of the
// handler writes the output that the bytes used caused; PutInputBack sets the
// file's offset just after them, so that the next reader of the file starts
// with the first byte not used.
void SetInputFile(HANDLE handle, std::int64_t offset);
void NoteInputTaken(std::int64_t offset);
void MarkInputUsed();
void PutInputBack();

// Takes the console for the run: keeps the settings found, for every end,
// and sets the run's. GiveBack erases the screen from the cursor down in the
// colours found, as a terminal's own are put below the last text, and puts
// the found settings back; safe to call more than once.
void Take(const ConsoleHandles& handles);
void GiveBack();

// Held while the screen is drawn: an end of the handler waits until the
// drawing is done, and once it has given the console back nothing more is
// drawn.
class Drawing {
 public:
  Drawing();
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  // Whether the run holds the console: taken and not given back.
  bool Holding() const;
};

}  // namespace korv::win32::ctrl
