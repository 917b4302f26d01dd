#!/usr/bin/env python3
"""Makes the synthesised training and held-out corpus of an acoustic model (US English or Mandarin).

US English (--language en_us). Texts: random expansions of the application's grammars (app/grammars/en_us/*.bnf, with the contact names
of samples/assistant/Contacts and the program names of the entry-command replies), a list of names and the
phonetically rich sentences of sentences_en_us.txt. Voices: espeak-ng's English voices and variants (speed
and pitch varied), festival's ked_diphone and kal_diphone and vsxsay's presets 1 to 8; some espeak-ng voices
and variants, vsxsay preset 8 and kal_diphone speak only the held-out part. Audio: 16-bit mono PCM at 11025 Hz
(sox), with a random gain, 0.2 to 0.5 s of lead and trail, and white, pink or brown noise at 10 to 30 dB SNR
(or 45 dB, nearly clean); with --augment the training speech also has its vocal tract length (0.88 to 1.12;
festival's 0.85 to 1.20), band (an 8000 Hz source among them, half of it with its noise through the same
channel), colour and room varied, festival's speaking rate and intonation, and more of it at 10 dB and some at
5 dB. Writes OUT/train.tsv and, for the held-out speech in three conditions (45, 20 and 10 dB SNR),
OUT/test-clean.tsv, OUT/test-20db.tsv and OUT/test-10db.tsv (AUDIO<TAB>TEXT) beside the audio.

Mandarin (--language zh_tw): texts from app/grammars/zh_tw/*.bnf (UTF-8) with the names of
names_zh_tw.txt and the program names of the zh_tw replies, and the sentences of sentences_zh_tw.txt.
Pronunciations come from the project's romanizer (romanize --plain: pinyin with tone digits); they are
written to OUT/dictionary (a word, then its syllables) for amtrain --language zh_tw. Voices: espeak-ng's
Mandarin voice reading that pinyin (cmn-latn-pinyin, so that it says what the transcript holds; its cmn
voice does not read traditional characters) with variants, speed and pitch varied, and vsxsay's presets
1 to 8 reading the characters; variants +m7, +f4, +f5, +m6 and preset 8 speak only the held-out part.
"""
import argparse
import array
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile

RATE = 11025

# Voices. espeak-ng: (voice, variants); the held-out ones never speak training text.
ESPEAK_TRAIN = [("en-us", ["", "+m1", "+m2", "+m3", "+f1", "+f2", "+f3", "+klatt"]),
                ("en-gb", ["", "+m1", "+f2", "+m3"]),
                ("en-gb-x-rp", ["", "+f1", "+m2"]),
                ("en-029", ["", "+m3", "+f3"]),
                ("en-gb-x-gbclan", ["", "+f2"])]
ESPEAK_TEST = [("en-us", ["+m7", "+f4"]), ("en-gb-scotland", ["", "+f5"]), ("en-gb-x-gbcwmd", ["+m6"])]
# festival's diphone voices: ked trains; kal is held out (flite's kal voice is the same speaker and diphones).
FESTIVAL_TRAIN = ["ked_diphone"]
FESTIVAL_TEST = ["kal_diphone"]
# Vocal tract length factors of --augment: festival's recorded speaker over a wider range than the synthetic
# voices, so that some of its speech sounds like a smaller speaker.
TRACT = (0.88, 1.12)
FESTIVAL_TRACT = (0.85, 1.20)
# Share of the augmented training speech that comes through an 8000 Hz channel, and the share of that speech
# whose noise comes through the same channel (nothing at all above 4 kHz, as in a clean telephone recording).
NARROW = 0.35
NARROW_NOISE = 0.5
# Noise levels (dB SNR) of the training speech, one drawn per utterance. Augmented speech has more of it at
# 10 dB and some at 5 dB, below the held-out conditions: fewer of the held-out voices' noisy commands then
# fall outside the rejection margin.
PLAIN_SNR = [45, 45, 30, 25, 20, 15, 10]
AUGMENTED_SNR = PLAIN_SNR + [10, 5]
ESPEAK_TRAIN_ZH = [("cmn-latn-pinyin", ["", "+m1", "+m2", "+m3", "+m4", "+m5", "+f1", "+f2", "+f3", "+klatt",
                                         "+klatt3", "+Andy", "+Annie", "+max"])]
ESPEAK_TEST_ZH = [("cmn-latn-pinyin", ["+m7", "+f4", "+f5", "+m6"])]
VSX_TRAIN = [1, 2, 3, 4, 5, 6, 7]
VSX_TEST = [8]
CONDITIONS = [("clean", 45), ("20db", 20), ("10db", 10)]


