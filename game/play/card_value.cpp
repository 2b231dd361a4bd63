/*
 * Reads a card's selection value off the first character of its text, so the suit plays no part.
 */
#include "game/play/card_value.h"

int card_text_value(const CardText& text) {
  switch (text[0]) {
    case 'A':
      return 1;
    case '1':
      // Only a ten's text starts with 1.
      return 20;
    case 'J':
      return 30;
    case 'Q':
      return 40;
    case 'K':
      return 50;
    default:
      return text[0] >= '2' && text[0] <= '9' ? text[0] - '0' : 0;
  }
}

int card_value(const DealState& board, int position) {
  return card_text_value(board.tableauText[position - 1]);
}
