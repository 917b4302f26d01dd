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
echo "ok"
