#!/bin/sh
# The step and its maths call no C library mathematics: every symbol that the model's and the
# maths module's objects leave undefined must be one of our own (C++ names in tessarine::), or
# what the compiler itself calls on: memset and memcpy, the CPU check behind the vector clones,
# the 64-bit integer division helpers of 32-bit targets, the stack protector's failure handler
# (and its guard, where the target keeps it in a variable) in a hardened build, and the sanitizers'
# hooks (and the C++ runtime's type information that UBSan's checks read) when the build is
# instrumented.
# Usage: no_library_maths.sh NM ARCHIVE...
set -eu
nm=$1
shift
listing=$("$nm" -u "$@") # stops the script if nm cannot read an archive
undefined=$(printf '%s\n' "$listing" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u)
foreign=$(printf '%s\n' "$undefined" | grep -Ev '^_*ZN9tessarine|^__(asan|ubsan|sanitizer)_|^_*mem(set|cpy|move)$|^__cpu_(indicator_init|model)$|^__stack_chk_(fail|guard)$|^_*(u?div|u?mod|udivmod)di[34]$|^_GLOBAL_OFFSET_TABLE_$|^_ZTVN10__cxxabiv1' || true)
if [ -n "$foreign" ]; then
    echo "calls outside our code:" >&2
    printf '%s\n' "$foreign" >&2
    exit 1
fi
