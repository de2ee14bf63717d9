#!/usr/bin/env bash
# Installs the libraries into a clean folder, checks that exactly the expected
# files are there, builds the example host (and, with Qt, the property page's
# design host) from that folder alone, neither asking for C++20 itself, a C
# program against the filter library and a host that binds the control's
# exports itself through pkg-config, checks that the installed guide names no
# member that the installed headers do not declare and says that its example
# hosts are not installed, then runs the page host, the binding host and the
# host against the drive simulator on a pseudo-terminal. Arguments:
# see CMakeLists.txt beside it.
set -euo pipefail

while [ $# -gt 0 ]; do
  case "$1" in
    --cmake) cmake=$2 ;;
    --build) build=$2 ;;
    --host-source) host_source=$2 ;;
    --page-host-source) page_host_source=$2 ;;
    --bind-host-source) bind_host_source=$2 ;;
    --work) work=$2 ;;
    --drivesim) drivesim=$2 ;;
    --expected) expected=$2 ;;
    --with-qt) with_qt=$2 ;;
    --libdir) libdir=$2 ;;
    --generator) generator=$2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

echo "== install into $prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

echo "== the installed files"
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' \
  | sed 's|TevH6Targets-[a-z]*\.cmake$|TevH6Targets-CONFIG.cmake|' | LC_ALL=C sort)
wanted=$(grep -v '^#' "$expected" | sed "s|@LIBDIR@|$libdir|" \
  | { if [ "$with_qt" = 1 ]; then sed 's|^qt ||'; else grep -v '^qt '; fi; } | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  echo "the installed files differ from $expected (< installed, > expected):" >&2
  diff <(echo "$actual") <(echo "$wanted") >&2 || true
  exit 1
fi

# The compiler's own language standard is older than C++20: the hosts set none
# and build only because the package's targets carry it.
echo "== the host program, configured and built from the installed package alone"
"$cmake" -S "$host_source" -B "$work/host" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/host-configure.log"
"$cmake" --build "$work/host" >"$work/host-build.log" || { cat "$work/host-build.log" >&2; exit 1; }

if [ "$with_qt" = 1 ]; then
  echo "== the design host of the property page, built from the installed package alone"
  "$cmake" -S "$page_host_source" -B "$work/page_host" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >"$work/page-host-configure.log" \
    || { cat "$work/page-host-configure.log" >&2; exit 1; }
  "$cmake" --build "$work/page_host" >"$work/page-host-build.log" || { cat "$work/page-host-build.log" >&2; exit 1; }
fi

echo "== the pkg-config files"
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
# Every library the link host's flags name is installed, and so is the control.
for lib in $(pkg-config --libs-only-l tevh6-link); do
  case "$lib" in -ldl|-lpthread) continue ;; esac
  [ -f "$prefix/$libdir/lib${lib#-l}.a" ] || { echo "tevh6-link names $lib, which is not installed" >&2; exit 1; }
done
control=$(pkg-config --variable=control tevh6-link)
[ -f "$control" ] || { echo "tevh6-link names the control $control, which is not there" >&2; exit 1; }
# The host's guide is installed where pkg-config says, with the rules a host keeps.
guide=$(pkg-config --variable=guide tevh6-link)
[ -f "$guide" ] || { echo "tevh6-link names the host's guide $guide, which is not there" >&2; exit 1; }
for rule in "One thread" "A site with that thread's apartment before OpenPort" "Events come only while the host pumps" \
  "Registering the control registers its property page" "CycleTime is 1 to 1000 ms"; do
  grep -q "$rule" "$guide" || { echo "the installed guide $guide does not say \"$rule\"" >&2; exit 1; }
done
# Every member the guide names for a host to call ("`pump()`") is declared in
# an installed header: the guide sends the host to nothing it cannot reach.
members=$(grep -o '`[^`]*`' "$guide" | grep -oE '[A-Za-z_][A-Za-z0-9_]*\(\)' | sed 's/()$//' | LC_ALL=C sort -u)
[ -n "$members" ] || { echo "the installed guide $guide names no member" >&2; exit 1; }
for member in $members; do
  grep -rqE "\b$member\(" "$prefix/include" \
    || { echo "the installed guide $guide names $member(), which no installed header declares" >&2; exit 1; }
done
# It names the example hosts, which the install leaves out (the list above),
# as the sources'.
grep -q "come with the libraries' sources, not with the install" <<<"$(tr '\n' ' ' <"$guide")" \
  || { echo "the installed guide $guide does not say that its examples are not installed" >&2; exit 1; }
# A C program against the filter library's header and its six exports.
cc -std=c11 -Wall -Werror -x c - -o "$work/autofilter_check" $(pkg-config --cflags --libs tevh6-autofilter) \
  -Wl,-rpath,"$prefix/$libdir" <<'C'
#include <stdio.h>
#include "autofilter/autofilter.h"
int main(void) {
  const void* exports[] = {(const void*)wCalcRawBodeData, (const void*)wCalcAppliedFilter,
                           (const void*)wAdjustPrameter, (const void*)wOptimizeVelFreq,
                           (const void*)wExecAutoFilter, (const void*)vCalcFRADeflection};
  for (unsigned i = 0; i < sizeof exports / sizeof exports[0]; ++i)
    if (!exports[i]) return 1;
  puts("the filter library's six exports are linked");
  return 0;
}
C
"$work/autofilter_check"
# Python reaches the same exports through ctypes.
python3 - "$prefix/$libdir/libTEVH6_AutoFilter.so" <<'PY'
import ctypes, sys
lib = ctypes.CDLL(sys.argv[1])
for name in ("wCalcRawBodeData", "wCalcAppliedFilter", "wAdjustPrameter", "wOptimizeVelFreq",
             "wExecAutoFilter", "vCalcFRADeflection"):
    getattr(lib, name)
print("Python finds the six exports")
PY

export TEV_CONFIG_DIR=$work/config
mkdir -p "$TEV_CONFIG_DIR"

echo "== a host that binds the control's exports itself, built from the installed headers alone"
c++ -Wall -Wextra -Werror $(pkg-config --cflags tevh6-link) "$bind_host_source" -o "$work/export_binding_host" \
  $(pkg-config --libs tevh6-link) >"$work/bind-host-build.log" 2>&1 \
  || { cat "$work/bind-host-build.log" >&2; exit 1; }
"$work/export_binding_host" "$control"
if [ "$with_qt" = 1 ]; then
  echo "== the design host creates, shows and applies the property page"
  QT_QPA_PLATFORM=offscreen "$work/page_host/tev_page_host"
fi

echo "== the host against the drive simulator"
device=$work/ttySIM
printf '[Ports]\n"COM3"="%s"\n' "$device" >"$TEV_CONFIG_DIR/user.reg"
# The drive goes quiet right after its answer to the adjustment string
# (0x405F), which the host asks last: it shows a failed channel to the host.
"$drivesim" --tick-ms 2 --link "$device" --fault hang-up-after=405F:0 >"$work/drivesim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
# The simulator prints its device once it serves.
for _ in $(seq 200); do
  [ -s "$work/drivesim.out" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "the drive simulator ended" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/drivesim.out" ] || { echo "the drive simulator did not start" >&2; exit 1; }
"$work/host/tev_link_host" 3 5 hang-up
