#!/usr/bin/env python3
"""Checks the build's library graph against the source tree's includes.

Reads the library list that cmake/library_graph.cmake writes at configure time and fails (exit 1, one line a
fault) when
  - the libraries' declared links form a cycle, or
  - a library's source or header includes a header of another library that it does not reach through its
    declared links (an include edge the link graph does not hold: a hidden dependency, or a back edge).
A header belongs to the library whose include folder holds it; a library's files are its sources, the headers
beside them and the headers in its include folders (tests/ folders are left out).

  check_library_graph.py GRAPH_FILE SOURCE_DIR
  check_library_graph.py --self-test       shows on a small tree that both faults are found
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_:.+-]*")


def read_graph(path):
    """{name: {"type", "dir", "sources", "includes", "links"}} from the configure-time list."""
    libs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, kind, src_dir, sources, includes, links, own = (line.split("\t") + [""] * 7)[:7]
            libs[name] = {
                "type": kind,
                "dir": src_dir,
                "sources": [s for s in sources.split(";") if s and "$<" not in s],
                "includes": [plain_path(i) for i in includes.split(";") if plain_path(i)],
                "links": links,
                "own_includes": [plain_path(i) for i in own.split(";") if plain_path(i)],
            }
    for lib in libs.values():
        # A link entry may be wrapped in generator expressions ($<LINK_LIBRARY:WHOLE_ARCHIVE,x>, $<LINK_ONLY:x>):
        # every name in it that is a library of the build counts.
        lib["links"] = sorted({n for n in NAME.findall(lib["links"]) if n in libs})
    return libs


def plain_path(entry):
    """The folder of an include entry ($<BUILD_INTERFACE:dir> unwrapped), or '' when it is no plain folder."""
    m = re.fullmatch(r"\$<BUILD_INTERFACE:([^>]+)>", entry)
    if m:
        entry = m.group(1)
    return "" if not entry or "$<" in entry else os.path.normpath(entry)


def find_cycle(libs):
    """One cycle of the declared links as a list of names (first name repeated at the end), or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in libs[n]["links"]:
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(libs):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def reach(libs):
    """Every library each library reaches through its links (itself included)."""
    out = {}
    for n in libs:
        seen = {n}
        todo = [n]
        while todo:
            for m in libs[todo.pop()]["links"]:
                if m not in seen:
                    seen.add(m)
                    todo.append(m)
        out[n] = seen
    return out


def within(path, folder):
    return os.path.normpath(path).startswith(os.path.normpath(folder) + os.sep)


def holding(libs, path):
    """The libraries whose source folder is the deepest to hold path (none when no folder does)."""
    best = max((len(lib["dir"]) for lib in libs.values() if within(path, lib["dir"])), default=0)
    return {n for n, lib in libs.items() if best and len(lib["dir"]) == best and within(path, lib["dir"])}


def in_tests(path):
    return "tests" in path.split(os.sep)


def files_of(libs, name, source_dir):
    """The library's own files under the source tree: sources, headers beside them, the headers of its include
    folders that lie in its own folder and in no deeper library's."""
    lib = libs[name]
    files = set()
    folders = set()
    for s in lib["sources"]:
        p = os.path.normpath(s if os.path.isabs(s) else os.path.join(lib["dir"], s))
        if p.startswith(source_dir + os.sep) and not in_tests(os.path.relpath(p, source_dir)):
            files.add(p)
            folders.add(os.path.dirname(p))
    for folder in folders:
        for f in os.listdir(folder):
            if f.endswith(".h"):
                files.add(os.path.join(folder, f))
    for inc in lib["includes"]:
        if not inc.startswith(source_dir + os.sep) or not os.path.isdir(inc):
            continue
        for root, _, names in os.walk(inc):
            if in_tests(os.path.relpath(root, source_dir)):
                continue
            for f in names:
                p = os.path.join(root, f)
                if f.endswith(".h") and name in holding(libs, p):
                    files.add(p)
    return sorted(f for f in files if os.path.isfile(f))


def owners(libs, source_dir):
    """Include folder -> the libraries that export it (folders under the source tree only)."""
    out = {}
    for n, lib in libs.items():
        for inc in lib["includes"]:
            if inc.startswith(source_dir + os.sep):
                out.setdefault(inc, set()).add(n)
    return out


def header_owners(libs, exported, name, includer, header):
    """The libraries a quoted include of the includer's library reads from, searched as the compiler does:
    beside the includer, then the library's own include folders, then every exported folder. The header is
    the library's whose folder holds it (the deepest), not that of a library that only names the folder
    (a tool's library reading another's private headers); none when the header is not in the tree."""
    places = [os.path.dirname(includer)] + libs[name].get("own_includes", [])
    for folder in places:
        target = os.path.normpath(os.path.join(folder, header))
        if os.path.isfile(target):
            return holding(libs, target) or {name}
    holders = set()
    for inc, names in exported.items():
        target = os.path.join(inc, header)
        if os.path.isfile(target):
            holders |= holding(libs, target) or names
    return holders


def check(libs, source_dir):
    """The faults found, one line each (none: the graph holds)."""
    source_dir = os.path.normpath(os.path.abspath(source_dir))
    cycle = find_cycle(libs)
    if cycle:
        return ["link cycle: " + " -> ".join(cycle)]
    reached = reach(libs)
    exported = owners(libs, source_dir)
    faults = []
    for n in sorted(libs):
        for path in files_of(libs, n, source_dir):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                holders = header_owners(libs, exported, n, path, header)
                if not holders or n in holders or holders & reached[n]:
                    continue
                rel = os.path.relpath(path, source_dir)
                faults.append(f'{rel}: {n} includes "{header}" of {", ".join(sorted(holders))}, '
                              f"which it does not link")
    return faults


def self_test():
    """Two libraries on a small tree: the graph that holds passes; a hidden include and a cycle are found."""
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            p = os.path.join(root, rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "w", encoding="utf-8") as f:
                f.write(text)

        write("low/include/low/low.h", "#pragma once\n")
        write("high/include/high/high.h", '#include "low/low.h"\n')
        write("high/high.cpp", '#include "high/high.h"\n')

        def graph(high_links, low_links):
            return {
                "low": {"type": "STATIC_LIBRARY", "dir": root + "/low", "sources": ["low.cpp"],
                        "includes": [root + "/low/include"], "links": low_links},
                "high": {"type": "STATIC_LIBRARY", "dir": root + "/high", "sources": ["high.cpp"],
                         "includes": [root + "/high/include"], "links": high_links},
            }

        # name, links of high, links of low, text of low.cpp, whether a fault is expected
        cases = [
            ("holds", ["low"], [], '#include "low/low.h"\n', False),
            ("include without a link", [], [], '#include "low/low.h"\n', True),
            ("back edge by include", ["low"], [], '#include "high/high.h"\n', True),
            ("link cycle", ["low"], ["high"], '#include "low/low.h"\n', True),
        ]
        failed = 0
        for name, high_links, low_links, low_text, expect_fault in cases:
            write("low/low.cpp", low_text)
            faults = check(graph(high_links, low_links), root)
            if bool(faults) != expect_fault:
                print(f"self-test {name}: expected {'a fault' if expect_fault else 'none'}, got {faults}")
                failed += 1
        print(f"{len(cases) - failed} passed, {failed} failed")
        return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = check(read_graph(argv[1]), argv[2])
    for f in faults:
        print(f)
    if faults:
        print(f"library graph: {len(faults)} fault(s)")
        return 1
    print("library graph: no cycle, every include is linked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
