/*
 * Lays a row's text over 75 blanks, cutting what would pass the last column: 11 leading spaces
 * leave room for 64 characters.
 */
#include "bulletin/bulletin_texts.h"

#include <cstring>

BoxInterior box_interior(const BoxRowText& row) {
  BoxInterior interior;
  std::memset(interior.text, ' ', BOX_INTERIOR_COLUMNS);
  interior.text[BOX_INTERIOR_COLUMNS] = '\0';
  const size_t start = size_t(row.leading_spaces);
  size_t length = std::strlen(row.text);
  if (start + length > BOX_INTERIOR_COLUMNS) length = BOX_INTERIOR_COLUMNS - start;
  std::memcpy(interior.text + start, row.text, length);
  return interior;
}
