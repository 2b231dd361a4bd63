#pragma once
// What the latency benchmarks share: a monotonic clock in nanoseconds, and
// one line of percentiles for a set of key-to-echo times.
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

inline int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The label is padded to label_width so that a benchmark's lines line up.
inline void print_latencies(const char* what, int label_width, std::vector<int64_t> ns,
                            const char* counted = "keys") {
  if (ns.empty()) {
    std::printf("%-*s no echo came back\n", label_width, what);
    return;
  }
  std::sort(ns.begin(), ns.end());
  const auto at = [&](double q) { return double(ns[size_t(q * double(ns.size() - 1))]) / 1000.0; };
  std::printf("%-*s p50 %7.1f us   p99 %7.1f us   max %8.1f us   (%zu %s)\n", label_width, what,
              at(0.50), at(0.99), double(ns.back()) / 1000.0, ns.size(), counted);
}
