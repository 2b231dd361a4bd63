#pragma once
// A line laid over another (telnet, UTF-8): everything goes through to the
// inner line except what the wrapper changes on the way.
#include <memory>
#include <utility>

#include "doorkit/lines/connection.h"

class WrappingLine : public Connection {
 public:
  explicit WrappingLine(std::unique_ptr<Connection> inner)
      : owned_(std::move(inner)), inner_(owned_.get()) {}
  // Over a line that stays someone else's (the platform's).
  explicit WrappingLine(Connection& inner) : inner_(&inner) {}

  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    return inner_->read_some(buffer, capacity);
  }
  bool wait_readable(int timeout_ms) override { return inner_->wait_readable(timeout_ms); }
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    return inner_->write_all(data, size, stall_ms);
  }
  void drain(int timeout_ms) override { inner_->drain(timeout_ms); }
  long unsent_bytes() override { return inner_->unsent_bytes(); }
  long long bytes_out() const override { return inner_->bytes_out(); }
  uint32_t measured_bps() const override { return inner_->measured_bps(); }
  void hang_up() override { inner_->hang_up(); }
  void restore() override { inner_->restore(); }
  bool is_local() const override { return inner_->is_local(); }

 protected:
  Connection& inner() { return *inner_; }

 private:
  std::unique_ptr<Connection> owned_;
  Connection* inner_;
};
