#pragma once
// The sysop's keys as 16-bit BIOS key codes (scan code high, character low),
// and the reader that turns what a sysop's terminal sends into them, on the
// kit's escape lexer.
#include <cstddef>
#include <cstdint>

constexpr uint16_t KEY_UP = 0x4800;
constexpr uint16_t KEY_DOWN = 0x5000;
constexpr uint16_t KEY_LEFT = 0x4B00;
constexpr uint16_t KEY_RIGHT = 0x4D00;
constexpr uint16_t KEY_HOME = 0x4700;
constexpr uint16_t KEY_END = 0x4F00;
constexpr uint16_t KEY_PAGE_UP = 0x4900;
constexpr uint16_t KEY_PAGE_DOWN = 0x5100;
constexpr uint16_t KEY_INSERT = 0x5200;
constexpr uint16_t KEY_DELETE = 0x5300;
constexpr uint16_t KEY_F1 = 0x3B00;
constexpr uint16_t KEY_F2 = 0x3C00;
constexpr uint16_t KEY_F5 = 0x3F00;
constexpr uint16_t KEY_F10 = 0x4400;
constexpr uint16_t KEY_ESCAPE = 0x011B;
constexpr uint16_t KEY_ENTER = 0x1C0D;

// Alt and a letter (either case); 0 for anything else.
uint16_t alt_key(char letter);

// Reads one key from the start of data. Returns how many bytes it took, or 0
// when data ends inside a sequence that may still go on (a lone ESC at the
// end counts as incomplete: call again with at_end true once nothing more
// came, and it is the ESC key). code is 0 for a sequence that is no key.
size_t read_terminal_key(const uint8_t* data, size_t size, bool at_end, uint16_t& code);
