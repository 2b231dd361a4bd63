/*
 * Carries one bulletin run from its argument to its exit code. The run shows the title, reads the
 * configuration, has the output names checked, opens the outputs and writes them, in that order.
 * Each way out of the run passes through close_all_and_exit, which decides whether the new
 * bulletins are installed or dropped and restores the console.
 */
#include "bulletin/bulletin_run.h"

#include "bulletin/output_guard.h"
#include "bulletin/write_bulletins.h"

int close_all_and_exit(Console& console, const BulletinConfig& config, BulletinOutputs& outputs,
                       int exit_code) {
  console_show_closing(console);
  // A run that fails keeps every bulletin of the last good run.
  if (exit_code != EXIT_COMPLETE) discard_bulletin_outputs(outputs);
  BulletinsLeft left = BulletinsLeft::Old;
  // After a discard no output is open, so this call has nothing left to install.
  const char* unwritten = close_bulletin_outputs(config, outputs, &left);
  if (unwritten != nullptr) {
    console_show_write_error(console, unwritten);
    console_show_bulletins_left(console, left == BulletinsLeft::Old);
  }
  console_finish(console);
  // A bulletin that fails at this last step turns even a complete run's 0 into 1.
  return unwritten == nullptr ? exit_code : EXIT_OPEN_FAILED;
}

int open_error_exit(Console& console, const BulletinConfig& config, BulletinOutputs& outputs,
                    const char* path, const char* kind) {
  console_show_open_error(console, path, kind);
  return close_all_and_exit(console, config, outputs, EXIT_OPEN_FAILED);
}

int run_bulletin_creator(int argc, char** argv, Console& console) {
  const char* config_path = argc > 1 ? argv[1] : DEFAULT_BULLETIN_CONFIG;
  BulletinConfig config{};
  BulletinOutputs outputs;
  console_show_title(console);
  console_show_progress(console, READING_CONFIG_TEXT);
  if (!read_bulletin_config(config_path, config)) {
    return open_error_exit(console, config, outputs, config_path, "Input");
  }
  console_show_progress(console, OPENING_OUTPUTS_TEXT);
  // Must come before open_bulletin_outputs, which already creates temporary files beside the
  // bulletins.
  const OutputRefusal refusal = check_bulletin_outputs(config, config_path);
  if (refusal.output != nullptr) {
    console_show_refused_output(console, refusal.output, refusal.what);
    return close_all_and_exit(console, config, outputs, EXIT_OPEN_FAILED);
  }
  const char* failed = open_bulletin_outputs(config, outputs);
  if (failed != nullptr) return open_error_exit(console, config, outputs, failed, "Output");
  // The failing exit code below is what makes close_all_and_exit drop the half-written outputs.
  if (!write_bulletins(config, outputs, console)) {
    console_show_bulletins_left(console, true);
    return close_all_and_exit(console, config, outputs, EXIT_OPEN_FAILED);
  }
  return close_all_and_exit(console, config, outputs, EXIT_COMPLETE);
}
