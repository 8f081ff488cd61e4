#!/bin/sh
# The installed manual pages: each renders without a warning, has a NAME line that whatis reads
# and an EXIT STATUS section, and names every verb and flag that its tool's --help lists.
# Usage: manual_pages.sh PREFIX
set -eu
. "$(dirname "$0")/lib.sh"
prefix=$1
man=$prefix/share/man

for page in "$man/man6/tessarine.6.gz" "$man/man1/tessarine-trace.1.gz" "$man/man1/tessarine-capture.1.gz"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
    lexgrog "$page" | grep -q ': "tessarine[-a-z]* - ' || fail "$page: no whatis line: $(lexgrog "$page")"
    gzip -dc "$page" | grep -q '^\.SH EXIT STATUS' || fail "$page has no EXIT STATUS"
done

# --help lists each verb or flag two spaces in; the page writes a hyphen as \-.
for tool in tessarine-trace tessarine-capture; do
    text=$(gzip -dc "$man/man1/$tool.1.gz" | sed 's/\\-/-/g')
    for word in $("$prefix/bin/$tool" --help | sed -n 's/^  \([-a-z][-a-z]*\).*/\1/p'); do
        printf '%s\n' "$text" | grep -qe "$word" || fail "$tool.1 does not name $word"
    done
done
