#!/usr/bin/env bash
# Starts the program where there is no display to open: DISPLAY unset, empty, or naming an X server
# that does not exist, and no Wayland server. Each start must end with exit code 1 and exactly one
# line on standard error that names what is missing (DISPLAY), with no core dump.
# Usage: test_no_display.sh PROGRAM
set -uo pipefail
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# An empty runtime directory: no Wayland socket can be found in it.
mkdir -m 700 "$scratch/run"

# A display number with neither a socket nor a lock file: no X server answers there.
free=
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then free=$n; break; fi
done
[ -n "$free" ] || { echo "FAIL: no free display number between :90 and :199"; exit 1; }

passed=0
failed=0
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }

# start NAME [VAR=VALUE...]: runs the program in a clean display environment plus the settings.
start() {
  local name=$1; shift
  local dir=$scratch/$passed-$failed
  mkdir "$dir"
  (cd "$dir" && ulimit -c unlimited 2>/dev/null
   exec timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
     -u XDG_SESSION_TYPE -u QT_QPA_PLATFORMTHEME XDG_RUNTIME_DIR="$scratch/run" "$@" \
     "$program" >"$dir/stdout" 2>"$dir/stderr")
  local code=$?
  local lines
  lines=$(wc -l <"$dir/stderr")
  local ok=1
  if [ "$code" -ne 1 ]; then
    fail "$name: exit code $code, expected 1"; ok=0
  fi
  if [ "$lines" -ne 1 ]; then
    fail "$name: $lines lines on standard error, expected 1"; ok=0
  fi
  if ! grep -q 'DISPLAY' "$dir/stderr"; then
    fail "$name: the message does not name DISPLAY"; ok=0
  fi
  if compgen -G "$dir/core*" >/dev/null; then
    fail "$name: core dump left behind"; ok=0
  fi
  if [ "$ok" -eq 1 ]; then
    passed=$((passed + 1))
    echo "PASS: $name: $(cat "$dir/stderr")"
  else
    sed 's/^/  stderr: /' "$dir/stderr" | head -20
  fi
}

start "DISPLAY unset"
start "DISPLAY empty" DISPLAY=
start "DISPLAY :$free with no X server" DISPLAY=":$free"
start "Wayland session without a Wayland server" XDG_SESSION_TYPE=wayland DISPLAY=":$free"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
