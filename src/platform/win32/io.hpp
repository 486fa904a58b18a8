// The operating system of a Windows machine, as plain calls on handles: what
// the console platform's system, screen and keyboard use. Bytes of redirected
// streams pass through ReadFile and WriteFile untouched, with no C runtime
// text mode between (which would turn CR LF into LF, stop at 0x1A and write LF
// as CR LF).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korv::win32 {

// Whether the handle is a console (its keyboard or a screen buffer): the
// console modes can be read only there, not on a file, a pipe or a device.
bool IsConsole(HANDLE handle);

// The console's screen buffer, opened for a process whose standard output
// is redirected; nullptr when the process has no console.
HANDLE OpenConsoleScreen();

// The offset of a file on a disk open on the handle, or -1 when it is no
// such file (a pipe, a device, the console) or its offset is not known.
std::int64_t DiskFileOffset(HANDLE handle);
// Sets the offset of a file on a disk.
void SetFileOffset(HANDLE handle, std::int64_t offset);

// Whether a pipe open on the handle holds bytes to read now: a read of it
// does not wait. False for a pipe that holds none and for other handles.
bool BytesWaiting(HANDLE handle);

// Reads what is there, at most capacity bytes: the count read, 0 at the end
// (of a file, or of a pipe whose writer has gone), -1 on another error.
int ReadSome(HANDLE handle, void* buffer, DWORD capacity);

// Whether a failed write's error says that the reader of the pipe has gone.
bool ReaderGone(DWORD error);
// The most one call of WriteFile is given: a pipe's buffer, so that a reader
// that is slow but reads is seen to take the bytes piece by piece.
inline constexpr std::size_t kWritePiece = 4096;
// Writes all the bytes, as far as the handle takes them; wrote, if given, is
// called after each piece the handle has taken. ERROR_SUCCESS once all are
// written, else the error that stopped the write (ERROR_INVALID_HANDLE for a
// stream that is not open).
DWORD WriteAll(HANDLE handle, std::string_view bytes, const std::function<void()>& wrote = {});

// Text in UTF-8 for the user: through the console's own output where the
// handle is a console, else as the bytes themselves. ERROR_SUCCESS once all
// of it is written, else the error.
DWORD WriteText(HANDLE handle, std::string_view text);

// The system's text for an error, in UTF-8, as one line without its line
// end: "Access is denied."
std::string SystemMessage(DWORD error);

// The short pause before the key wait of an end.
void PauseBriefly();

// The sound of the bell, through the console's screen buffer (whose mode
// has processed output); it does not hold the caller.
void SoundBell(HANDLE screen);

}  // namespace korv::win32