# ---- grammar expansion -------------------------------------------------------------------------

def tokenize(text):
    text = re.sub(r"//[^\n]*", "", text)
    tokens = []
    i = 0
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif text.startswith("->", i):
            # A translation runs to the end of the alternative; braces inside it are its own.
            j, depth = i + 2, 0
            while j < len(text):
                if text[j] == "{":
                    depth += 1
                elif text[j] == "}" and depth > 0:
                    depth -= 1
                elif depth == 0 and (text[j] in "|)}" or (text[j] == "." and (j + 1 == len(text) or text[j + 1].isspace()))):
                    break
                j += 1
            i = j
        elif c == "<":
            j = text.index(">", i)
            while j + 1 < len(text) and text[j + 1] == ">":
                j += 1
            tokens.append(text[i:j + 1])
            i = j + 1
        elif c in "(){}|=?*+.":
            tokens.append(c)
            i += 1
        elif c == '"':
            j = text.index('"', i + 1)
            tokens.append(text[i + 1:j])
            i = j + 1
        else:
            j = i
            while j < len(text) and not text[j].isspace() and text[j] not in "<|()={}?*+\"" and not (
                    text[j] == "." and (j + 1 == len(text) or text[j + 1].isspace())):
                j += 1
            word = text[i:j].split(":")[0]
            if word:
                tokens.append(word)
            i = j
    return tokens


def parse_grammar(folder, name, rules, seen):
    if name in seen:
        return
    seen.add(name)
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        tokens = tokenize(f.read())
    pos = 0

    def body(stop):
        nonlocal pos
        alternatives = [[]]
        while pos < len(tokens) and tokens[pos] not in stop:
            t = tokens[pos]
            pos += 1
            if t == "|":
                alternatives.append([])
            elif t in "({":
                inner = body(")" if t == "(" else "}")
                pos += 1
                alternatives[-1].append(["group", inner, ""])
            elif t in "?*+":
                if alternatives[-1]:
                    alternatives[-1][-1][2] = t
            elif t.startswith("+") and t[1:].replace(".", "").isdigit():
                pass
            else:
                alternatives[-1].append(["rule" if t.startswith("<") else "word", t.strip("<>"), ""])
        return alternatives

    while pos < len(tokens):
        t = tokens[pos]
        if t in ("EXTERN", "extern"):
            pos += 1
            while pos < len(tokens) and tokens[pos] != ".":
                pos += 1
            pos += 1
        elif t in ("INCLUDE", "include"):
            parse_grammar(folder, tokens[pos + 1], rules, seen)
            pos += 3 if pos + 2 < len(tokens) and tokens[pos + 2] == "." else 2
        elif t.startswith("<") and pos + 1 < len(tokens) and tokens[pos + 1] == "=":
            pos += 2
            rules[t.strip("<>")] = body({"."})
            pos += 1
        else:
            pos += 1


def expand(rules, name, lists, rng, depth=0):
    if name in lists:
        return [rng.choice(lists[name])]
    if name not in rules or depth > 12:
        return []
    return expand_alternatives(rules, rules[name], lists, rng, depth)


def expand_alternatives(rules, alternatives, lists, rng, depth):
    out = []
    for item in rng.choice(alternatives):
        kind, value, repeat = item
        times = 1
        if repeat == "?":
            times = rng.randint(0, 1)
        elif repeat == "*":
            times = rng.choice([0, 0, 1, 2])
        elif repeat == "+":
            times = rng.choice([1, 1, 2])
        for _ in range(times):
            if kind == "word":
                out.append(value)
            elif kind == "rule":
                out += expand(rules, value, lists, rng, depth + 1)
            else:
                out += expand_alternatives(rules, value, lists, rng, depth + 1)
    return out


def grammar_phrases(source, language, count, lists, rng):
    folder = os.path.join(source, "app", "grammars", language)
    roots = []
    rules = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".bnf"):
            seen = set()
            before = set(rules)
            parse_grammar(folder, name, rules, seen)
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                roots += [r.strip("<>") for r in re.findall(r"<<\w+>>", f.read())]
    roots = sorted(set(roots))
    phrases = []
    for i in range(count):
        words = expand(rules, roots[i % len(roots)], lists, rng)
        if words:
            phrases.append(" ".join(words))
    return phrases


