#!/bin/sh
# Builds the tracer alone (TESSARINE_TRACER_ONLY) in a scratch folder with the options given, where
# none of SDL2, OpenGL, X11, pkg-config (so no Wayland), PNG, GIF, GoogleTest or Google Benchmark
# can be found, then checks that `info` says what the options chose: each EXPECTED begins a line
# that `info` prints, or, after a "!", begins none.
# Usage: tracer_build.sh SOURCE SCRATCH EXPECTED... -- CMAKE_ARGUMENT...
set -eu
source=$1
scratch=$2
shift 2
expected_file=$(mktemp)
trap 'rm -f "$expected_file"' EXIT
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    printf '%s\n' "$1" >>"$expected_file"
    shift
done
[ "$#" -gt 0 ] && shift

unfound=""
for package in SDL2 OpenGL X11 PkgConfig PNG GIF GTest benchmark; do
    unfound="$unfound -DCMAKE_DISABLE_FIND_PACKAGE_$package=ON"
done
# shellcheck disable=SC2086
cmake -S "$source" -B "$scratch" -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TRACER_ONLY=ON $unfound \
    "$@" >"$scratch.log" 2>&1 || { cat "$scratch.log"; exit 1; }
cmake --build "$scratch" -j 2 --target tessarine-trace >>"$scratch.log" 2>&1 ||
    { cat "$scratch.log"; exit 1; }

info=$("$scratch/tools/trace/tessarine-trace" info)
status=0
while IFS= read -r line; do
    want=${line#!}
    found=yes
    printf '%s\n' "$info" | awk -v want="$want" 'index($0, want) == 1 { found = 1 }
                                                END { exit !found }' || found=no
    if [ "$want" = "$line" ] && [ "$found" = no ]; then
        echo "info has no line beginning \"$want\"" >&2
        status=1
    elif [ "$want" != "$line" ] && [ "$found" = yes ]; then
        echo "info has a line beginning \"$want\"" >&2
        status=1
    fi
done <"$expected_file"
[ "$status" -eq 0 ] || printf 'info said:\n%s\n' "$info" >&2
exit "$status"
