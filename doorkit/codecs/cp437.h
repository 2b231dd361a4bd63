#pragma once
// Code page 437 as Unicode, for callers and local terminals that want UTF-8.
#include <cstdint>
#include <string_view>

// The UTF-8 form of one CP437 byte. Control bytes that a BBS terminal acts on
// (BEL, BS, TAB, LF, FF, CR, ESC) map to themselves; the other C0 bytes and
// 0x7F map to their CP437 glyphs (the suits 3-6, the arrows 0x18/0x19).
std::string_view cp437_to_utf8(uint8_t byte);
// The Unicode code point of a CP437 glyph (0 for the acted-on controls).
uint32_t cp437_code_point(uint8_t byte);
// The glyph a byte shows when drawn as a character (0 for NUL), controls included.
uint32_t cp437_glyph(uint8_t byte);
// The CP437 byte whose glyph is the code point, or -1.
int cp437_from_code_point(uint32_t code_point);
// What a CP437 glyph below 0x20 is drawn with on a line that takes those
// bytes for controls: a printable ASCII byte in the same cell (the suits as
// their letters H, D, C, S). Every other byte is itself.
uint8_t cp437_printable_stand_in(uint8_t byte);
