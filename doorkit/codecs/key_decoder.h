#pragma once
// Turns the bytes a caller types into keys. Cursor and function-key sequences
// of the caller's terminal (ESC [ A, ESC [ 1 1 ~, ESC O P and the like) are
// swallowed whole, never delivered as the letters they contain; a lone ESC is
// the ESC key once nothing has followed it for LONE_ESCAPE_MS. So are the
// strings a terminal sends unasked (DCS ESC P 1 $ r 0 m ESC \, OSC ESC ] 1 1 ;
// rgb:... BEL, APC, PM, SOS), up to ST, BEL for OSC, 0x9C, CAN or SUB.
//
// Feed what was read before polling: bytes that waited in the kernel while the
// door was busy then still complete the sequence they belong to.
#include <cstddef>
#include <cstdint>

#include "doorkit/codecs/escape_lexer.h"

constexpr int LONE_ESCAPE_MS = 50;
constexpr int KEY_QUEUE_SIZE = 256;
// A sequence that runs longer is no key: the rest of it is swallowed unread.
constexpr int MAX_ESCAPE_SEQUENCE = 32;
// A string is swallowed to its end however long it runs, as a terminal
// reads it, and nothing of it is kept: were it cut off at some length, the
// rest would arrive as commands. One that stops for LONE_ESCAPE_MS is given
// up, so a string that never ends cannot eat what the caller types next.

struct KeyQueue {
  uint8_t keys[KEY_QUEUE_SIZE];
  int head = 0;
  int count = 0;
  bool push(uint8_t key);  // false when full (the key is dropped)
  bool pop(uint8_t& key);
  void clear() { head = count = 0; }
  bool empty() const { return count == 0; }
};

class KeyDecoder {
 public:
  KeyDecoder();
  void feed(const uint8_t* data, size_t size, int64_t now_ms, KeyQueue& out);
  // Delivers a pending lone ESC whose wait is over, and gives up a sequence
  // that stopped half-way for as long.
  void poll(int64_t now_ms, KeyQueue& out);
  // When a pending ESC becomes a key (or a cut-off sequence is given up),
  // or -1 when none is pending.
  int64_t deadline_ms() const;
  void clear();
  // On a slow line the bytes of one sequence come further apart than
  // LONE_ESCAPE_MS: the wait is then three bytes' time at bps (0: unknown).
  void set_line_rate(uint32_t bps);
  // Throws away what was typed ahead without losing track of a sequence
  // whose first bytes came before: its rest is still swallowed, and an ESC
  // typed ahead never becomes a key.
  void forget_typed_ahead();

 private:
  void take(uint8_t byte, int64_t now_ms, KeyQueue& out);
  void after_escape(uint8_t byte, int64_t now_ms, KeyQueue& out);
  void single_shift(uint8_t byte, int64_t now_ms, KeyQueue& out);
  void in_lexer(uint8_t byte, int64_t now_ms, KeyQueue& out);
  void start_escape(int64_t now_ms);

  int state_ = 0;
  int64_t escape_time_ = -1;  // when the last byte of the pending sequence came
  int64_t escape_wait_ms_ = LONE_ESCAPE_MS;
  int length_ = 0;
  bool escape_forgotten_ = false;  // the pending ESC was typed ahead of a clear
  bool string_ended_ = false;      // the pending ESC ended a string: ESC \ is its ST
  EscapeLexer lexer_;              // CSI sequences and strings
};
