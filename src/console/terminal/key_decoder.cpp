#include "console/terminal/key_decoder.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "console/character_set.hpp"
#include "console/key_scans.hpp"
#include "console/keys.hpp"

namespace korv::terminal {
namespace {

constexpr char kEscByte = 0x1B;
// A sequence that has found no final byte after this many bytes is noise,
// and an answer of the terminal is no longer than this; the bytes past it
// are keys.
constexpr std::size_t kLongestSequence = 64;

// The modifier bits of an xterm parameter (2 Shift, 3 Alt, 5 Ctrl, ...).
int ModifierBits(int parameter) { return parameter >= 2 && parameter <= 16 ? parameter - 1 : 0; }

std::optional<NamedKey> NamedOfLetter(char final) {
  switch (final) {
    case 'A': return NamedKey::kUp;
    case 'B': return NamedKey::kDown;
    case 'C': return NamedKey::kRight;
    case 'D': return NamedKey::kLeft;
    case 'H': return NamedKey::kHome;
    case 'F': return NamedKey::kEnd;
    case 'P': return NamedKey::kF1;
    case 'Q': return NamedKey::kF2;
    case 'R': return NamedKey::kF3;
    case 'S': return NamedKey::kF4;
    default: return std::nullopt;
  }
}

// rxvt's arrows with Shift (after "Esc [") and with Ctrl (after "Esc O").
std::optional<NamedKey> ArrowOfSmallLetter(char final) {
  switch (final) {
    case 'a': return NamedKey::kUp;
    case 'b': return NamedKey::kDown;
    case 'c': return NamedKey::kRight;
    case 'd': return NamedKey::kLeft;
    default: return std::nullopt;
  }
}

// The keys of "Esc [ n ~"; rxvt and the Linux console give Shift-F3 to
// Shift-F10 numbers of their own.
std::optional<Key> TildeKey(int number, int modifiers) {
  switch (number) {
    case 1: case 7: return NamedKeyOf(NamedKey::kHome, modifiers);
    case 2: return NamedKeyOf(NamedKey::kInsert, modifiers);
    case 3: return NamedKeyOf(NamedKey::kDelete, modifiers);
    case 4: case 8: return NamedKeyOf(NamedKey::kEnd, modifiers);
    case 5: return NamedKeyOf(NamedKey::kPageUp, modifiers);
    case 6: return NamedKeyOf(NamedKey::kPageDown, modifiers);
    case 11: case 12: case 13: case 14: case 15:
      return NamedKeyOf(static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + number - 11), modifiers);
    case 17: case 18: case 19: case 20: case 21:
      return NamedKeyOf(static_cast<NamedKey>(static_cast<int>(NamedKey::kF6) + number - 17), modifiers);
    case 23: return NamedKeyOf(NamedKey::kF11, modifiers);
    case 24: return NamedKeyOf(NamedKey::kF12, modifiers);
    case 25: return NamedKeyOf(NamedKey::kF3, modifiers | kShiftModifier);
    case 26: return NamedKeyOf(NamedKey::kF4, modifiers | kShiftModifier);
    case 28: return NamedKeyOf(NamedKey::kF5, modifiers | kShiftModifier);
    case 29: return NamedKeyOf(NamedKey::kF6, modifiers | kShiftModifier);
    case 31: case 32: case 33: case 34:
      return NamedKeyOf(static_cast<NamedKey>(static_cast<int>(NamedKey::kF7) + number - 31),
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
    case 'h': if (only == 4) return NamedKeyOf(NamedKey::kInsert, modifiers); break;
    case 'l': if (only == 4) return NamedKeyOf(NamedKey::kInsert, modifiers | kShiftModifier); break;
    case 'L': if (only == 0) return NamedKeyOf(NamedKey::kInsert, modifiers | kCtrlModifier); break;
    case 'P': if (numbers.empty()) return NamedKeyOf(NamedKey::kDelete, modifiers); break;
    case 'M': if (only == 0) return NamedKeyOf(NamedKey::kDelete, modifiers | kCtrlModifier); break;
    case 'K':
      if (only == 0) return NamedKeyOf(NamedKey::kEnd, modifiers | kShiftModifier);
      if (only == 2) return NamedKeyOf(NamedKey::kDelete, modifiers | kShiftModifier);
      break;
    case 'J':
      if (only == 0) return NamedKeyOf(NamedKey::kEnd, modifiers | kCtrlModifier);
      if (only == 2) return NamedKeyOf(NamedKey::kHome, modifiers | kShiftModifier);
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
    return NamedKeyOf(*named, LetterModifiers(*numbers) | modifiers);
  }
  if (const auto arrow = ArrowOfSmallLetter(final)) return NamedKeyOf(*arrow, kShiftModifier | modifiers);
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
    return NamedKeyOf(*named, LetterModifiers(*numbers) | modifiers);
  }
  if (const auto arrow = ArrowOfSmallLetter(final)) return NamedKeyOf(*arrow, kCtrlModifier | modifiers);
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
  if (byte < 27) return Key{byte, ScanOfCharacter(static_cast<char>('a' + byte - 1))};
  return Key{byte, ScanOfCharacter(static_cast<char>(byte))};
}

// Alt with a key, sent as Esc followed by the key's byte.
std::optional<Key> AltKey(std::uint8_t byte) {
  if (byte == ' ') return Key{' ', scan::kSpace};
  if (byte == 8 || byte == 127) return Key{0, scan::kBackspace};
  if (byte == 13) return Key{0, scan::kEnter};
  if (byte == 9) return Key{0, scan::kAltTab};
  if (byte <= 32 || byte >= 127) return std::nullopt;
  if (const auto key = AltKeyOf(static_cast<char>(byte))) return key;
  return Key{0, ScanOfCharacter(static_cast<char>(byte))};
}

}  // namespace

