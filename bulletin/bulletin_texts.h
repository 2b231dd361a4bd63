#pragma once
// The fixed texts of the bulletins: box rows as leading spaces and text,
// filled with spaces to the 75-column interior of a box.
#include <cstddef>

constexpr size_t BOX_INTERIOR_COLUMNS = 75;

struct BoxRowText {
  int leading_spaces;
  const char* text;
};

constexpr BoxRowText ALL_TIME_TITLE = {13, "Alltime High Score for Morvante's Solitaire v1.00"};
constexpr BoxRowText LAST_MONTH_TITLE = {11,
                                         "Last Month's High Score for Morvante's Solitaire v1.00"};
// The ANSI bulletin's last-month title has its own wording.
constexpr BoxRowText ANSI_LAST_MONTH_TITLE = {
    11, "Last Month's High Score for Morvante Solitaire v1.00"};
constexpr BoxRowText TOP_TEN_TITLE = {17, "Top Ten Scores for Morvante's Solitaire v1.00"};
constexpr BoxRowText SINGLE_GAME_TITLE = {12,
                                          "Top Ten Scores for A Single Morvante's Solitaire v1.00"};
constexpr BoxRowText COLUMN_HEADING_1 = {39, "Games  Games     Total"};
constexpr BoxRowText COLUMN_HEADING_2 = {
    10, "User Name                   Played   Won     Points       Date"};

// The row's text placed in a 75-column interior, terminated.
struct BoxInterior {
  char text[BOX_INTERIOR_COLUMNS + 1];
};
BoxInterior box_interior(const BoxRowText& row);
