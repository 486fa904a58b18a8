// Lines end in "\n" alone; the output path adds what its system needs. Prose
// is wrapped at the width between words; the tables are made to fit 40
// columns, and the binary table of many piles is set in blocks side by side
// as far as the width allows.
#include "explain/explain_text.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korv::explain {
namespace {

// The left margin of moves and of the binary table; details under a move take it twice. The score
// table spells out its two blanks in its strings, so it does not follow a change made here.
constexpr int kIndent = 2;

// The paragraph's words in lines of at most `width` columns, each line
// starting with `indent` blanks.
void AppendWrapped(std::string& text, std::string_view paragraph, int width, int indent = 0) {
  std::string line;
  std::size_t at = 0;
  while (at < paragraph.size()) {
    std::size_t end = paragraph.find(' ', at);
    if (end == std::string_view::npos) end = paragraph.size();
    const std::string_view word = paragraph.substr(at, end - at);
    // Steps over the blank. After the last word this lies one past the end, which ends the loop;
    // blanks in a row give empty words, which are skipped.
    at = end + 1;
    if (word.empty()) continue;
    // The line's size already includes its indent. A word longer than the width is not cut: it
    // gets a line of its own and sticks out.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      text += line;
      text += '\n';
      line.clear();
    }
    if (line.empty()) {
      line.assign(static_cast<std::size_t>(indent), ' ');
    } else {
      line += ' ';
    }
    line += word;
  }
  if (!line.empty()) {
    text += line;
    text += '\n';
  }
}

// Fills on the left, so numbers align at the right; a text that is already too long is returned
// whole, not cut.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Count(int count, std::string_view one, std::string_view many) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

// "From pile 1 remove 2 matches", the dialogue's words for a move.
std::string MoveName(const Move& move) {
  std::string name = "From pile ";
  name += std::to_string(move.pile);
  name += " remove ";
  name += std::to_string(move.amount);
  return name += " matches";
}

// "3 = 011 -> 1 = 001", the pile before and after the move.
std::string PileChange(const Explanation& facts, const Move& move) {
  std::string change = std::to_string(move.before);
  change += " = ";
  change += Binary(move.before, facts.digits);
  change += " -> ";
  change += std::to_string(move.after);
  change += " = ";
  return change += Binary(move.after, facts.digits);
}

// A move on one line where it fits, else its name and its details on lines
// of their own.
void AppendMove(std::string& text, const Explanation& facts, const Move& move, int width,
                const std::string& detail) {
  // Taking 2 from pile 1 of size 3, with three binary digits and the detail "xor 000", needs 59
  // columns: one line at width 80, but three lines at width 40.
  const std::string name = std::string(kIndent, ' ') + MoveName(move) + ":";
  std::string line = name + " " + PileChange(facts, move);
  if (!detail.empty()) line += ", " + detail;
  if (static_cast<int>(line.size()) <= width) {
    text += line + "\n";
    return;
  }
  const std::string inner(2 * kIndent, ' ');
  text += name + "\n" + inner + PileChange(facts, move) + "\n";
  if (!detail.empty()) text += inner + detail + "\n";
}

void AppendHeading(std::string& text, const Explanation& facts, int width) {
  const int count = static_cast<int>(facts.piles.size());
  std::string heading = count == 1 ? "Pile" : "Piles";
  for (const int size : facts.piles) heading += " " + std::to_string(size);
  heading += ": " + Count(count, "pile", "piles") + ", " + Count(facts.matches, "match", "matches");
  AppendWrapped(text, heading + ".", width);
}

