#!/usr/bin/env bash
# Checks `make run` as a newcomer on a machine without a display meets it (run by .ci/run inside a
# fresh chroot, see scripts/fresh-machine.sh): it serves the program over VNC, saying the socket and
# the one-time password, within the time given (default 120 s); it installs no test tool. Then
# stops it as its user would, with Ctrl+C, and requires it to end. Prints the time to serve and
# how many packages it installed.
#   Usage: check-run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
limit=${1:-120}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
unset DISPLAY WAYLAND_DISPLAY

before=$(dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii')
start=$SECONDS
# make run as a job of its own (a process group, SIGINT not ignored as it would be for a
# background command without job control), so that Ctrl+C can be sent to all of it.
set -m
make run >"$log" 2>&1 &
pid=$!
set +m
served=
while kill -0 "$pid" 2>/dev/null && [ $((SECONDS - start)) -lt $((limit + 600)) ]; do
  if grep -q '^VNC password for this run: ' "$log" && grep -q '^Sparbuch is served over VNC on the socket /' "$log"; then
    served=$((SECONDS - start))
    break
  fi
  sleep 1
done
after=$(dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii')
cat "$log"
status=0
if [ -z "$served" ]; then
  echo "check-run: make run did not serve the program (it ended or took longer than $((limit + 600)) s)" >&2
  status=1
else
  echo "check-run: make run served the program after $served s, having installed $((after - before)) packages ($after in all)"
  [ "$served" -le "$limit" ] || { echo "check-run: that is more than $limit s" >&2; status=1; }
fi

# Test tools that running the program must not bring.
tools=()
for tool in orca clang llvm shellcheck pyflakes3 lintian appstream autopkgtest xvfb xdotool; do
  if dpkg-query -W -f='${db:Status-Abbrev}' "$tool" 2>/dev/null | grep -q '^ii'; then tools+=("$tool"); fi
done
if [ ${#tools[@]} -gt 0 ]; then
  echo "check-run: make run installed test tools: ${tools[*]}" >&2
  status=1
fi
if [ -d build/release/tests ] && [ -n "$(find build/release/tests -name 'tst_*' -type f -perm -u+x)" ]; then
  echo "check-run: make run built tests" >&2
  status=1
fi

# Ctrl+C: the whole group gets SIGINT, as from a terminal. A shell started in the background
# ignores SIGINT and so does all it starts, beyond the reach of a trap; then the group gets what a
# service manager sends, SIGTERM.
signal=INT
ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)
(((16#$ignored & 2) == 0)) || signal=TERM
if kill -0 "$pid" 2>/dev/null; then
  echo "check-run: stopping make run with SIG$signal"
  kill "-$signal" -- "-$pid" 2>/dev/null || true
  for _ in $(seq 1 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "check-run: make run still running 60 s after SIG$signal" >&2
    kill -KILL -- "-$pid" 2>/dev/null || true
    status=1
  fi
fi
wait "$pid" 2>/dev/null || true
exit "$status"
