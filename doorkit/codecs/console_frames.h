#pragma once
// The frames between a running door and the sysop's console on the node
// endpoint: a type byte, a 16-bit little-endian length, then the payload.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class FrameType : uint8_t {
  Hello = 'I',      // console -> door: "utf8 ROWS" or "cp437 ROWS"
  Key = 'K',        // console -> door: one BIOS key code, 2 bytes little-endian
  ShellDone = 'x',  // console -> door: the sysop's shell has ended
  Screen = 'S',     // door -> console: CP437 ANSI; the console makes it UTF-8 where wanted
  Shell = 'X',      // door -> console: run the sysop's shell now
  Bye = 'Q',        // door -> console: why the console is let go; the door closes next
};

constexpr size_t FRAME_HEADER = 3;
constexpr size_t FRAME_MAX_PAYLOAD = 65535;

// Appends one or more frames of this type (payloads over the maximum are split).
void append_frame(std::string& out, FrameType type, std::string_view payload);
std::string key_payload(uint16_t code);
uint16_t key_from_payload(std::string_view payload);

// Collects bytes from the socket and hands out whole frames. Frames taken
// are passed over, not erased one by one, so a flood of small frames costs
// time in proportion to its bytes.
class FrameReader {
 public:
  void feed(const uint8_t* data, size_t size);
  bool next(FrameType& type, std::string& payload);
  // Bytes fed and not yet handed out in a frame.
  size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::string buffer_;
  size_t start_ = 0;  // where the next frame begins
};