// Each pile's row: "pile 1:  3 = 011", the numbers right-aligned to the
// largest of their kind, set in as many blocks side by side as fit the width
// (a block for each ten piles at most); the exclusive-or goes below the
// first block's binary column.
void AppendBinaryTable(std::string& text, const Explanation& facts, int width) {
  const int count = static_cast<int>(facts.piles.size());
  const std::size_t pileWidth = std::to_string(count).size();
  // There must be at least one pile, or there is no largest to read; TextOf returns before this
  // table when the list is empty.
  const int largest = *std::max_element(facts.piles.begin(), facts.piles.end());
  const std::size_t sizeWidth = std::to_string(largest).size();
  // Piles are numbered from 1, so the index is one less. Both numbers are padded to a fixed width,
  // which makes every lead equally long; lead(1) can therefore be measured for all of them.
  const auto lead = [&](int pile) {
    return "pile " + Padded(std::to_string(pile), pileWidth) + ": " +
           Padded(std::to_string(facts.piles[static_cast<std::size_t>(pile - 1)]), sizeWidth) +
           " = ";
  };
  const int leadWidth = static_cast<int>(lead(1).size());
  const int cellWidth = leadWidth + facts.digits;
  constexpr int kGap = 4;
  // One block is used even if it is too wide. With 12 piles, the largest 9 in four digits, a cell
  // takes 13 + 4 = 17 columns. At width 80 three blocks fit (61 columns), but the limit of one
  // block for each ten piles begun makes it 2, with 6 rows.
  int blocks = 1;
  while (kIndent + (blocks + 1) * cellWidth + blocks * kGap <= width) ++blocks;
  blocks = std::min(blocks, (count + 9) / 10);
  const int rows = (count + blocks - 1) / blocks;

  AppendWrapped(text, "Each pile in binary, and the exclusive-or (xor) of each column:", width);
  for (int row = 0; row < rows; ++row) {
    std::string line(kIndent, ' ');
    for (int block = 0; block < blocks; ++block) {
      // Numbers run down each block, not across: with 6 rows the first line holds piles 1 and 7.
      // Blocks further right have higher numbers, so the first number past the count ends the
      // line.
      const int pile = block * rows + row + 1;
      if (pile > count) break;
      if (block > 0) line += std::string(kGap, ' ');
      line += lead(pile) + Binary(facts.piles[static_cast<std::size_t>(pile - 1)], facts.digits);
    }
    text += line + "\n";
  }
  text += std::string(static_cast<std::size_t>(kIndent + leadWidth), ' ') +
          std::string(static_cast<std::size_t>(facts.digits), '-') + "\n";
  // Padding "xor " to the length of a lead puts the result's digits exactly below the first
  // block's binary column.
  text += std::string(kIndent, ' ') + Padded("xor ", static_cast<std::size_t>(leadWidth)) +
          Binary(facts.parity, facts.digits) + " = " + std::to_string(facts.parity) + "\n";
}

void AppendParity(std::string& text, const Explanation& facts, int width) {
  // This case has to be tested first, since with no match left the parity is 0 as well.
  if (facts.matches == 0) {
    AppendWrapped(text,
                  "No match is left: the xor is 0, so the position has zero parity. The player "
                  "to move has no move; the one who took the last match has won.",
                  width);
  } else if (facts.parity == 0) {
    AppendWrapped(text,
                  "The xor is 0: the position has zero parity. The player to move loses "
                  "against a player who knows the rule: every move leaves the xor other than 0, "
                  "and the opponent's reply makes it 0 again, until the opponent takes the "
                  "last match.",
                  width);
  } else {
    AppendWrapped(text,
                  "The xor is " + std::to_string(facts.parity) +
                      ", not 0: the position does not have zero parity. The player to move "
                      "wins: by leaving zero parity now and again after every reply, they "
                      "take the last match.",
                  width);
  }
}

void AppendWinningMoves(std::string& text, const Explanation& facts, int width) {
  AppendWrapped(text,
                facts.winningMoves.size() == 1
                    ? "The winning move, as korv names it; it leaves the xor at 0:"
                    : "The winning moves, as korv names them; each leaves the xor at 0:",
                width);
  for (const Move& move : facts.winningMoves) {
    // The detail is a fixed zero, not worked out again for each move: leaving the xor at 0 is what
    // makes a move a winning one here.
    AppendMove(text, facts, move, width, "xor " + Binary(0, facts.digits));
  }
}

std::string Score(const TrialScore& score) {
  char decimal[16];
  // Two replies with 9 matches left show as 0.2222. The divisor is not 0 here: tries are listed
  // only at zero parity, where no single move can take all the matches.
  std::snprintf(decimal, sizeof decimal, "%.4f",
                static_cast<double>(score.replies) / score.matchesLeft);
  return decimal;
}

// The best try with the scores that decided it: every pile's smallest score,
// which is the first of its equals within the pile.
void AppendBestTry(std::string& text, const Explanation& facts, int width) {
  if (!facts.hasBestTry) {
    AppendWrapped(text, "There is no move to try, and korv says so: From pile 0 remove 0 matches.", width);
    return;
  }
  AppendWrapped(text, "No move wins against a player who knows the rule. korv's best try:", width);
  text += std::string(kIndent, ' ') + MoveName(facts.bestTry.move) + ".\n";
  AppendWrapped(text,
                "For every move korv counts the piles in which the opponent would then have a "
                "winning reply, and divides by the matches left. It plays the smallest score, "
                "the first among equals: lowest pile, then fewest matches. The smallest score "
                "of each pile (* korv's choice, the first pile of its row):",
                width);
  // Neighbouring piles with the same move and score share a row; korv's
  // choice is the first pile of its row.
  text += "  piles  remove  replies  left   score\n";
  // Counts piles, not rows, whose smallest score equals the best one. The stored ratios are
  // compared, not the four decimals shown.
  int sharing = 0;
  const std::vector<ScoredMove>& tries = facts.pileBestTries;
  for (std::size_t first = 0; first < tries.size();) {
    const ScoredMove& row = tries[first];
    std::size_t last = first;
    // A row grows only while pile numbers follow on without a gap and amount, replies and matches
    // left all agree. Four piles of 2 make the single row "1-4".
    while (last + 1 < tries.size() && tries[last + 1].move.pile == tries[last].move.pile + 1 &&
           tries[last + 1].move.amount == row.move.amount &&
           tries[last + 1].score.replies == row.score.replies &&
           tries[last + 1].score.matchesLeft == row.score.matchesLeft) {
      ++last;
    }
    for (std::size_t tried = first; tried <= last; ++tried) {
      sharing += tries[tried].score.ratio == facts.bestTry.score.ratio;
    }
    std::string piles = std::to_string(row.move.pile);
    if (last > first) piles += "-" + std::to_string(tries[last].move.pile);
    // Comparing the row's first pile is enough: all piles of a row score the same, and among
    // equals the lowest pile is chosen.
    const bool chosen = row.move.pile == facts.bestTry.move.pile;
    // The field widths 5, 6, 7, 4 and 6 match the heading's columns. With the margin, the gaps and
    // the " *" a row takes 40 columns, the whole of the narrow width, so no field can grow without
    // breaking it.
    text += "  " + Padded(piles, 5) + "  " + Padded(std::to_string(row.move.amount), 6) + "  " +
            Padded(std::to_string(row.score.replies), 7) + "  " +
            Padded(std::to_string(row.score.matchesLeft), 4) + "  " + Padded(Score(row.score), 6) +
            (chosen ? " *" : "") + "\n";
    first = last + 1;
  }
  if (sharing > 1) {
    AppendWrapped(text,
                  std::to_string(sharing) +
                      " piles share the smallest score; korv takes the lowest of them.",
                  width);
  }
}

