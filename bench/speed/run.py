#!/usr/bin/env python3
"""Speed benchmark of the text-to-speech engine: CPU seconds per second of speech, ours (vsxsay) against
espeak-ng (en-us+klatt and en-us) and flite on the same English texts and against espeak-ng's Mandarin voice
on the Mandarin ones, in one run.

Texts: twenty of the application's short English replies (app/resources/pimtts_en_us.txt, inserts filled with
sample words), each spoken by a process of its own (start-up included); long_en.txt beside this script (about
ten minutes of English speech) and long_zh.txt (a long Mandarin text), each spoken by one process. Every
process is pinned to one core (taskset) and the systems run paired: for each text and round, one process of
each system back to back, in an order that turns from round to round. CPU is the user plus system time of the
whole process, divided by the length of the WAV file it wrote; a row shows the median over the rounds and the
ratio ours / theirs (the median of the rounds' ratios). A text a system reports an error for is named on
standard error.

Run by hand (not in CI):  bench/speed/run.py [--vsxsay build/default/bin/vsxsay] [--rounds 5] [--core N]
Needs: apt-get install espeak-ng flite util-linux (taskset)
Exit status: 0 the table was printed, 1 a tool is missing or failed, 2 bad usage.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
INSERTS = ("3", "messages", "2", "messages", "Monday", "Ann Lee")
SHORT_REPLIES = 20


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


def short_replies():
    """Twenty replies of a sentence or more, spread evenly over the resource file."""
    texts = [t for t in replies(os.path.join(ROOT, "app", "resources", "pimtts_en_us.txt"), INSERTS)
             if len(t.split()) >= 4]
    step = len(texts) / SHORT_REPLIES
    return [texts[int(k * step)] for k in range(SHORT_REPLIES)]


def command(system, vsxsay, source, wav):
    if system == "ours":
        return [vsxsay, "--out", wav, "-"], source
    if system == "flite":
        return ["flite", "-f", source, "-o", wav], None
    voice = system.split(" ", 1)[1]
    return ["espeak-ng", "-v", voice, "-f", source, "-w", wav], None


def run_pinned(core, cmd, stdin):
    """Runs cmd on the core: its user plus system seconds and what it wrote to standard error."""
    with open(stdin or os.devnull, encoding="utf-8") as f:
        p = subprocess.Popen(["taskset", "-c", str(core)] + cmd, stdin=f, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
        err = p.stderr.read()
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise subprocess.CalledProcessError(p.returncode, cmd, stderr=err)
    return usage.ru_utime + usage.ru_stime, err.decode(errors="replace").strip()


def seconds_of(path):
    with wave.open(path, "rb") as w:
        return w.getnframes() / float(w.getframerate())


def measure(name, texts, systems, args, work):
    """Per system: the list of (CPU, speech seconds) of each round, every text of the row in each."""
    rounds = {s: [] for s in systems}
    sources = []
    for k, text in enumerate(texts):
        path = os.path.join(work, "text%d.txt" % k)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        sources.append(path)
    wav = os.path.join(work, "out.wav")
    for r in range(args.rounds):
        order = systems[r % len(systems):] + systems[:r % len(systems)]
        totals = {s: [0.0, 0.0] for s in systems}
        for source in sources:
            for system in order:
                cmd, stdin = command(system, args.vsxsay, source, wav)
                cpu, err = run_pinned(args.core, cmd, stdin)
                totals[system][0] += cpu
                totals[system][1] += seconds_of(wav)
                if err and r == 0:
                    print("%s, %s: %s" % (system, name, err[-200:]), file=sys.stderr)
        for s in systems:
            rounds[s].append(tuple(totals[s]))
    return rounds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vsxsay", default="build/default/bin/vsxsay", help="the vsxsay program to time")
    parser.add_argument("--rounds", type=int, default=5, help="paired rounds per row (default 5)")
    parser.add_argument("--core", type=int, default=None, help="the core every process runs on (default: the "
                        "last one this process may use)")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    if args.core is None:
        args.core = max(os.sched_getaffinity(0))
    missing = [t for t in ("espeak-ng", "flite", "taskset") if not shutil.which(t)]
    if not os.access(args.vsxsay, os.X_OK):
        missing.append(args.vsxsay)
    if missing:
        print("missing: " + ", ".join(missing), file=sys.stderr)
        return 1
    english = ["ours", "espeak-ng en-us+klatt", "espeak-ng en-us", "flite"]
    mandarin = ["ours", "espeak-ng cmn"]
    with open(os.path.join(HERE, "long_en.txt"), encoding="utf-8") as f:
        long_en = f.read().strip()
    with open(os.path.join(HERE, "long_zh.txt"), encoding="utf-8") as f:
        long_zh = f.read().strip()
    rows = [("20 short English replies", short_replies(), english),
            ("long English text (%d words)" % len(long_en.split()), [long_en], english),
            ("long Mandarin text (%d characters)" % len("".join(long_zh.split())), [long_zh], mandarin)]
    work = tempfile.mkdtemp(prefix="speed-")
    table = []
    try:
        for name, texts, systems in rows:
            table.append((name, systems, measure(name, texts, systems, args, work)))
    except subprocess.CalledProcessError as e:
        print("%s failed: %s" % (e.cmd[0], (e.stderr or b"").decode(errors="replace").strip()[-200:]),
              file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("CPU ms per second of speech (median of %d paired rounds, core %d); ratio = ours / theirs" %
          (args.rounds, args.core))
    print()
    print("| text | system | speech s | CPU ms per s | ours / theirs |")
    print("|---|---|---|---|---|")
    for name, systems, rounds in table:
        ours = [cpu / speech for cpu, speech in rounds["ours"]]
        for s in systems:
            per = [cpu / speech for cpu, speech in rounds[s]]
            ratio = "" if s == "ours" else "%.2f" % statistics.median(o / p for o, p in zip(ours, per))
            print("| %s | %s | %.0f | %.2f | %s |" % (name, s, rounds[s][0][1], 1000 * statistics.median(per),
                                                       ratio))
    return 0


if __name__ == "__main__":
    sys.exit(main())
