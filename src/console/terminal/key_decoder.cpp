#include "console/terminal/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "console/keys.hpp"
#include "console/terminal/cp437.hpp"

namespace korv::terminal {
namespace {

constexpr char kEscByte = 0x1B;
// A sequence that has found no final byte after this many bytes is noise.
constexpr std::size_t kLongestSequence = 64;

// The rows of the PC keyboard: the characters of a row, without and with
// Shift, and the scan code of the row's first key.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};
constexpr std::array<KeyRow, 4> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", scan::kKey1},
    {"qwertyuiop[]", "QWERTYUIOP{}", scan::kKeyQ},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", scan::kKeyA},
    {"zxcvbnm,./", "ZXCVBNM<>?", scan::kKeyZ},
}};

std::uint8_t ScanOfAscii(char c) {
  if (c == ' ') return scan::kSpace;
  if (c == '\\' || c == '|') return scan::kBackslash;
  for (const KeyRow& row : kKeyRows) {
    for (const std::string_view keys : {row.plain, row.shifted}) {
      const std::size_t at = keys.find(c);
      if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + at);
    }
  }
  return 0;
}

// The keys with no character of their own, and their scan codes alone, with
// Shift, with Ctrl and with Alt (as the enhanced PC keyboard gives them).
enum class Named { kUp, kDown, kRight, kLeft, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
                   kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12 };
