#!/usr/bin/env bash
# Runs klattframes on the sample vowel sequence at both rates and checks the WAV files it writes.
# usage: klattframes_test.sh TOOL FRAMES WORKDIR   (the sample is 81 frames of 10 ms)
set -euo pipefail
tool=$1 frames=$2 work=$3
mkdir -p "$work"

# samples, rate, channels and bits of a WAV file, from soxi or else from its header
describe() {
  if command -v soxi >/dev/null; then
    echo "$(soxi -s "$1") $(soxi -r "$1") $(soxi -c "$1") $(soxi -b "$1")"
  else
    local h; h=($(od -An -t u4 -j 24 -N 4 "$1") $(od -An -t u2 -j 22 -N 2 "$1") $(od -An -t u2 -j 34 -N 2 "$1") \
      $(od -An -t u4 -j 40 -N 4 "$1"))
    echo "$(( h[3] / 2 )) ${h[0]} ${h[1]} ${h[2]}"
  fi
}

check() {
  local got; got=$(describe "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: $1: got '$got', expected '$2'" >&2
    exit 1
  fi
}

"$tool" --rate 8000 "$frames" "$work/vowels8000.wav"
check "$work/vowels8000.wav" "6480 8000 1 16"            # 81 x 80 samples
"$tool" --rate 11025 G0=-6 nfc=6 "$frames" "$work/vowels11025.wav"
check "$work/vowels11025.wav" "8910 11025 1 16"          # 81 x 110 samples (10 ms is 110.25)

# Misuse fails with a message and a non-zero status.
for args in "--rate 16000 $frames $work/x.wav" "bogus=1 $frames $work/x.wav" "$work/missing.frames $work/x.wav" \
            "$frames"; do
  if "$tool" $args 2>"$work/err.txt"; then
    echo "FAIL: klattframes $args succeeded" >&2
    exit 1
  fi
  [ -s "$work/err.txt" ] || { echo "FAIL: klattframes $args printed nothing" >&2; exit 1; }
done
printf 'f1=700\nf9=1\n' >"$work/bad.frames"
if "$tool" "$work/bad.frames" "$work/x.wav" 2>"$work/err.txt"; then
  echo "FAIL: bad frames accepted" >&2
  exit 1
fi
grep -q 'line 2: unknown parameter "f9"' "$work/err.txt"

# --help: usage and exit codes on standard output, status 0.
"$tool" --help >"$work/help.txt"
grep -q '^usage: klattframes' "$work/help.txt"
grep -q '^exit status: 0 written' "$work/help.txt"

# Refused with the given status and a message holding the given text.
refuse() {
  local want=$1 text=$2; shift 2
  local status=0
  "$tool" "$@" 2>"$work/err.txt" >/dev/null || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL: klattframes $* exited $status, expected $want" >&2
    exit 1
  fi
  grep -qF "$text" "$work/err.txt" || { echo "FAIL: klattframes $*: '$(cat "$work/err.txt")' lacks '$text'" >&2; exit 1; }
}
: >"$work/empty.frames"
printf 'ui=0\n' >"$work/zero.frames"
printf '# a comment\nui=10\nui=-3\n' >"$work/negative.frames"
printf 'oq=101\n' >"$work/oq.frames"
printf 'ui=2000000000\nui=2000000000\n' >"$work/long.frames"
refuse 2 "unknown option '-x'" -x "$frames" "$work/x.wav"
refuse 2 "nfc must be 1 to 8, not 9" nfc=9 "$frames" "$work/x.wav"
refuse 2 "nfc must be 1 to 8, not 0" nfc=0 "$frames" "$work/x.wav"
refuse 2 "timeScale must be at least 1" timeScale=0 "$frames" "$work/x.wav"
refuse 1 "empty.frames: no frames" "$work/empty.frames" "$work/x.wav"
refuse 1 "zero.frames: line 1: ui (the frame length) must be at least 1 ms" "$work/zero.frames" "$work/x.wav"
refuse 1 "negative.frames: line 3: ui" "$work/negative.frames" "$work/x.wav"
refuse 1 "oq.frames: line 1: oq must be 0 to 100" "$work/oq.frames" "$work/x.wav"
refuse 1 "the most a WAV file holds" "$work/long.frames" "$work/x.wav"
refuse 1 "the most a WAV file holds" timeScale=2000000000 "$frames" "$work/x.wav"
refuse 1 "$work: Is a directory" "$work" "$work/x.wav"
refuse 1 "/dev/zero: longer than 64 MiB" /dev/zero "$work/x.wav"
echo "ok"