std::optional<Key> KeyDecoder::Next(bool escapeWaitOver) {
  while (!pending_.empty()) {
    const Step step = Decode(escapeWaitOver);
    if (step.kind == Step::kNeedMore) return std::nullopt;
    if (step.kind == Step::kReport) TakeReport(std::string_view(pending_).substr(0, step.length));
    if (step.kind == Step::kAnswered) {
      deviceAnswered_ = true;
      awaitingAnswers_ = false;
    }
    pending_.erase(0, step.length);
    if (step.kind == Step::kKey) return step.key;
  }
  return std::nullopt;
}

bool KeyDecoder::HoldsBareEscape() const {
  if (pending_ == "\x1b" || pending_ == "\x1b\x1b") return true;
  // The unfinished start of a terminal's answer, or Alt-Shift-P: only the
  // wait tells them apart.
  if (pending_.starts_with("\x1bP")) return DecodeReport(false).kind == Step::kNeedMore;
  return pending_.starts_with("\x1b[?") && DecodeDeviceAnswer(false).kind == Step::kNeedMore;
}

bool KeyDecoder::HoldsAnswerStart() const {
  return awaitingAnswers_ && pending_ != "\x1b\x1b" && HoldsBareEscape();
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
    return DecodeSequence(2, kAltModifier | heldModifiers_, escapeWaitOver);
  }
  const char introducer = held[1];
  if (introducer == '[' || introducer == 'O') return DecodeSequence(1, heldModifiers_, escapeWaitOver);
  if (introducer == 'P') {
    const Step report = DecodeReport(escapeWaitOver);
    if (report.kind != Step::kKey) return report;
  }
  const auto byte = static_cast<std::uint8_t>(introducer);
  if (byte >= 0x80) return lone;  // the character after it is taken on its own
  const std::optional<Key> key = AltKey(byte);
  return key ? Step{Step::kKey, *key, 2} : Step{Step::kDrop, {}, 2};
}

