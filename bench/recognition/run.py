#!/usr/bin/env python3
"""Recognition benchmark: the application's US English command phrases, sampled from every grammar of
app/grammars/en_us with real days, numbers, contact and program names, spoken by voices the acoustic model was
never trained on (flite's voices; the held-out espeak-ng variants, vsxsay preset and festival voice of the
training recipe),
clean and with white, pink or brown noise at 20 dB and 10 dB SNR, and recognised against their own grammar by
ours (esrrun --grammar with the shipped model, 11025 Hz) and by pocketsphinx (its US English 16 kHz model and
a JSGF grammar converted from the same source, fed the same audio resampled to 16 kHz). Phrases of the other
grammars, recognised against each grammar, measure false accepts at the chosen rejection setting. Prints, per
system and condition: sentence accuracy (the command: the grammar's translation of the words heard is that
of the words said), false accepts of out-of-grammar
phrases, and CPU seconds per second of audio (user + system of the recogniser's processes); then sentence
accuracy per voice.

With --language zh_tw the Mandarin model (models/zh_tw) is measured the same way on the zh_tw grammars, with
the training recipe's Mandarin names and the zh_tw program names, spoken by the recipe's held-out Mandarin
voices (espeak-ng's Mandarin voice reading the romanizer's pinyin in its held-out variants, and vsxsay preset
8); flite and pocketsphinx have no Mandarin here, and the spelling grammar (Latin letters) is left out, as the
Mandarin training leaves it out.

Run by hand (not in CI):  bench/recognition/run.py [--bin build/default/bin] [--model models/en_us]
                          [--language en_us|zh_tw]
Needs: apt-get install pocketsphinx pocketsphinx-en-us espeak-ng flite festival festvox-kallpc16k sox
Exit status: 0 the table was printed, 1 a tool is missing or failed, 2 bad usage.
"""
import argparse
import importlib.util
import multiprocessing
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
RECIPE = os.path.join(SOURCE, "tools", "amtrain", "recipe")
PS_MODEL = "/usr/share/pocketsphinx/model/en-us"
RATE = 11025
FLITE_VOICES = ["kal", "awb", "rms", "slt"]


def load_corpus_maker():
    """The training recipe's grammar expansion, names and synthesis, shared so that both see one grammar."""
    found = importlib.util.spec_from_file_location("make_corpus", os.path.join(RECIPE, "make_corpus.py"))
    module = importlib.util.module_from_spec(found)
    sys.modules["make_corpus"] = module  # the worker processes find its functions by name
    found.loader.exec_module(module)
    return module


def child_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def grammar_roots(mc, language):
    """(file, root name, rules, lists used) for each grammar source that has a root rule."""
    folder = os.path.join(SOURCE, "app", "grammars", language)
    out = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".bnf"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        roots = [r.strip("<>") for r in re.findall(r"<<\w+>>", text)]
        if not roots:
            continue
        rules = {}
        mc.parse_grammar(folder, name, rules, set())
        out.append((os.path.join(folder, name), roots[0], rules))
    return out


def sample_phrases(mc, rules, root, lists, count, rng):
    """Up to count different phrases of the root (fewer when the grammar has fewer)."""
    seen = []
    for _ in range(count * 20):
        words = mc.expand(rules, root, lists, rng)
        phrase = " ".join(words)
        if words and phrase not in seen:
            seen.append(phrase)
        if len(seen) == count:
            break
    return seen


def jsgf_items(alternatives, lists):
    def item(kind, value, repeat):
        if kind == "word":
            text = value
        elif kind == "rule":
            text = "<%s>" % value
        else:
            text = "( %s )" % jsgf_items(value, lists)
        if repeat == "?":
            return "[ %s ]" % text
        return text + repeat
    return " | ".join(" ".join(item(*i) for i in alt) or "<NULL>" for alt in alternatives)


