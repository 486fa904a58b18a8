// The operating system of a Windows machine with a console: the standard
// streams by handle, and the pause before a key wait on the console screen.
//
// Output is collected and handed to the system before every read of input,
// before every wait and at every end (the Ctrl handler writes what is left).
// A file on a disk read as input is read in blocks and its offset put back
// at the end to just after the last byte used; pipes and devices are read
// byte by byte, so that what the program does not use stays for the next
// reader.
#pragma once

#include <windows.h>

#include "platform/win32/console_screen.hpp"
#include "runtime/input_blocks.hpp"
#include "runtime/system.hpp"

namespace korv::win32 {

// How the standard streams were found at start.
struct StandardStreams {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  bool inputIsConsole = false;   // the console's keyboard
  bool outputIsConsole = false;  // the console's screen buffer
};

// The standard streams of this process.
StandardStreams FindStandardStreams();

class WindowsSystem : public System {
 public:
  WindowsSystem(const StandardStreams& streams, ConsoleScreen& screen);

  bool IsConsole(int stream) override;
  // To the console only the bell comes (it sounds); any other byte shows
  // as its glyph. Else the bytes go to standard output as they are.
  void Write(std::string_view bytes) override;
  int ReadByte() override;
  int ReadByteOfGroup() override;
  // The keys typed at the console while standard input is redirected are
  // not the run's to take: nothing is done.
  void FlushKeyboard() override {}
  // The screen shows before the pause, so the texts are read during it.
  void Pause() override;

  // The end of a run: the collected output is written and an input file's
  // offset is put back.
  void Finish();

 private:
  void WriteToConsole(std::string_view bytes);
  // The next byte of standard input; the bytes before it stay as they were
  // counted.
  int ReadInputByte();

  StandardStreams streams_;
  ConsoleScreen& screen_;
  // An input file on a disk, read in blocks; not started for other input.
  InputBlocks input_;
};

}  // namespace korv::win32
