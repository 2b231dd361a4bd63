#!/bin/sh
# Starts the door in the folder this script is in, for BBSes that cannot set a
# door's working directory. Every argument goes to the door unchanged, e.g.
#   /sbbs/xtrn/morvante/launch.sh -d %f -n %#
# When the door cannot run here (a download for another architecture, a
# damaged or missing program) it says so in one line on standard error and
# exits 12, the door's "cannot run" errorlevel, which the BBS does not take for
# a caller who hung up.
here=$(dirname "$0")
cd "$here" || { echo "launch.sh: cannot enter the door's folder $here" >&2; exit 12; }
for program in ./morvante /usr/games/morvante /usr/bin/morvante; do
  [ -e "$program" ] || continue
  # Asked first: a program the kernel cannot start would otherwise be read as a
  # shell script, or fail with the shell's own exit code. The shell's own words
  # about it (a crash, say) are kept off standard error too.
  exec 3>&2 2>/dev/null
  said=$("$program" --version) || said=""
  exec 2>&3 3>&-
  case "$said" in
    "morvante "*) exec "$program" "$@" ;;
  esac
  echo "launch.sh: $(pwd)/${program#./} cannot run on this machine ($(uname -m)): it is for another architecture, damaged or not executable; take the download for this machine" >&2
  exit 12
done
echo "launch.sh: morvante is neither in $(pwd) nor in /usr/games or /usr/bin" >&2
exit 12
