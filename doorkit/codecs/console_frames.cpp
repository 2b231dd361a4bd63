/*
 * Packs console messages into a byte stream and cuts them out again. append_frame writes the
 * header and payload; FrameReader gathers received bytes with feed, and next is called until it
 * returns false, as one feed may complete several frames.
 */
#include "doorkit/codecs/console_frames.h"

#include <algorithm>

// The loop runs at least once, so an empty payload still gives a bare header. 70000 bytes become
// frames of 65535 and 4465.
void append_frame(std::string& out, FrameType type, std::string_view payload) {
  do {
    const size_t size = std::min(payload.size(), FRAME_MAX_PAYLOAD);
    out += char(type);
    out += char(size & 0xFF);
    out += char(size >> 8);
    out.append(payload.substr(0, size));
    payload.remove_prefix(size);
  } while (!payload.empty());
}

std::string key_payload(uint16_t code) { return std::string{char(code & 0xFF), char(code >> 8)}; }

uint16_t key_from_payload(std::string_view payload) {
  if (payload.size() < 2) return 0;
  // The uint8_t casts keep bytes from 0x80 up from sign-extending.
  return uint16_t(uint8_t(payload[0]) | uint8_t(payload[1]) << 8);
}

void FrameReader::feed(const uint8_t* data, size_t size) {
  // What has been handed out goes once it is the larger part: each byte is
  // moved at most about once.
  if (start_ > 0 && start_ >= buffer_.size() - start_) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(reinterpret_cast<const char*>(data), size);
}

bool FrameReader::next(FrameType& type, std::string& payload) {
  if (buffered() < FRAME_HEADER) return false;
  const size_t size = size_t(uint8_t(buffer_[start_ + 1])) | size_t(uint8_t(buffer_[start_ + 2]))
                                                                 << 8;
  // Nothing is consumed until the whole frame is there, so a later call starts again at the same
  // header.
  if (buffered() < FRAME_HEADER + size) return false;
  type = FrameType(uint8_t(buffer_[start_]));
  payload.assign(buffer_, start_ + FRAME_HEADER, size);
  start_ += FRAME_HEADER + size;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return true;
}
