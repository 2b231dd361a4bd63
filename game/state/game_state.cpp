/*
 * Defines the game's shared records, zeroed; a zeroed card slot means card 0, not NO_CARD.
 */
#include "game/state/game_state.h"

DealState deal{};
SelectionState selection{};
GameState game{};
