#!/bin/sh
# Runs every real-time relay figure of bench_modem_relay at once (they only
# wait on the clock), each into its own file in OUT, and prints them in order.
# Takes about as long as the slowest run: the 300 bps redraw, some 15 minutes.
#
#   bench/modem_relay_table.sh [BUILD_DIR] [OUT]
set -eu
build=${1:-build}
out=${2:-$(mktemp -d)}
relay="$build/bench/bench_modem_relay"
runs="
pause:tcp:300 pause:tcp:1200 pause:tcp:2400 pause:unix:1200 pause:unix:2400
pause:pty:1200 pause:pty:2400 pause:serial:1200 pause:serial:2400
play:tcp:1200 play:tcp:2400 play:unix:1200 play:unix:2400
play:pty:1200 play:pty:2400 play:serial:1200 play:serial:2400
warn:tcp:2400 warn:unix:2400 warn:pty:2400 warn:serial:2400 warn20:tcp:2400 warn20:pty:2400
stop:tcp:2400 stop:unix:2400 stop:pty:2400 stop:serial:2400
redraw:tcp:300 redraw:pty:2400:38400 redraw:serial:2400:38400 redraw:tcp:2400:38400
"
for run in $runs; do
  # shellcheck disable=SC2086
  "$relay" $(echo "$run" | tr ':' ' ') >"$out/$(echo "$run" | tr ':' '_').txt" 2>&1 &
done
wait
for run in $runs; do cat "$out/$(echo "$run" | tr ':' '_').txt"; done
