#pragma once
// The arithmetic of a game's end: the win bonus, the halving of a lost
// game's points and the free game, on the numbers they need.
#include <cstdint>

constexpr int POINTS_PER_SECOND = 10;
constexpr int FREE_GAME_SCORE = 2500;

// The game's score and the caller's monthly points, which move together.
struct EndScore {
  uint16_t gameScore;
  uint32_t totalPoints;
};

// One second of the win bonus counted.
EndScore add_bonus_second(EndScore score);
// A lost game keeps half its points; the record keeps the odd point: 45
// leaves the game 22 and takes 22 away.
EndScore take_half(EndScore score);

enum class FreeGame : uint8_t {
  None,     // no free game earned
  Granted,  // earned and within the day's limit
  Refused,  // earned, but the day's free games are at the limit
};

// Whether a cleared board with this score earns a free game today.
FreeGame judge_free_game(bool board_cleared, uint16_t game_score, int free_games_today,
                         int free_game_limit);
