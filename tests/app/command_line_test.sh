#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
# orlith --help and --version answer without a display.
#   command_line_test.sh ORLITH VERSION
# Run with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset: the plain start
# must then fail for want of a display, which shows that there really is none.
set -uo pipefail

orlith=$1
version=$2
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config

# A window that starts is ended by timeout (status 124).
status=$( { timeout 20 "$orlith" >/dev/null 2>&1; echo $?; } 2>/dev/null)
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "FAIL: orlith started a window: this test needs to run without a display" >&2
    exit 1
fi

# Each case: the arguments, then the start the output must have.
run_case() {
    local expected_start=$1
    shift
    local out err status
    out=$(timeout 60 "$orlith" "$@" 2>"$home/err")
    status=$?
    err=$(cat "$home/err")
    [ "$status" -eq 0 ] || fail "orlith $*: exit status $status ($err)"
    [ -z "$err" ] || fail "orlith $*: wrote to stderr: $err"
    [[ $out == "$expected_start"* ]] || fail "orlith $*: printed '$out'"
    printf '%s' "$out"
}

version_out=$(run_case "$version" --version)
[ "$version_out" = "$version" ] || fail "--version printed '$version_out', not '$version'"

help_out=$(run_case "Usage: orlith " --help)
for option in --help --version; do
    grep -qF -- "$option" <<<"$help_out" || fail "--help does not list $option"
done
run_case "Usage: orlith " -h >/dev/null
# After a Qt option, as a desktop launcher might give it.
run_case "Usage: orlith " -style fusion --help >/dev/null

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "orlith --help and --version: all checks passed"
