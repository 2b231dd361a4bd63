#pragma once
// The caller's picks: the selection, its rules, the removal and its scores.

// The selection value of the card in position 1..16: ace 1, two to nine
// their pips, ten 20, jack 30, queen 40, king 50, empty 0.
int card_value(int position);
// Adds position 1..16 to the selection and applies the rules.
void select_card(int position);
// Empties the selection; with redraw, the position numbers and the panel values too.
void throw_away_selection(bool redraw);
// Removes the selected cards, refills their positions and searches for a move.
void remove_selected_cards();
