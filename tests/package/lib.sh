# What the package tests share (sourced): failing with a reason, and skipping where a tool is
# missing, which CI (CI=true) counts as a failure instead. CTest takes status 77 for a skip.
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

skip_unless_ci() {
    if [ "${CI:-}" = true ]; then
        fail "$* (CI must have it)"
    fi
    echo "skipped: $*"
    exit 77
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip_unless_ci "no $tool: scripts/install-package-deps installs it"
    done
}

# `expected` and `actual` hold one name a line; on a difference both are shown.
same_lines() {
    if [ "$2" != "$3" ]; then
        printf '%s\n--- expected:\n%s\n--- actual:\n%s\n' "$1" "$2" "$3" >&2
        exit 1
    fi
}

# What the release installs, relative to its prefix.
installed_files="bin/tessarine
bin/tessarine-capture
bin/tessarine-trace
share/applications/tessarine.desktop
share/doc/tessarine/changelog.gz
share/doc/tessarine/copyright
share/icons/hicolor/256x256/apps/tessarine.png
share/icons/hicolor/48x48/apps/tessarine.png
share/man/man1/tessarine-capture.1.gz
share/man/man1/tessarine-trace.1.gz
share/man/man6/tessarine.6.gz"

# Width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
