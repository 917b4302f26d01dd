#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the tools and samples arrive and the tools run.
# usage: install_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 prefix=$2/prefix
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for tool in kxcompile kxtranslate kxdump klattframes klatttracks ealplay ealrecord ttsaudio rtrun vsxsay romanize rulecheck g2pbench tonemodel esrrun assistant; do
  [ -x "$prefix/bin/$tool" ] || { echo "FAIL: $tool not installed" >&2; exit 1; }
  "$prefix/bin/$tool" --help >/dev/null || { echo "FAIL: installed $tool --help" >&2; exit 1; }
done
for f in grammar/commands.bnf grammar/days.bnf klatt/vowels.frames; do
  [ -f "$prefix/share/quintara/samples/$f" ] || { echo "FAIL: sample $f not installed" >&2; exit 1; }
done
mkdir -p "$2/out"
"$prefix/bin/kxcompile" trMode=1 fsgDirectory="$2/out" "$prefix/share/quintara/samples/grammar/commands.bnf"
[ "$("$prefix/bin/kxtranslate" "$2/out/command.fst" call smith@names)" = "command:call name:smith" ]
[ -f "$prefix/share/quintara/assistant/en_us/global.fst" ] || { echo "FAIL: assistant data not installed" >&2; exit 1; }
echo ok
