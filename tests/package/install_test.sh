#!/bin/sh
# `make install` as a user runs it, into a prefix of its own: the files it puts there, the desktop
# entry, the icons and the manual pages checked, then every program run from the prefix with the
# source and build trees hidden behind empty folders (a private mount namespace), so that one that
# reaches back into them fails.
# Usage: install_test.sh SOURCE_DIR
set -eu
. "$(dirname "$0")/lib.sh"
source=$1
release=$source/build/release
need make desktop-file-validate man lexgrog unshare python3

work=$(mktemp -d /tmp/tessarine-install-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
make -C "$source" install PREFIX="$prefix" JOBS=2 >"$work/make.log" 2>&1 || {
    cat "$work/make.log" >&2
    fail "make install PREFIX=$prefix"
}

same_lines "the installed files" "$installed_files" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
# A packager's staged install: DESTDIR goes in front of the prefix.
make -C "$source" install PREFIX=/usr DESTDIR="$work/staged" JOBS=2 >"$work/make.log" 2>&1 || {
    cat "$work/make.log" >&2
    fail "make install PREFIX=/usr DESTDIR=$work/staged"
}
same_lines "the staged files" "$installed_files" "$(cd "$work/staged/usr" && find . -type f | sed 's|^\./||' | sort)"
desktop-file-validate "$prefix/share/applications/tessarine.desktop" || fail "desktop-file-validate"
for size in 256x256 48x48; do
    [ "$(png_size "$prefix/share/icons/hicolor/$size/apps/tessarine.png")" = "$size" ] ||
        fail "the $size icon is not a $size PNG"
done
sh "$(dirname "$0")/manual_pages.sh" "$prefix"

# Nothing installed names the trees it came from.
if grep -rlF "$source" "$prefix"; then
    fail "installed files name $source"
fi

# What the build itself gives, to compare the installed programs with.
"$release/tools/trace/tessarine-trace" --version >"$work/version"
"$release/tools/trace/tessarine-trace" digest 1000 >"$work/digest"
"$release/tools/capture/tessarine-capture" --frame 3 -o "$work/frame.png"
# The README's examples of the installed commands, as typed (its code lines are indented by four).
sed -n 's/^    \(\(man \)\{0,1\}tessarine[^#]*\).*/\1/p' "$source/README.md" | sed 's/ *$//' >"$work/examples"
[ "$(wc -l <"$work/examples")" -ge 3 ] || fail "README.md shows fewer than 3 installed commands"

as_root=""
[ "$(id -u)" -eq 0 ] || as_root="--map-root-user"
unshare --mount --propagation private $as_root true 2>/dev/null ||
    skip_unless_ci "cannot make a private mount namespace here (unshare --mount)"
unshare --mount --propagation private $as_root sh -eu -c '
    . "$1/lib.sh"
    source=$2 prefix=$3 work=$4
    mount -t tmpfs tessarine-hidden "$source"
    [ -z "$(ls -A "$source")" ] || fail "the source tree is still in sight"
    cd /
    PATH=$prefix/bin:/usr/bin:/bin
    [ "$(tessarine-trace --version)" = "$(cat "$work/version")" ] || fail "tessarine-trace --version"
    [ "$(tessarine-capture --version)" = "$(sed "s/^tessarine-trace/tessarine-capture/" "$work/version")" ] ||
        fail "tessarine-capture --version"
    tessarine-trace digest 1000 | cmp -s - "$work/digest" || fail "tessarine-trace digest 1000"
    tessarine-capture --frame 3 -o "$work/installed-frame.png" || fail "tessarine-capture"
    cmp -s "$work/frame.png" "$work/installed-frame.png" || fail "the installed capture draws another frame 3"
    # No display: the boxes go to stderr, the question counts as Yes, the switch fails, status 0.
    env -u DISPLAY -u WAYLAND_DISPLAY tessarine 2>"$work/program.err" || fail "tessarine: status $?"
    grep -q "Would You Like To Run In Fullscreen Mode?" "$work/program.err" || fail "no question"
    grep -q "Program Will Now Close." "$work/program.err" || fail "no last box"
    # man finds the pages of a program on PATH by itself (bin/ beside share/man/).
    for page in tessarine tessarine-trace tessarine-capture; do
        found=$(man -w "$page") || fail "man -w $page"
        case "$found" in "$prefix"/share/man/man[16]/"$page".[16].gz) ;; *) fail "man -w $page: $found" ;; esac
    done
    # At the top of a clone (which has docs/), with no display for the program.
    mkdir -p "$work/clone/docs"
    cd "$work/clone"
    while IFS= read -r example; do
        env -u DISPLAY -u WAYLAND_DISPLAY sh -c "$example" >"$work/example.out" 2>&1 </dev/null ||
            { cat "$work/example.out" >&2; fail "README example: $example"; }
        echo "README example runs: $example"
    done <"$work/examples"
' sh "$(dirname "$0")" "$source" "$prefix" "$work"
echo "installed under $prefix and run with $source hidden"

# The README's picture is what its example draws, and the icons what scripts/make-icons makes of
# the build's capture (run from a copy, so that the tree's own icons stay as they are).
cmp -s "$work/clone/docs/swarm.gif" "$source/docs/swarm.gif" ||
    fail "docs/swarm.gif is not what the README's tessarine-capture example draws"
mkdir -p "$work/icons/scripts" "$work/icons/dist/icons"
cp "$source/scripts/make-icons" "$work/icons/scripts/"
python3 "$work/icons/scripts/make-icons" "$release/tools/capture/tessarine-capture" || fail "make-icons"
for size in 256 48; do
    cmp -s "$work/icons/dist/icons/tessarine-$size.png" "$source/dist/icons/tessarine-$size.png" ||
        fail "dist/icons/tessarine-$size.png is not what scripts/make-icons makes"
done
echo "docs/swarm.gif and the icons are what their commands make"
