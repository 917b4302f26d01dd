#!/bin/sh
# Rebuilds the Mandarin (zh_tw) acoustic model: synthesises the corpus in a temporary folder (texts from
# the zh_tw grammars, names and sentences; pronunciations from the project's romanizer), trains the
# model with amtrain --language zh_tw and writes models/zh_tw/engdata.bin and models/zh_tw/training.log
# (the held-out figures, clean and at 20 and 10 dB SNR).
# usage: tools/amtrain/recipe/train_zh_tw.sh [BINDIR]   (BINDIR defaults to build/default/bin)
# Needs: espeak-ng (its Mandarin voice), sox and python3.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../../.." && pwd)
bin=$(cd "${1:-$source/build/default/bin}" && pwd)
for tool in espeak-ng sox python3 "$bin/vsxsay" "$bin/romanize" "$bin/amtrain"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "train_zh_tw.sh: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_corpus.py" --language zh_tw --source "$source" --bin "$bin" --out "$work" \
    --train "${TRAIN_UTTERANCES:-4000}" --test "${TEST_UTTERANCES:-400}" --jobs 8 --seed 1
mkdir -p "$source/models/zh_tw"
"$bin/amtrain" --language zh_tw --dict "$work/dictionary" --train "$work/train.tsv" --test "$work/test-clean.tsv" \
    --test "$work/test-20db.tsv" --test "$work/test-10db.tsv" \
    --out "$source/models/zh_tw" --threads 8 --mixtures 8 2>"$work/training.log" || status=$?
cp "$work/training.log" "$source/models/zh_tw/training.log"
cat "$work/training.log" >&2
exit "${status:-0}"
