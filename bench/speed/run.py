#!/usr/bin/env python3
"""Speed benchmark of the text-to-speech engine: seconds of computing per second of speech for the
application's English and Mandarin reply texts (app/resources/pimtts_*.txt, inserts filled with sample
words), ours (vsxsay) against espeak-ng on the same texts, in one run. Each system speaks each reply in an
invocation of its own (start-up included); its user and system time is divided by the length of the audio
it wrote. A text for which a system reports an error is counted and named on standard error.

Run by hand (not in CI):  bench/speed/run.py [--vsxsay build/default/bin/vsxsay]
Needs: apt-get install espeak-ng sox
Exit status: 0 the table was printed, 1 a tool is missing or failed, 2 bad usage.
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LANGUAGES = (("English", "pimtts_en_us.txt", ("3", "messages", "2", "messages", "Monday", "Ann Lee"), "en-us"),
             ("Mandarin", "pimtts_zh_tw.txt", ("三", "封", "二", "封", "星期一", "李安"), "cmn"))


def replies(path, inserts):
    """The reply texts of a resource file, %1 .. %6 replaced by the inserts; the "%" after each name of an
    entry-command reply's list becomes a comma."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            text = line.split("\t", 1)[1].strip()
            text = re.sub(r"%([1-6])", lambda m: inserts[int(m.group(1)) - 1], text)
            text = text.replace("%", ", ").strip(" ,")
            if text:
                out.append(text)
    return out


def timed(cmd, stdin=None):
    """Runs cmd (standard input from the file stdin, if given): the user plus system seconds it took and
    what it wrote to standard error."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(stdin or os.devnull, encoding="utf-8") as f:
        done = subprocess.run(cmd, check=True, stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    err = done.stderr.decode(errors="replace").strip()
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), err


def seconds_of(wav):
    return float(subprocess.run(["soxi", "-D", wav], check=True, stdout=subprocess.PIPE, text=True).stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vsxsay", default="build/default/bin/vsxsay", help="the vsxsay program to time")
    args = parser.parse_args()
    missing = [t for t in ("espeak-ng", "soxi") if not shutil.which(t)]
    if not os.access(args.vsxsay, os.X_OK):
        missing.append(args.vsxsay)
    if missing:
        print("missing: " + ", ".join(missing), file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="speed-")
    rows = []
    try:
        for language, name, inserts, voice in LANGUAGES:
            texts = replies(os.path.join(ROOT, "app", "resources", name), inserts)
            totals = {"ours": [0.0, 0.0, 0], "espeak-ng": [0.0, 0.0, 0]}
            source = os.path.join(work, "text.txt")
            wav = os.path.join(work, "out.wav")
            for text in texts:
                with open(source, "w", encoding="utf-8") as f:
                    f.write(text + "\n")
                for system in totals:
                    if system == "ours":
                        cpu, err = timed([args.vsxsay, "--out", wav, "-"], source)
                    else:
                        cpu, err = timed(["espeak-ng", "-v", voice, "-f", source, "-w", wav])
                    totals[system][0] += cpu
                    totals[system][1] += seconds_of(wav)
                    if err:
                        totals[system][2] += 1
                        print("%s, %s: \"%s\": %s" % (system, language, text, err), file=sys.stderr)
            rows.append((language, len(texts), totals))
    except subprocess.CalledProcessError as e:
        print("%s failed: %s" % (e.cmd[0], (e.stderr or b"").decode(errors="replace").strip()[-200:]),
              file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("| replies | texts | ours: s per s of speech (speech, texts failed) | espeak-ng: the same |")
    print("|---|---|---|---|")
    for language, n, totals in rows:
        cells = ["%.3f (%.0f s, %d)" % (t[0] / t[1] if t[1] else 0.0, t[1], t[2])
                 for t in (totals["ours"], totals["espeak-ng"])]
        print("| %s | %d | %s |" % (language, n, " | ".join(cells)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
