#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
# Checks a generated man page against its program.
#   man_pages_test.sh PROGRAM PAGE.1.gz
# The page names the program with a real one-line description, has the
# EXIT STATUS and FILES sections, documents every long option of --help and
# every exit status that --help lists, and man renders it without warnings.
set -uo pipefail

program=$1
page=$2
name=$(basename "$program")
failures=0

fail() {
    echo "FAIL: $name(1): $*" >&2
    failures=$((failures + 1))
}

source_text=$(zcat "$page") || { echo "FAIL: cannot read $page" >&2; exit 1; }
help_text=$("$program" --help) || { echo "FAIL: $program --help" >&2; exit 1; }

# The whatis line, as mandb and apropos read it.
whatis=$(lexgrog "$page" 2>&1)
case $whatis in
    *": \"$name - manual page for"*) fail "NAME has help2man's placeholder: $whatis" ;;
    *": \"$name - "?*) ;;
    *) fail "NAME gives no whatis line: $whatis" ;;
esac

for section in '.SH SYNOPSIS' '.SH OPTIONS' '.SH "EXIT STATUS"' '.SH FILES'; do
    grep -qxF "$section" <<<"$source_text" || fail "no section $section"
done

# Options as the page writes them: --seed becomes \-\-seed.
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
    grep -qF -- "${option//-/\\-}" <<<"$source_text" || fail "option $option is missing"
done

# "Exit status: 0 done, 1 ..., 130 ..." in --help: each number has its entry.
exit_section=$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH /p' <<<"$source_text")
for status in $(sed -n '/^Exit status:/,/^$/p' <<<"$help_text" | grep -oE '(^|[ :,] *)[0-9]+ [a-z]' | grep -oE '[0-9]+'); do
    grep -qxF ".B $status" <<<"$exit_section" || fail "exit status $status has no entry"
done

warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of $name(1) failed" >&2
    exit 1
fi
echo "$name(1): all checks passed"
