#!/usr/bin/env python3
"""Runs every command the README shows and checks that it prints what the README says it prints.

usage: readme_test.py [BUILD_DIR]   (default build/default)

A command is an indented README line that starts with "$ ", build/default/bin/, an environment setting or one of
the shell commands the README uses; the indented lines after it, up to the next command or the end of the block,
are what it prints: each must match the next line printed (standard output and error together, trailing blanks
ignored), "..." alone matches any run of lines, "..." within a line any run of characters, and lines printed
after the last one shown are allowed. A command shown without output must exit with status 0.
Usage synopses (with " [") and commands on placeholders (DIR/) or needing a listener (play) are not run. The
commands run in a fresh folder holding a copy of samples/, links to app/, models/ and to the build, and /tmp as the README
names it. Exit status: 0 every command printed what the README shows, 1 some did not, 2 bad usage.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHELLISH = re.compile(r"(build/|CE_[A-Z_]+=|mkdir |printf |echo |cat |grep |soxi |play |cmake |fuzz/|bench/|CC=|DIR/)")
RUNNABLE = re.compile(r"(build/default/bin/|CE_[A-Z_]+=|mkdir |printf |echo |cat |grep |soxi )")


def commands(readme):
    """(line number, command, expected lines) for each command of the README's indented blocks."""
    found = []
    current = None
    for number, line in enumerate(readme.split("\n"), 1):
        if not line.startswith("    ") or not line.strip():
            current = None
            continue
        text = line[4:]
        command = text[2:] if text.startswith("$ ") else text
        if text.startswith("$ ") or SHELLISH.match(command):
            current = None
            command = re.sub(r"\s{2,}#.*$", "", command)
            if RUNNABLE.match(command) and " [" not in command and "DIR/" not in command and "play " not in command:
                current = (number, command, [])
                found.append(current)
        elif current is not None:
            current[2].append(text.rstrip())
    return found


def matches(expected, printed):
    """Whether the printed lines show the expected ones, as the module's comment says."""
    def match(e, p):
        if "..." in e:
            return re.fullmatch(".*".join(re.escape(part) for part in e.split("...")), p) is not None
        return e == p

    def walk(i, j):
        if i == len(expected):
            return True
        if expected[i] == "...":
            return any(walk(i + 1, k) for k in range(j, len(printed) + 1))
        return j < len(printed) and match(expected[i], printed[j]) and walk(i + 1, j + 1)

    return walk(0, 0)


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, "build", "default"))
    if not os.path.isdir(os.path.join(build, "bin")):
        print("readme_test: no build in %s" % build, file=sys.stderr)
        return 2
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        found = commands(f.read())
    failed = 0
    with tempfile.TemporaryDirectory(prefix="readme-test-") as work:
        shutil.copytree(os.path.join(ROOT, "samples"), os.path.join(work, "samples"))
        os.symlink(os.path.join(ROOT, "app"), os.path.join(work, "app"))
        os.symlink(os.path.join(ROOT, "models"), os.path.join(work, "models"))
        os.makedirs(os.path.join(work, "build"))
        os.symlink(build, os.path.join(work, "build", "default"))
        for number, command, expected in found:
            run = subprocess.run(["bash", "-c", command], cwd=work, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT)
            printed = [l.rstrip() for l in run.stdout.decode("utf-8", "replace").split("\n")]
            while printed and not printed[-1]:
                printed.pop()
            ok = matches(expected, printed) if expected else run.returncode == 0
            if not ok:
                failed += 1
                print("README line %d: %s\n  exit status %d; printed:\n%s\n  the README shows:\n%s\n" % (
                    number, command, run.returncode, "\n".join("    " + l for l in printed[:40]),
                    "\n".join("    " + l for l in expected) or "    (nothing, exit status 0)"))
        # The sessions run with --keep leave their folders, as the README says; they are removed here.
        session = os.path.join(work, "session.txt")
        if os.path.exists(session):
            for line in open(session, encoding="utf-8", errors="replace"):
                if line.startswith(("data: /tmp/assistant-", "audio: /tmp/assistant-")):
                    shutil.rmtree(line.split(" ", 1)[1].strip(), ignore_errors=True)
    print("%d README commands run, %d printed otherwise than the README shows" % (len(found), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
