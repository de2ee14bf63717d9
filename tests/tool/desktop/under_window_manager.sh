#!/usr/bin/env bash
# Runs a test program on a virtual X display (xvfb-run, 1366 x 768) with the
# openbox window manager, so that windows are placed and activated as on a
# desktop. Listing the tests needs no display. Exits 77 (the case is skipped)
# when xvfb-run or openbox is missing: scripts/setup installs both.
set -u
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$@"
  fi
done

if [ -z "${TEV_UNDER_WINDOW_MANAGER:-}" ]; then
  for tool in xvfb-run openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "desktop tests: '$tool' is missing; scripts/setup installs it" >&2
      exit 77
    fi
  done
  TEV_UNDER_WINDOW_MANAGER=1 exec xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" "$0" "$@"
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
