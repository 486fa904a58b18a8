// The rules of the game as functions of plain state, with no screen and no
// keyboard: the entry checks, the parity analysis, the scoring of trial moves
// and the winning moves of the game in which whoever takes the last match
// loses. The turn reports what they find on the console (game.hpp); the
// teaching view explains it in words and tables.
#pragma once

#include "game/game_state.hpp"

namespace korv {

// The entry checks of the position: the message of a refusal, or nullptr.
// A pile count above 50 leaves the tables; a pile size must be a whole number
// from 0 to 50, which is what the game's arithmetic is made for.
const char* CheckPileCount(Single value);
const char* CheckPileSize(Single value);

// Finds the parity of the typed position, how many piles hold each binary
// digit, and every winning move: movePile and removeAmount for every pile,
// and in idleCount the piles that offer none.
void AnalysePosition(GameState& game);

// The score of one single-pile move of the analysed position: the piles in
// which the opponent would then have a parity-restoring reply, the matches
// left on the table, and the one divided by the other in single precision.
struct TrialScore {
  int replies = 0;
  int matchesLeft = 0;
  Single ratio = 0;
};
TrialScore ScoreTrialMove(const GameState& game, int pile, int amount);

// Scores every single-pile move of the analysed position by the opponent's
// replies per match left, and keeps the one with the lowest ratio in bestPile,
// bestAmount and bestRatio; prints nothing.
void ScoreTrialMoves(GameState& game);

// The winning move from a pile of the analysed position when whoever takes
// the last match loses: the amount to take, or 0 when the pile has none. It is
// the parity move, except where a move would leave no pile of more than one
// match: there the move leaves an odd number of single matches instead.
int LastMatchLosesAmount(const GameState& game, int pile);

}  // namespace korv
