#!/bin/sh
# The Windows tracer built with TESSARINE_MATH=system (the C library's maths behind the step), in a
# scratch folder of its own, says under Wine whose maths it has: msvcrt's acos, libmingwex's x87
# sin, cos and sincos, and the Wine whose msvcrt that is.
# Usage: system_maths_test.sh SOURCE SCRATCH WINE
set -eu
source=$1
scratch=$2
wine=$3
cmake -S "$source" -B "$scratch" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TRACER_ONLY=ON -DTESSARINE_MATH=system \
    >"$scratch.log" 2>&1 || { cat "$scratch.log"; exit 1; }
cmake --build "$scratch" -j 2 --target tessarine-trace >>"$scratch.log" 2>&1 ||
    { cat "$scratch.log"; exit 1; }
info=$("$wine" "$scratch/tools/trace/tessarine-trace.exe" info | tr -d '\r')
maths=$(printf '%s\n' "$info" | grep '^maths library: ' || true)
case "$maths" in
    "maths library: msvcrt.dll (acos), mingw-w64 "*" libmingwex (sin, cos, sincos: x87 fsin, fcos, fsincos), under Wine "?*) ;;
    *)
        printf 'info said:\n%s\n' "$info" >&2
        exit 1
        ;;
esac
echo "$maths"
