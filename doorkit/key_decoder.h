#pragma once
// Turns the bytes a caller types into keys. Cursor and function-key sequences
// of the caller's terminal (ESC [ A, ESC [ 1 1 ~, ESC O P and the like) are
// swallowed whole, never delivered as the letters they contain; a lone ESC is
// the ESC key once nothing has followed it for LONE_ESCAPE_MS.
#include <cstddef>
#include <cstdint>

constexpr int LONE_ESCAPE_MS = 50;
constexpr int KEY_QUEUE_SIZE = 256;

struct KeyQueue {
  uint8_t keys[KEY_QUEUE_SIZE];
  int head = 0;
  int count = 0;
  bool push(uint8_t key);   // false when full (the key is dropped)
  bool pop(uint8_t& key);
  void clear() { head = count = 0; }
  bool empty() const { return count == 0; }
};

class KeyDecoder {
 public:
  void feed(const uint8_t* data, size_t size, int64_t now_ms, KeyQueue& out);
  // Delivers a pending lone ESC whose wait is over.
  void poll(int64_t now_ms, KeyQueue& out);
  // When a pending ESC becomes a key, or -1 when none is pending.
  int64_t deadline_ms() const;
  void clear();

 private:
  int state_ = 0;
  int64_t escape_time_ = -1;
  int length_ = 0;
};
