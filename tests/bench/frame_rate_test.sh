#!/bin/sh
# The frame-rate bench on its own Xvfb: with a server that cannot start it stops at once with
# status 1 and the server's words; with the real one it runs its rounds on the display the server
# chose (-displayfd) and closes with the median and the spread.
# Usage: frame_rate_test.sh SOURCE_DIR BUILD_DIR
set -eu
bench=$1/bench/frame_rate/run
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '#!/bin/sh\necho "no screens found (a stand-in)" >&2\nexit 1\n' > "$scratch/Xvfb"
chmod +x "$scratch/Xvfb"
status=0
PATH="$scratch:$PATH" "$bench" "$build" 1 1 > "$scratch/out" 2>&1 || status=$?
cat "$scratch/out"
if [ "$status" -ne 1 ] || ! grep -q "Xvfb did not start" "$scratch/out" ||
    ! grep -q "no screens found (a stand-in)" "$scratch/out"; then
    echo "FAIL: a server that cannot start should end the bench with status 1 and its words" >&2
    exit 1
fi

"$bench" "$build" 2 1 > "$scratch/out" 2>&1
cat "$scratch/out"
grep -Eq '^round 2: program [0-9]+ frames/s, bare loop [0-9]+ frames/s' "$scratch/out" ||
    { echo "FAIL: no second round" >&2; exit 1; }
grep -Eq '^program / bare loop over 2 rounds: median [0-9.]+, middle half [0-9.]+ to [0-9.]+, all [0-9.]+ to [0-9.]+$' "$scratch/out" ||
    { echo "FAIL: no median and spread" >&2; exit 1; }
