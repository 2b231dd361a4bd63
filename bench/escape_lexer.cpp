// How fast the readers built on the escape lexer go: the shadow screen on a
// stream of art (moves, colours, runs of CP437 text), and the key decoder on
// keys mixed with cursor keys and terminal replies.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "doorkit/codecs/key_decoder.h"
#include "doorkit/codecs/shadow_screen.h"

namespace {

// A lower bound: the generators stop after the piece that reaches it, so a stream may run a few
// bytes over and the rates use its real size.
constexpr size_t STREAM_BYTES = 4000000;
constexpr int ROUNDS = 5;

std::string art_stream() {
  // The fixed seed gives every round and every run of the program the same bytes to read.
  std::mt19937 random(7);
  std::string s;
  while (s.size() < STREAM_BYTES) {
    switch (random() % 4) {
      case 0:
        s += "\x1b[" + std::to_string(1 + random() % 25) + ";" + std::to_string(1 + random() % 80) +
             "H";
        break;
      case 1:
        s += "\x1b[0;1;" + std::to_string(30 + random() % 8) + ";" +
             std::to_string(40 + random() % 8) + "m";
        break;
      // Cases 2 and 3 both land here, so about half the pieces are text: one byte from 0xB0 to
      // 0xD7 repeated 1 to 20 times.
      default:
        s += std::string(1 + random() % 20, char(0xB0 + random() % 40));
        break;
    }
  }
  return s;
}

std::string caller_stream() {
  const char* pieces[] = {
      "12",     "\r",          "\x1b[A",           "\x1b[1;5C",
      "\x1bOP", "\x1b[25;80R", "\x1bP1$r0m\x1b\\", "\x1b]11;rgb:0000/0000/0000\a",
      "q"};
  std::mt19937 random(11);
  std::string s;
  while (s.size() < STREAM_BYTES) s += pieces[random() % (sizeof pieces / sizeof pieces[0])];
  return s;
}

template <typename Run>
double best_ms(Run run) {
  // Starts above any real time, so the first round replaces it. The minimum is kept because other
  // load on the machine only adds time.
  double best = 1e18;
  for (int k = 0; k < ROUNDS; ++k) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main() {
  const std::string art = art_stream();
  ShadowScreen screen;
  ScreenInterpreter interpreter(screen);
  const double screen_ms =
      best_ms([&] { interpreter.feed(reinterpret_cast<const uint8_t*>(art.data()), art.size()); });
  // Bytes per millisecond over 1000 is MB/s: 4000000 bytes in 20 ms give 200.
  std::printf("shadow screen, art stream      %8zu bytes  %7.1f ms  %6.0f MB/s\n", art.size(),
              screen_ms, double(art.size()) / screen_ms / 1000.0);

  const std::string typed = caller_stream();
  size_t keys = 0;
  const double keys_ms = best_ms([&] {
    KeyDecoder decoder;
    KeyQueue queue;
    // Set back each round, so the printed count covers one pass and not all five.
    keys = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(typed.data());
    // Slices of 64 bytes can cut an escape sequence in two, so one decoder has to last the whole
    // pass.
    for (size_t done = 0; done < typed.size(); done += 64) {
      const size_t n = typed.size() - done < 64 ? typed.size() - done : 64;
      decoder.feed(data + done, n, 0, queue);
      keys += size_t(queue.count);
      queue.clear();
    }
  });
  std::printf("key decoder, keys and replies  %8zu bytes  %7.1f ms  %6.0f MB/s  (%zu keys)\n",
              typed.size(), keys_ms, double(typed.size()) / keys_ms / 1000.0, keys);
  return 0;
}
