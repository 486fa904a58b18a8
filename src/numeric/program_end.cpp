/*
 * Brackets a run: StartUp saves the system's break checking and turns it off, and FinishRun
 * reports how the run ended and puts that setting back. All text goes out byte by byte through
 * ConsoleOut. The end code alone picks the report, while the key wait also depends on both streams
 * being the console.
 */
#include "numeric/program_end.hpp"

#include <string_view>

#include "numeric/catalogue.hpp"

namespace korv {
namespace {

void Write(System& system, std::string_view text) {
  for (const char c : text) system.ConsoleOut(static_cast<std::uint8_t>(c));
}

void WriteLineEnd(System& system) { Write(system, "\r\n"); }

// Leading zeros are kept: 0x2A comes out as 002A.
void WriteHex4(System& system, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    system.ConsoleOut(static_cast<std::uint8_t>(kDigits[(value >> shift) & 0xF]));
  }
}

// The kind of system on which the program refuses to start, or ends at once.
constexpr SystemVersion kOldestVersion{2, 10};

}  // namespace

std::optional<StartUpState> StartUp(System& system) {
  const SystemVersion version = system.Version();
  if (version.major < 2) return std::nullopt;
  // 2.9 is refused, while 2.10 and 3.0 pass, as the minor number counts only under major 2.
  if (version.major == kOldestVersion.major && version.minor < kOldestVersion.minor) {
    throw RunEnd{kCodeOldSystem, {}};
  }
  StartUpState saved;
  saved.breakChecking = system.BreakChecking();
  system.SetBreakChecking(false);
  return saved;
}

int FinishRun(System& system, const RunEnd& end, const StartUpState& saved,
              const std::function<void()>& restoreConsole) {
  const std::uint16_t code = end.code;
  if (code == kCodeBreak) {
    system.FlushKeyboard();
    Write(system, CatalogueText(kCodeBreak));
  } else if (code != 0) {
    WriteLineEnd(system);
    Write(system, FaultText(code));
    if (code < kCodeOldSystem) {
      Write(system, CatalogueText(kKeyIn));
      Write(system, CatalogueText(kKeyModule));
      Write(system, "KORV    ");
      Write(system, CatalogueText(kKeyAtAddress));
      WriteHex4(system, end.where.block);
      system.ConsoleOut(':');
      WriteHex4(system, end.where.offset);
    }
    WriteLineEnd(system);
  }
  if (code != 0 && code < kCodeOldSystem && system.IsConsole(kStandardInput) &&
      system.IsConsole(kStandardOutput)) {
    WriteLineEnd(system);
    Write(system, CatalogueText(kKeyHitAnyKey));
    system.Pause();
    // Keys typed before or during the pause are dropped, so only a later one ends the wait.
    system.FlushKeyboard();
    system.ReadKeyNoEcho();
    WriteLineEnd(system);
  }
  // The refusal is thrown before StartUp saves anything, so its code leaves the console and break
  // checking alone.
  if (code < kCodeOldSystem) {
    if (restoreConsole) restoreConsole();
    system.SetBreakChecking(saved.breakChecking);
  }
  return 0;
}

}  // namespace korv