def names_of(source, language, here):
    if language == "zh_tw":
        with open(os.path.join(here, "names_zh_tw.txt"), encoding="utf-8") as f:
            contacts = [l.strip() for l in f if l.strip() and not l.startswith("#")]
        programs = []
        with open(os.path.join(source, "app", "resources", "pimtts_zh_tw.txt"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("\t")
                if key in ("7", "8", "9", "10"):
                    programs += [p for p in value.split("%") if p]
        return contacts, programs
    contacts = []
    folder = os.path.join(source, "samples", "assistant", "Contacts")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".vcf"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for line in f:
                    if line.startswith("FN:"):
                        contacts.append(line[3:].strip().lower())
    programs = []
    with open(os.path.join(source, "app", "resources", "pimtts_en_us.txt"), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("\t")
            if key in ("7", "8", "9", "10"):
                programs += [p.lower() for p in value.split("%") if p]
    return contacts, programs


# ---- synthesis and audio ----------------------------------------------------------------------

def read_raw(path):
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    if sys.byteorder != "little":
        a.byteswap()
    return a


def augmentation(rng, tract=TRACT):
    """Random sox effects that vary the speaker and the channel of a training utterance: the vocal tract's
    length (speed F then tempo 1/F moves formants and pitch by F and keeps the duration; F within tract), an
    8000 Hz source, a telephone-like or thin band, a colouring equaliser and a small room."""
    effects = ["gain", "-10"]  # headroom: the equaliser and the room must not clip
    if rng.random() < 0.8:
        f = rng.uniform(*tract)
        effects += ["speed", "%.4f" % f, "tempo", "-s", "%.4f" % (1 / f)]
    band = rng.random()
    if band < NARROW:
        # Speech from an 8000 Hz source (a telephone line, a narrow-band codec, this project's own voice at
        # 8000 Hz): nothing above 4 kHz, which a gentle low-pass filter never teaches.
        effects += ["rate", "8000"]
    effects += ["rate", str(RATE)]  # the filters below stay under the output's Nyquist frequency
    if NARROW <= band < NARROW + 0.25:
        effects += ["lowpass", "-2", str(rng.randint(3400, 5000))]
    if rng.random() < 0.25:
        effects += ["highpass", "-2", str(rng.randint(100, 300))]
    for _ in range(rng.choice([0, 0, 1, 2])):
        effects += ["equalizer", str(rng.randint(200, 4000)), "1q", "%.1f" % rng.uniform(-8, 8)]
    if rng.random() < 0.2:
        effects += ["reverb", str(rng.randint(10, 50)), "50", str(rng.randint(5, 30))]
    return effects


def to_raw(wav, raw, gain_db, effects=()):
    subprocess.run(["sox", "-q", "-R", wav, "-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw",
                    raw] + list(effects) + ["gain", "-n", str(gain_db)], check=True)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples))) if samples else 0.0


