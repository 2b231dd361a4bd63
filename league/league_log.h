#pragma once
// The league's log: one dated line for every packet taken, refused or
// sent and every failure, appended to the log file and shown on the console.
#include <string>

class LeagueLog {
 public:
  explicit LeagueLog(std::string path) : path_(std::move(path)) {}
  // Appends "YYYY-MM-DD HH:MM:SS text" in one write; false when it cannot.
  bool line(const std::string& text) const;

 private:
  std::string path_;
};
