#include "platform/win32/ctrl_events.hpp"

#include <atomic>
#include <exception>
#include <string>

#include "platform/win32/io.hpp"

namespace korv::win32::ctrl {
namespace {

// Collected output goes out once it holds this much, or before a read, a wait
// or an end.
constexpr std::size_t kOutputCapacity = 4096;
constexpr WORD kCtrlCScan = 0x2E;  // the key C
constexpr WORD kBreakScan = 0x46;  // Ctrl-Break: Ctrl with Pause, the Scroll Lock key's code
// The status of a program that std::terminate ends, as abort gives it.
constexpr UINT kTerminatedStatus = 3;
// How long an end waits for a reader of the output that takes nothing: as
// long as the reader takes a piece in each second, it is given the rest.
constexpr DWORD kReaderPollMs = 100;
constexpr int kIdlePolls = 10;

// One lock for all of it: the handler's thread and the crash take it as the
// run does. A critical section may be entered again by its owner, so a crash
// inside a locked part still gets its end. The collected output is written
// outside it, so that an end never waits for a pipe that has no room.
CRITICAL_SECTION gSection;

class Lock {
 public:
  Lock() { EnterCriticalSection(&gSection); }
  ~Lock() { LeaveCriticalSection(&gSection); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

struct Shared {
  Shared() {
    InitializeCriticalSection(&gSection);
    writeDone = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  }
  HANDLE output = nullptr;
  std::string collected;
  // A write of collected output under way outside the lock, and the pieces
  // of output written so far (by it or by an end), which tell an end that
  // the reader still reads. writeDone is set while no write is under way.
  bool writing = false;
  HANDLE writeDone = nullptr;
  std::atomic<unsigned> piecesWritten{0};
  HANDLE inputFile = nullptr;
  // The offset just after the last byte taken, and just after the bytes
  // used; how much of what is collected those used caused.
  std::int64_t inputTaken = -1;
  std::int64_t inputUsed = -1;
  std::size_t collectedByUsed = 0;
  bool taken = false;
  ConsoleHandles console{};
  ConsoleSettings found{};
  bool breakAsKey = false;
};
Shared gShared;
bool gInstalled = false;

void NotePiece() { ++gShared.piecesWritten; }

// Waits until the object is signalled, while the reader of the output takes
// a piece at least once a second; false once it has taken nothing for a
// second.
bool WaitWhileTheReaderReads(HANDLE object) {
  unsigned seen = gShared.piecesWritten.load();
  for (int idle = 0; idle < kIdlePolls;) {
    if (WaitForSingleObject(object, kReaderPollMs) != WAIT_TIMEOUT) return true;
    const unsigned now = gShared.piecesWritten.load();
    idle = now == seen ? idle + 1 : 0;
    seen = now;
  }
  return false;
}

DWORD WINAPI WriteTheRest(void*) {
  WriteAll(gShared.output, gShared.collected, NotePiece);
  return 0;
}

// With the lock held, at an end: the write under way goes on while its reader
// reads, then what was collected after it is written, on a thread of its own
// so that a reader that takes nothing cannot hold the end. Where input comes
// from a file, only what the bytes used caused is written, so that the output
// and the rest of the file left for the next reader fit together.
void WriteCollectedGivingTheReaderTime() {
  if (gShared.output == nullptr) return;
  if (gShared.writing && !WaitWhileTheReaderReads(gShared.writeDone)) return;
  if (gShared.inputFile != nullptr) gShared.collected.resize(gShared.collectedByUsed);
  if (gShared.collected.empty()) return;
  const HANDLE writer = CreateThread(nullptr, 0, WriteTheRest, nullptr, 0, nullptr);
  if (writer == nullptr) return;
  WaitWhileTheReaderReads(writer);
}

// Erases the rows from the cursor down to the bottom of the window in the
// attributes the console had before the run, as a terminal's own colours
// are put below the last text: the function-key line and korv's black go,
// and what is written next is in the console's own colours.
void EraseBelowCursor(HANDLE screen, WORD attributes) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return;
  const COORD at = info.dwCursorPosition;
  if (at.Y > info.srWindow.Bottom) return;
  const DWORD width = static_cast<DWORD>(info.dwSize.X);
  const DWORD cells = static_cast<DWORD>(info.srWindow.Bottom - at.Y) * width + width -
                      static_cast<DWORD>(at.X);
  DWORD done = 0;
  FillConsoleOutputCharacterW(screen, L' ', cells, at, &done);
  FillConsoleOutputAttribute(screen, attributes, cells, at, &done);
}

// What every end of the handler, of a crash and of std::terminate does: the
// console is the user's again first, whatever the output is doing; then the
// output goes out as far as its reader takes it, and an input file's offset
// is put back. The lock stays held: the run draws and writes nothing more.
void FinishNow(bool writeOutput) {
  EnterCriticalSection(&gSection);
  GiveBack();
  if (writeOutput) WriteCollectedGivingTheReaderTime();
  PutInputBack();
}

// Ends the process once everything is written and given back, and the
// report, if any, is on standard error. Not ExitProcess: it would run the C
// runtime's and the DLLs' ends while the run's thread may be inside them (the
// handler runs on a thread of its own).
[[noreturn]] void EndNow(UINT status, bool writeOutput, const std::string& report = {}) {
  FinishNow(writeOutput);
  if (!report.empty()) WriteText(GetStdHandle(STD_ERROR_HANDLE), report);
  TerminateProcess(GetCurrentProcess(), status);
  for (;;) Sleep(INFINITE);
}

// The key of the event as the console gives it when typed: Ctrl with C, or
// Ctrl-Break.
INPUT_RECORD CtrlKey(DWORD event) {
  INPUT_RECORD typed{};
  typed.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = typed.Event.KeyEvent;
  key.bKeyDown = TRUE;
  key.wRepeatCount = 1;
  key.dwControlKeyState = LEFT_CTRL_PRESSED;
  if (event == CTRL_C_EVENT) {
    key.wVirtualKeyCode = 'C';
    key.wVirtualScanCode = kCtrlCScan;
    key.uChar.UnicodeChar = 3;
  } else {
    key.wVirtualKeyCode = VK_CANCEL;
    key.wVirtualScanCode = kBreakScan;
    key.dwControlKeyState |= ENHANCED_KEY;
  }
  return typed;
}

// Behind the keys typed before it, which the console still holds. Where
// the console gives a typed Ctrl-C as a signal and not as a key (wine's
// console in a terminal), the handler runs a moment after the typing, on a
// thread that is started only then: a key typed in the same instant can be
// taken and shown before it, and nothing the process sees tells that it came
// after. Typed at the classic console or Windows Terminal, Ctrl-C is a key
// event among the others (processed input is off) and comes in order.
void TypeCtrlKey(HANDLE keyboard, DWORD event) {
  const INPUT_RECORD typed = CtrlKey(event);
  DWORD written = 0;
  WriteConsoleInputW(keyboard, &typed, 1, &written);
}

LONG WINAPI LastChance(EXCEPTION_POINTERS*) {
  FinishNow(true);
  return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void OnTerminate() { EndNow(kTerminatedStatus, true); }

}  // namespace

BOOL WINAPI HandleCtrlEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    const Lock lock;
    if (gShared.breakAsKey && gShared.console.keyboard != nullptr) {
      TypeCtrlKey(gShared.console.keyboard, event);
      return TRUE;
    }
  }
  // The end the console's default handler would give, at once, so that the
  // run draws nothing after the console was given back.
  EndNow(STATUS_CONTROL_C_EXIT, true);
}

void Install(bool breakAsKey) {
  {
    const Lock lock;
    gShared.breakAsKey = breakAsKey;
  }
  if (gInstalled) return;
  gInstalled = true;
  // A parent that ignored Ctrl-C passes that on; the run reads it.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(HandleCtrlEvent, TRUE);
  SetUnhandledExceptionFilter(LastChance);
  std::set_terminate(OnTerminate);
}

void SetOutput(HANDLE handle) {
  const Lock lock;
  gShared.output = handle;
}

void Collect(std::string_view bytes) {
  bool full = false;
  {
    const Lock lock;
    gShared.collected.append(bytes);
    full = gShared.collected.size() >= kOutputCapacity;
  }
  if (full) FlushOutput();
}

void FlushOutput() {
  std::string bytes;
  {
    const Lock lock;
    // What is written counts as caused by the bytes taken so far.
    gShared.inputUsed = gShared.inputTaken;
    gShared.collectedByUsed = 0;
    if (gShared.output == nullptr || gShared.collected.empty()) return;
    bytes.swap(gShared.collected);
    gShared.writing = true;
    ResetEvent(gShared.writeDone);
  }
  const DWORD error = WriteAll(gShared.output, bytes, NotePiece);
  // Before the lock: an end that waits for this write holds it, and the run
  // then stops here until the process ends.
  SetEvent(gShared.writeDone);
  {
    const Lock lock;
    gShared.writing = false;
  }
  if (error != ERROR_SUCCESS) EndByWriteError(error);
}

void EndByWriteError(DWORD error) {
  // Nothing more of the lost output is written by this end or any other:
  // the lock stays held until the process ends.
  EnterCriticalSection(&gSection);
  gShared.collected.clear();
  gShared.collectedByUsed = 0;
  if (ReaderGone(error)) EndNow(kReaderGoneStatus, false);
  EndNow(kWriteErrorStatus, false, "korv: write error: " + SystemMessage(error) + "\r\n");
}

void SetInputFile(HANDLE handle, std::int64_t offset) {
  const Lock lock;
  gShared.inputFile = handle;
  gShared.inputTaken = gShared.inputUsed = offset;
  gShared.collectedByUsed = gShared.collected.size();
}

void NoteInputTaken(std::int64_t offset) {
  const Lock lock;
  gShared.inputTaken = offset;
}

void MarkInputUsed() {
  const Lock lock;
  gShared.inputUsed = gShared.inputTaken;
  gShared.collectedByUsed = gShared.collected.size();
}

void PutInputBack() {
  const Lock lock;
  if (gShared.inputFile != nullptr && gShared.inputUsed >= 0) {
    SetFileOffset(gShared.inputFile, gShared.inputUsed);
  }
}

void Take(const ConsoleHandles& handles) {
  const Lock lock;
  if (gShared.taken) return;
  gShared.console = handles;
  gShared.found = ReadSettings(handles);
  gShared.taken = true;
  WriteSettings(handles, RunSettings(gShared.found));
}

void GiveBack() {
  const Lock lock;
  if (!gShared.taken) return;
  gShared.taken = false;
  if (gShared.found.haveScreen) EraseBelowCursor(gShared.console.screen, gShared.found.attributes);
  WriteSettings(gShared.console, gShared.found);
}

Drawing::Drawing() { EnterCriticalSection(&gSection); }
Drawing::~Drawing() { LeaveCriticalSection(&gSection); }
bool Drawing::Holding() const { return gShared.taken; }

}  // namespace korv::win32::ctrl