struct Scans {
  std::uint8_t plain, shift, ctrl, alt;
};
// F1 to F10 lie in four runs of ten scan codes.
constexpr Scans FunctionKeyScans(int index) {
  const auto at = [index](std::uint8_t first) { return static_cast<std::uint8_t>(first + index); };
  return Scans{at(scan::kF1), at(scan::kShiftF1), at(scan::kCtrlF1), at(scan::kAltF1)};
}
constexpr std::array<Scans, 22> kNamedScans = {{
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},
    {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
    FunctionKeyScans(0), FunctionKeyScans(1), FunctionKeyScans(2), FunctionKeyScans(3),
    FunctionKeyScans(4), FunctionKeyScans(5), FunctionKeyScans(6), FunctionKeyScans(7),
    FunctionKeyScans(8), FunctionKeyScans(9),
    {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

Key NamedKey(Named named, int modifiers) {
  const Scans& scans = kNamedScans[static_cast<std::size_t>(named)];
  // Alt wins over Ctrl and Ctrl over Shift, as on the PC.
  if (modifiers & kAltModifier) return Key{0, scans.alt};
  if (modifiers & kCtrlModifier) return Key{0, scans.ctrl};
  if (modifiers & kShiftModifier) return Key{0, scans.shift};
  return Key{0, scans.plain};
}

// The modifier bits of an xterm parameter (2 Shift, 3 Alt, 5 Ctrl, ...).
int ModifierBits(int parameter) { return parameter >= 2 && parameter <= 16 ? parameter - 1 : 0; }

std::optional<Named> NamedOfLetter(char final) {
  switch (final) {
    case 'A': return Named::kUp;
    case 'B': return Named::kDown;
    case 'C': return Named::kRight;
    case 'D': return Named::kLeft;
    case 'H': return Named::kHome;
    case 'F': return Named::kEnd;
    case 'P': return Named::kF1;
    case 'Q': return Named::kF2;
    case 'R': return Named::kF3;
    case 'S': return Named::kF4;
    default: return std::nullopt;
  }
}

// rxvt's arrows with Shift (after "Esc [") and with Ctrl (after "Esc O").
std::optional<Named> ArrowOfSmallLetter(char final) {
  switch (final) {
    case 'a': return Named::kUp;
    case 'b': return Named::kDown;
    case 'c': return Named::kRight;
    case 'd': return Named::kLeft;
    default: return std::nullopt;
  }
}

// The keys of "Esc [ n ~"; rxvt and the Linux console give Shift-F3 to
// Shift-F10 numbers of their own.
std::optional<Key> TildeKey(int number, int modifiers) {
  switch (number) {
    case 1: case 7: return NamedKey(Named::kHome, modifiers);
    case 2: return NamedKey(Named::kInsert, modifiers);
    case 3: return NamedKey(Named::kDelete, modifiers);
    case 4: case 8: return NamedKey(Named::kEnd, modifiers);
    case 5: return NamedKey(Named::kPageUp, modifiers);
    case 6: return NamedKey(Named::kPageDown, modifiers);
    case 11: case 12: case 13: case 14: case 15:
      return NamedKey(static_cast<Named>(static_cast<int>(Named::kF1) + number - 11), modifiers);
    case 17: case 18: case 19: case 20: case 21:
      return NamedKey(static_cast<Named>(static_cast<int>(Named::kF6) + number - 17), modifiers);
    case 23: return NamedKey(Named::kF11, modifiers);
    case 24: return NamedKey(Named::kF12, modifiers);
    case 25: return NamedKey(Named::kF3, modifiers | kShiftModifier);
    case 26: return NamedKey(Named::kF4, modifiers | kShiftModifier);
    case 28: return NamedKey(Named::kF5, modifiers | kShiftModifier);
    case 29: return NamedKey(Named::kF6, modifiers | kShiftModifier);
    case 31: case 32: case 33: case 34:
      return NamedKey(static_cast<Named>(static_cast<int>(Named::kF7) + number - 31),
                      modifiers | kShiftModifier);
    default: return std::nullopt;
  }
}

// The numbers of a parameter string "1;5"; nothing when it holds anything
// else (private markers, intermediates), which no key sends.
std::optional<std::vector<int>> Parameters(std::string_view text) {
  std::vector<int> numbers{0};
  bool any = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
      if (numbers.back() > 9999) return std::nullopt;
      any = true;
    } else if (c == ';') {
      numbers.push_back(0);
    } else {
      return std::nullopt;
    }
  }
  if (!any && numbers.size() == 1) numbers.clear();
  return numbers;
}

// The modifier of a key sent as a letter: "Esc [ 1 ; 5 A", or by older
// terminals "Esc [ 5 A" or "Esc O 5 P".
int LetterModifiers(const std::vector<int>& numbers) {
  if (numbers.size() >= 2) return ModifierBits(numbers[1]);
  if (numbers.size() == 1) return ModifierBits(numbers[0]);
  return 0;
}

// st, in the normal keypad mode, sends its editing keys as the editing
// commands they stand for: "Esc [ 4 h" (insert mode) for Ins, "Esc [ P"
// (delete a character) for Del, "Esc [ J" (erase below) for Ctrl-End, and so
// on. Without parameters these letters are no other key: F1 with a modifier
// always carries one ("Esc [ 1 ; 2 P").
std::optional<Key> EditingCommandKey(const std::vector<int>& numbers, char final, int modifiers) {
  const int only = numbers.size() == 1 ? numbers[0] : numbers.empty() ? 0 : -1;
  switch (final) {
    case 'h': if (only == 4) return NamedKey(Named::kInsert, modifiers); break;
    case 'l': if (only == 4) return NamedKey(Named::kInsert, modifiers | kShiftModifier); break;
    case 'L': if (only == 0) return NamedKey(Named::kInsert, modifiers | kCtrlModifier); break;
    case 'P': if (numbers.empty()) return NamedKey(Named::kDelete, modifiers); break;
    case 'M': if (only == 0) return NamedKey(Named::kDelete, modifiers | kCtrlModifier); break;
    case 'K':
      if (only == 0) return NamedKey(Named::kEnd, modifiers | kShiftModifier);
      if (only == 2) return NamedKey(Named::kDelete, modifiers | kShiftModifier);
      break;
    case 'J':
      if (only == 0) return NamedKey(Named::kEnd, modifiers | kCtrlModifier);
      if (only == 2) return NamedKey(Named::kHome, modifiers | kShiftModifier);
      break;
    default: break;
  }
  return std::nullopt;
}

// modifiers: those from outside the sequence, an Esc before it (Alt) and the
// keys held.
std::optional<Key> CsiKey(std::string_view parameters, char final, int modifiers) {
  const std::optional<std::vector<int>> numbers = Parameters(parameters);
  if (!numbers) return std::nullopt;
  if (const auto key = EditingCommandKey(*numbers, final, modifiers)) return key;
  const int first = numbers->empty() ? 0 : (*numbers)[0];
  const int second = numbers->size() >= 2 ? ModifierBits((*numbers)[1]) : 0;
  switch (final) {
    case '~': return TildeKey(first, second | modifiers);
    case '$': return TildeKey(first, second | modifiers | kShiftModifier);
    case '^': return TildeKey(first, second | modifiers | kCtrlModifier);
    case '@': return TildeKey(first, second | modifiers | kCtrlModifier | kShiftModifier);
    case 'Z': return Key{0, scan::kTab};
    default: break;
  }
  if (const auto named = NamedOfLetter(final)) {
    return NamedKey(*named, LetterModifiers(*numbers) | modifiers);
  }
  if (const auto arrow = ArrowOfSmallLetter(final)) return NamedKey(*arrow, kShiftModifier | modifiers);
  return std::nullopt;
}

// The keypad in application mode sends "Esc O" and a letter for each key.
std::optional<Key> KeypadKey(char final) {
  static constexpr std::string_view kFinals = "pqrstuvwxyjkmnoM";
  static constexpr std::string_view kCharacters = "0123456789*+-./\r";
  static constexpr std::array<std::uint8_t, 16> kScans = {
      scan::kInsert, scan::kEnd,        scan::kDown,    scan::kPageDown,    scan::kLeft,
      scan::kKeypad5, scan::kRight,     scan::kHome,    scan::kUp,          scan::kPageUp,
      scan::kKeypadStar, scan::kKeypadPlus, scan::kKeypadMinus, scan::kDelete, scan::kSlash,
      scan::kEnter};
  const std::size_t at = kFinals.find(final);
  if (at == std::string_view::npos) return std::nullopt;
  return Key{static_cast<std::uint8_t>(kCharacters[at]), kScans[at]};
}

std::optional<Key> Ss3Key(std::string_view parameters, char final, int modifiers) {
  const std::optional<std::vector<int>> numbers = Parameters(parameters);
  if (!numbers) return std::nullopt;
  if (const auto named = NamedOfLetter(final)) {
    return NamedKey(*named, LetterModifiers(*numbers) | modifiers);
  }
  if (const auto arrow = ArrowOfSmallLetter(final)) return NamedKey(*arrow, kCtrlModifier | modifiers);
  if (numbers->empty() && (modifiers & kAltModifier) == 0) return KeypadKey(final);
  return std::nullopt;
}

// A byte below 128 typed alone, with the modifier keys held where the
// terminal sends Tab for Shift-Tab.
std::optional<Key> AsciiKey(std::uint8_t byte, int heldModifiers) {
  switch (byte) {
    case 0: return Key{0, scan::kCtrl2};
    case 8: case 127: return Key{8, scan::kBackspace};
    case 9: return (heldModifiers & kShiftModifier) != 0 ? Key{0, scan::kTab} : Key{9, scan::kTab};
    case 10: return Key{10, scan::kEnter};
    case 13: return Key{13, scan::kEnter};
    case 27: return Key{27, scan::kEsc};
    case 28: return Key{28, scan::kBackslash};
    case 29: return Key{29, scan::kRightBracket};
    case 30: return Key{30, scan::kKey6};
    case 31: return Key{31, scan::kMinus};
    default: break;
  }
  if (byte < 27) return Key{byte, ScanOfAscii(static_cast<char>('a' + byte - 1))};
  return Key{byte, ScanOfAscii(static_cast<char>(byte))};
}

// Alt with a key, sent as Esc followed by the key's byte.
std::optional<Key> AltKey(std::uint8_t byte) {
  if (byte >= '1' && byte <= '9') return Key{0, static_cast<std::uint8_t>(scan::kAlt1 + byte - '1')};
  if (byte == '0') return Key{0, static_cast<std::uint8_t>(scan::kAlt1 + 9)};
  if (byte == '-') return Key{0, static_cast<std::uint8_t>(scan::kAlt1 + 10)};
  if (byte == '=') return Key{0, scan::kAltEquals};
  if (byte == ' ') return Key{' ', scan::kSpace};
  if (byte == 8 || byte == 127) return Key{0, scan::kBackspace};
  if (byte == 13) return Key{0, scan::kEnter};
  if (byte == 9) return Key{0, scan::kAltTab};
  if (byte > 32 && byte < 127) return Key{0, ScanOfAscii(static_cast<char>(byte))};
  return std::nullopt;
}

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot start one.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether the byte after a lead byte continues a well-formed sequence. The
// narrower ranges after E0, ED, F0 and F4 shut out the overlong forms (E0 80
// B1 is not "1"), the surrogates and what lies past U+10FFFF.
bool GoodSecondByte(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return (second & 0xC0) == 0x80;
  }
}

