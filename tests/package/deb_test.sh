#!/bin/sh
# The .deb that `make package` makes.
#   deb_test.sh check DEB     its fields and files, and lintian with no error nor warning
#   deb_test.sh hardening DEB the shipped programs as Debian's hardening-check reads them
#   deb_test.sh install DEB   installed with apt-get as a user would (root only), used from the
#                             installed files, then purged: nothing of it may stay
set -eu
. "$(dirname "$0")/lib.sh"
mode=$1
deb=$(realpath "$2")
[ -f "$deb" ] || fail "no $deb: make package makes it"
need dpkg-deb

check() {
    need lintian
    same_lines "the package's files" "$(printf '%s\n' "$installed_files" | sed 's|^|usr/|')" \
        "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)"
    [ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = \
      "Package: tessarine Version: $(basename "$deb" | cut -d_ -f2) Architecture: $(dpkg --print-architecture) " ] ||
        fail "fields: $(dpkg-deb -f "$deb" Package Version Architecture)"
    # dpkg-shlibdeps writes each library's package with the least version the symbols need.
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in "libc6 (>= " "libsdl2-2.0-0 (>= " "libpng16-16 (>= " "libgif7 (>= " libegl1 libglu1; do
        case "$depends" in *"$library"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
    done
    # Its findings go to stdout; stderr has its own complaint about running as root, or why it failed.
    lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>"$work/lintian.err" || {
        cat "$work/lintian" "$work/lintian.err"
        fail "lintian reports an error or a warning"
    }
    echo "lintian:"
    cat "$work/lintian"
}

# Debian's hardening, as Debian's own checker reads it from the programs the package ships: PIE,
# the stack protector, _FORTIFY_SOURCE, RELRO and BIND_NOW. Control-flow protection is not among
# the flags dpkg-buildflags gives on Debian 12, so it is not asked for.
hardening() {
    need hardening-check
    dpkg-deb -x "$deb" "$work/unpacked"
    programs=$(find "$work/unpacked/usr/bin" -type f | sort)
    [ "$(printf '%s\n' "$programs" | wc -l)" -eq 3 ] || fail "not three programs in usr/bin: $programs"
    # shellcheck disable=SC2086
    hardening-check --nocfprotection $programs >"$work/hardening" 2>&1 || {
        cat "$work/hardening"
        fail "a shipped program lacks Debian's hardening"
    }
    cat "$work/hardening"
}

# Installs, runs and purges; the trap purges whatever happens in between.
install() {
    need apt-get man
    [ "$(id -u)" -eq 0 ] || skip_unless_ci "installing a package needs root"
    if dpkg-query -W -f='${Status}' tessarine 2>/dev/null | grep -q "ok installed"; then
        skip_unless_ci "tessarine is installed on this machine, and this test would remove it"
    fi
    trap 'apt-get purge -y -q -o DPkg::Lock::Timeout=600 tessarine >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "$deb" >"$work/apt.log" 2>&1 || {
        cat "$work/apt.log" >&2
        fail "apt-get install $deb"
    }
    files=$(dpkg-query -L tessarine)
    (
        cd /
        PATH=/usr/bin:/bin
        [ "$(command -v tessarine-trace)" = /usr/bin/tessarine-trace ] || fail "tessarine-trace is not on PATH"
        tessarine-trace --version | grep -qx "tessarine-trace $(dpkg-deb -f "$deb" Version)\( (.*)\)\{0,1\}" ||
            fail "tessarine-trace --version: $(tessarine-trace --version)"
        [ "$(man -w tessarine-trace)" = /usr/share/man/man1/tessarine-trace.1.gz ] || fail "man -w tessarine-trace"
        tessarine-capture --frames 1..10 --every 3 --gif "$work/swarm.gif" || fail "tessarine-capture"
        [ "$(head -c 6 "$work/swarm.gif")" = GIF89a ] || fail "no GIF from tessarine-capture"
    )
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=600 tessarine \
        >"$work/apt.log" 2>&1 || {
        cat "$work/apt.log" >&2
        fail "apt-get purge tessarine"
    }
    if dpkg-query -W -f='${Status}' tessarine 2>/dev/null | grep -q "ok installed\|config-files"; then
        fail "tessarine is still known to dpkg: $(dpkg-query -W -f='${Status}' tessarine)"
    fi
    for file in $files; do
        case "$file" in
            /usr/share/doc/tessarine | /usr/share/doc/tessarine/*) [ ! -e "$file" ] || fail "$file is left" ;;
            *) [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left" ;;
        esac
    done
    echo "installed, used and purged; nothing of it is left"
}

work=$(mktemp -d /tmp/tessarine-deb-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
case "$mode" in
    check) check ;;
    hardening) hardening ;;
    install) install ;;
    *) fail "usage: deb_test.sh check|hardening|install DEB" ;;
esac
