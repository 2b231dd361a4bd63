#!/bin/sh
# Starts the door in the folder this script is in, for BBSes that cannot set a
# door's working directory. Every argument goes to the door unchanged, e.g.
#   /sbbs/xtrn/morvante/launch.sh -d %f -n %#
cd "$(dirname "$0")" || exit 0
for program in ./morvante /usr/games/morvante /usr/bin/morvante; do
  [ -x "$program" ] && exec "$program" "$@"
done
echo "launch.sh: morvante is neither in $(pwd) nor in /usr/games or /usr/bin" >&2
exit 0