bool GoodContinuation(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
  return index == 1 ? GoodSecondByte(lead, byte) : (byte & 0xC0) == 0x80;
}

}  // namespace

std::optional<Key> KeyDecoder::Next(bool escapeWaitOver) {
  while (!pending_.empty()) {
    const Step step = Decode(escapeWaitOver);
    if (step.kind == Step::kNeedMore) return std::nullopt;
    if (step.kind == Step::kReport) TakeReport(std::string_view(pending_).substr(0, step.length));
    if (step.kind == Step::kAnswered) deviceAnswered_ = true;
    pending_.erase(0, step.length);
    if (step.kind == Step::kKey) return step.key;
  }
  return std::nullopt;
}

bool KeyDecoder::HoldsBareEscape() const {
  if (pending_ == "\x1b" || pending_ == "\x1b\x1b") return true;
  // The unfinished start of a terminal's answer, or Alt-Shift-P: only the
  // wait tells them apart.
  return pending_.starts_with("\x1bP") && DecodeReport(false).kind == Step::kNeedMore;
}

KeyDecoder::Step KeyDecoder::Decode(bool escapeWaitOver) const {
  const auto byte = static_cast<std::uint8_t>(pending_[0]);
  if (byte == kEscByte) return DecodeEscape(escapeWaitOver);
  if (byte < 0x80) {
    const std::optional<Key> key = AsciiKey(byte, heldModifiers_);
    return key ? Step{Step::kKey, *key, 1} : Step{Step::kDrop, {}, 1};
  }
  return DecodeCharacter();
}

