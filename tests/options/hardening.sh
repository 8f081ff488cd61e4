#!/bin/sh
# What TESSARINE_HARDENING leaves in the programs, read back with readelf: with it ON each is a
# position-independent executable with full RELRO (read-only relocations, every symbol bound at
# start: BIND_NOW), calls the stack protector's failure handler and the C library's checked
# (_FORTIFY_SOURCE) functions; with it OFF none binds at start, nor calls either.
# Usage: hardening.sh ON|OFF PROGRAM...
set -eu
setting=$1
shift
status=0
complain() {
    echo "$program: $*" >&2
    status=1
}
for program in "$@"; do
    header=$(readelf -hW "$program")
    dynamic=$(readelf -dW "$program")
    segments=$(readelf -lW "$program")
    symbols=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
    binds_now=no
    printf '%s\n' "$dynamic" | grep -Eq '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW' && binds_now=yes
    protected=no
    printf '%s\n' "$symbols" | grep -qx '__stack_chk_fail' && protected=yes
    fortified=no
    printf '%s\n' "$symbols" | grep -Eqx '__[a-z_]+_chk' && fortified=yes
    case $setting in
    ON | on)
        printf '%s\n' "$header" | grep -Eq 'Type: +DYN' || complain "not a position-independent executable"
        printf '%s\n' "$dynamic" | grep -Eq '\(FLAGS_1\).* PIE' || complain "no PIE flag"
        printf '%s\n' "$segments" | grep -q 'GNU_RELRO' || complain "no RELRO segment"
        [ "$binds_now" = yes ] || complain "does not bind every symbol at start (no BIND_NOW)"
        [ "$protected" = yes ] || complain "no stack protector (__stack_chk_fail)"
        [ "$fortified" = yes ] || complain "no checked C library function (_FORTIFY_SOURCE)"
        ;;
    OFF | off)
        [ "$binds_now" = no ] || complain "binds every symbol at start"
        [ "$protected" = no ] || complain "calls the stack protector"
        [ "$fortified" = no ] || complain "calls checked C library functions"
        ;;
    *)
        echo "usage: hardening.sh ON|OFF PROGRAM..." >&2
        exit 2
        ;;
    esac
    [ "$status" -ne 0 ] || echo "$program: as TESSARINE_HARDENING=$setting builds it"
done
exit "$status"
