#include "game/game_state.hpp"

namespace korv {

// One sweep over the block that holds all game data; every element becomes +0.
void ResetState(GameState& game) { game = GameState{}; }

}  // namespace korv
