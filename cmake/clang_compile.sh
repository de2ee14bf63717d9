#!/bin/sh
# Compiler launcher of the test programs (TEV_CLANG_TESTS). CMake calls it as
#   clang_compile.sh <clang++> <the build's compiler> <arguments>...
# and it compiles the arguments with <clang++>.
#
# CMake gives the precompiled header's own compile GCC's form: it names the
# header with -include, and clang would read a header precompiled before in
# its place (of another compiler, or stale). That output is removed first.
clang=$1
shift 2
header=false
out=""
prev=""
for arg in "$@"; do
  [ "$arg" = "c++-header" ] && [ "$prev" = "-x" ] && header=true
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
if $header && [ -n "$out" ]; then
  rm -f "$out"
fi
exec "$clang" "$@"
