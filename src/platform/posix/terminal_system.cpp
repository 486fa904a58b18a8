#include "platform/posix/terminal_system.hpp"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "console/character_set.hpp"
#include "platform/posix/io.hpp"
#include "platform/posix/signals.hpp"

namespace korv::posix {

namespace {
constexpr int kCtrlC = 3;
}  // namespace

TerminalSystem::TerminalSystem(const Streams& streams, terminal::TerminalPresenter& presenter)
    : streams_(streams), presenter_(presenter) {
  signals::SetOutput(STDOUT_FILENO);
  if (!streams_.inputIsConsole && !streams_.lineModeInput) {
    const off_t offset = RegularFileOffset(STDIN_FILENO);
    if (offset >= 0) {
      input_.Start(offset);
      signals::SetInputFile(STDIN_FILENO, offset);
    }
  }
}

bool TerminalSystem::IsConsole(int stream) {
  return stream == kStandardInput ? streams_.inputIsConsole : streams_.outputIsConsole;
}

void TerminalSystem::Write(std::string_view bytes) {
  // The usual case, output to a file or a pipe, costs two tests.
  if (skippingEcho_ || streams_.teletypeScreen) return WriteToTerminal(bytes);
  signals::Collect(bytes);
}

void TerminalSystem::WriteToTerminal(std::string_view bytes) {
  if (skippingEcho_) {
    // The terminal has shown the answer and its line end already.
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos) return;
    bytes.remove_prefix(lineEnd + 1);
    skippingEcho_ = false;
  }
  if (streams_.teletypeScreen) {
    CollectForTeletype(bytes);
  } else {
    signals::Collect(bytes);
  }
}

void TerminalSystem::CollectForTeletype(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto code = static_cast<std::uint8_t>(c);
    if (heldCarriageReturn_) {
      heldCarriageReturn_ = false;
      if (code != '\n') shown.push_back('\r');
    }
    if (code == '\r' && streams_.terminalEndsLines) {
      heldCarriageReturn_ = true;
    } else if ((code >= 0x20 && code < 0x7F) || code == '\r' || code == '\n' || code == '\t' ||
               code == 7) {
      shown.push_back(c);
    } else if (streams_.glyphUtf8) {
      AppendUtf8(shown, GlyphOf(code));
    } else {
      shown.push_back('?');
    }
  }
  if (!shown.empty()) teletypeAtLineStart_ = shown.back() == '\n';
  signals::Collect(shown);
}

void TerminalSystem::ReleaseCarriageReturn() {
  if (!heldCarriageReturn_) return;
  heldCarriageReturn_ = false;
  signals::Collect("\r");
}

int TerminalSystem::ReadByte() {
  ReleaseCarriageReturn();
  if (!input_.Started()) {
    signals::FlushOutput();
    return ReadStreamByte();
  }
  // All that the bytes taken so far caused is collected now.
  signals::MarkInputUsed();
  if (input_.UsedUp()) signals::FlushOutput();
  return ReadFileByte();
}

int TerminalSystem::ReadByteOfGroup() {
  // Nothing was collected since the group's first byte was read.
  return input_.Started() ? ReadFileByte() : ReadStreamByte();
}

int TerminalSystem::ReadFileByte() {
  const int byte = input_.Next([](unsigned char* buffer, std::size_t capacity) {
    return ReadSome(STDIN_FILENO, buffer, capacity);
  });
  if (byte != kEndOfInput) signals::NoteInputTaken(static_cast<off_t>(input_.Taken()));
  return byte;
}

int TerminalSystem::ReadStreamByte() {
  for (;;) {
    if (streams_.lineModeInput) {
      // Ctrl-C reaches the program as SIGINT, whose handler wakes the wait.
      if (signals::TakeInterrupted()) return kCtrlC;
      const int ready = WaitReadable(STDIN_FILENO, signals::WakeFd());
      if (ready < 0) return kEndOfInput;
      if (ready == 0) continue;
    }
    unsigned char byte = 0;
    const ssize_t got = ReadSome(STDIN_FILENO, &byte, 1);
    if (got <= 0) return kEndOfInput;
    if (streams_.lineModeInput && (byte == '\n' || byte == '\r')) {
      skippingEcho_ = streams_.answersEchoed;
      // The terminal's echo has ended the line.
      if (skippingEcho_) teletypeAtLineStart_ = true;
      return '\r';
    }
    return byte;
  }
}

void TerminalSystem::FlushKeyboard() { DiscardTerminalInput(STDIN_FILENO); }

void TerminalSystem::Pause() {
  ReleaseCarriageReturn();
  signals::FlushOutput();
  presenter_.Present();
  PauseBriefly();
}

void TerminalSystem::Finish() {
  ReleaseCarriageReturn();
  // The shell's prompt starts a line of its own (after "*Break*", say).
  if (streams_.teletypeScreen && !teletypeAtLineStart_) CollectForTeletype("\r\n");
  signals::FlushOutput();
  signals::PutInputBack();
}

}  // namespace korv::posix