def write_jsgf(path, rules, root, lists):
    with open(path, "w", encoding="utf-8") as f:
        f.write("#JSGF V1.0;\ngrammar commands;\n")
        for name, alternatives in rules.items():
            f.write("%s<%s> = %s ;\n" % ("public " if name == root else "", name, jsgf_items(alternatives, lists)))
        for name, words in lists.items():
            f.write("<%s> = %s ;\n" % (name, " | ".join("( %s )" % w for w in words)))


def write_dictionary(path, words):
    """The pocketsphinx dictionary's entries for the words, with the recipe's few additions."""
    entries = []
    for source in (os.path.join(PS_MODEL, "cmudict-en-us.dict"), os.path.join(RECIPE, "extra_en_us.dict")):
        with open(source, encoding="utf-8") as f:
            entries += [line for line in f if line.split(" ", 1)[0].split("(")[0] in words]
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(entries)


def ours(bin_dir, model, grammar, lists, files, threshold):
    """Per file: the words accepted (a string) or None (rejected or nothing); and the CPU seconds used."""
    # Listening mode 2: every file is one utterance that ends with its result.
    cmd = [os.path.join(bin_dir, "esrrun"), "--grammar", grammar, "--model", model, "--mode", "2", "--threshold",
           str(threshold)]
    for name, words in lists.items():
        for w in words:
            cmd += ["--word", "%s=%s" % (name, w)]
    before = child_cpu()
    result = subprocess.run(cmd + files, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    cpu = child_cpu() - before
    if result.returncode not in (0, 1):
        raise RuntimeError("esrrun: " + result.stderr.strip()[-300:])
    heard = {}
    current = files[0] if len(files) == 1 else None
    for line in result.stdout.splitlines():
        if line.startswith("file "):
            current = line[5:]
        elif line.startswith("accepted") and current is not None:
            heard[current] = " ".join(line.split()[1:]).lower()
    return [heard.get(f) for f in files], cpu


def pocketsphinx(jsgf, dictionary, files, work):
    """The same for pocketsphinx_batch over the files resampled to 16 kHz."""
    folder = tempfile.mkdtemp(dir=work)
    ctl = os.path.join(folder, "files.ctl")
    with open(ctl, "w") as f:
        for n, path in enumerate(files):
            run(["sox", "-R", "-t", "raw", "-r", str(RATE), "-e", "signed-integer", "-b", "16", "-c", "1", path, "-r", "16000",
                 os.path.join(folder, "u%05d.raw" % n)])
            f.write("u%05d\n" % n)
    hyp = os.path.join(folder, "hyp.txt")
    before = child_cpu()
    run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "0", "-cepdir", folder, "-cepext", ".raw", "-ctl", ctl,
         "-hyp", hyp, "-hmm", os.path.join(PS_MODEL, "en-us"), "-dict", dictionary, "-jsgf", jsgf,
         "-logfn", "/dev/null"])
    cpu = child_cpu() - before
    heard = {}
    with open(hyp, encoding="utf-8") as f:
        for line in f:
            text, _, tail = line.rstrip("\n").rpartition(" (")
            uttid = tail.split()[0] if tail else ""
            if text.strip():
                heard[uttid] = " ".join(text.lower().split())
    return [heard.get("u%05d" % n) for n in range(len(files))], cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(SOURCE, "build", "default", "bin"), help="the built tools")
    parser.add_argument("--language", default="en_us", choices=["en_us", "zh_tw"], help="default en_us")
    parser.add_argument("--model", help="our model folder (default models/LANGUAGE)")
    parser.add_argument("--phrases", type=int, default=30, help="phrases per grammar (default 30)")
    parser.add_argument("--foreign", type=int, default=10, help="out-of-grammar phrases per grammar (default 10)")
    parser.add_argument("--threshold", default="5",
                        help="our rejection threshold 0 to 10 (default 5); several, comma-separated, recognise "
                             "the same audio at each to choose one (the recipe's held-out voices only)")
    parser.add_argument("--systems", default="ours,pocketsphinx", help="comma-separated: ours, pocketsphinx")
    parser.add_argument("--voices", default="all", choices=["all", "flite", "recipe"],
                        help="flite's voices, the training recipe's held-out voices, or both (default); settings "
                             "such as the rejection threshold are chosen on the recipe's, never on flite's")
    parser.add_argument("--narrow", action="store_true",
                        help="pass every voice's speech through an 8000 Hz channel before the noise (a narrow-band "
                             "source: nothing above 4 kHz)")
    parser.add_argument("--keep", help="keep the audio in this folder")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    mandarin = args.language == "zh_tw"
    if args.model is None:
        args.model = os.path.join(SOURCE, "models", args.language)
    if mandarin:
        # No Mandarin voice in flite, no Mandarin model for pocketsphinx here.
        args.systems = "ours"
        args.voices = "recipe"
    systems = [s.strip() for s in args.systems.split(",") if s.strip()]
    if not systems or any(s not in ("ours", "pocketsphinx") for s in systems):
        parser.error("--systems takes ours and pocketsphinx")
    try:
        thresholds = [int(t) for t in args.threshold.split(",")]
    except ValueError:
        thresholds = []
    if not thresholds or any(not 0 <= t <= 10 for t in thresholds) or args.phrases < 1 or args.foreign < 0:
        parser.error("--threshold takes 0 to 10, --phrases at least 1, --foreign at least 0")
    if len(thresholds) > 1 and args.voices != "recipe":
        parser.error("several thresholds are compared on the recipe's held-out voices only (--voices recipe)")
    # Our recogniser once per threshold, named by it when there are several.
    runs = [(s, t) for s in systems for t in (thresholds if s == "ours" else [None])]
    tools = ["sox", "espeak-ng"] + ([] if mandarin else ["flite"])
    tools += ["pocketsphinx_batch"] if "pocketsphinx" in systems else []
    tools += ["text2wave"] if args.voices != "flite" and not mandarin else []
    missing = [t for t in tools if not shutil.which(t)]
    for path in (os.path.join(args.bin, "esrrun"), os.path.join(args.bin, "vsxsay")):
        if not os.access(path, os.X_OK):
            missing.append(path)
    if "ours" in systems and not os.path.isfile(os.path.join(args.model, "engdata.bin")):
        missing.append(os.path.join(args.model, "engdata.bin"))
    if "pocketsphinx" in systems and not os.path.isdir(PS_MODEL):
        missing.append(PS_MODEL)
    if missing:
        print("missing: " + ", ".join(missing), file=sys.stderr)
        return 1

    mc = load_corpus_maker()
    os.environ["QX_BIN"] = os.path.abspath(args.bin)
    rng = random.Random(args.seed)
    contacts, programs = mc.names_of(SOURCE, args.language, RECIPE)
    all_lists = {"contactname": contacts, "programname": programs}
    # The phrases are sampled with each list word marked WORD@LIST, as the translation grammar takes it.
    marked_lists = {name: [" ".join(w + "@" + name for w in item.split()) for item in items]
                    for name, items in all_lists.items()}
    grammars = grammar_roots(mc, args.language)
    if mandarin:
        grammars = [g for g in grammars if g[1] != "spell"]
    voices = ([("flite", v) for v in FLITE_VOICES] if args.voices != "recipe" else []) + \
        (mc.voices(True, not mandarin, args.language) if args.voices != "flite" else [])

    work = tempfile.mkdtemp(prefix="recognition-")
    audio = args.keep or work
    os.makedirs(audio, exist_ok=True)
    try:
        mc.make_noise(work, 120)
        # Each grammar's own phrases, and phrases of the other grammars that it must not accept.
        own, parts = {}, {}
        for path, root, rules in grammars:
            own[path] = sample_phrases(mc, rules, root, marked_lists, args.phrases, rng)
            with open(path, encoding="utf-8") as f:
                source = f.read()
            lists = {name: words for name, words in all_lists.items() if "<%s>" % name in source}
            words = {w for alts in rules.values() for alt in alts for w in mc_words(alt)}
            words |= {w for ws in lists.values() for name in ws for w in name.split()}
            parts[path] = (lists, words, translator(args.bin, path, work, words, lists))
        jobs, index = [], 0
        spoken = {}  # (grammar, kind) -> [(phrase, {condition: file})]
        for path, root, rules in grammars:
            # Another grammar's phrase that this grammar also says ("okay", "what day is it") is no false
            # accept: only phrases it cannot translate are foreign to it.
            translate = parts[path][2]
            foreign = [p for other, ps in own.items() if other != path for p in ps
                       if p not in own[path] and translate(p).startswith("words:")]
            rng.shuffle(foreign)
            for kind, phrases in (("own", own[path]), ("foreign", foreign[:args.foreign])):
                entries = []
                for phrase in phrases:
                    voice = voices[index % len(voices)]
                    spoken_text = " ".join(w.split("@")[0] for w in phrase.split())
                    base = os.path.join(audio, "u%05d" % index)
                    outputs = [(base + "-%s.raw" % name, snr) for name, snr in mc.CONDITIONS]
                    jobs.append((index, spoken_text, voice, outputs, rng.randrange(1 << 30), work, spoken_text,
                                 False, args.narrow))
                    entries.append((phrase, {name: base + "-%s.raw" % name for name, _ in mc.CONDITIONS}, voice))
                    index += 1
                spoken[(path, kind)] = entries
        # espeak-ng reads Mandarin as the romanizer's pinyin, a word's syllables joined; vsxsay the characters.
        pinyin = mc.romanized(args.bin, sorted({w for j in jobs for w in j[1].split()})) if mandarin else {}
        jobs = [j[:6] + (" ".join("".join(pinyin.get(w, [w])) for w in j[1].split()) if mandarin else j[1],) + j[7:]
                for j in jobs]
        with multiprocessing.Pool(min(8, os.cpu_count() or 4)) as pool:
            made = set(f for files in pool.map(mc.synthesize, jobs) for f in files)

        totals = {}  # (system, condition) -> [right, own, false accepts, foreign, cpu, audio seconds]
        by_voice = {}  # (system, condition, voice) -> [right, own]
        for path, root, rules in grammars:
            lists, words, translate = parts[path]
            jsgf = os.path.join(work, "g.jsgf")
            write_jsgf(jsgf, rules, root, lists)
            dictionary = os.path.join(work, "g.dict")
            write_dictionary(dictionary, words)
            wanted = {p: translate(p) for p, _, _ in spoken[(path, "own")]}
            for condition, _ in mc.CONDITIONS:
                for kind in ("own", "foreign"):
                    entries = [(p, fs[condition], v) for p, fs, v in spoken[(path, kind)] if fs[condition] in made]
                    if not entries:
                        continue
                    files = [f for _, f, _ in entries]
                    seconds = sum(os.path.getsize(f) for f in files) / 2.0 / RATE
                    for base_system, threshold in runs:
                        system = base_system
                        if base_system == "ours":
                            heard, cpu = ours(args.bin, args.model, path, lists, files, threshold)
                            if len(thresholds) > 1:
                                system = "ours R=%d" % threshold
                        else:
                            heard, cpu = pocketsphinx(jsgf, dictionary, files, work)
                        t = totals.setdefault((system, condition), [0, 0, 0, 0, 0.0, 0.0])
                        t[4] += cpu
                        t[5] += seconds
                        for (phrase, _, voice), h in zip(entries, heard):
                            if kind == "own":
                                t[1] += 1
                                v = by_voice.setdefault((system, condition, voice_name(voice)), [0, 0])
                                v[1] += 1
                                if h is not None and translate(h) == wanted[phrase]:
                                    t[0] += 1
                                    v[0] += 1
                                else:
                                    print("%-12s %-5s %-10s said \"%s\" (%s), heard %s" % (
                                        system, condition, os.path.basename(path), plain(phrase), voice_name(voice),
                                        "\"%s\"" % h if h is not None else "nothing (rejected)"))
                            else:
                                t[3] += 1
                                if h is not None:
                                    t[2] += 1
                                    print("%-12s %-5s %-10s said \"%s\" (another grammar's, %s), accepted \"%s\"" % (
                                        system, condition, os.path.basename(path), plain(phrase), voice_name(voice), h))
        print()
        print("| system | condition | sentence accuracy | false accepts | CPU s per s of audio |")
        print("|---|---|---|---|---|")
        names = []
        for base_system, threshold in runs:
            names.append("ours R=%d" % threshold if base_system == "ours" and len(thresholds) > 1 else base_system)
        for system in names:
            for condition, _ in mc.CONDITIONS:
                t = totals.get((system, condition))
                if not t:
                    continue
                print("| %s | %s | %.1f%% (%d of %d) | %.1f%% (%d of %d) | %.4f |" % (
                    system, condition, 100.0 * t[0] / max(1, t[1]), t[0], t[1], 100.0 * t[2] / max(1, t[3]), t[2],
                    t[3], t[4] / max(1e-9, t[5])))
        print()
        print("| system | voice | clean | 20 dB | 10 dB |")
        print("|---|---|---|---|---|")
        for system in names:
            for name in sorted(set(k[2] for k in by_voice if k[0] == system)):
                cells = []
                for condition, _ in mc.CONDITIONS:
                    right, n = by_voice.get((system, condition, name), [0, 0])
                    cells.append("%.1f%% (%d of %d)" % (100.0 * right / max(1, n), right, n))
                print("| %s | %s | %s |" % (system, name, " | ".join(cells)))
        return 0
    except (subprocess.CalledProcessError, RuntimeError) as e:
        detail = e.stderr.strip()[-300:] if isinstance(e, subprocess.CalledProcessError) and e.stderr else str(e)
        print("failed: %s" % detail, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


def voice_name(voice):
    kind, name = voice
    return {"vsx": "vsxsay preset %s" % name, "espeak": "espeak-ng " + str(name)}.get(kind, "%s %s" % (kind, name))


def plain(phrase):
    return " ".join(w.split("@")[0] for w in phrase.split())


def translator(bin_dir, grammar, work, grammar_words, lists):
    """A function from a word sequence to the grammar's translation of it (the command the application
    reads), so that phrasings the grammar treats alike ("what's" and "what is") count alike. Words of a list
    that are no grammar words are marked as the list's."""
    folder = tempfile.mkdtemp(dir=work)
    run([os.path.join(bin_dir, "kxcompile"), "trMode=1", "fsgDirectory=" + folder, grammar])
    fst = [os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".fst")][0]
    list_of = {w: name for name, items in lists.items() for item in items for w in item.split()}
    memo = {}

    def attempt(marked):
        key = " ".join(marked)
        if key not in memo:
            r = subprocess.run([os.path.join(bin_dir, "kxtranslate"), fst] + marked, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
            memo[key] = r.stdout.strip() if r.returncode == 0 and r.stdout.strip() != "(none)" else None
        return memo[key]

    def translate(words):
        """Words heard carry no list marks: a list word that is no grammar word is taken as the list's, then,
        when that does not translate, every word a list holds (a program name may be a grammar word too)."""
        split = words.split()
        for marked in ([w if "@" in w or w in grammar_words or w not in list_of else w + "@" + list_of[w]
                        for w in split],
                       [w if "@" in w or w not in list_of else w + "@" + list_of[w] for w in split]):
            result = attempt(marked)
            if result is not None:
                return result
        return "words:" + plain(words)
    return translate


def mc_words(alternative):
    """The words of one alternative of the parsed grammar, groups included."""
    for kind, value, _ in alternative:
        if kind == "word":
            yield value
        elif kind == "group":
            for alt in value:
                yield from mc_words(alt)


if __name__ == "__main__":
    sys.exit(main())
