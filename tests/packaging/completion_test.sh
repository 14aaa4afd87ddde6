#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
# Checks the bash completion of orlith-sim against the program itself.
#   completion_test.sh ORLITH_SIM COMPLETION_FILE   the file as built
#   completion_test.sh ORLITH_SIM                   as installed: loaded the
#                                                   way bash-completion loads it
# Every long option of --help is offered and nothing else; no option is
# offered where --help says a value follows; the particle names offered are
# the ones orlith-sim takes; output options complete file names.
set -uo pipefail

orlith_sim=$1
completion_file=${2:-}
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -r "$bash_completion" ]; then
    echo "bash-completion is not installed ($bash_completion)" >&2
    exit 1
fi
# shellcheck disable=SC1090
source "$bash_completion"

if [ -n "$completion_file" ]; then
    # shellcheck disable=SC1090
    source "$completion_file"
else
    _completion_loader orlith-sim
fi
completion_function=$(complete -p orlith-sim 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
if [ -z "$completion_function" ]; then
    echo "FAIL: no completion is registered for orlith-sim" >&2
    exit 1
fi

# The words offered for the last of the given words, sorted, one a line.
offered() {
    COMP_WORDS=(orlith-sim "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$completion_function" orlith-sim "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ "${#COMPREPLY[@]}" -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

help_text=$("$orlith_sim" --help) || { echo "FAIL: $orlith_sim --help" >&2; exit 1; }
# "  --seed S   ..." or "  -h,--help   ...": the long option, and its value's
# name when it takes one.
option_lines=$(sed -n 's/^  \(-[A-Za-z],\)\{0,1\}\(--[a-z][a-z-]*\)\( [A-Z][A-Z]*\)\{0,1\} .*/\2\3/p' <<<"$help_text")
[ -n "$option_lines" ] || fail "no options found in --help"
help_options=$(cut -d' ' -f1 <<<"$option_lines" | sort)
value_options=$(awk 'NF == 2 { print $1 }' <<<"$option_lines")
flag_options=$(awk 'NF == 1 { print $1 }' <<<"$option_lines")

# Every option, and only those.
completed_options=$(offered --)
if [ "$completed_options" != "$help_options" ]; then
    fail "options offered differ from --help (< offered, > --help):"
    diff <(echo "$completed_options") <(echo "$help_options") >&2
fi

# After an option that takes a value no option is offered; after a flag the
# options are offered again.
for option in $value_options; do
    [ -z "$(offered "$option" --)" ] || fail "options offered as the value of $option"
done
for option in $flag_options; do
    case $option in --help | --version) continue ;; esac
    [ "$(offered "$option" --)" = "$help_options" ] || fail "options not offered after $option"
done

# The particle names: each one offered is taken by orlith-sim, and the
# prefixes complete.
particles=$(offered --particle '')
[ -n "$particles" ] || fail "no particle names offered"
for particle in $particles; do
    "$orlith_sim" --particle "$particle" --cycles 0 --free 1000 --flux 0 --seed 1 --quiet ||
        fail "orlith-sim does not take the offered particle '$particle'"
done
[ "$(offered --particle p)" = "$(printf 'positron\nproton')" ] || fail "--particle p does not complete to positron and proton"

# File names for the output options; --shot only the picture formats (and
# folders, to walk into).
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
mkdir "$files/runs"
touch "$files/field.bmp" "$files/field.png" "$files/state.csv"
cd "$files" || exit 1
for option in --dump --csv; do
    [ "$(offered "$option" '')" = "$(printf 'field.bmp\nfield.png\nruns\nstate.csv')" ] ||
        fail "$option does not complete every file name"
done
[ "$(offered --shot '')" = "$(printf 'field.bmp\nfield.png\nruns')" ] ||
    fail "--shot does not complete the .bmp and .png files and the folders"
[ "$(offered --shot f)" = "$(printf 'field.bmp\nfield.png')" ] || fail "--shot f does not complete"

if [ "$failures" -ne 0 ]; then
    echo "$failures completion check(s) failed" >&2
    exit 1
fi
echo "orlith-sim completion: all checks passed"
