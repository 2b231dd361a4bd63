#pragma once
// The caller's picks applied: the judged outcome shown, scored and played out.

struct Visit;

// Adds position 1..16 to the selection as the rules judge it: the message,
// the marks, the points, the removal and the panel.
void select_card(Visit& visit, int position);
// Empties the selection; with redraw, the position numbers and the panel values too.
void throw_away_selection(Visit& visit, bool redraw);
// Removes the selected cards, refills their positions and searches for a move.
void remove_selected_cards(Visit& visit);