KeyDecoder::Step KeyDecoder::DecodeEscape(bool escapeWaitOver) const {
  const std::string_view held = pending_;
  const Step lone{Step::kKey, Key{27, scan::kEsc}, 1};
  if (held.size() == 1) return escapeWaitOver ? lone : Step{};

  // The sequence itself starts after the Esc; an Esc before it is Alt.
  if (held[1] == kEscByte) {
    if (held.size() == 2) return escapeWaitOver ? lone : Step{};
    if (held[2] != '[' && held[2] != 'O') return lone;
    return DecodeSequence(2, kAltModifier | heldModifiers_);
  }
  const char introducer = held[1];
  if (introducer == '[' || introducer == 'O') return DecodeSequence(1, heldModifiers_);
  if (introducer == 'P') {
    const Step report = DecodeReport(escapeWaitOver);
    if (report.kind != Step::kKey) return report;
  }
  const auto byte = static_cast<std::uint8_t>(introducer);
  if (byte >= 0x80) return lone;  // the character after it is taken on its own
  const std::optional<Key> key = AltKey(byte);
  return key ? Step{Step::kKey, *key, 2} : Step{Step::kDrop, {}, 2};
}

KeyDecoder::Step KeyDecoder::DecodeSequence(std::size_t start, int modifiers) const {
  const std::string_view held = pending_;
  const char introducer = held[start];
  std::size_t at = start + 1;
  if (at >= held.size()) return Step{};
  // The Linux console's F1 to F5: "Esc [ [ A" to "Esc [ [ E".
  if (introducer == '[' && held[at] == '[') {
    if (at + 1 >= held.size()) return Step{};
    const char final = held[at + 1];
    if (final >= 'A' && final <= 'E') {
      const auto named = static_cast<Named>(static_cast<int>(Named::kF1) + final - 'A');
      return Step{Step::kKey, NamedKey(named, modifiers), at + 2};
    }
    // Broken off by a byte that ends no sequence: that byte starts anew.
    const auto byte = static_cast<std::uint8_t>(final);
    return Step{Step::kDrop, {}, byte >= 0x40 && byte <= 0x7E ? at + 2 : at + 1};
  }
  const std::size_t parametersStart = at;
  for (; at < held.size(); ++at) {
    const auto c = static_cast<std::uint8_t>(held[at]);
    // rxvt ends its shifted keys with '$', which would otherwise be an
    // intermediate byte.
    const bool final = (c >= 0x40 && c <= 0x7E) || (c == '$' && introducer == '[');
    if (final) {
      const std::string_view parameters = held.substr(parametersStart, at - parametersStart);
      const char finalChar = static_cast<char>(c);
      // The terminal's device attributes, "Esc [ ? 6 4 ; 1 c": its answer
      // to the question asked after the cursor style.
      if (introducer == '[' && finalChar == 'c' && parameters.starts_with('?') && start == 1) {
        return Step{Step::kAnswered, {}, at + 1};
      }
      const std::optional<Key> key = introducer == '['
                                         ? CsiKey(parameters, finalChar, modifiers)
                                         : Ss3Key(parameters, finalChar, modifiers);
      return key ? Step{Step::kKey, *key, at + 1} : Step{Step::kDrop, {}, at + 1};
    }
    if (c < 0x20 || c > 0x3F) return Step{Step::kDrop, {}, at};  // broken off; the byte starts anew
  }
  if (held.size() > kLongestSequence) return Step{Step::kDrop, {}, held.size()};
  return Step{};
}

