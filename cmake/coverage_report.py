#!/usr/bin/env python3
"""Line coverage per folder from a build made with GCC's --coverage (the `coverage` preset).

  coverage_report.py BUILD_DIR SOURCE_DIR   prints covered / instrumented lines of the tree's own sources,
                                            per folder (two levels: tts/host, platform/eal, ce/wave ...),
                                            tests, test support and generated files left out
  coverage_report.py --reset BUILD_DIR      deletes the counters (*.gcda) of earlier runs

Runs gcov (its JSON output) over every counter file; a line counts as covered when any test executed it.
"""
import json
import os
import subprocess
import sys
from collections import defaultdict


def counter_files(build_dir):
    for root, _dirs, files in os.walk(build_dir):
        for name in files:
            if name.endswith(".gcda"):
                yield os.path.join(root, name)


def reset(build_dir):
    removed = 0
    for path in counter_files(build_dir):
        os.remove(path)
        removed += 1
    print(f"coverage: {removed} counter files removed")


def folder_of(relative):
    parts = relative.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def wanted(relative):
    parts = relative.split("/")
    return not (relative.startswith("..") or relative.startswith("build/") or "tests" in parts)


def report(build_dir, source_dir):
    build_dir = os.path.realpath(build_dir)
    source_dir = os.path.realpath(source_dir)
    by_dir = defaultdict(list)
    for path in counter_files(build_dir):
        by_dir[os.path.dirname(path)].append(path)
    if not by_dir:
        print("coverage: no counter files; build with the coverage preset and run the tests first")
        return 1
    lines = defaultdict(dict)  # source file -> line number -> executed
    for obj_dir, files in sorted(by_dir.items()):
        out = subprocess.run(["gcov", "--json-format", "--stdout", "--object-directory", obj_dir] + files,
                             cwd=obj_dir, capture_output=True, text=True, check=False)
        for doc in out.stdout.splitlines():
            doc = doc.strip()
            if not doc.startswith("{"):
                continue
            data = json.loads(doc)
            for f in data.get("files", []):
                name = f["file"]
                if not os.path.isabs(name):
                    name = os.path.join(data.get("current_working_directory", obj_dir), name)
                relative = os.path.relpath(os.path.realpath(name), source_dir)
                if not wanted(relative):
                    continue
                seen = lines[relative]
                for line in f.get("lines", []):
                    n = line["line_number"]
                    seen[n] = seen.get(n, False) or line["count"] > 0
    totals = defaultdict(lambda: [0, 0])
    for relative, seen in lines.items():
        t = totals[folder_of(relative)]
        t[0] += sum(1 for hit in seen.values() if hit)
        t[1] += len(seen)
    width = max(len(k) for k in totals) if totals else 6
    print(f"{'folder':<{width}}  {'lines':>7}  {'covered':>7}  {'%':>6}")
    all_hit = all_lines = 0
    for name in sorted(totals):
        hit, total = totals[name]
        all_hit += hit
        all_lines += total
        print(f"{name:<{width}}  {total:>7}  {hit:>7}  {100.0 * hit / total if total else 0:>5.1f}%")
    print(f"{'total':<{width}}  {all_lines:>7}  {all_hit:>7}  {100.0 * all_hit / all_lines if all_lines else 0:>5.1f}%")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--reset":
        reset(argv[2])
        return 0
    if len(argv) == 3:
        return report(argv[1], argv[2])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
