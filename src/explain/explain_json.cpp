// Keys are in the order of the text; every size is given as a number and as
// its binary digits, all of the same width within one position. The text is
// built by appending only.
#include "explain/explain_json.hpp"

#include <string>
#include <string_view>

namespace korv::explain {
namespace {

// A JSON string of plain ASCII text; other bytes are escaped.
void AppendQuoted(std::string& json, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  json += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      json += "\\u00";
      json += kHex[byte >> 4];
      json += kHex[byte & 15];
    } else {
      json += c;
    }
  }
  json += '"';
}

// One JSON object or array, written as its members are added.
class Writer {
 public:
  // The writer keeps only a reference to the text and whether a member came before. The caller
  // writes the brackets. A nested object or array gets a writer of its own on the same text and
  // must be closed before the outer one goes on.
  explicit Writer(std::string& json) : json_(json) {}

  void Key(std::string_view key) {
    Next();
    AppendQuoted(json_, key);
    json_ += ':';
  }
  // The separator before a member of an array, or before a key.
  void Next() {
    // The separator goes before each member but the first, so none has to be taken back at the
    // closing bracket.
    if (!first_) json_ += ',';
    first_ = false;
  }
  void Number(std::string_view key, int value) {
    Key(key);
    json_ += std::to_string(value);
  }
  void Truth(std::string_view key, bool value) {
    Key(key);
    json_ += value ? "true" : "false";
  }
  void Text(std::string_view key, std::string_view value) {
    Key(key);
    AppendQuoted(json_, value);
  }

 private:
  std::string& json_;
  bool first_ = true;
};

void AppendMoveFields(Writer& object, const Explanation& facts, const Move& move) {
  // Xor with the old size takes the pile out of the parity, xor with the new size puts it back, so
  // the other piles are not needed. Piles 3, 4 and 5 have parity 2; taking 2 from the first gives
  // 2 ^ 3 ^ 1 = 0.
  const int parityAfter = facts.parity ^ move.before ^ move.after;
  object.Number("pile", move.pile);
  object.Number("amount", move.amount);
  object.Number("before", move.before);
  object.Number("after", move.after);
  object.Text("beforeBinary", Binary(move.before, facts.digits));
  object.Text("afterBinary", Binary(move.after, facts.digits));
  object.Number("parityAfter", parityAfter);
  object.Text("parityAfterBinary", Binary(parityAfter, facts.digits));
}

void AppendMoves(std::string& json, const Explanation& facts, const std::vector<Move>& moves) {
  json += '[';
  Writer list(json);
  for (const Move& move : moves) {
    list.Next();
    json += '{';
    Writer object(json);
    AppendMoveFields(object, facts, move);
    json += '}';
  }
  json += ']';
}

// The score's two numbers join the move's fields in one flat object; their quotient is not
// written.
void AppendScored(std::string& json, const Explanation& facts, const ScoredMove& scored) {
  json += '{';
  Writer object(json);
  AppendMoveFields(object, facts, scored.move);
  object.Number("replies", scored.score.replies);
  object.Number("matchesLeft", scored.score.matchesLeft);
  json += '}';
}

}  // namespace

std::string JsonOf(const Explanation& facts) {
  std::string json = "{";
  Writer object(json);
  object.Key("piles");
  json += '[';
  Writer piles(json);
  // The comma operator runs Next before the size is appended, so the separator lands in front of
  // it.
  for (const int size : facts.piles) piles.Next(), json += std::to_string(size);
  json += ']';
  object.Number("matches", facts.matches);
  object.Number("digits", facts.digits);
  object.Key("binary");
  json += '[';
  Writer binary(json);
  for (const int size : facts.piles) binary.Next(), AppendQuoted(json, Binary(size, facts.digits));
  json += ']';
  object.Number("parity", facts.parity);
  object.Text("parityBinary", Binary(facts.parity, facts.digits));
  object.Truth("zeroParity", facts.parity == 0);
  object.Key("winningMoves");
  AppendMoves(json, facts, facts.winningMoves);
  object.Key("bestTry");
  // The key is written in either case, with null when there is no move to try.
  if (facts.hasBestTry) {
    AppendScored(json, facts, facts.bestTry);
  } else {
    json += "null";
  }
  object.Key("pileBestTries");
  json += '[';
  Writer tries(json);
  for (const ScoredMove& scored : facts.pileBestTries) tries.Next(), AppendScored(json, facts, scored);
  json += ']';
  object.Key("lastMatchLoses");
  json += '{';
  Writer other(json);
  other.Key("winningMoves");
  AppendMoves(json, facts, facts.lastMatchLosesMoves);
  other.Truth("sameAsNormal", facts.lastMatchLosesSame);
  json += "}}";
  return json;
}

namespace {

std::string ErrorJson(std::string_view refusal) {
  std::string json = "{";
  Writer object(json);
  object.Text("error", refusal);
  json += '}';
  return json;
}

}  // namespace

std::string ExplainJsonOfText(std::string_view text) {
  std::vector<int> piles;
  const std::string refusal = ReadPosition(text, piles);
  // An empty refusal means the text was read into piles; only then are they explained.
  return refusal.empty() ? JsonOf(ExplainPosition(piles)) : ErrorJson(refusal);
}

std::string ExplainJson(const std::vector<int>& piles) {
  // The count is checked before the sizes, and the first refusal found is the one reported: once
  // it is set, later sizes are not checked.
  const char* refusal = CheckPileCount(static_cast<Single>(piles.size()));
  for (const int size : piles) {
    if (refusal == nullptr) refusal = CheckPileSize(static_cast<Single>(size));
  }
  return refusal == nullptr ? JsonOf(ExplainPosition(piles)) : ErrorJson(refusal);
}

}  // namespace korv::explain
