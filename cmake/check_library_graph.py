#!/usr/bin/env python3
"""Checks the build's library graph against the source tree's includes.

Reads the library list that cmake/library_graph.cmake writes at configure time and fails (exit 1, one line a
fault) when
  - the libraries' declared links form a cycle, or
  - a library's source or header includes a header of another library that it does not reach through its
    declared links (an include edge the link graph does not hold: a hidden dependency, or a back edge), or
  - a file of a library or program (tests included) outside a library's folder includes a private header of
    that library: one in its folder but in none of its exported include folders, or
  - a public header of a library (one of its own in its exported include folders) is included by nothing
    outside that library, neither directly nor through another of its public headers that is: it belongs
    beside the library's sources.
A header belongs to the library whose folder holds it (the deepest); a library's files are its sources, the
headers beside them and the headers in its include folders (tests/ folders are left out for the link check);
a program's files are its sources and the headers beside them.

  check_library_graph.py [--together DIR]... [--reader TARGET=LIBRARY]... GRAPH_FILE SOURCE_DIR
      --together DIR            the libraries under DIR (relative to SOURCE_DIR) are one subsystem
      --reader TARGET=LIBRARY   TARGET may read LIBRARY's private headers (a white-box test or trainer)
  check_library_graph.py --self-test       shows on a small tree that every fault is found
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_:.+-]*")


def read_graph(path):
    """{name: {"type", "dir", "sources", "includes", "links"}} of the libraries from the configure-time list,
    and the same of the programs (executables)."""
    libs = {}
    programs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, kind, src_dir, sources, includes, links, own = (line.split("\t") + [""] * 7)[:7]
            (programs if kind == "EXECUTABLE" else libs)[name] = {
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
    for prog in programs.values():
        prog["links"] = sorted({n for n in NAME.findall(prog["links"]) if n in libs})
    return libs, programs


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
    files |= include_folder_headers(libs, name, source_dir, lib["includes"])
    return sorted(f for f in files if os.path.isfile(f))


def include_folder_headers(libs, name, source_dir, folders):
    """The headers of the include folders (those under the source tree, outside tests/ folders) that are the
    library's own: in its folder and in no deeper library's."""
    out = set()
    for inc in folders:
        if not inc.startswith(source_dir + os.sep) or not os.path.isdir(inc):
            continue
        for root, _, names in os.walk(inc):
            if in_tests(os.path.relpath(root, source_dir)):
                continue
            for f in names:
                p = os.path.join(root, f)
                if f.endswith(".h") and name in holding(libs, p):
                    out.add(os.path.normpath(p))
    return out


def owners(libs, source_dir):
    """Include folder -> the libraries that export it (folders under the source tree only)."""
    out = {}
    for n, lib in libs.items():
        for inc in lib["includes"]:
            if inc.startswith(source_dir + os.sep):
                out.setdefault(inc, set()).add(n)
    return out


def header_paths(libs, exported, own_includes, includer, header):
    """The files a quoted include reads, searched as the compiler does: beside the includer, then the
    includer's own include folders (the first that holds it), then every exported folder (all that hold it:
    which one a target sees depends on its links). Empty when the header is not in the tree."""
    for folder in [os.path.dirname(includer)] + own_includes:
        target = os.path.normpath(os.path.join(folder, header))
        if os.path.isfile(target):
            return [target]
    return [os.path.join(inc, header) for inc in exported if os.path.isfile(os.path.join(inc, header))]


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


def private_holders(libs, includer, target, together):
    """The libraries of which the header is private and the includer lies outside: the header is in the
    libraries' folder (the deepest that holds it) but under none of their exported include folders. A folder
    in together makes its libraries one subsystem, which shares its private headers."""
    held = holding(libs, target)
    if not held or any(within(includer, libs[n]["dir"]) for n in held):
        return set()
    if any(within(includer, t) and within(target, t) for t in together):
        return set()
    if any(within(target, inc) for n in held for inc in libs[n]["includes"]):
        return set()
    return held


def program_files(prog, source_dir):
    """A program's sources under the source tree and the headers beside them."""
    files = set()
    for s in prog["sources"]:
        p = os.path.normpath(s if os.path.isabs(s) else os.path.join(prog["dir"], s))
        if p.startswith(source_dir + os.sep) and os.path.isfile(p):
            files.add(p)
            folder = os.path.dirname(p)
            files |= {os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".h")}
    return sorted(files)


def public_headers(libs, name, source_dir):
    """The library's public headers: its own headers in its exported include folders. A folder that is the
    library's own (a tool's core shared by its program and tests exports it) is no separate public face."""
    own = os.path.normpath(libs[name]["dir"])
    folders = [inc for inc in libs[name]["includes"] if os.path.normpath(inc) != own]
    return include_folder_headers(libs, name, source_dir, folders)


