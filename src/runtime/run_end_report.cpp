/*
 * Decides from a RunEnd's code what the end writes, whether it waits for a key and whether it
 * restores the console. The codes are ordered for this: 0 is the orderly end, and faults and the
 * break lie below kCodeOldSystem.
 */
#include "runtime/run_end_report.hpp"

#include <string_view>

#include "runtime/catalogue.hpp"

namespace korv {
namespace {

// Takes the highest four bits first and keeps leading zeros: 0x00AB gives "00AB".
void AppendHex4(std::string& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
}

// The kind of system on which the program refuses to start, or ends at once.
constexpr SystemVersion kOldestVersion{2, 10};

}  // namespace

// Version 1.x returns false, 2.0 throws, 2.10 and 7.0 return true.
bool StartUp(System& system) {
  const SystemVersion version = system.Version();
  if (version.major < 2) return false;
  if (version.major == kOldestVersion.major && version.minor < kOldestVersion.minor) {
    throw RunEnd{kCodeOldSystem, {}};
  }
  return true;
}

std::string EndReport(const RunEnd& end) {
  const std::uint16_t code = end.code;
  std::string text;
  if (code == kCodeBreak) {
    text = CatalogueText(kCodeBreak);
  } else if (code != 0) {
    text = "\r\n";
    text += FaultText(code);
    // The refusal has no place in the source to name, so it stops after its message.
    if (code < kCodeOldSystem) {
      text += CatalogueText(kKeyIn);
      text += CatalogueText(kKeyModule);
      text += "KORV    ";
      text += CatalogueText(kKeyAtAddress);
      AppendHex4(text, end.where.block);
      text.push_back(':');
      AppendHex4(text, end.where.offset);
    }
    text += "\r\n";
  }
  return text;
}

// Codes 6 and 0x800D wait; 0 and 0x9800 do not.
bool EndWaitsForKey(const RunEnd& end) { return end.code != 0 && end.code < kCodeOldSystem; }

bool EndRestores(const RunEnd& end) { return end.code < kCodeOldSystem; }

int RefuseStart(System& system, const RunEnd& refusal) {
  system.Write(EndReport(refusal));
  return 0;
}

}  // namespace korv
