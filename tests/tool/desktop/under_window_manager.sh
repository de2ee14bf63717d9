#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own (Xvfb, 1366 x 768) with the
# openbox window manager, so that windows are placed and activated as on a
# desktop. Listing the tests needs no display. Exits 77 (the case is skipped)
# when Xvfb or openbox is missing: scripts/setup installs both.
#
# The launcher waits for Xvfb and openbox by reading a pipe each writes to
# once it is up, not by polling: under the load of a full test run every
# polling step (a grep, a sleep) costs a process start.
set -u
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$@"
  fi
done

for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop tests: '$tool' is missing; scripts/setup installs it" >&2
    exit 77
  fi
done

dir=$(mktemp -d)
xvfb=""
wm=""
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
mkfifo "$dir/display" "$dir/up"

# Each case gets its own display: Xvfb takes the first free number itself and
# writes it to the descriptor once it accepts clients, so that cases started
# side by side never collide on a display. Reading the pipe waits for that
# line, or for its end when Xvfb exits without one.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
display=""
read -r -t 60 display <"$dir/display"
if [ -z "$display" ]; then
  echo "desktop tests: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# The window manager runs its start-up command once it manages the screen;
# the command writes a line to the second pipe. A guard holds the pipe's
# other end open until openbox is gone, so that the read ends either way.
openbox --sm-disable --startup "sh -c 'echo up >$dir/up'" >"$dir/openbox.log" 2>&1 &
wm=$!
(wait_for_wm() { while kill -0 "$wm" 2>/dev/null; do sleep 1; done; }; exec 4>"$dir/up"; wait_for_wm) &
guard=$!
up=""
read -r -t 60 up <"$dir/up"
kill "$guard" 2>/dev/null
if [ "$up" != "up" ]; then
  echo "desktop tests: openbox did not start:" >&2
  cat "$dir/openbox.log" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$@"
exit $?
