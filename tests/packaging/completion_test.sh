#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
# Checks the bash completion of orlith-sim or orlith-ensemble against the
# program itself.
#   completion_test.sh PROGRAM COMPLETION_FILE   the file as built
#   completion_test.sh PROGRAM                   as installed: loaded the way
#                                                bash-completion loads it
# Every long option of --help is offered and nothing else; no option is
# offered where --help says a value follows; the particle names offered are
# the ones the program takes; output options complete file names.
set -uo pipefail

program=$1
# The checks run in a folder of their own: a path given keeps leading to the
# program there.
[[ $program == */* ]] && program=$(realpath "$program")
completion_file=${2:-}
name=$(basename "$program")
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
    _completion_loader "$name"
fi
completion_function=$(complete -p "$name" 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
if [ -z "$completion_function" ]; then
    echo "FAIL: no completion is registered for $name" >&2
    exit 1
fi

# The words offered for the last of the given words, sorted, one a line.
offered() {
    COMP_WORDS=("$name" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$completion_function" "$name" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    [ "${#COMPREPLY[@]}" -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

help_text=$("$program" --help) || { echo "FAIL: $program --help" >&2; exit 1; }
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

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
mkdir "$files/runs"
touch "$files/field.bmp" "$files/field.png" "$files/state.csv"
cd "$files" || exit 1
all_files=$(printf 'field.bmp\nfield.png\nruns\nstate.csv')

case $name in
    orlith-sim)
        # The particle names: each one offered is taken, and the prefixes
        # complete.
        particles=$(offered --particle '')
        [ -n "$particles" ] || fail "no particle names offered"
        for particle in $particles; do
            "$program" --particle "$particle" --cycles 0 --free 1000 --flux 0 --seed 1 --quiet ||
                fail "$name does not take the offered particle '$particle'"
        done
        [ "$(offered --particle p)" = "$(printf 'positron\nproton')" ] ||
            fail "--particle p does not complete to positron and proton"

        # File names for the output options; --shot only the picture formats
        # (and folders, to walk into).
        for option in --dump --csv; do
            [ "$(offered "$option" '')" = "$all_files" ] ||
                fail "$option does not complete every file name"
        done
        [ "$(offered --shot '')" = "$(printf 'field.bmp\nfield.png\nruns')" ] ||
            fail "--shot does not complete the .bmp and .png files and the folders"
        [ "$(offered --shot f)" = "$(printf 'field.bmp\nfield.png')" ] || fail "--shot f does not complete"
        ;;
    orlith-ensemble)
        # The particle names of the list: each one offered is taken, and the
        # name after the last comma completes, the names before it kept.
        particles=$(offered --particles '')
        [ -n "$particles" ] || fail "no particle names offered"
        for particle in $particles; do
            "$program" --particles "$particle" --seeds 1 --cycles 1 --free 1000 --flux 0 \
                --out "$files/runs/$particle.jsonl" --quiet ||
                fail "$name does not take the offered particle '$particle'"
        done
        [ "$(offered --particles p)" = "$(printf 'positron\nproton')" ] ||
            fail "--particles p does not complete to positron and proton"
        [ "$(offered --particles meson,pr)" = "meson,proton" ] ||
            fail "--particles meson,pr does not complete to meson,proton"
        [ "$(offered --particles 1,e)" = "1,electron" ] ||
            fail "--particles 1,e does not complete to 1,electron"

        for option in --out --summary; do
            [ "$(offered "$option" '')" = "$all_files" ] ||
                fail "$option does not complete every file name"
        done
        ;;
    *)
        fail "no checks for the completion of $name"
        ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures completion check(s) failed" >&2
    exit 1
fi
echo "$name completion: all checks passed"
