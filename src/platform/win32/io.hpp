// The operating system of a Windows machine, as plain calls on handles: what
// the console platform's system, screen and keyboard use. Bytes of redirected
// streams pass through ReadFile and WriteFile untouched, with no C runtime
// text mode between (which would turn CR LF into LF, stop at 0x1A and write LF
// as CR LF).
#pragma once

#include <windows.h>

#include <cstdint>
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

// Reads what is there, at most capacity bytes: the count read, 0 at the end
// (of a file, or of a pipe whose writer has gone), -1 on another error.
int ReadSome(HANDLE handle, void* buffer, DWORD capacity);

enum class WriteResult { kWritten, kFailed, kReaderGone };
// Writes all the bytes, as far as the handle takes them.
WriteResult WriteAll(HANDLE handle, std::string_view bytes);

// The short pause before the key wait of an end.
void PauseBriefly();

// The sound of the bell, through the system's sound.
void SoundBell();

}  // namespace korv::win32
