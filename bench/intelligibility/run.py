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


def decode(wav16, grammar, dictionary):
    """The hypothesis pocketsphinx gives for a 16 kHz WAV file, lower case, or ""."""
    result = run(["pocketsphinx_continuous", "-infile", wav16, "-hmm", os.path.join(MODEL, "en-us"), "-dict",
                  dictionary, "-jsgf", grammar, "-beam", "1e-80", "-wbeam", "1e-60", "-pbeam", "1e-80",
                  "-logfn", "/dev/null"])
    words = " ".join(line.strip() for line in result.stdout.splitlines() if line.strip())
    return " ".join(words.lower().split())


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
    tools = ["sox", "pocketsphinx_continuous"] + (["espeak-ng"] if "espeak-ng klatt" in systems else []) + \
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
                right = 0
                for n, text in enumerate(commands):
                    wav = os.path.join(args.keep or work, "%s-%d-%02d.wav" % (system.split()[0], rate, n + 1))
                    wav16 = os.path.join(work, "16k.wav")
                    try:
                        synthesize(system, text, rate, wav, work, args.vsxsay)
                        run(["sox", "-R", wav, "-r", "16000", "-c", "1", "-b", "16", wav16])
                        heard = decode(wav16, grammar, dictionary)
                    except subprocess.CalledProcessError as e:
                        print("%s at %d Hz failed on \"%s\": %s" % (system, rate, text, e.stderr.strip()[-200:]),
                              file=sys.stderr)
                        return 1
                    if heard == text:
                        right += 1
                    else:
                        print("%-16s %5d Hz  said \"%s\", heard \"%s\"" % (system, rate, text, heard))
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
