/*
 * Defines the three shared state objects, zeroed at program start.
 */
#include "game/play/game_state.h"

DealState deal{};
SelectionState selection{};
GameState game{};
