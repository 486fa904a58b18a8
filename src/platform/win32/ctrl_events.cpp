#include "platform/win32/ctrl_events.hpp"

#include <string>

#include "platform/win32/io.hpp"

namespace korv::win32::ctrl {
namespace {

// Collected output goes out once it holds this much, or before a read, a wait
// or an end.
constexpr std::size_t kOutputCapacity = 4096;
constexpr WORD kCtrlCScan = 0x2E;  // the key C
constexpr WORD kBreakScan = 0x46;  // Ctrl-Break: Ctrl with Pause, the Scroll Lock key's code

// One lock for all of it: the handler's thread and the crash take it as the
// run does. A critical section may be entered again by its owner, so a crash
// inside a locked part still gets its end.
CRITICAL_SECTION gSection;

class Lock {
 public:
  Lock() { EnterCriticalSection(&gSection); }
  ~Lock() { LeaveCriticalSection(&gSection); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

struct Shared {
  Shared() { InitializeCriticalSection(&gSection); }
  HANDLE output = nullptr;
  std::string collected;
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

// With the lock held. What is written counts as caused by the bytes taken
// so far.
bool WriteCollected() {
  gShared.inputUsed = gShared.inputTaken;
  gShared.collectedByUsed = 0;
  if (gShared.collected.empty() || gShared.output == nullptr) return true;
  const WriteResult result = WriteAll(gShared.output, gShared.collected);
  gShared.collected.clear();
  return result != WriteResult::kReaderGone;
}

// What every end of the handler and of a crash does. Where input comes from
// a file, only what the bytes used caused is written, so that the output and
// the rest of the file left for the next reader fit together.
void EndNow() {
  const Lock lock;
  if (gShared.inputFile != nullptr && gShared.output != nullptr) {
    WriteAll(gShared.output, std::string_view(gShared.collected).substr(0, gShared.collectedByUsed));
    gShared.collected.clear();
    gShared.collectedByUsed = 0;
  } else {
    WriteCollected();
  }
  PutInputBack();
  GiveBack();
}

// The key of the event as the console gives it when typed: Ctrl with C, or
// Ctrl-Break.
void TypeCtrlKey(HANDLE keyboard, DWORD event) {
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
  DWORD written = 0;
  WriteConsoleInputW(keyboard, &typed, 1, &written);
}

LONG WINAPI LastChance(EXCEPTION_POINTERS*) {
  EndNow();
  return EXCEPTION_CONTINUE_SEARCH;
}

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
  EndNow();
  ExitProcess(STATUS_CONTROL_C_EXIT);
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
  bool readerGone = false;
  {
    const Lock lock;
    readerGone = !WriteCollected();
  }
  if (readerGone) {
    EndNow();
    ExitProcess(kReaderGoneStatus);
  }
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
  WriteSettings(gShared.console, gShared.found);
}

Drawing::Drawing() { EnterCriticalSection(&gSection); }
Drawing::~Drawing() { LeaveCriticalSection(&gSection); }
bool Drawing::Holding() const { return gShared.taken; }

}  // namespace korv::win32::ctrl
