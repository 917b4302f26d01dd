#!/usr/bin/env python3
"""Recognition of recorded human voices: the few recordings of real speakers that Debian packages ship.

They are recognised by ours (esrrun --grammar with the shipped model, given each recording as a WAV file at
its own rate) and by pocketsphinx (its US English 16 kHz model, the recording resampled by sox), each against
its grammar. No setting is chosen on these recordings: like flite's voices they are an independent check.

Sets: the eight loudspeaker names of the ALSA channel test (alsa-utils, /usr/share/sounds/alsa, "Front Left"
to "Side Right") against a grammar of the eight; the letters A to Z of KLettres' US and British English
alphabets (klettres-data, /usr/share/klettres/en and en_GB, one speaker each) against the application's
spelling grammar (app/grammars/en_us/spell.bnf, its commands included); the English words of KTuberling
(ktuberling-data, /usr/share/ktuberling/sounds/en, one speaker: "ball", "umbrella", "falling star" ...) against a
grammar of them all; the telephony prompts of asterisk-core-sounds-en-wav (/usr/share/asterisk/sounds/en_US_f_Allison,
one speaker recorded at 8000 Hz): the numbers, ordinals, days, months, "today", "tomorrow" and "yesterday" against
a grammar of them all, and the letters A to Z against the spelling grammar. Prints per set and system the
recordings heard right, heard wrong and (ours) turned away by the rejection, and ours heard right with
rejection off; then what each wrong one was heard as.

Run by hand (not in CI):  bench/recognition/recorded.py [--bin build/default/bin] [--model models/en_us]
                          [--threshold R] [--systems ours,pocketsphinx]
                          [--sets alsa,klettres,ktuberling,telephony]
Needs: apt-get install pocketsphinx pocketsphinx-en-us alsa-utils klettres-data ktuberling-data
       asterisk-core-sounds-en-wav sox
Exit status: 0 the table was printed, 1 a tool or a recording is missing or a recogniser failed, 2 bad usage.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import run as bench

ALSA = "/usr/share/sounds/alsa"
KLETTRES = "/usr/share/klettres"
KTUBERLING = "/usr/share/ktuberling/sounds/en"
# KTuberling's file names that are not the words said.
KTUBERLING_WORDS = {"broccolli": "broccoli", "sphynx": "sphinx", "palmtree": "palm tree",
                    "fallingstar": "falling star"}
# --sets: a set's key and the start of its names.
SETS = {"alsa": "ALSA", "klettres": "KLettres", "ktuberling": "KTuberling", "telephony": "Telephony"}
ASTERISK = "/usr/share/asterisk/sounds/en_US_f_Allison"
ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = ["twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
ORDINALS = ["first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth",
            "eleventh", "twelfth", "thirteenth", "fourteenth", "fifteenth", "sixteenth", "seventeenth",
            "eighteenth", "nineteenth", "twentieth"]
TENS_ORDINALS = ["thirtieth", "fortieth", "fiftieth", "sixtieth", "seventieth", "eightieth", "ninetieth"]
DAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"]
MONTHS = ["january", "february", "march", "april", "may", "june", "july", "august", "september", "october",
          "november", "december"]
SPEAKERS = ["%s %s" % (a, b) for a in ("front", "rear", "side") for b in ("left", "right", "center")
            if (a, b) != ("side", "center")]


def recording_sets(work):
    """(name, grammar source, [(recording, words said)])."""
    speakers = os.path.join(work, "speakers.bnf")
    with open(speakers, "w") as f:
        f.write("// The ALSA channel test's loudspeaker names.\n"
                "<<speaker>> = (front | rear | side) (left | right | center) .\n")
    spell = os.path.join(bench.SOURCE, "app", "grammars", "en_us", "spell.bnf")
    sets = [("ALSA channel test", speakers,
             [(os.path.join(ALSA, "_".join(w.capitalize() for w in s.split()) + ".wav"), s) for s in SPEAKERS])]
    for folder, name, case in (("en", "KLettres US letters", str.upper), ("en_GB", "KLettres British letters",
                                                                          str.lower)):
        sets.append((name, spell, [(os.path.join(KLETTRES, folder, "alpha", case(c) + ".ogg"), c)
                                   for c in "abcdefghijklmnopqrstuvwxyz"]))
    # KTuberling's English words, one a recording, against a grammar of them all ("moonwalker", which the
    # pronouncing dictionary lacks, is left out: pocketsphinx cannot take a word it has no pronunciation for).
    words = []
    names = sorted(f[:-4] for f in os.listdir(KTUBERLING) if f.endswith(".ogg")) if os.path.isdir(KTUBERLING) else []
    for name in names:
        word = name.split("_", 1)[-1]
        word = KTUBERLING_WORDS.get(word, word)
        if word != "moonwalker":
            words.append((os.path.join(KTUBERLING, name + ".ogg"), word))
    vocabulary = os.path.join(work, "words.bnf")
    with open(vocabulary, "w") as f:
        f.write("// KTuberling's words.\n<<word>> = %s .\n" % " | ".join(sorted({w for _, w in words})))
    sets.append(("KTuberling words", vocabulary, words or [(os.path.join(KTUBERLING, "ball.ogg"), "ball")]))
    digits = os.path.join(ASTERISK, "digits")
    said = {}
    for n, w in enumerate(ONES):
        said["%d" % n] = w
    for n, w in zip(range(20, 100, 10), TENS):
        said["%d" % n] = w
    for n, w in enumerate(ORDINALS, 1):
        said["h-%d" % n] = w
    for n, w in zip(range(30, 100, 10), TENS_ORDINALS):
        said["h-%d" % n] = w
    for n, w in enumerate(DAYS):
        said["day-%d" % n] = w
    for n, w in enumerate(MONTHS):
        said["mon-%d" % n] = w
    for w in ("hundred", "thousand", "million", "today", "tomorrow", "yesterday"):
        said[w] = w
    items = [(os.path.join(digits, k + ".wav"), w) for k, w in sorted(said.items())]
    vocabulary = os.path.join(work, "asterisk.bnf")
    with open(vocabulary, "w") as f:
        f.write("// The telephony prompts' numbers, ordinals, days and months.\n<<word>> = %s .\n"
                % " | ".join(sorted({w for _, w in items})))
    sets.append(("Telephony prompt words", vocabulary, items))
    sets.append(("Telephony prompt letters", spell, [(os.path.join(ASTERISK, "letters", c + ".wav"), c)
                                                    for c in "abcdefghijklmnopqrstuvwxyz"]))
    return sets


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(bench.SOURCE, "build", "default", "bin"))
    parser.add_argument("--model", default=os.path.join(bench.SOURCE, "models", "en_us"))
    parser.add_argument("--threshold", type=int, default=5, help="our rejection threshold (default 5)")
    parser.add_argument("--systems", default="ours,pocketsphinx")
    parser.add_argument("--sets", default=",".join(SETS),
                        help="the recordings to hear, of %s (default all)" % ", ".join(SETS))
    args = parser.parse_args()
    chosen = args.sets.split(",")
    if not chosen or any(s not in SETS for s in chosen):
        parser.error("--sets takes %s" % ", ".join(SETS))
    systems = args.systems.split(",")
    if not systems or any(s not in ("ours", "pocketsphinx") for s in systems):
        parser.error("--systems takes ours, pocketsphinx or both")
    if not 0 <= args.threshold <= 10:
        parser.error("--threshold takes 0 to 10")

    work = tempfile.mkdtemp(prefix="recorded-")
    try:
        sets = [x for x in recording_sets(work) if any(x[0].startswith(SETS[k]) for k in chosen)]
        missing = [t for t in ["sox"] + (["pocketsphinx_batch"] if "pocketsphinx" in systems else [])
                   if shutil.which(t) is None]
        missing += [path for _, _, items in sets for path, _ in items if not os.path.exists(path)]
        if "ours" in systems and not os.path.exists(os.path.join(args.bin, "esrrun")):
            missing.append(os.path.join(args.bin, "esrrun"))
        if missing:
            print("missing: " + ", ".join(missing[:5]) + (" ..." if len(missing) > 5 else ""), file=sys.stderr)
            return 1
        mc = bench.load_corpus_maker()
        print("| recordings | system | right | wrong | turned away | right with no rejection |")
        print("|---|---|---|---|---|---|")
        errors = []
        for name, grammar, items in sets:
            # Ours hears each recording as a user gives it, a WAV file at the recording's own rate (esrrun
            # converts it); pocketsphinx the same speech through sox at 11025 Hz, then resampled to 16 kHz.
            wavs, raws = [], []
            for n, (path, _) in enumerate(items):
                base = os.path.join(work, "%s-%02d" % (name.split()[-2], n))
                bench.run(["sox", "-R", path, "-c", "1", "-b", "16", "-e", "signed-integer", base + ".wav"])
                bench.run(["sox", "-R", path, "-r", str(bench.RATE), "-c", "1", "-b", "16", "-e", "signed-integer",
                           "-t", "raw", base + ".raw"])
                wavs.append(base + ".wav")
                raws.append(base + ".raw")
            rules = {}
            mc.parse_grammar(os.path.dirname(grammar), os.path.basename(grammar), rules, set())
            root = next(iter(rules))
            for system in systems:
                unrejected = ""
                if system == "ours":
                    heard, _ = bench.ours(args.bin, args.model, grammar, {}, wavs, args.threshold)
                    open_heard, _ = bench.ours(args.bin, args.model, grammar, {}, wavs, 0)
                    unrejected = sum(1 for h, (_, said) in zip(open_heard, items) if h == said)
                else:
                    jsgf, dictionary = os.path.join(work, "g.jsgf"), os.path.join(work, "g.dict")
                    bench.write_jsgf(jsgf, rules, root, {})
                    bench.write_dictionary(dictionary, {w for alts in rules.values() for alt in alts
                                                        for w in bench.mc_words(alt)})
                    heard, _ = bench.pocketsphinx(jsgf, dictionary, raws, work)
                right = sum(1 for h, (_, said) in zip(heard, items) if h == said)
                away = sum(1 for h in heard if h is None)
                print("| %s | %s | %d of %d | %d | %s | %s |" % (name, system, right, len(items), len(items) - right - away,
                                                               away if system == "ours" else "", unrejected))
                errors += ["%s, %s: \"%s\" heard as \"%s\"" % (name, system, said, h)
                           for h, (_, said) in zip(heard, items) if h is not None and h != said]
        for line in errors:
            print(line)
        return 0
    except (subprocess.CalledProcessError, RuntimeError, OSError) as e:
        print("recorded.py: %s" % e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
