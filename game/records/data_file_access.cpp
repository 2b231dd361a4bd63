// The only way the door opens its shared files: one sharing-mode open, tried
// again while another node denies it, with the door kept alive meanwhile.
#include <string>

#include "doorkit/door/door.h"
#include "game/records/records.h"

namespace {

// Between tries the door sleeps in the kernel, longer the longer it waits: a
// lock held for a moment is taken almost at once, a long wait costs next to
// no processor time.
constexpr int64_t FIRST_PAUSE_MS = 1;
constexpr int64_t LONGEST_PAUSE_MS = 16;

template <class Result>
void note_outcome(const Result& result, DataFileFailure& failure) {
  if (result.status == ShareStatus::Opened) return;
  failure = {result.error, result.status == ShareStatus::Denied};
}

class RetryPause {
 public:
  void before_next_try() {
    // What the caller has been sent so far is on their screen while they wait.
    if (pause_ms_ == FIRST_PAUSE_MS) door_flush();
    door_service();
    door_clock().sleep_ms(pause_ms_);
    if (pause_ms_ < LONGEST_PAUSE_MS) pause_ms_ *= 2;
  }

 private:
  int64_t pause_ms_ = FIRST_PAUSE_MS;
};

// Tries open until it is not denied, or until the clock reads strictly later
// than start + patience (so a file that stays held is given up after between
// patience and patience + 1 seconds).
template <class Result, class Open>
Result retry_denied(int patience_seconds, Open open) {
  Clock& clock = door_clock();
  int64_t give_up_after = clock.now_seconds() + patience_seconds;
  // After a hang-up the host kills the door within seconds: give up sooner.
  const int64_t hangup = door_hangup_deadline();
  if (hangup >= 0 && hangup < give_up_after) give_up_after = hangup;
  RetryPause pause;
  for (;;) {
    Result result = open();
    if (result.status != ShareStatus::Denied) return result;
    if (clock.now_seconds() > give_up_after) return result;
    pause.before_next_try();
  }
}

}  // namespace

SharedFile open_data_file(const char* name, ShareAccess access, int patience_seconds,
                          DataFileFailure& failure) {
  const std::string path = door_file_path(name);
  const ShareOpenResult result = retry_denied<ShareOpenResult>(
      patience_seconds, [&] { return share_open(path.c_str(), access); });
  note_outcome(result, failure);
  return result.status == ShareStatus::Opened ? SharedFile(result.fd) : SharedFile();
}

FILE* open_text_file(const char* name, const char* mode, int patience_seconds,
                     DataFileFailure& failure) {
  const std::string path = door_file_path(name);
  const ShareStreamResult result = retry_denied<ShareStreamResult>(
      patience_seconds, [&] { return share_fopen(path.c_str(), mode); });
  note_outcome(result, failure);
  return result.status == ShareStatus::Opened ? result.stream : nullptr;
}
