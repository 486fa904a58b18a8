/*
 * Carries the program's bytes between the standard streams, the console and the output collected
 * in ctrl. Console output is written at once as glyphs, while other output waits in ctrl until a
 * read, the pause or the finish flushes it. ReadInputByte serves both kinds of read: from input_
 * when the constructor found a disk file, else one byte at a time from the handle. ReadByte marks
 * the earlier bytes of a file as used before it flushes, and Finish flushes before it puts the
 * input back.
 */
#include "platform/win32/windows_system.hpp"

#include <string>

#include "console/character_set.hpp"
#include "platform/win32/ctrl_events.hpp"
#include "platform/win32/io.hpp"

namespace korv::win32 {

namespace {
constexpr char kBell = 7;
}  // namespace

StandardStreams FindStandardStreams() {
  StandardStreams streams;
  streams.input = GetStdHandle(STD_INPUT_HANDLE);
  streams.output = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetStdHandle gives INVALID_HANDLE_VALUE on failure and null when there is no such stream; null
  // stands for both from here on.
  if (streams.input == INVALID_HANDLE_VALUE) streams.input = nullptr;
  if (streams.output == INVALID_HANDLE_VALUE) streams.output = nullptr;
  streams.inputIsConsole = win32::IsConsole(streams.input);
  streams.outputIsConsole = win32::IsConsole(streams.output);
  return streams;
}

WindowsSystem::WindowsSystem(const StandardStreams& streams, ConsoleScreen& screen)
    : streams_(streams), screen_(screen) {
  if (!streams_.outputIsConsole) ctrl::SetOutput(streams_.output);
  if (!streams_.inputIsConsole) {
    // A result below 0 leaves input_ unstarted, which is what selects the byte by byte path later;
    // 0 is a valid start.
    const std::int64_t offset = DiskFileOffset(streams_.input);
    if (offset >= 0) {
      input_.Start(offset);
      ctrl::SetInputFile(streams_.input, offset);
    }
  }
}

bool WindowsSystem::IsConsole(int stream) {
  return stream == kStandardInput ? streams_.inputIsConsole : streams_.outputIsConsole;
}

void WindowsSystem::Write(std::string_view bytes) {
  if (streams_.outputIsConsole) {
    WriteToConsole(bytes);
  } else {
    ctrl::Collect(bytes);
  }
}

void WindowsSystem::WriteToConsole(std::string_view bytes) {
  std::wstring shown;
  // Runs before each bell, so that the sound keeps its place between the characters around it.
  const auto show = [&] {
    if (shown.empty()) return;
    const auto length = static_cast<DWORD>(shown.size());
    WriteConsoleW(streams_.output, shown.data(), length, nullptr, nullptr);
    shown.clear();
  };
  for (const char c : bytes) {
    if (c == kBell) {
      show();
      SoundBell(streams_.output);
    } else {
      const char32_t glyph = c == '\r' || c == '\n' ? c : GlyphOf(static_cast<std::uint8_t>(c));
      shown.push_back(static_cast<wchar_t>(glyph));
    }
  }
  show();
}

int WindowsSystem::ReadByte() {
  // All that the bytes taken so far caused is collected now.
  if (input_.Started()) ctrl::MarkInputUsed();
  ctrl::FlushOutput();
  return ReadInputByte();
}

int WindowsSystem::ReadByteOfGroup() {
  // Nothing was collected since the group's first byte was read.
  return ReadInputByte();
}

int WindowsSystem::ReadInputByte() {
  if (!input_.Started()) {
    // What the console shows is there before a read that waits, as before a
    // key wait: a pipe fed slowly, or by hand.
    if (!BytesWaiting(streams_.input)) screen_.Present();
    unsigned char byte = 0;
    return ReadSome(streams_.input, &byte, 1) == 1 ? byte : kEndOfInput;
  }
  const int byte = input_.Next([&](unsigned char* buffer, std::size_t capacity) {
    return ReadSome(streams_.input, buffer, static_cast<DWORD>(capacity));
  });
  // Taken() counts bytes handed out, not bytes read ahead: from offset 100 the first byte notes
  // 101, however much the block holds.
  if (byte != kEndOfInput) ctrl::NoteInputTaken(input_.Taken());
  return byte;
}

void WindowsSystem::Pause() {
  ctrl::FlushOutput();
  screen_.Present();
  PauseBriefly();
}

void WindowsSystem::Finish() {
  ctrl::FlushOutput();
  ctrl::PutInputBack();
}

}  // namespace korv::win32