def synthesize(job):
    """job: (index, text, voice, outputs, seed, noise folder, text spoken[, augment[, narrow]]); outputs are
    (path, SNR in dB or None for a random one); augment varies the speaker and channel (and festival's speaking
    rate and intonation); narrow passes the speech through an 8000 Hz channel. Returns the paths written."""
    index, text, voice, outputs, seed, noise_dir, spoken = job[:7]
    augment = len(job) > 7 and job[7]
    narrow = len(job) > 8 and job[8]
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "speech.wav")
        kind, name = voice
        try:
            if kind == "espeak":
                speed = rng.randint(130, 200)
                pitch = rng.randint(25, 75)
                subprocess.run(["espeak-ng", "-v", name, "-s", str(speed), "-p", str(pitch), "-w", wav, spoken],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elif kind == "festival":
                txt = os.path.join(tmp, "text.txt")
                with open(txt, "w") as f:
                    f.write(text + "\n")
                setup = ["-eval", "(voice_%s)" % name]
                if augment:
                    # The voice's own rate and intonation varied: its durations stretched by 0.85 to 1.25 (the
                    # voice's own setting is 1.1) and its F0 targets' mean and spread (105 and 15 Hz) moved.
                    setup += ["-eval", "(Parameter.set 'Duration_Stretch %.3f)" % rng.uniform(0.85, 1.25),
                              "-eval", "(set! int_lr_params '((target_f0_mean %.1f) (target_f0_std %.1f) "
                              "(model_f0_mean 170) (model_f0_std 34)))" % (rng.uniform(85, 140), rng.uniform(8, 30))]
                subprocess.run(["text2wave"] + setup + ["-o", wav, txt], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elif kind == "flite":  # only the recognition benchmark speaks with flite: never training text
                subprocess.run(["flite", "-voice", name, "-t", text, "-o", wav], check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            else:
                subprocess.run([os.path.join(os.environ["QX_BIN"], "vsxsay"), "--voice", str(name), "--out", wav, text],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            raw = os.path.join(tmp, "speech.raw")
            effects = augmentation(rng, FESTIVAL_TRACT if kind == "festival" else TRACT) if augment else []
            effects += ["rate", "8000", "rate", str(RATE)] if narrow else []
            to_raw(wav, raw, -rng.uniform(1, 16), effects)  # peak between -1 and -16 dBFS
        except (subprocess.CalledProcessError, FileNotFoundError):
            return []
        speech = read_raw(raw)
    if len(speech) < RATE // 10:
        return []
    lead, trail = int(rng.uniform(0.2, 0.5) * RATE), int(rng.uniform(0.2, 0.5) * RATE)
    samples = [0] * lead + list(speech) + [0] * trail
    color = rng.choice(["white", "pink", "brown"])
    if augment and "8000" in effects and rng.random() < NARROW_NOISE:
        color += "-8000"
    noise = read_raw(os.path.join(noise_dir, color + ".raw"))
    start = rng.randint(0, len(noise) - len(samples) - 1)
    stretch = noise[start:start + len(samples)]
    made = []
    for out, snr in outputs:
        if snr is None:
            snr = rng.choice(AUGMENTED_SNR if augment else PLAIN_SNR)
        level = rms(speech) / (10 ** (snr / 20)) / (rms(stretch) or 1)
        out_samples = array.array("h", (max(-32768, min(32767, int(round(s + level * stretch[i]))))
                                        for i, s in enumerate(samples)))
        if sys.byteorder != "little":
            out_samples.byteswap()
        with open(out, "wb") as f:
            f.write(out_samples.tobytes())
        made.append(out)
    return made


def make_noise(folder, seconds):
    """White, pink and brown noise, each also through an 8000 Hz channel (COLOR-8000.raw)."""
    raw = ["-r", str(RATE), "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw"]
    for color in ("white", "pink", "brown"):
        path = os.path.join(folder, color + ".raw")
        subprocess.run(["sox", "-q", "-R", "-n"] + raw + [path, "synth", str(seconds), color + "noise", "vol", "0.3"],
                       check=True)
        subprocess.run(["sox", "-q", "-R"] + raw + [path] + raw + [os.path.join(folder, color + "-8000.raw"),
                        "rate", "8000", "rate", str(RATE)], check=True)


def romanized(bin_dir, words):
    """Word -> pinyin syllables with tone digits, from the project's romanizer."""
    out = {}
    for word in words:
        r = subprocess.run([os.path.join(bin_dir, "romanize"), "--plain", word], check=True, capture_output=True,
                           text=True)
        syllables = re.findall(r"[a-zA-Z\u00fc:]+[1-5]?", r.stdout)
        if syllables:
            out[word] = [s.lower() for s in syllables]
    return out


def voices(held_out, festival, language="en_us"):
    if language == "zh_tw":
        table = ESPEAK_TEST_ZH if held_out else ESPEAK_TRAIN_ZH
        out = [("espeak", v + variant) for v, variants in table for variant in variants]
        return out + [("vsx", n) for n in (VSX_TEST if held_out else VSX_TRAIN)]
    table = ESPEAK_TEST if held_out else ESPEAK_TRAIN
    out = [("espeak", v + variant) for v, variants in table for variant in variants]
    if held_out:
        out += [("vsx", n) for n in VSX_TEST]
        return out + ([("festival", v) for v in FESTIVAL_TEST] if festival else [])
    # Training: espeak-ng's voices about three fifths of the utterances, vsxsay's presets a fifth and
    # festival's recorded speaker the rest.
    out += [("vsx", n) for n in VSX_TRAIN] * max(1, len(out) // (3 * len(VSX_TRAIN)))
    if festival:
        out += [("festival", v) for v in FESTIVAL_TRAIN] * max(1, len(out) // (4 * len(FESTIVAL_TRAIN)))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--source", required=True, help="the source tree (for the grammars, contacts and replies)")
    p.add_argument("--bin", required=True, help="the folder holding vsxsay")
    p.add_argument("--out", required=True)
    p.add_argument("--train", type=int, default=3000, help="training utterances")
    p.add_argument("--test", type=int, default=300, help="held-out utterances")
    p.add_argument("--jobs", type=int, default=8)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--no-festival", action="store_true")
    p.add_argument("--augment", action="store_true",
                   help="vary the training speech's vocal tract length, band, colour and room, and festival's "
                        "speaking rate and intonation, with more of it at low SNR")
    p.add_argument("--language", default="en_us", choices=["en_us", "zh_tw"])
    a = p.parse_args()
    os.environ["QX_BIN"] = os.path.abspath(a.bin)
    rng = random.Random(a.seed)
    here = os.path.dirname(os.path.abspath(__file__))
    contacts, programs = names_of(a.source, a.language, here)
    lists = {"contactname": contacts, "programname": programs}
    with open(os.path.join(here, "sentences_%s.txt" % a.language), encoding="utf-8") as f:
        sentences = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    with open(os.path.join(here, "names_%s.txt" % a.language), encoding="utf-8") as f:
        names = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    os.makedirs(os.path.join(a.out, "train"), exist_ok=True)
    os.makedirs(os.path.join(a.out, "test"), exist_ok=True)
    make_noise(a.out, 120)
    jobs = []
    for part, count, held_out in (("train", a.train, False), ("test", a.test, True)):
        # Training: 60% grammar phrases, 25% sentences, 10% names, a few noise-only stretches. Held out:
        # grammar phrases only (the commands the application hears).
        grammar = grammar_phrases(a.source, a.language, count, lists, rng)
        if a.language == "zh_tw":
            # Spelled letters and Latin words have no pinyin: the Mandarin model leaves them out.
            grammar = [g for g in grammar if not any(w.isascii() for w in g.split())]
        texts = []
        for i in range(count):
            r = rng.random()
            if held_out or r < 0.6:
                texts.append(grammar[i % len(grammar)])
            elif r < 0.85:
                texts.append(rng.choice(sentences))
            elif r < 0.97:
                texts.append(" ".join(rng.sample(names, rng.randint(1, 3))))
            else:
                texts.append("<noise>")
        vs = voices(held_out, not a.no_festival, a.language)
        for i, text in enumerate(texts):
            base = os.path.join(a.out, part, "%s%05d" % (part, i))
            # Held-out speech in three conditions: nearly clean (45 dB), 20 dB and 10 dB.
            outputs = [(base + "-%s.raw" % name, snr) for name, snr in CONDITIONS] if held_out else [(base + ".raw", None)]
            voice = ("noise", "") if text == "<noise>" else vs[i % len(vs)]
            jobs.append((part, i, text, voice, outputs, rng.randrange(1 << 30)))
    noise_jobs = [j for j in jobs if j[3][0] == "noise"]
    for part, i, text, voice, outputs, seed in noise_jobs:
        out = outputs[0][0]
        r = random.Random(seed)
        noise = read_raw(os.path.join(a.out, r.choice(["white", "pink", "brown"]) + ".raw"))
        n = int(r.uniform(0.5, 1.5) * RATE)
        start = r.randint(0, len(noise) - n - 1)
        g = r.uniform(0.05, 0.5)
        chunk = array.array("h", [0] * (RATE // 4) + [int(g * s) for s in noise[start:start + n]] + [0] * (RATE // 4))
        with open(out, "wb") as f:
            f.write(chunk.tobytes())
    spoken = {}
    if a.language == "zh_tw":
        words = sorted(set(w for j in jobs for w in j[2].split() if w != "<noise>"))
        pinyin = romanized(a.bin, words)
        with open(os.path.join(a.out, "dictionary"), "w", encoding="utf-8") as f:
            for w in words:
                if w in pinyin:
                    f.write("%s %s\n" % (w, " ".join(pinyin[w])))
        # espeak-ng reads the pinyin, a word's syllables joined; vsxsay the characters.
        for j in jobs:
            spoken[j[2]] = " ".join("".join(pinyin.get(w, [])) for w in j[2].split())
    speech_jobs = [(i, text, voice, outputs, seed, a.out, spoken.get(text, text), part == "train" and a.augment)
                   for part, i, text, voice, outputs, seed in jobs if voice[0] != "noise"]
    with multiprocessing.Pool(a.jobs) as pool:
        done = pool.map(synthesize, speech_jobs, chunksize=8)
    made = set(path for paths in done for path in paths)
    made |= set(j[4][0][0] for j in noise_jobs)
    manifests = {"train": open(os.path.join(a.out, "train.tsv"), "w", encoding="utf-8")}
    for name, snr in CONDITIONS:
        manifests[name] = open(os.path.join(a.out, "test-%s.tsv" % name), "w", encoding="utf-8")
    for jp, i, text, voice, outputs, seed in jobs:
        for k, (out, snr) in enumerate(outputs):
            if out in made:
                key = "train" if jp == "train" else CONDITIONS[k][0]
                manifests[key].write("%s/%s\t%s\n" % (jp, os.path.basename(out), text))
    for f in manifests.values():
        f.close()
    for color in ("white", "pink", "brown"):
        os.remove(os.path.join(a.out, color + ".raw"))
        os.remove(os.path.join(a.out, color + "-8000.raw"))
    print("corpus: %d audio files for %d utterances" % (len(made), len(jobs)))


if __name__ == "__main__":
    main()
