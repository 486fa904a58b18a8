#include "explain/explanation.hpp"

#include <algorithm>
#include <bit>
#include <string>

namespace korv::explain {

std::string Binary(int value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int digit = 0; digit < digits; ++digit) {
    if ((value >> digit) & 1) text[static_cast<std::size_t>(digits - 1 - digit)] = '1';
  }
  return text;
}

Explanation ExplainPosition(const std::vector<int>& piles) {
  // The position as the turn has it once the sizes are typed.
  GameState game;
  ResetState(game);
  const int count = static_cast<int>(piles.size());
  game.pileCount = static_cast<Single>(count);
  for (int pile = 1; pile <= count; ++pile) {
    game.pileSize[pile] = piles[static_cast<std::size_t>(pile - 1)];
    game.totalMatches += game.pileSize[pile];
  }
  AnalysePosition(game);

  Explanation facts;
  facts.piles = piles;
  facts.matches = game.totalMatches;
  facts.parity = game.parity;
  const int largest = piles.empty() ? 0 : *std::max_element(piles.begin(), piles.end());
  facts.digits = std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(largest))));
  for (int pile = 1; pile <= count; ++pile) {
    const int size = game.pileSize[pile];
    if (game.movePile[pile] != 0) {
      const int amount = game.removeAmount[pile];
      facts.winningMoves.push_back({pile, amount, size, size - amount});
    }
    if (const int amount = LastMatchLosesAmount(game, pile); amount != 0) {
      facts.lastMatchLosesMoves.push_back({pile, amount, size, size - amount});
    }
  }

  facts.lastMatchLosesSame = std::equal(
      facts.winningMoves.begin(), facts.winningMoves.end(), facts.lastMatchLosesMoves.begin(),
      facts.lastMatchLosesMoves.end(),
      [](const Move& one, const Move& other) { return one.pile == other.pile && one.amount == other.amount; });

  // The turn falls back on the move choice when every pile is idle.
  if (game.idleCount != count) return facts;
  ScoreTrialMoves(game);
  if (game.bestPile == 0) return facts;  // no match to take
  for (int pile = 1; pile <= count; ++pile) {
    const int size = game.pileSize[pile];
    ScoredMove best;
    for (int amount = 1; amount <= size; ++amount) {
      const TrialScore score = ScoreTrialMove(game, pile, amount);
      if (amount == 1 || score.ratio < best.score.ratio) best = {{pile, amount, size, size - amount}, score};
    }
    if (size > 0) facts.pileBestTries.push_back(best);
  }
  const int size = game.pileSize[game.bestPile];
  facts.hasBestTry = true;
  facts.bestTry = {{game.bestPile, game.bestAmount, size, size - game.bestAmount},
                   ScoreTrialMove(game, game.bestPile, game.bestAmount)};
  return facts;
}

namespace {

bool Separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// The text of a refused word as it may be shown: bytes that are no printable
// ASCII are written as \xHH, so that nothing typed reaches a terminal as a
// control sequence.
std::string Shown(std::string_view word) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

}  // namespace

std::string ReadPosition(std::string_view text, std::vector<int>& piles) {
  piles.clear();
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && Separator(text[at])) ++at;
    if (at == text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !Separator(text[end])) ++end;
    const std::string_view word = text.substr(at, end - at);
    at = end;
    // A size is written in decimal digits; anything else is no whole number
    // of matches. A long row of digits stops counting once it is too large.
    int value = 0;
    bool digits = true;
    for (const char c : word) {
      if (c < '0' || c > '9') digits = false;
      else if (value <= 1000) value = value * 10 + (c - '0');
    }
    const char* refusal = CheckPileSize(digits ? static_cast<Single>(value) : Single{-1});
    if (refusal != nullptr) {
      std::string named = "'";
      named += Shown(word);
      named += "' (pile ";
      named += std::to_string(piles.size() + 1);
      named += "): ";
      return named += refusal;
    }
    piles.push_back(value);
  }
  if (const char* refusal = CheckPileCount(static_cast<Single>(piles.size())); refusal != nullptr) {
    std::string named = std::to_string(piles.size());
    named += " piles: ";
    return named += refusal;
  }
  return {};
}

}  // namespace korv::explain
