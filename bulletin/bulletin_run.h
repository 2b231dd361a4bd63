#pragma once
// The bulletin creator from start to exit code.
#include "bulletin/bulletin_outputs.h"
#include "bulletin/console.h"

constexpr int EXIT_COMPLETE = 0;
constexpr int EXIT_OPEN_FAILED = 1;

// Takes the configuration file from the first argument (MORBOARD.CFG when
// there is none), opens the outputs, writes the bulletins. Returns the exit
// code for main to return.
int run_bulletin_creator(int argc, char** argv, Console& console);

// Shows the error for path ("Input" or "Output" as kind) and ends through
// close_all_and_exit with exit code 1.
int open_error_exit(Console& console, const BulletinConfig& config, BulletinOutputs& outputs,
                    const char* path, const char* kind);

// Shows the closing text and closes every output. Returns exit_code, or 1
// when an output's bytes could not all be written (told on the console).
int close_all_and_exit(Console& console, const BulletinConfig& config, BulletinOutputs& outputs,
                       int exit_code);
