#!/usr/bin/env bash
# Checks that what the program's --help lists is documented and completed: every subcommand
# and option in the manual page, the bash completion offering each subcommand, each option
# for its own subcommand only and every encoding, and the metadata's newest release and the
# changelog naming the program's version.
# Arguments: the program, the configured manual page, the packaging folder.
set -uo pipefail
program=$1 manual=$2 packaging=$3
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The words the completion offers when the last argument is being typed.
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1/dravolin.bash"
    shift
    COMP_WORDS=(dravolin "$@")
    COMP_CWORD=$#
    COMP_LINE="dravolin $*"
    COMP_POINT=${#COMP_LINE}
    _dravolin dravolin "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$packaging" "$@"
}

# The long options a help text lists, one a line, sorted.
options_of() { grep -oE '^  (-h,)?--[a-z-]+' | sed 's/^ *-h,//; s/^ *//' | sort -u; }

main_help=$("$program" --help) || fail "dravolin --help failed"
subcommands=$(sed -n '/^Subcommands:/,/^$/p' <<<"$main_help" | awk 'NF && !/:$/ {print $1}')
[ -n "$subcommands" ] || fail "no subcommands found in dravolin --help"

[ "$(complete_words '')" = "$(sort <<<"$subcommands")" ] || fail "the completion's subcommands differ from --help's"
[ "$(complete_words --)" = "$(options_of <<<"$main_help")" ] || fail "the completion's options before a subcommand differ"

for command in $subcommands; do
  grep -qE "^\.B $command( |$)" "$manual" || fail "the manual page does not describe $command"
  help=$("$program" "$command" --help) || fail "dravolin $command --help failed"
  options=$(options_of <<<"$help")
  for option in $options; do
    grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual page lacks $command's $option"
  done
  offered=$(complete_words "$command" --)
  [ "$offered" = "$options" ] || fail "the completion offers for $command: $(echo $offered), --help lists: $(echo $options)"
  if grep -q -- '--encoding' <<<"$options"; then
    encodings=$(grep -oE '\{[a-z0-9,]+\}' <<<"$help" | tr -d '{}' | tr , '\n' | sort)
    [ "$(complete_words "$command" --encoding '')" = "$encodings" ] || fail "the completion's encodings for $command differ"
    [ "$(complete_words "$command" --encoding=s16)" = "$(printf 's16be\ns16le')" ] || fail "--encoding= does not complete"
  fi
done

version=$("$program" --version | awk '{print $2}')
grep -qE "^\.TH DRAVOLIN 1 .*\"dravolin $version\"" "$manual" || fail "the manual page does not name version $version"
newest=$(grep -oE '<release version="[^"]+"' "$packaging/io.github.dravolin.Dravolin.metainfo.xml" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the metadata's newest release is $newest, the program $version"
logged=$(head -1 "$packaging/changelog" | sed -n 's/^dravolin (\([^)]*\)).*/\1/p')
[ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, the program $version"

exit $((failures > 0))