// The terminal's answer to the question for its cursor style, "Esc P 1 $ r
// 2 SP q Esc \" (older terminals say 0 for a valid question, and "Esc P 0 $ r
// Esc \" is the answer of one that has no such setting). It is no key and is
// taken out of the keys. The same start is Alt-Shift-P with the keys after
// it; what is not the answer's form, or is not finished when the wait is
// over, is keys after all (kKey: decode "Esc P" as a key).
KeyDecoder::Step KeyDecoder::DecodeReport(bool escapeWaitOver) const {
  const std::string_view held = pending_;
  static constexpr std::string_view kBody = "0123456789;$r q";
  for (std::size_t at = 2; at < held.size() && at < kLongestSequence; ++at) {
    if (held[at] == kEscByte) {
      if (at + 1 >= held.size()) break;
      if (held[at + 1] != '\\') return Step{Step::kKey};
      return Step{Step::kReport, {}, at + 2};
    }
    if (kBody.find(held[at]) == std::string_view::npos) return Step{Step::kKey};
  }
  if (escapeWaitOver || held.size() >= kLongestSequence) return Step{Step::kKey};
  return Step{};
}

void KeyDecoder::TakeReport(std::string_view report) {
  // "Esc P", the validity digit, "$ r", the style and " q", "Esc \".
  const std::string_view body = report.substr(2, report.size() - 4);
  if (body.size() < 5 || (body[0] != '0' && body[0] != '1') || body.substr(1, 2) != "$r" ||
      !body.ends_with(" q")) {
    return;
  }
  const std::string_view number = body.substr(3, body.size() - 5);
  if (number.empty() || number.size() > 2) return;
  int style = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return;
    style = style * 10 + (c - '0');
  }
  cursorStyle_ = style;
}

KeyDecoder::Step KeyDecoder::DecodeCharacter() const {
  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  char32_t character = lead;
  std::size_t length = 1;
  if (utf8_) {
    length = Utf8Length(lead);
    if (length == 0) return Step{Step::kDrop, {}, 1};
    // A broken sequence is dropped up to the byte that breaks it, which is
    // then taken on its own: a truncated character is no character.
    const std::size_t held = std::min(pending_.size(), length);
    character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < held; ++i) {
      const auto next = static_cast<std::uint8_t>(pending_[i]);
      if (!GoodContinuation(lead, i, next)) return Step{Step::kDrop, {}, i};
      character = (character << 6) | (next & 0x3F);
    }
    if (held < length) return Step{};
  }
  const std::optional<std::uint8_t> code = CodeOfCharacter(character);
  if (!code) return Step{Step::kDrop, {}, length};
  return Step{Step::kKey, Key{*code, 0}, length};
}

}  // namespace korv::terminal