void AppendLastMatchLoses(std::string& text, const Explanation& facts, int width) {
  const std::vector<Move>& moves = facts.lastMatchLosesMoves;
  std::string heading = "When the player who takes the last match loses, ";
  if (facts.matches == 0) {
    AppendWrapped(text, heading + "the player to move has won: the opponent took the last match.", width);
    return;
  }
  // When both games have the same winning moves they are not listed again, and the closing rule
  // about single matches is left out too.
  if (facts.lastMatchLosesSame) {
    heading += moves.empty()            ? "no move wins either"
               : moves.size() == 1      ? "the same move wins"
                                        : "the same moves win";
    AppendWrapped(text,
                  heading +
                      ": while a pile of more than one match is left, that game is played as "
                      "this one.",
                  width);
    return;
  }
  // A lone match is such a position: taking it wins the normal game but loses this one.
  if (moves.empty()) {
    AppendWrapped(text, heading + "no move wins against a player who knows the rule.", width);
  } else {
    AppendWrapped(text, heading + (moves.size() == 1 ? "this move wins:" : "these moves win:"),
                  width);
    for (const Move& move : moves) {
      // Counts the piles of one match as they stand after the move, so the moved pile enters with
      // its new size. From 1, 1 and 2, reducing the last pile to 1 leaves 3 single matches, an odd
      // number.
      int singles = 0;
      for (std::size_t pile = 0; pile < facts.piles.size(); ++pile) {
        const int size =
            static_cast<int>(pile) + 1 == move.pile ? move.after : facts.piles[pile];
        singles += size == 1;
      }
      AppendMove(text, facts, move, width,
                 "leaves " + Count(singles, "single match", "single matches"));
    }
  }
  AppendWrapped(text,
                "The one rule that makes the difference: when the move would leave no pile of "
                "more than one match, leave an odd number of single matches instead.",
                width);
}

}  // namespace

int TextWidth(const char* columnsVariable, int windowColumns) {
  if (columnsVariable != nullptr && *columnsVariable != '\0') {
    // A number too large for any window is as wide as one.
    int columns = 0;
    for (const char* c = columnsVariable; *c != '\0' && columns >= 0; ++c) {
      // The cap keeps the product far from overflow, however many digits follow. Any other
      // character gives -1, which ends the loop, so "100x" counts as no number and the window's
      // columns are used, as they are for "0".
      columns = *c >= '0' && *c <= '9' ? std::min(columns * 10 + (*c - '0'), 10000) : -1;
    }
    if (columns > 0) windowColumns = columns;
  }
  // Only two widths come out: 79 columns give 40, 200 give 80, and an unknown window of 0 or less
  // gives 80.
  return windowColumns > 0 && windowColumns < 80 ? 40 : 80;
}

std::string TextOf(const Explanation& facts, int width) {
  std::string text;
  AppendHeading(text, facts, width);
  if (facts.piles.empty()) return text;
  text += '\n';
  AppendBinaryTable(text, facts, width);
  text += '\n';
  AppendParity(text, facts, width);
  text += '\n';
  // A parity other than 0 means that a winning move exists. Zero parity leads to the best try,
  // also when all piles are empty, where that part says there is no move.
  if (facts.parity != 0) {
    AppendWinningMoves(text, facts, width);
  } else {
    AppendBestTry(text, facts, width);
  }
  text += '\n';
  AppendLastMatchLoses(text, facts, width);
  return text;
}

}  // namespace korv::explain