def unused_public_headers(libs, programs, source_dir, exported):
    """The public headers that nothing outside their library includes, directly or through another of the
    library's public headers that something outside includes, as {library: [paths]}. A file is outside a
    library when the deepest library folder holding it is not that library's (its own tests are inside)."""
    public = {n: public_headers(libs, n, source_dir) for n in libs}
    owner = {h: n for n, hs in public.items() for h in hs}
    if not owner:
        return {}
    readers = [(path, libs[n].get("own_includes", [])) for n in libs for path in files_of(libs, n, source_dir)]
    readers += [(path, prog.get("own_includes", [])) for prog in (programs or {}).values()
                for path in program_files(prog, source_dir)]
    includes = {}

    def included(path, own_includes):
        key = (path, tuple(own_includes))
        if key not in includes:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            includes[key] = {os.path.normpath(t) for h in INCLUDE.findall(text)
                             for t in header_paths(libs, exported, own_includes, path, h)}
        return includes[key]

    used = set()
    for path, own_includes in readers:
        inside = holding(libs, path)
        for target in included(path, own_includes):
            if target in owner and owner[target] not in inside:
                used.add(target)
    todo = list(used)
    while todo:
        header = todo.pop()
        n = owner[header]
        for target in included(header, libs[n].get("own_includes", [])):
            if owner.get(target) == n and target not in used:
                used.add(target)
                todo.append(target)
    out = {}
    for h, n in owner.items():
        if h not in used:
            out.setdefault(n, []).append(h)
    return {n: sorted(hs) for n, hs in out.items()}


def check(libs, source_dir, programs=None, together=(), readers=()):
    """The faults found, one line each (none: the graph holds). together: folders (relative to the source
    tree) whose libraries form one subsystem; readers: (target, library) pairs of targets declared to read
    the library's private headers (white-box tests and trainers)."""
    source_dir = os.path.normpath(os.path.abspath(source_dir))
    together = [os.path.join(source_dir, t) for t in together]
    readers = set(readers)
    cycle = find_cycle(libs)
    if cycle:
        return ["link cycle: " + " -> ".join(cycle)]
    reached = reach(libs)
    exported = owners(libs, source_dir)
    faults = []

    def check_private(rel, who, path, header, own_includes):
        for target in header_paths(libs, exported, own_includes, path, header):
            found = private_holders(libs, path, target, together)
            if found and not any((who, n) in readers for n in found):
                faults.append(f'{rel}: {who} includes "{header}", a private header of {", ".join(sorted(found))}')
                return

    for n in sorted(libs):
        for path in files_of(libs, n, source_dir):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            rel = os.path.relpath(path, source_dir)
            generated = not within(path, libs[n]["dir"])
            for header in INCLUDE.findall(text):
                if not generated:
                    check_private(rel, n, path, header, libs[n].get("own_includes", []))
                holders = header_owners(libs, exported, n, path, header)
                if not holders or n in holders or holders & reached[n]:
                    continue
                faults.append(f'{rel}: {n} includes "{header}" of {", ".join(sorted(holders))}, '
                              f"which it does not link")
    for n in sorted(programs or {}):
        for path in program_files(programs[n], source_dir):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            rel = os.path.relpath(path, source_dir)
            if not within(path, programs[n]["dir"]):
                continue
            for header in INCLUDE.findall(text):
                check_private(rel, n, path, header, programs[n].get("own_includes", []))
    for n, headers in unused_public_headers(libs, programs, source_dir, exported).items():
        for h in headers:
            faults.append(f"{os.path.relpath(h, source_dir)}: a public header of {n} that nothing outside it "
                          f"includes: move it beside the sources")
    return sorted(set(faults))


