// The JSON of a position: exact objects for the kinds of position, and every
// object of a sample read back by a small parser that takes JSON and nothing
// else, its facts held against the explanation's.
#include "explain/explain_json.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/differential.hpp"

namespace korv {
namespace {

// A JSON value as the parser reads it.
struct Value {
  // The kind says which member below holds the value; the others keep their defaults. An object's
  // entries are in fields, an array's in items, and null leaves boolean false.
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool boolean = false;
  long number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> fields;
  // Both lookups go through at(), so a key or an index that is absent throws std::out_of_range and
  // fails the test, instead of giving a made-up empty value.
  const Value& operator[](const std::string& key) const { return fields.at(key); }
  const Value& operator[](std::size_t index) const { return items.at(index); }
};

// Reads one JSON value of integers, strings, arrays, objects, true, false and
// null; fails the test at the first byte that is not JSON.
class Parser {
 public:
  explicit Parser(std::string text) : text_(std::move(text)) {}

  // The second condition refuses bytes left over after a complete value, such as "{}x". No blanks
  // are skipped at any point, so the JSON has to be compact: "{ }" does not read. The position is
  // not reset, so one Parser serves for one call.
  bool Whole(Value& value) { return Read(value) && at_ == text_.size(); }

 private:
  // The first byte alone picks the reader, which is entered with at_ still on that byte and on
  // success leaves at_ just past the value. After a false, at_ may stand anywhere and the failure
  // passes straight up to Whole.
  bool Read(Value& value) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Object(value);
    if (c == '[') return Array(value);
    if (c == '"') return (value.kind = Value::Kind::kString, String(value.text));
    if (c == '-' || (c >= '0' && c <= '9')) return Number(value);
    return Word("true", value, true) || Word("false", value, false) || Word("null", value, false);
  }
  // A mismatch leaves at_ where it was, so that Read can try the next word at the same place. What
  // follows the word is not looked at here: in "truex" the x is refused by the caller, which
  // expects a comma, a closing bracket or the end.
  bool Word(const std::string& word, Value& value, bool truth) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    value.kind = word == "null" ? Value::Kind::kNull : Value::Kind::kBool;
    value.boolean = truth;
    return true;
  }
  // Adds digits onto value.number, so it needs a fresh Value that starts at 0: "-12" gives 1, then
  // 12, then -12. A fraction or an exponent is not consumed; the caller then fails on the '.' or
  // the 'e'.
  bool Number(Value& value) {
    value.kind = Value::Kind::kNumber;
    const bool negative = text_[at_] == '-';
    if (negative) ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      value.number = value.number * 10 + (text_[at_++] - '0');
    }
    // Refuses a lone "-" and a leading zero as in "01", while "0" itself passes. The test for no
    // digits comes first, as text_[start] may then lie past the last byte.
    if (at_ == start || (text_[start] == '0' && at_ - start > 1)) return false;
    if (negative) value.number = -value.number;
    return true;
  }
  // Steps over the opening quote without checking it, so the caller must have seen it. The text
  // gets the decoded bytes, without quotes or escaping backslashes.
  bool String(std::string& text) {
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      const auto byte = static_cast<unsigned char>(text_[at_]);
      if (byte < 0x20) return false;
      if (text_[at_] == '\\') {
        if (++at_ >= text_.size()) return false;
        if (text_[at_] == 'u') {
          if (at_ + 4 >= text_.size()) return false;
          text += static_cast<char>(std::stoi(text_.substr(at_ + 1, 4), nullptr, 16));
          at_ += 5;
          continue;
        }
        if (text_[at_] != '"' && text_[at_] != '\\') return false;
      }
      text += text_[at_++];
    }
    // False when the text ran out before the closing quote; otherwise at_ moves past that quote.
    return at_++ < text_.size();
  }
  bool Array(Value& value) {
    value.kind = Value::Kind::kArray;
    ++at_;
    // The empty array is settled before the loop, so that a ']' after a comma, as in "[1,]",
    // reaches Read and fails there.
    if (at_ < text_.size() && text_[at_] == ']') return ++at_, true;
    for (;;) {
      value.items.emplace_back();
      if (!Read(value.items.back())) return false;
      if (at_ >= text_.size()) return false;
      if (text_[at_] == ']') return ++at_, true;
      if (text_[at_++] != ',') return false;
    }
  }
  bool Object(Value& value) {
    value.kind = Value::Kind::kObject;
    ++at_;
    if (at_ < text_.size() && text_[at_] == '}') return ++at_, true;
    for (;;) {
      std::string key;
      // The quote is checked here because String skips its first byte unseen.
      if (at_ >= text_.size() || text_[at_] != '"' || !String(key)) return false;
      if (value.fields.count(key) != 0) return false;  // a key given twice
      if (at_ >= text_.size() || text_[at_++] != ':') return false;
      if (!Read(value.fields[key])) return false;
      if (at_ >= text_.size()) return false;
      if (text_[at_] == '}') return ++at_, true;
      if (text_[at_++] != ',') return false;
    }
  }

  std::string text_;
  // Index of the next unread byte, shared by all the readers; it never moves back.
  std::size_t at_ = 0;
};

// EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failure the
// caller gets what was read so far, and looking up a field missing from it throws.
Value Parsed(const std::string& json) {
  Value value;
  EXPECT_TRUE(Parser(json).Whole(value)) << json;
  return value;
}

TEST(ExplainJsonTest, GivesTheFactsOfEachKindOfPosition) {
  struct Case {
    std::vector<int> piles;
    std::string json;
  };
  // In 3,4,5 the parity is 3^4^5 = 2. Only pile 1 shrinks when XORed with it (3^2 = 1, but 4^2 = 6
  // and 5^2 = 7), hence the one winning move, taking 2. The later cases reach the edges: 1,1,1 and
  // 7 have other winning moves when the last match loses, 0,0 has no match to take and so no best
  // try, and 51 is one past the limit for a pile and for the number of piles.
  const Case cases[] = {
      {{3, 4, 5},
       R"({"piles":[3,4,5],"matches":12,"digits":3,"binary":["011","100","101"],"parity":2,)"
       R"("parityBinary":"010","zeroParity":false,"winningMoves":[{"pile":1,"amount":2,"before":3,)"
       R"("after":1,"beforeBinary":"011","afterBinary":"001","parityAfter":0,"parityAfterBinary":"000"}],)"
       R"("bestTry":null,"pileBestTries":[],"lastMatchLoses":{"winningMoves":[{"pile":1,"amount":2,)"
       R"("before":3,"after":1,"beforeBinary":"011","afterBinary":"001","parityAfter":0,)"
       R"("parityAfterBinary":"000"}],"sameAsNormal":true}})"},
      {{1, 2, 3},
       R"({"piles":[1,2,3],"matches":6,"digits":2,"binary":["01","10","11"],"parity":0,)"
       R"("parityBinary":"00","zeroParity":true,"winningMoves":[],"bestTry":{"pile":1,"amount":1,)"
       R"("before":1,"after":0,"beforeBinary":"01","afterBinary":"00","parityAfter":1,)"
       R"("parityAfterBinary":"01","replies":1,"matchesLeft":5},"pileBestTries":[{"pile":1,)"
       R"("amount":1,"before":1,"after":0,"beforeBinary":"01","afterBinary":"00","parityAfter":1,)"
       R"("parityAfterBinary":"01","replies":1,"matchesLeft":5},{"pile":2,"amount":1,"before":2,)"
       R"("after":1,"beforeBinary":"10","afterBinary":"01","parityAfter":3,"parityAfterBinary":"11",)"
       R"("replies":1,"matchesLeft":5},{"pile":3,"amount":1,"before":3,"after":2,)"
       R"("beforeBinary":"11","afterBinary":"10","parityAfter":1,"parityAfterBinary":"01",)"
       R"("replies":1,"matchesLeft":5}],"lastMatchLoses":{"winningMoves":[],"sameAsNormal":true}})"},
      {{1, 1, 1},
       R"({"piles":[1,1,1],"matches":3,"digits":1,"binary":["1","1","1"],"parity":1,)"
       R"("parityBinary":"1","zeroParity":false,"winningMoves":[{"pile":1,"amount":1,"before":1,)"
       R"("after":0,"beforeBinary":"1","afterBinary":"0","parityAfter":0,"parityAfterBinary":"0"},)"
       R"({"pile":2,"amount":1,"before":1,"after":0,"beforeBinary":"1","afterBinary":"0",)"
       R"("parityAfter":0,"parityAfterBinary":"0"},{"pile":3,"amount":1,"before":1,"after":0,)"
       R"("beforeBinary":"1","afterBinary":"0","parityAfter":0,"parityAfterBinary":"0"}],)"
       R"("bestTry":null,"pileBestTries":[],"lastMatchLoses":{"winningMoves":[],"sameAsNormal":false}})"},
      {{7},
       R"({"piles":[7],"matches":7,"digits":3,"binary":["111"],"parity":7,"parityBinary":"111",)"
       R"("zeroParity":false,"winningMoves":[{"pile":1,"amount":7,"before":7,"after":0,)"
       R"("beforeBinary":"111","afterBinary":"000","parityAfter":0,"parityAfterBinary":"000"}],)"
       R"("bestTry":null,"pileBestTries":[],"lastMatchLoses":{"winningMoves":[{"pile":1,"amount":6,)"
       R"("before":7,"after":1,"beforeBinary":"111","afterBinary":"001","parityAfter":1,)"
       R"("parityAfterBinary":"001"}],"sameAsNormal":false}})"},
      {{0, 0},
       R"({"piles":[0,0],"matches":0,"digits":1,"binary":["0","0"],"parity":0,"parityBinary":"0",)"
       R"("zeroParity":true,"winningMoves":[],"bestTry":null,"pileBestTries":[],)"
       R"("lastMatchLoses":{"winningMoves":[],"sameAsNormal":true}})"},
      {{3, 51}, R"({"error":"A pile holds 0 to 50 matches"})"},
      {std::vector<int>(51, 1), R"({"error":"At most 50 piles"})"},
  };
  for (const Case& c : cases) {
    const std::string json = explain::ExplainJson(c.piles);
    // Compares the whole text, so the order of the fields and the absence of blanks are held too.
    EXPECT_EQ(json, c.json);
    Parsed(json);
  }
}

