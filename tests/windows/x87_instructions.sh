#!/bin/sh
# The 32-bit Windows step and its maths compute in SSE2 alone: in their objects the only x87
# instructions are fldl and fstpl, the i686 ABI's way of handing a double back in st(0), which move
# it without rounding. Any other x87 instruction (arithmetic, a long double, a control word) would
# round under the x87's precision control and could part the Windows bits from the others.
#   x87_instructions.sh check OBJDUMP ARCHIVE...   fails on any other x87 instruction, naming it
#   x87_instructions.sh catches CXX OBJDUMP         the check fails on an object with a long double
set -eu
mode=$1
shift

# Every instruction's mnemonic, after any prefix; x87 mnemonics are the ones that begin with f.
mnemonics() {
    "$objdump" -d --no-show-raw-insn "$@" | awk -F'\t' '
        NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ {
            n = split($2, word, " ")
            i = 1
            while (i < n && word[i] ~ /^(lock|rep|repz|repnz|repe|repne|data16|addr32|cs|ds|ss|es|fs|gs|notrack|bnd)$/) i++
            print word[i]
        }'
}

check() {
    objdump=$1
    shift
    listing=$(mnemonics "$@") # stops the script if objdump cannot read an archive
    count=$(printf '%s\n' "$listing" | grep -c . || true)
    if [ "$count" -lt 1000 ]; then
        echo "only $count instructions disassembled from $*" >&2
        return 1
    fi
    foreign=$(printf '%s\n' "$listing" | grep '^f' | grep -Ev '^(fldl|fstpl)$' | sort | uniq -c || true)
    if [ -n "$foreign" ]; then
        echo "x87 instructions other than fldl and fstpl in $*:" >&2
        printf '%s\n' "$foreign" >&2
        return 1
    fi
    echo "$count instructions, x87 only as fldl and fstpl"
}

case $mode in
check)
    check "$@"
    ;;
catches)
    cxx=$1
    objdump=$2
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    # Enough ordinary SSE2 code to pass the count, and one long double among it.
    {
        i=0
        while [ "$i" -lt 200 ]; do
            echo "double f$i(double a, double b) { return a * b + $i.0 / (a - b); }"
            i=$((i + 1))
        done
        echo "double widened(double a, double b) { return (double)((long double)a * b); }"
    } >"$scratch/scratch.cpp"
    "$cxx" -O2 -msse2 -mfpmath=sse -c "$scratch/scratch.cpp" -o "$scratch/scratch.o"
    if check "$objdump" "$scratch/scratch.o" 2>"$scratch/err"; then
        echo "the check passed an object with a long double in it" >&2
        exit 1
    fi
    grep -q '^ *[0-9]* fmul' "$scratch/err" || { cat "$scratch/err" >&2; exit 1; }
    echo "the check names the long double's x87 multiplication:"
    cat "$scratch/err"
    ;;
*)
    echo "usage: $0 check OBJDUMP ARCHIVE... | catches CXX OBJDUMP" >&2
    exit 2
    ;;
esac
