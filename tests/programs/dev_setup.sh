#!/usr/bin/env bash
# ./dev setup for a user who is not root and has no sudo: it names the missing packages
# and the commands that install them, apt-get update first (on a fresh machine apt knows
# no package before it).  Runs a copy of dev beside a package list with a package that no
# machine has, as the user nobody.
#   usage: dev_setup.sh SOURCE-DIR      (exit 77, skipped, unless run as root with setpriv)
set -u
source_dir=$1
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null 2>&1 ||
    ! command -v dpkg-query >/dev/null 2>&1; then
    echo "skipped: needs root and setpriv (to run ./dev as a user without sudo) on Debian"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
mkdir "$work/.ci"
cp "$source_dir/dev" "$work/dev"
printf '# a package no machine has\nzor-no-such-package-for-the-test\n' >"$work/.ci/packages"
chmod -R a+rX "$work"
output=$(cd / && setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH=/usr/bin:/bin HOME=/ "$work/dev" setup 2>&1)
status=$?
expected="apt-get update && apt-get install --no-install-recommends zor-no-such-package-for-the-test"
if [ "$status" -eq 0 ] || ! grep -qF "$expected" <<<"$output"; then
    echo "FAILED: ./dev setup as a user without sudo exited $status and said:"
    echo "$output"
    exit 1
fi
echo "dev setup: the hint names apt-get update"
