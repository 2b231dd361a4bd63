#pragma once
// The code page 437 single-line box pieces that frame the score lists, on the
// door's screens and in the bulletins alike.
namespace box_char {
constexpr char TOP_LEFT = '\xDA';
constexpr char HORIZONTAL = '\xC4';
constexpr char TOP_RIGHT = '\xBF';
constexpr char VERTICAL = '\xB3';
constexpr char BOTTOM_LEFT = '\xC0';
constexpr char BOTTOM_RIGHT = '\xD9';
}  // namespace box_char