def self_test():
    """Three libraries on a small tree: the graph that holds passes; a hidden include, a cycle, a private
    header read from outside its library and a public header that nothing outside its library uses are
    found."""
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            p = os.path.join(root, rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "w", encoding="utf-8") as f:
                f.write(text)

        write("low/include/low/low.h", "#pragma once\n")
        write("high/include/high/high.h", '#include "low/low.h"\n')
        write("high/high.cpp", '#include "high/high.h"\n')
        write("top/top.cpp", '#include "high/high.h"\n')

        def graph(high_links, low_links):
            return {
                "low": {"type": "STATIC_LIBRARY", "dir": root + "/low", "sources": ["low.cpp"],
                        "includes": [root + "/low/include"], "links": low_links},
                "high": {"type": "STATIC_LIBRARY", "dir": root + "/high", "sources": ["high.cpp"],
                         "includes": [root + "/high/include"], "links": high_links},
                "top": {"type": "STATIC_LIBRARY", "dir": root + "/top", "sources": ["top.cpp"], "includes": [],
                        "links": ["high"]},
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
        write("low/low.cpp", '#include "low/low.h"\n')

        # Private headers: low_internal.h beside low's sources, in none of its include folders.
        write("low/low_internal.h", "#pragma once\n")
        libs = graph(["low"], [])
        libs["low"]["own_includes"] = [root + "/low"]

        def program(folder, source, own_includes):
            return {"type": "EXECUTABLE", "dir": root + "/" + folder, "sources": [source], "includes": [],
                    "links": ["low"], "own_includes": [root + "/" + i for i in own_includes]}

        # name, file written, its text, the programs, together, readers, whether a fault is expected
        private_cases = [
            ("own source", "low/low.cpp", '#include "low_internal.h"\n', {}, [], [], False),
            ("own test", "low/tests/low_test.cpp", '#include "low_internal.h"\n',
             {"low_tests": program("low", "tests/low_test.cpp", ["low"])}, [], [], False),
            ("other library, relative path", "high/high.cpp", '#include "../low/low_internal.h"\n', {}, [], [],
             True),
            ("other library's test", "high/tests/high_test.cpp", '#include "low_internal.h"\n',
             {"high_tests": program("high", "tests/high_test.cpp", ["low"])}, [], [], True),
            ("declared reader", "high/tests/high_test.cpp", '#include "low_internal.h"\n',
             {"high_tests": program("high", "tests/high_test.cpp", ["low"])}, [], [("high_tests", "low")], False),
            ("one subsystem", "high/high.cpp", '#include "../low/low_internal.h"\n', {}, ["."], [], False),
            ("public header", "high/tests/high_test.cpp", '#include "low/low.h"\n',
             {"high_tests": program("high", "tests/high_test.cpp", [])}, [], [], False),
        ]
        for name, rel, text, programs, together, readers, expect_fault in private_cases:
            write(rel, text)
            faults = check(libs, root, programs, together, readers)
            write(rel, '#include "low/low.h"\n' if rel.startswith("low/") else '#include "high/high.h"\n')
            if bool(faults) != expect_fault:
                print(f"self-test {name}: expected {'a fault' if expect_fault else 'none'}, got {faults}")
                failed += 1

        # Public headers: low/include/low/extra.h, used or not; high.h stays used by top.
        libs = graph(["low"], [])

        def tests_of(folder, source):
            return {folder + "_tests": {"type": "EXECUTABLE", "dir": root + "/" + folder, "sources": [source],
                                        "includes": [], "links": [folder], "own_includes": []}}

        # name, {file: text} written over the base tree, the programs, the library exporting its own folder
        # (or None), whether a fault is expected
        public_cases = [
            ("included by another library", {"high/high.cpp": '#include "low/extra.h"\n'}, {}, None, False),
            ("included by another library's test", {"top/tests/top_test.cpp": '#include "low/extra.h"\n'},
             tests_of("top", "tests/top_test.cpp"), None, False),
            ("through a public header included outside",
             {"low/include/low/low.h": '#include "low/extra.h"\n'}, {}, None, False),
            ("only by its own source and test", {"low/low.cpp": '#include "low/extra.h"\n',
                                                 "low/tests/low_test.cpp": '#include "low/extra.h"\n'},
             tests_of("low", "tests/low_test.cpp"), None, True),
            ("only through a public header nothing outside includes",
             {"low/include/low/other.h": '#include "low/extra.h"\n'}, {}, None, True),
            ("a library exporting its own folder", {"low/include/extra_use.h": "#pragma once\n"}, {}, "low",
             False),
        ]
        base = {"low/low.cpp": '#include "low/low.h"\n', "low/include/low/low.h": "#pragma once\n",
                "low/include/low/extra.h": "#pragma once\n", "high/high.cpp": '#include "high/high.h"\n',
                "high/include/high/high.h": '#include "low/low.h"\n'}
        for name, texts, programs, own_folder, expect_fault in public_cases:
            for rel, text in base.items():
                write(rel, text)
            for rel, text in texts.items():
                write(rel, text)
            case_libs = {n: dict(lib) for n, lib in libs.items()}
            if own_folder:
                # The library exports its own folder only: its headers are no public face.
                case_libs[own_folder]["includes"] = [case_libs[own_folder]["dir"]]
            faults = [f for f in check(case_libs, root, programs) if "nothing outside" in f]
            for rel in texts:
                if rel not in base:
                    os.remove(os.path.join(root, rel))
            if name.startswith("only") and faults and not all("low/include/low/" in f for f in faults):
                faults.append("a fault outside low's public headers")
            if bool(faults) != expect_fault:
                print(f"self-test {name}: expected {'a fault' if expect_fault else 'none'}, got {faults}")
                failed += 1
        for rel, text in base.items():
            write(rel, text)
        total = len(cases) + len(private_cases) + len(public_cases)
        print(f"{total - failed} passed, {failed} failed")
        return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    together = []
    readers = []
    args = []
    it = iter(argv[1:])
    for a in it:
        if a in ("--together", "--reader"):
            value = next(it, "")
            if a == "--together" and value:
                together.append(value)
            elif a == "--reader" and "=" in value:
                readers.append(tuple(value.split("=", 1)))
            else:
                args = []
                break
        else:
            args.append(a)
    if len(args) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    libs, programs = read_graph(args[0])
    faults = check(libs, args[1], programs, together, readers)
    for f in faults:
        print(f)
    if faults:
        print(f"library graph: {len(faults)} fault(s)")
        return 1
    print("library graph: no cycle, every include is linked, no private header read from outside, every public "
          "header used outside its library")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