// As a line of korv --explain is read; a refusal names what was refused,
// with the bytes that are no printable ASCII escaped twice over.
TEST(ExplainJsonTest, ReadsAPositionWrittenAsText) {
  EXPECT_EQ(explain::ExplainJsonOfText("3,4,5"), explain::ExplainJson({3, 4, 5}));
  EXPECT_EQ(explain::ExplainJsonOfText(" 7 "), explain::ExplainJson({7}));
  EXPECT_EQ(explain::ExplainJsonOfText(""), explain::ExplainJson({}));
  EXPECT_EQ(explain::ExplainJsonOfText("3,51"),
            R"({"error":"'51' (pile 2): A pile holds 0 to 50 matches"})");
  // The input is a quote and the byte 0x1b. That byte is first spelled as the four characters
  // \x1B, then JSON doubles the backslash; the quote needs JSON's escape alone.
  EXPECT_EQ(explain::ExplainJsonOfText("\"\x1b"),
            R"({"error":"'\"\\x1B' (pile 1): A pile holds 0 to 50 matches"})");
  Parsed(explain::ExplainJsonOfText("\"\x1b"));
}

// Every object of the sample reads back, its moves leave the parity they
// claim and its binary forms are the numbers beside them.
TEST(ExplainJsonTest, RandomPositionsReadBackToConsistentFacts) {
  for (std::uint64_t index = 0; index < 300; ++index) {
    const std::vector<int> piles = testing::RandomPosition(index).sizes;
    const Value facts = Parsed(explain::ExplainJson(piles));
    // Stops the test on a wrong count, before the loop below indexes the items by pile.
    ASSERT_EQ(facts["piles"].items.size(), piles.size());
    long parity = 0;
    long matches = 0;
    const std::size_t digits = static_cast<std::size_t>(facts["digits"].number);
    for (std::size_t pile = 0; pile < piles.size(); ++pile) {
      EXPECT_EQ(facts["piles"][pile].number, piles[pile]);
      // The base 2 reading ignores leading zeros, "011" being 3, so the common width is checked
      // separately on the next line.
      EXPECT_EQ(std::stol(facts["binary"][pile].text, nullptr, 2), piles[pile]);
      EXPECT_EQ(facts["binary"][pile].text.size(), digits);
      parity ^= piles[pile];
      matches += piles[pile];
    }
    EXPECT_EQ(facts["parity"].number, parity);
    EXPECT_EQ(facts["matches"].number, matches);
    EXPECT_EQ(facts["zeroParity"].boolean, parity == 0);
    // Comparing the two truths checks both directions: 1,2,3 with parity 0 must have a best try,
    // while 3,4,5, which has a winning move, and 0,0, which has no matches, must have null.
    EXPECT_EQ(facts["bestTry"].kind == Value::Kind::kNull, parity != 0 || matches == 0);
    for (const Value& move : facts["winningMoves"].items) {
      // The JSON counts piles from 1, the vector from 0.
      const long before = piles.at(static_cast<std::size_t>(move["pile"].number - 1));
      EXPECT_EQ(move["before"].number, before);
      EXPECT_EQ(move["after"].number, before - move["amount"].number);
      // A winning move leaves parity zero: 3,4,5 becomes 1,4,5, and 1^4^5 = 0.
      EXPECT_EQ(move["parityAfter"].number, 0);
      EXPECT_EQ(std::stol(move["afterBinary"].text, nullptr, 2), move["after"].number);
    }
  }
}

}  // namespace
}  // namespace korv
