#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed tree on its own, from another folder: every
# tool answers --help and --version, the resource libraries are beside bin/ but not in it, the sample session
# of the assistant runs to its end and leaves no folders behind, vsxsay speaks to a file and to standard
# output, and g2pbench finds the installed application words.
# usage: install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$(realpath "$1") work=$(realpath -m "$2")
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/tmp"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
tools="kxcompile kxtranslate kxdump klattframes klatttracks ealplay ealrecord ttsaudio rtrun vsxsay romanize rulecheck
g2pbench tonemodel esrrun vocabbuild amtrain assistant"
for tool in $tools; do
  [ -x "$prefix/bin/$tool" ] || fail "$tool not installed"
  "$prefix/bin/$tool" --help >/dev/null || fail "installed $tool --help"
  "$prefix/bin/$tool" --version | grep -q "^$tool (quintara) " || fail "installed $tool --version"
  [ -f "$prefix/share/man/man1/$tool.1" ] || fail "no manual page of $tool"
  # The page is the tool's own help: its usage line is there as the tool prints it.
  usage=$("$prefix/bin/$tool" --help | grep -m1 '^usage: ' | sed 's/-/\\-/g')
  grep -qF -- "$usage" "$prefix/share/man/man1/$tool.1" || fail "the manual page of $tool is not its --help"
done
# bin/ holds the programs and nothing else.
for f in "$prefix"/bin/*; do
  case " $(echo $tools) " in *" $(basename "$f") "*) ;; *) fail "bin/ holds $(basename "$f")" ;; esac
done
for lib in pimttsen_us.dll pimttszh_tw.dll kelvaneen_us.dll kelvanezh_tw.dll; do
  [ -f "$prefix/lib/quintara/$lib" ] || fail "resource library $lib not in lib/quintara"
done
for f in grammar/commands.bnf grammar/days.bnf klatt/vowels.frames scripts/assistant_session.txt assistant/answer.wav; do
  [ -f "$prefix/share/quintara/samples/$f" ] || fail "sample $f not installed"
done
[ -f "$prefix/share/quintara/assistant/en_us/global.fst" ] || fail "assistant data not installed"

cd "$work/elsewhere"
"$prefix/bin/kxcompile" trMode=1 fsgDirectory=. "$prefix/share/quintara/samples/grammar/commands.bnf"
[ "$("$prefix/bin/kxtranslate" command.fst call smith@names)" = "command:call name:smith" ] || fail "kxtranslate"

# The sample session over the installed sample data, its files found beside the script.
session=$(TMPDIR=$work/tmp CE_CLOCK=2002-03-13T09:00:00 "$prefix/bin/assistant" \
  --script "$prefix/share/quintara/samples/scripts/assistant_session.txt" 2>&1) || fail "assistant session: $session"
grep -q "^reply: Your reply was sent\.$" <<<"$session" || fail "assistant session did not send the reply: $session"
[ -z "$(ls -A "$work/tmp")" ] || fail "the assistant left $(ls "$work/tmp") behind"

"$prefix/bin/vsxsay" --out hello.wav hello >/dev/null || fail "vsxsay --out"
[ "$(head -c 4 hello.wav)" = RIFF ] || fail "vsxsay wrote no WAV file"
[ "$("$prefix/bin/vsxsay" --out - hello 2>/dev/null | head -c 4)" = RIFF ] || fail "vsxsay --out -"

printf 'cat K AE1 T\n' >small.dict
bench=$("$prefix/bin/g2pbench" small.dict) || fail "g2pbench: $bench"
grep -Eq "^application +[1-9][0-9]* words" <<<"$bench" || fail "g2pbench found no application words: $bench"
echo ok
