#!/usr/bin/env bash
# The Debian package of the build, as a user gets it: packaging/make-deb makes it, dpkg -x
# unpacks it into a scratch root, and the programs run from there on a new book of a
# scratch home.  lintian, where it is installed, finds no error in it.
#   usage: package.sh SOURCE-DIR BUILD-DIR
# Exit 77 (skipped) where dpkg-deb or dpkg-shlibdeps is missing.
set -u
source_dir=$1
build_dir=$2
for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is missing (packages dpkg, dpkg-dev)"
        exit 77
    fi
done
# In /tmp: the book's data directory must fit the 63 bytes of the environment file.
work=$(mktemp -d /tmp/zorlan-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

deb=$("$source_dir/packaging/make-deb" "$build_dir" "$work") || { echo "FAILED: make-deb"; exit 1; }
[ -f "$deb" ] || { echo "FAILED: no package at '$deb'"; exit 1; }

# What it holds and declares.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in usr/bin/zorlan usr/bin/zorbat usr/bin/zorsift usr/bin/zorlan-lha \
    usr/share/man/man1/zorlan.1.gz usr/share/man/man1/zorbat.1.gz \
    usr/share/man/man1/zorsift.1.gz usr/share/man/man1/zorlan-lha.1.gz \
    usr/share/man/man5/zorlan.cfg.5.gz usr/share/man/ja/man1/zorlan.1.gz \
    usr/share/doc/zorlan/copyright usr/share/doc/zorlan/changelog.gz \
    usr/share/doc/zorlan/README.md usr/share/doc/zorlan/docs/installing.md \
    usr/share/zorlan/samples/ADDRESS.DEF usr/share/zorlan/macros/phone.mac \
    usr/share/bash-completion/completions/zorbat usr/share/bash-completion/completions/lha; do
    grep -qx "\./$file" <<<"$contents" || fail "the package holds no $file"
done
# The typesetting module, where the build has one: in lib/zorlan/, and its libraries in
# the dependencies.
module=
if [ -f "$build_dir/bin/zorlan-typesetter.so" ]; then
    module=usr/lib/zorlan/zorlan-typesetter.so
    grep -qx "\./$module" <<<"$contents" || fail "the package holds no $module"
fi
depends=$(dpkg-deb --field "$deb" Depends)
if [ -n "$module" ]; then
    for library in libcairo2 libpango-1.0-0; do
        grep -q "$library" <<<"$depends" || fail "Depends names no $library: $depends"
    done
fi
for library in libc6 libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "Depends names no $library: $depends"
done
owners=$(dpkg-deb --contents "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"

# Unpacked into a scratch root, run by a user with a home of their own.
root=$work/root
home=$work/home
mkdir -p "$home"
dpkg -x "$deb" "$root" || fail "dpkg -x"
run() {
    # A sanitizer build keeps its options (the leak checker's suppressions among them).
    env -i HOME="$home" PATH="$root/usr/bin:/usr/bin:/bin" LANG=C.UTF-8 \
        ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$@"
}
for program in zorlan zorbat zorsift zorlan-lha; do
    version=$(run "$root/usr/bin/$program" --version 2>&1) || fail "$program --version exited $?"
    grep -q "2\.50" <<<"$version" || fail "$program --version said: $version"
done
(cd "$home" && run "$root/usr/bin/zorbat" --new-book >"$work/new-book.out" 2>&1) ||
    fail "zorbat --new-book exited $?: $(cat "$work/new-book.out")"
for file in .config/zorlan/zorlan.cfg .config/zorlan/ZORLAN.SYS .config/zorlan/ADDRESS.DEF \
    .config/zorlan/ZORLAN.MAC \
    .local/share/zorlan/ADDRESS.KEY .local/share/zorlan/ADDRESS.REC; do
    [ -f "$home/$file" ] || fail "zorbat --new-book made no ~/$file"
done
cmp -s "$root/usr/share/zorlan/samples/ADDRESS.DEF" "$home/.config/zorlan/ADDRESS.DEF" ||
    fail "the ADDRESS.DEF of the new book is not the package's sample"
cmp -s "$root/usr/share/zorlan/macros/phone.mac" "$home/.config/zorlan/ZORLAN.MAC" ||
    fail "the ZORLAN.MAC of the new book is not the package's phone-list macro"
(cd "$work" && run "$root/usr/bin/zorbat" -x >"$work/check.out" 2>&1) ||
    fail "zorbat -x on the new book exited $?: $(cat "$work/check.out")"
# The printing job finds the module where the package put it.
if [ -n "$module" ]; then
    printf 'name:Yamada Taro\nno:100-0001\nadr1:Chiyoda 1-1\n' >"$home/entry.txt"
    (cd "$home" && run "$root/usr/bin/zorbat" -o entry.txt >"$work/entry.out" 2>&1) ||
        fail "zorbat -o exited $?: $(cat "$work/entry.out")"
    (cd "$home" && run "$root/usr/bin/zorbat" --labels labels.pdf --sheet a4-24 >"$work/labels.out" 2>&1) ||
        fail "zorbat --labels exited $?: $(cat "$work/labels.out")"
    [ -s "$home/labels.pdf" ] || fail "zorbat --labels wrote no labels.pdf"
fi

if command -v lintian >/dev/null 2>&1; then
    report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges')
    echo "lintian: ${report:-no tags}"
    grep -q '^E:' <<<"$report" && fail "lintian reports errors"
else
    echo "lintian is not installed: the package is not checked with it"
fi

if ((failures > 0)); then
    exit 1
fi
echo "package: every check passed"
