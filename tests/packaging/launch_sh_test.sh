#!/bin/sh
# packaging/launch.sh started as a BBS starts it, from another folder, with a
# table of programs beside it: one that runs gets every argument unchanged and
# its exit code comes back; one that cannot run here gives one line on standard
# error and errorlevel 12.
set -u
launch=$(cd "$(dirname "$0")/../../packaging" && pwd)/launch.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# What sits at ./morvante in each case.
make_program() {
  rm -f "$door/morvante"
  case "$1" in
    none) ;;
    runs)
      printf '%s\n' '#!/bin/sh' \
        'if [ "$1" = --version ]; then echo "morvante 1.0.0 linux-test"; exit 0; fi' \
        'for a in "$@"; do printf "<%s>" "$a"; done >"$(dirname "$0")/args"; exit 10' >"$door/morvante"
      chmod +x "$door/morvante" ;;
    not-executable) printf '#!/bin/sh\necho "morvante 1.0.0 linux-test"\n' >"$door/morvante" ;;
    # An ELF header for a machine no kernel here runs: Exec format error.
    foreign) printf '\177ELF\002\001\001\000\000\000\000\000\000\000\000\000\002\000\377\377' >"$door/morvante"
      head -c 200 /dev/zero >>"$door/morvante"
      chmod +x "$door/morvante" ;;
    crashes) printf '#!/bin/sh\nkill -SEGV $$\n' >"$door/morvante"; chmod +x "$door/morvante" ;;
    someone-else) printf '#!/bin/sh\necho "hello"\n' >"$door/morvante"; chmod +x "$door/morvante" ;;
  esac
}

# case | expected exit | what stderr's one line holds (empty: nothing on stderr)
while IFS='|' read -r program expected says; do
  door="$scratch/$program/door folder"
  mkdir -p "$door"
  cp "$launch" "$door/launch.sh"
  make_program "$program"
  if [ "$program" = none ] && { [ -e /usr/games/morvante ] || [ -e /usr/bin/morvante ]; }; then
    echo "skipped none: morvante is installed on this machine"
    continue
  fi
  status=0
  (cd "$scratch" && "$door/launch.sh" -d "/bbs/node 1/door32.sys" -n 1 "") >"$scratch/out" 2>"$scratch/err" ||
    status=$?
  lines=$(wc -l <"$scratch/err")
  problem=""
  [ "$status" -eq "$expected" ] || problem="exit $status, not $expected"
  if [ -n "$says" ]; then
    [ "$lines" -eq 1 ] && grep -q "$says" "$scratch/err" || problem="$problem; stderr not one line with \"$says\""
  else
    [ "$lines" -eq 0 ] || problem="$problem; stderr not empty"
  fi
  if [ "$program" = runs ]; then
    [ "$(cat "$door/args")" = "<-d></bbs/node 1/door32.sys><-n><1><>" ] ||
      problem="$problem; the door got $(cat "$door/args")"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED $program: ${problem#; }"
    sed 's/^/  stderr: /' "$scratch/err"
    failed=$((failed + 1))
  else
    echo "ok $program: exit $status $(cat "$scratch/err")"
  fi
done <<'TABLE'
runs|10|
none|12|morvante is neither in .*door folder
not-executable|12|door folder/morvante cannot run on this machine
foreign|12|door folder/morvante cannot run on this machine
crashes|12|door folder/morvante cannot run on this machine
someone-else|12|door folder/morvante cannot run on this machine
TABLE
[ "$failed" -eq 0 ]
