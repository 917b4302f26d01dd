#!/usr/bin/env python3
"""Intelligibility benchmark of the English synthesis: a closed set of confusable spoken commands
(commands.txt, one per line) is synthesised by vsxsay at 11025 and 8000 Hz, resampled to 16 kHz and decoded
by Debian's pocketsphinx (US English model) against a grammar whose alternatives are exactly the commands;
the number of commands recognised word for word is printed, beside the same run on espeak-ng's en-us+klatt
voice and on flite, synthesised at their own rates and brought to the same rates first.

Run by hand (not in CI):  bench/intelligibility/run.py [--vsxsay build/default/bin/vsxsay] [--keep DIR]
Needs: apt-get install pocketsphinx pocketsphinx-en-us espeak-ng flite sox
Exit status: 0 the table was printed, 1 a tool is missing or failed, 2 bad usage.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MODEL = "/usr/share/pocketsphinx/model/en-us"
RATES = (11025, 8000)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def synthesize(system, text, rate, out, work, vsxsay):
    """Writes text spoken by system at rate to out (a WAV file)."""
    if system == "ours":
        run([vsxsay, "--rate", str(rate), "--out", out, text[0].upper() + text[1:] + "."])
        return
    raw = os.path.join(work, "raw.wav")
    if system == "espeak-ng klatt":
        run(["espeak-ng", "-v", "en-us+klatt", "-w", raw, text])
    else:
        run(["flite", "-t", text, "-o", raw])
    run(["sox", "-R", raw, "-r", str(rate), "-c", "1", "-b", "16", out])


def decode(wavs, grammar, dictionary, work):
    """The hypotheses pocketsphinx gives for 16 kHz WAV files, lower case, "" where it gives none. Each file is
    decoded as one whole utterance (pocketsphinx_batch), its cepstral mean taken over the utterance itself as the
    model was trained (its feat.params: -cmn batch); a streaming decoder starts a short utterance from a fixed
    mean and so scores the channel, not the speech."""
    folder = tempfile.mkdtemp(dir=work)
    ctl = os.path.join(folder, "files.ctl")
    with open(ctl, "w", encoding="utf-8") as f:
        for n, wav in enumerate(wavs):
            run(["sox", "-R", wav, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
                 os.path.join(folder, "u%03d.raw" % n)])
            f.write("u%03d\n" % n)
    hyp = os.path.join(folder, "hyp.txt")
    run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "0", "-cepdir", folder, "-cepext", ".raw", "-ctl", ctl,
         "-hyp", hyp, "-hmm", os.path.join(MODEL, "en-us"), "-dict", dictionary, "-jsgf", grammar,
         "-beam", "1e-80", "-wbeam", "1e-60", "-pbeam", "1e-80", "-logfn", "/dev/null"])
    heard = {}
    with open(hyp, encoding="utf-8") as f:
        for line in f:
            text, _, tail = line.rstrip("\n").rpartition(" (")
            if tail:
                heard[tail.split()[0]] = " ".join(text.lower().split())
    shutil.rmtree(folder, ignore_errors=True)
    return [heard.get("u%03d" % n, "") for n in range(len(wavs))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vsxsay", default="build/default/bin/vsxsay", help="the vsxsay program to test")
    parser.add_argument("--keep", help="keep the synthesised WAV files in this folder")
    parser.add_argument("--systems", default="ours,espeak-ng klatt,flite", help="comma-separated systems to run")
    args = parser.parse_args()
    systems = [s.strip() for s in args.systems.split(",") if s.strip()]
    if any(s not in ("ours", "espeak-ng klatt", "flite") for s in systems):
        parser.error("unknown system in --systems")
    tools = ["sox", "pocketsphinx_batch"] + (["espeak-ng"] if "espeak-ng klatt" in systems else []) + \
        (["flite"] if "flite" in systems else [])
    missing = [t for t in tools if not shutil.which(t)]
    if "ours" in systems and not os.access(args.vsxsay, os.X_OK):
        missing.append(args.vsxsay)
    if missing or not os.path.isdir(MODEL):
        print("missing: " + ", ".join(missing or [MODEL]), file=sys.stderr)
        return 1
    with open(os.path.join(HERE, "commands.txt"), encoding="utf-8") as f:
        commands = [" ".join(line.split()) for line in f if line.strip()]

    work = tempfile.mkdtemp(prefix="intelligibility-")
    try:
        grammar = os.path.join(work, "commands.jsgf")
        with open(grammar, "w", encoding="utf-8") as f:
            f.write("#JSGF V1.0;\ngrammar commands;\npublic <command> = " +
                    " | ".join("( " + c + " )" for c in commands) + " ;\n")
        needed = {w for c in commands for w in c.split()}
        dictionary = os.path.join(work, "commands.dict")
        with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as src, \
                open(dictionary, "w", encoding="utf-8") as dst:
            for line in src:
                word = line.split(" ", 1)[0]
                if word.split("(")[0] in needed:
                    dst.write(line)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
        scores = {}
        for system in systems:
            for rate in RATES:
                wavs16 = []
                for n, text in enumerate(commands):
                    wav = os.path.join(args.keep or work, "%s-%d-%02d.wav" % (system.split()[0], rate, n + 1))
                    wav16 = os.path.join(work, "16k-%02d.wav" % (n + 1))
                    try:
                        synthesize(system, text, rate, wav, work, args.vsxsay)
                        run(["sox", "-R", wav, "-r", "16000", "-c", "1", "-b", "16", wav16])
                    except subprocess.CalledProcessError as e:
                        print("%s at %d Hz failed on \"%s\": %s" % (system, rate, text, e.stderr.strip()[-200:]),
                              file=sys.stderr)
                        return 1
                    wavs16.append(wav16)
                try:
                    heard = decode(wavs16, grammar, dictionary, work)
                except subprocess.CalledProcessError as e:
                    print("pocketsphinx_batch failed: %s" % e.stderr.strip()[-200:], file=sys.stderr)
                    return 1
                right = 0
                for text, h in zip(commands, heard):
                    if h == text:
                        right += 1
                    else:
                        print("%-16s %5d Hz  said \"%s\", heard \"%s\"" % (system, rate, text, h))
                scores[(system, rate)] = right
        print()
        print("| system | %s |" % " | ".join("%d Hz" % r for r in RATES))
        print("|---|" + "---|" * len(RATES))
        for system in systems:
            print("| %s | %s |" % (system, " | ".join("%d of %d" % (scores[(system, r)], len(commands))
                                                       for r in RATES)))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
