#!/bin/sh
# The Makefile keeps make's "Entering/Leaving directory" lines out of what its commands print,
# in the makes they start too (cmake --build runs one): a probe target beside it starts a sub-make.
# Usage: quiet_submake_test.sh SOURCE_DIR
set -eu
makefile=$1/Makefile
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'probe-outer:\n\t@$(MAKE) -f %s/probe.mk probe-inner\nprobe-inner:\n\t@echo inner ran\n' \
    "$scratch" > "$scratch/probe.mk"
output=$(cd "$scratch" && make -f "$makefile" -f probe.mk probe-outer 2>&1)
echo "$output"
case "$output" in
    *"inner ran"*) ;;
    *) echo "FAIL: the sub-make did not run" >&2; exit 1 ;;
esac
case "$output" in
    *"directory"*) echo "FAIL: make printed its directory lines" >&2; exit 1 ;;
esac
echo "no directory lines"
