#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own (Xvfb, 1366 x 768) with the
# openbox window manager, so that windows are placed and activated as on a
# desktop. Listing the tests needs no display. Exits 77 (the case is skipped)
# when Xvfb or openbox is missing: scripts/setup installs both.
set -u
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$@"
  fi
done

if [ -z "${TEV_UNDER_WINDOW_MANAGER:-}" ]; then
  for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "desktop tests: '$tool' is missing; scripts/setup installs it" >&2
      exit 77
    fi
  done
  # Each case gets its own display: Xvfb takes the first free number itself
  # and writes it to the descriptor once it accepts clients, so that cases
  # started side by side never collide on a display.
  xdir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$xdir/display" 2>"$xdir/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1 600); do
    [ -s "$xdir/display" ] && grep -q '[0-9]' "$xdir/display" && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q '[0-9]' "$xdir/display" 2>/dev/null; then
    echo "desktop tests: Xvfb did not start:" >&2
    cat "$xdir/xvfb.log" >&2
    kill "$xvfb" 2>/dev/null
    rm -rf "$xdir"
    exit 1
  fi
  DISPLAY=":$(tr -dc '0-9' <"$xdir/display")" TEV_UNDER_WINDOW_MANAGER=1 "$0" "$@"
  rc=$?
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$xdir"
  exit "$rc"
fi

# On the display: the window manager first, then the test once it runs.
ready=$(mktemp -d)
openbox --sm-disable --startup "touch $ready/up" >"$ready/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 400); do
  [ -e "$ready/up" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.05
done
if [ ! -e "$ready/up" ]; then
  echo "desktop tests: openbox did not start:" >&2
  cat "$ready/openbox.log" >&2
  kill "$wm" 2>/dev/null
  rm -rf "$ready"
  exit 1
fi
QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$ready"
exit "$rc"
