#pragma once
// The code page 437 single-line box pieces of the door's screens (the play
// panel, the score lists) and of the bulletins.
namespace box_char {
constexpr char TOP_LEFT = '\xDA';
constexpr char HORIZONTAL = '\xC4';
constexpr char TOP_RIGHT = '\xBF';
constexpr char VERTICAL = '\xB3';
constexpr char BOTTOM_LEFT = '\xC0';
constexpr char BOTTOM_RIGHT = '\xD9';
}  // namespace box_char
