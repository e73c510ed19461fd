#!/usr/bin/env bash
# The bash completion of the four programs, as bash runs it: each line of the table is a
# command line being completed (the last word is the one under the cursor) and the words
# offered, sorted.  Run as: completion.sh COMPLETION-SCRIPT
set -u
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch phone.vcf google.csv memo.lzh OLD.LZH notes.txt
mkdir cards
# shellcheck disable=SC1090
source "$script"

failures=0
# check "words offered" word...
check() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAILED: '$*' offered '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

check "--help --version -i -n -s -u" zorlan -
check "--help" zorlan --h
check "" zorlan hanako  # a password is never completed

check "--charset --columns" zorbat --c
check "--import" zorbat --im
check "OLD.LZH cards google.csv memo.lzh notes.txt phone.vcf" zorbat --import ""
check "phone.vcf" zorbat --import p
check "phone.vcf" zorbat --import = p  # --import=p, as bash parts it
check "csv vcard" zorbat --export ""
check "--sync" zorbat --sy
check "3.0 4.0" zorbat --sync --vcard-version ""
check "google.csv" zorbat --export csv g
check "notes.txt" zorbat -o n
check "NAME,NO NAME,NOTE" zorbat --columns NAME,NO
check "UTF-8" zorbat --charset U
check "--name --new-book --no-boxes --no-header --no-sender --note" zorbat --n
check "--add --add-from --address --address2" zorbat --ad
check "json mutt phone tsv" zorbat --format ""
check "" zorbat --query ""
check "--labels --list" zorbat --l
check "--postal --postcards --preview" zorbat --p
check "-@" zorbat -@  # the completion of a rebuild
check "-iu" zorbat -i
check "a4-12 a4-21 a4-24" zorbat --labels x.pdf --sheet ""
check "code list name" zorbat --postcards x.pdf --order ""
check "notes.txt" zorbat --postcards x.pdf --list n
check "--no-boxes --no-header --no-sender" zorbat --no-

check "/M" zorsift /M  # the options, beside absolute paths
check "@google.csv" zorsift @g
check "cards" zorsift /S /V google.csv c

check "--help --version a e l p t u v x" lha ""
check "-n0 -n1 -n2 -n2s" lha x -n
check "OLD.LZH cards memo.lzh" lha x ""
check "notes.txt" lha a memo.lzh n
check "OLD.LZH cards memo.lzh" zorlan-lha l ""

if ((failures > 0)); then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "completion: every case passed"