KeyDecoder::Step KeyDecoder::DecodeSequence(std::size_t start, int modifiers,
                                           bool escapeWaitOver) const {
  const std::string_view held = pending_;
  const char introducer = held[start];
  std::size_t at = start + 1;
  if (at >= held.size()) return Step{};
  // The Linux console's F1 to F5: "Esc [ [ A" to "Esc [ [ E".
  if (introducer == '[' && held[at] == '[') {
    if (at + 1 >= held.size()) return Step{};
    const char final = held[at + 1];
    if (final >= 'A' && final <= 'E') {
      const auto named = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + final - 'A');
      return Step{Step::kKey, NamedKeyOf(named, modifiers), at + 2};
    }
    // Broken off by a byte that ends no sequence: that byte starts anew.
    const auto byte = static_cast<std::uint8_t>(final);
    return Step{Step::kDrop, {}, byte >= 0x40 && byte <= 0x7E ? at + 2 : at + 1};
  }
  if (introducer == '[' && held[at] == '?' && start == 1) return DecodeDeviceAnswer(escapeWaitOver);
  const std::size_t parametersStart = at;
  for (; at < held.size(); ++at) {
    if (at >= kLongestSequence) return Step{Step::kDrop, {}, at};
    const auto c = static_cast<std::uint8_t>(held[at]);
    // rxvt ends its shifted keys with '$', which would otherwise be an
    // intermediate byte.
    const bool final = (c >= 0x40 && c <= 0x7E) || (c == '$' && introducer == '[');
    if (final) {
      const std::string_view parameters = held.substr(parametersStart, at - parametersStart);
      const char finalChar = static_cast<char>(c);
      const std::optional<Key> key = introducer == '['
                                         ? CsiKey(parameters, finalChar, modifiers)
                                         : Ss3Key(parameters, finalChar, modifiers);
      return key ? Step{Step::kKey, *key, at + 1} : Step{Step::kDrop, {}, at + 1};
    }
    if (c < 0x20 || c > 0x3F) return Step{Step::kDrop, {}, at};  // broken off; the byte starts anew
  }
  return Step{};
}

// The terminal's answer to the question for its cursor style, "Esc P 1 $ r
// 2 SP q Esc \" (older terminals say 0 for a valid question, and "Esc P 0 $ r
// Esc \" is the answer of one that has no such setting). It is no key and is
// taken out of the keys. The same start is Alt-Shift-P with the keys after
// it: what is not the answer's form, or is not finished when the wait is
// over, is keys after all (kKey: decode "Esc P" as a key). While answers are
// awaited, an answer whose body has begun is the terminal's: what fails then
// is dropped up to where it failed, and what follows is keys.
KeyDecoder::Step KeyDecoder::DecodeReport(bool escapeWaitOver) const {
  const std::string_view held = pending_;
  static constexpr std::string_view kBody = "0123456789;$r q";
  const auto failed = [this](std::size_t at) {
    return awaitingAnswers_ && at > 2 ? Step{Step::kDrop, {}, at} : Step{Step::kKey};
  };
  for (std::size_t at = 2; at < held.size(); ++at) {
    if (at >= kLongestSequence) return failed(at);
    if (held[at] == kEscByte) {
      if (at + 1 >= held.size()) break;
      if (held[at + 1] != '\\') return failed(at);
      return Step{Step::kReport, {}, at + 2};
    }
    if (kBody.find(held[at]) == std::string_view::npos) return failed(at);
  }
  if (escapeWaitOver) return failed(held.size());
  return Step{};
}

// The terminal's device attributes, "Esc [ ? 6 4 ; 1 c": its answer to the
// question asked after the cursor style (a final byte other than "c" ends
// some other report, dropped whole like it). No key sends "Esc [ ?": what
// breaks off, grows past the bound or is not finished when the wait is over
// is dropped there, and the bytes after it are keys.
KeyDecoder::Step KeyDecoder::DecodeDeviceAnswer(bool escapeWaitOver) const {
  const std::string_view held = pending_;
  for (std::size_t at = 3; at < held.size(); ++at) {
    if (at >= kLongestSequence) return Step{Step::kDrop, {}, at};
    const auto c = static_cast<std::uint8_t>(held[at]);
    if (c >= 0x40 && c <= 0x7E) return Step{c == 'c' ? Step::kAnswered : Step::kDrop, {}, at + 1};
    if (c < 0x20 || c > 0x3F) return Step{Step::kDrop, {}, at};
  }
  if (escapeWaitOver) return Step{Step::kDrop, {}, held.size()};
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
  char32_t character = static_cast<std::uint8_t>(pending_[0]);
  std::size_t length = 1;
  if (utf8_) {
    const Utf8Step utf8 = DecodeUtf8(pending_);
    if (utf8.kind == Utf8Step::kIncomplete) return Step{};
    // A broken sequence is dropped up to the byte that breaks it, which is
    // then taken on its own: a truncated character is no character.
    if (utf8.kind == Utf8Step::kBroken) return Step{Step::kDrop, {}, utf8.length};
    character = utf8.character;
    length = utf8.length;
  }
  const std::optional<std::uint8_t> code = CodeOfCharacter(character);
  if (!code) return Step{Step::kDrop, {}, length};
  return Step{Step::kKey, Key{*code, 0}, length};
}

}  // namespace korv::terminal
