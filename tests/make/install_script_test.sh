#!/bin/sh
# An install script as `make` calls it: where every package it names is there it does nothing and
# says nothing (apt-get and dpkg --add-architecture are never called), and for a user who is not
# root it prints the one sudo line for what is missing and stops with status 1. A package name
# that cannot exist stands for the missing one; id and apt-get are stand-ins on PATH.
# Usage: install_script_test.sh SCRIPT
set -eu
script=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
printf '#!/bin/sh\necho "apt-get was called: $*" >&2\nexit 99\n' >"$stubs/apt-get"
# dpkg may be asked what it knows, not told to change anything.
printf '#!/bin/sh\ncase "$1" in --print-*) exec /usr/bin/dpkg "$@" ;; esac\necho "dpkg was called: $*" >&2\nexit 99\n' >"$stubs/dpkg"
chmod +x "$stubs/apt-get" "$stubs/dpkg"

said=$(PATH=$stubs:$PATH "$script" 2>&1) || {
    printf '%s\n' "$said" >&2
    echo "FAIL: $script failed with every package there" >&2
    exit 1
}
[ -z "$said" ] || { printf '%s\n' "$said" >&2; echo "FAIL: $script said something with every package there" >&2; exit 1; }

printf '#!/bin/sh\necho 1000\n' >"$stubs/id" # a user
chmod +x "$stubs/id"
missing=tessarine-test-no-such-package
status=0
said=$(PATH=$stubs:$PATH "$script" "$missing" 2>"$stubs/err") || status=$?
[ "$status" -eq 1 ] || { cat "$stubs/err" >&2; echo "FAIL: status $status for a user, not 1" >&2; exit 1; }
last=$(printf '%s\n' "$said" | tail -n 1)
[ "$last" = "sudo apt-get install -y --no-install-recommends $missing" ] ||
    { printf '%s\n' "$said" >&2; echo "FAIL: not the one sudo line for $missing" >&2; exit 1; }
if grep -q "was called" "$stubs/err"; then
    cat "$stubs/err" >&2
    echo "FAIL: $script installed for a user" >&2
    exit 1
fi
echo "$script: nothing to do with every package there; a user is told: $last"
