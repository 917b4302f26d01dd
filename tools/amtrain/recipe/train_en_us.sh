#!/bin/sh
# Rebuilds the US English acoustic model: synthesises the corpus in a temporary folder, trains the model
# with amtrain and writes models/en_us/engdata.bin and models/en_us/training.log (the held-out figures,
# clean and at 20 and 10 dB SNR).
# usage: tools/amtrain/recipe/train_en_us.sh [BINDIR]   (BINDIR defaults to build/default/bin)
# Needs: espeak-ng, festival with festvox-kdlpc16k and festvox-kallpc16k, sox, python3 and pocketsphinx-en-us
# (the dictionary).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../../.." && pwd)
bin=$(cd "${1:-$source/build/default/bin}" && pwd)
dict=/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict
for tool in espeak-ng text2wave sox python3 "$bin/vsxsay" "$bin/amtrain"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "train_en_us.sh: $tool is missing" >&2; exit 1; }
done
[ -r "$dict" ] || { echo "train_en_us.sh: $dict is missing (Debian package pocketsphinx-en-us)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The dictionary plus the few application words it lacks.
cat "$dict" "$here/extra_en_us.dict" >"$work/dictionary"
python3 "$here/make_corpus.py" --source "$source" --bin "$bin" --out "$work" --train "${TRAIN_UTTERANCES:-9000}" \
    --test "${TEST_UTTERANCES:-400}" --jobs 8 --seed 1 --augment
mkdir -p "$source/models/en_us"
"$bin/amtrain" --dict "$work/dictionary" --train "$work/train.tsv" --test "$work/test-clean.tsv" \
    --test "$work/test-20db.tsv" --test "$work/test-10db.tsv" \
    --out "$source/models/en_us" --threads 8 2>"$work/training.log" || status=$?
cp "$work/training.log" "$source/models/en_us/training.log"
cat "$work/training.log" >&2
exit "${status:-0}"
