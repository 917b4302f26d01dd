#!/usr/bin/env python3
"""Generates the rule program's call stubs.

Usage: gen_stubs.py STUB_FAMILIES.txt LITERALS.txt OUT.h OUT.cpp

Each member of each family in STUB_FAMILIES.txt becomes one function that calls its runtime primitives with
the family's constants; the members over pool literals come from the "uses" of the entries in LITERALS.txt.
"""

import re
import sys

STREAMS = ["char_count", "inp", "phone", "morph", "word", "inton_phr", "klatt", "syllable", "F0", "Ms"]
FIELDS = {
    "char_count": "name orig usr_indx",
    "inp": "name letcase afterslash character_type letter_type",
    "phone": "name class voicing sonority manner_of_artic place_of_artic backness diphthong rounding nasality "
             "stress transition diaph_ghost after duration",
    "morph": "name type phonesAssigned",
    "word": "name category subcat contrac origin plural number forgn stress_level acc_valu d_step annot "
            "str_patten brk_priority sylls",
    "inton_phr": "name type nuc_tone phr_tone bound_tone bk_index wind_size syll_num",
    "klatt": "name gain_fac stretch_fac sr vocal_tract hed_size breathi diplo PSgain Rangeval Midline "
             "BDeclnLevel BDeclnScale ADeclnLevel ADeclnScale",
    "syllable": "name tone f0level",
    "F0": "name",
    "Ms": "name",
}
FIELDS = {k: v.split() for k, v in FIELDS.items()}


class GenError(Exception):
    pass


def numbers(text):
    out = []
    for part in text.split(","):
        if "-" in part[1:]:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def sid(stream):
    if stream not in STREAMS:
        raise GenError("unknown stream %r" % stream)
    return STREAMS.index(stream)


def field(field_ref):
    stream, name = field_ref.split(".")
    if name not in FIELDS[stream]:
        raise GenError("unknown field %r" % field_ref)
    return stream, sid(stream), FIELDS[stream].index(name)


def pv(k):
    return "tts::program::pvar(state, %d)" % k


class Gen:
    def __init__(self):
        self.decls = []
        self.defs = []
        self.names = set()
        self.families = {}

    def add(self, family, name, ret, params, body):
        if name in self.names:
            raise GenError("stub %s generated twice" % name)
        self.names.add(name)
        self.families.setdefault(family, []).append(name)
        sig = "%s %s(%s)" % (ret, name, ", ".join(["RuleState* state"] + params))
        self.decls.append(sig + ";")
        self.defs.append(sig + "\n{\n" + "".join("    %s\n" % line for line in body) + "}\n")


def window_parts(window):
    """(name suffix, parameters, set-window line, normalise) of a window description."""
    if window == "-":
        return "", ["TypedValue* a", "TypedValue* b"], "rtSetWindow(state, a, b);", True
    a, b = window.split("_")
    return "_pvar%s_pvar%s" % (a, b), [], "rtSetWindow(state, %s, %s);" % (pv(int(a)), pv(int(b))), False


def result(call, normalize):
    return "return %s != 0 ? 1 : 0;" % call if normalize else "return %s;" % call


def read_pool(path):
    pool = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            head, _, content = line.partition(" : ")
            parts = head.split()
            k = int(parts[0][1:])
            pool[k] = dict(stream=parts[2], kind=parts[3], length=int(parts[4]),
                           uses=[u for u in parts[5].split(",") if u != "-"], filled=content.split() != ["?"])
    return pool


def literal(k):
    return "tts::program::kLiteralPool[%d].data" % k


def pool_members(g, pool):
    for k in sorted(pool):
        e = pool[k]
        if e["kind"] == "streams":
            continue
        s = e["stream"]
        n = e["length"]
        lit = literal(k)
        pending = [] if e["filled"] else ["return rsPendingLiteral(state);"]
        for use in e["uses"]:
            # "use:stream" builds the member over another stream than the one the content is written in.
            s = e["stream"]
            if ":" in use:
                use, s = use.split(":")
                sid(s)
            if use == "lit":
                g.add("rsLit", "rsLit_%s_%d_L%d" % (s, n, k), "int", [],
                      pending or ["return rtMatchLiteral(state, %d, %d, %s);" % (sid(s), n, lit)])
            elif use == "nums":
                g.add("rsNums", "rsNums_%s_%d_L%d" % (s, n, k), "int", [],
                      pending or ["return rtMatchValueList(state, %d, %d, %s);" % (sid(s), 2 * n, lit)])
            elif use.startswith("winwrite") and use != "winwritenums":
                window = use.split("@")[1] if "@" in use else "-"
                suffix, params, setw, norm = window_parts(window)
                g.add("rsWinWrite", "rsWinWrite_%s_%d_L%d%s" % (s, n, k, suffix), "int", params,
                      [setw] + (pending or [result("rtWriteInWindow(state, %d, %d, %s, 0)" % (sid(s), n, lit),
                                                   norm)]))
            elif use == "winwritenums":
                g.add("rsWinWriteNums", "rsWinWriteNums_%s_%d_L%d" % (s, n, k), "int",
                      ["TypedValue* a", "TypedValue* b"],
                      ["rtSetWindow(state, a, b);"] + (pending or [result(
                          "rtWriteValueListInWindow(state, %d, %d, %s, 0)" % (sid(s), 2 * n, lit), True)]))
            elif use == "write":
                g.add("rsWrite", "rsWrite_%s_%d_L%d" % (s, n, k), "int", [],
                      pending or ["return rtWriteInWindow(state, %d, %d, %s, 0);" % (sid(s), n, lit)])
            elif use == "writenums":
                g.add("rsWriteNums", "rsWriteNums_%s_%d_L%d" % (s, n, k), "int", [],
                      pending or ["return rtWriteValueListInWindow(state, %d, %d, %s, 0);" % (sid(s), 2 * n, lit)])
            elif use in ("putafter", "putbefore"):
                fam = "rsPutAfterLeft" if use == "putafter" else "rsPutBeforeRight"
                prim = "rtPutListAtRight" if use == "putafter" else "rtPutListAtLeft"
                body = ["rsPendingList(state);"] if not e["filled"] else [
                    "%s(state, %d, tts::program::kLiteralPool[%d].bytes, %s, 0);" % (prim, sid(s), k, lit)]
                g.add(fam, "%s_%s_%d_L%d" % (fam, s, n, k), "void", [], body)
            else:
                raise GenError("L%d: unknown use %r" % (k, use))


def coded_bytes(n):
    return "rsCodedListBytes(list, %d)" % n


def generate(table_path, pool_path):
    g = Gen()
    with open(table_path, encoding="utf-8") as f:
        lines = [(i, l.split()) for i, l in enumerate(f, 1) if l.strip() and not l.lstrip().startswith("#")]
    simple = {
        "choice": ("rsChoice", "rtPushChoice"), "nestchoice": ("rsNestChoice", "rtPushNestChoice"),
        "choicecur": ("rsChoiceCur", "rtPushChoiceCursor"),
        "nestchoicecur": ("rsNestChoiceCur", "rtPushNestChoiceCursor"),
        "commit": ("rsCommit", "rtCommitLabel"), "label": ("rsLabel", "rtLabel"),
    }
    for line, p in lines:
        kind, args = p[0], p[1:]
        try:
            if kind in simple:
                fam, prim = simple[kind]
                for n in numbers(args[0]):
                    g.add(fam, "%s%d" % (fam, n), "void", [], ["%s(state, %d);" % (prim, n)])
            elif kind == "choiceptr":
                for n in numbers(args[0]):
                    g.add("rsChoicePtr", "rsChoicePtr%d" % n, "void", ["TypedValue* p"],
                          ["rtPushChoicePointer(state, %d, p);" % n])
            elif kind == "retry":
                s = args[0]
                for n in numbers(args[1]):
                    g.add("rsRetry", "rsRetry%d_%s" % (n, s), "int", [],
                          ["static const std::uint8_t kStream[1] = {%d};" % sid(s),
                           "return rtChoiceOverStreams(state, %d, 1, kStream);" % n])
            elif kind == "litarg":
                s = args[0]
                for n in numbers(args[1]):
                    g.add("rsLit", "rsLit_%s_%d_arg" % (s, n), "int", ["const std::uint8_t* literal"],
                          ["return rtMatchLiteral(state, %d, %d, literal);" % (sid(s), n)])
            elif kind == "numszero":
                s, n = args[0], int(args[1])
                g.add("rsNums", "rsNums_%s_%d_Z" % (s, n), "int", [],
                      ["static const std::uint8_t kZero[%d] = {};" % (2 * n),
                       "return rtMatchValueList(state, %d, %d, kZero);" % (sid(s), 2 * n)])
            elif kind == "is":
                stream, s, f = field(args[0])
                fname = args[0].split(".")[1]
                for c in numbers(args[1]):
                    g.add("rsIs", "rsIs_%s_%s_%d" % (stream, fname, c), "int", [],
                          ["return rtTestFieldValue(state, %d, %d, %d);" % (s, f, c)])
            elif kind == "next":
                for n in numbers(args[0]):
                    body = ["if (rtNextToken(state) != 0) return 1;"] * n + ["return 0;"]
                    g.add("rsNext", "rsNext%d" % n, "int", [], body)
            elif kind == "win":
                for w in args:
                    suffix, _, setw, _ = window_parts(w)
                    g.add("rsWin", "rsWin" + suffix, "void", [], [setw])
            elif kind == "winwritearg":
                s, window = args[0], args[1]
                suffix, params, setw, norm = window_parts(window)
                for n in numbers(args[2]):
                    g.add("rsWinWrite", "rsWinWrite_%s_%d_arg%s" % (s, n, suffix), "int",
                          params + ["const std::uint8_t* literal"],
                          [setw, result("rtWriteInWindow(state, %d, %d, literal, 0)" % (sid(s), n), norm)])
            elif kind == "winwritenumszero":
                s, n = args[0], int(args[1])
                g.add("rsWinWriteNums", "rsWinWriteNums_%s_%d_Z" % (s, n), "int",
                      ["TypedValue* a", "TypedValue* b"],
                      ["static const std::uint8_t kZero[%d] = {};" % (2 * n), "rtSetWindow(state, a, b);",
                       result("rtWriteValueListInWindow(state, %d, %d, kZero, 0)" % (sid(s), 2 * n), True)])
            elif kind == "winset":
                stream, s, f = field(args[0])
                code = int(args[1])
                suffix, params, setw, norm = window_parts(args[2])
                g.add("rsWinSet", "rsWinSet_%s_%s_%d%s" % (stream, args[0].split(".")[1], code, suffix), "int",
                      params, [setw, result("rtSetEnumFieldInWindow(state, %d, %d, %d, 0)" % (s, f, code), norm)])
            elif kind == "winwordlist":
                for w in args:
                    suffix, params, setw, norm = window_parts(w)
                    # A list number beyond the program's lists finds nothing (the runtime does not check it).
                    g.add("rsWinWordList", "rsWinWordList" + suffix, "int", params + ["int list"],
                          [setw, "const std::uint16_t number = static_cast<std::uint16_t>(list);",
                           "if (number >= static_cast<std::uint16_t>(state->wordListCount)) return 1;",
                           result("rtWindowInWordList(state, 1, number)", norm)])
            elif kind == "writearg":
                s = args[0]
                for n in numbers(args[1]):
                    g.add("rsWrite", "rsWrite_%s_%d_arg" % (s, n), "int", ["const std::uint8_t* literal"],
                          ["return rtWriteInWindow(state, %d, %d, literal, 0);" % (sid(s), n)])
            elif kind == "writenumsms":
                g.add("rsWriteNums", "rsWriteNums_Ms_0_Z", "int", [],
                      ["static const std::uint8_t kEmpty[1] = {};",
                       "return rtWriteValueListInWindow(state, %d, 0, kEmpty, 205);" % sid("Ms")])
            elif kind == "set":
                stream, s, f = field(args[0])
                for c in numbers(args[1]):
                    g.add("rsSet", "rsSet_%s_%s_%d" % (stream, args[0].split(".")[1], c), "int", [],
                          ["return rtSetEnumFieldInWindow(state, %d, %d, %d, 0);" % (s, f, c)])
            elif kind == "setval":
                stream, s, f = field(args[0])
                name = "rsSetVal_%s_%s_%s" % (stream, args[0].split(".")[1], args[1])
                if args[1] == "arg":
                    g.add("rsSetVal", name, "int", ["TypedValue* value"],
                          ["return rtSetFieldInWindow(state, %d, %d, value, 0);" % (s, f)])
                else:
                    k = int(args[1][4:])
                    g.add("rsSetVal", name, "int", [],
                          ["return rtSetFieldInWindow(state, %d, %d, tts::program::svar(state, %d), 0);" % (s, f, k)])
            elif kind == "delete":
                for s in args:
                    g.add("rsDelete", "rsDelete_" + s, "int", [], ["return rtDeleteInWindow(state, %d, 0);" % sid(s)])
            elif kind == "puttok":
                for s in args:
                    g.add("rsPutTok", "rsPutTok_" + s, "int", ["TypedValue* value"],
                          ["return rtPutTokenInWindow(state, %d, value, 0);" % sid(s)])
            elif kind in ("putafterarg", "putbeforearg"):
                s = args[0]
                fam = "rsPutAfterLeft" if kind == "putafterarg" else "rsPutBeforeRight"
                prim = "rtPutListAtRight" if kind == "putafterarg" else "rtPutListAtLeft"
                for n in numbers(args[1]):
                    g.add(fam, "%s_%s_%d_arg" % (fam, s, n), "void", ["const std::uint8_t* list"],
                          ["%s(state, %d, %s, list, 0);" % (prim, sid(s), coded_bytes(n))])
            elif kind == "unmarkleft":
                g.add("rsUnmarkLeft", "rsUnmarkLeft_" + args[0], "void", [],
                      ["rtRemoveStreamAtLeft(state, %d);" % sid(args[0])])
            elif kind == "clearstreams10":
                g.add("rsClearStreams", "rsClearStreams10", "void", [],
                      ["rtClearStreams(state, 10, %s);" % literal(1)])
            elif kind == "streams":
                for s in args:
                    g.add("rsStreams", "rsStreams_" + s, "void", [],
                          ["static const std::uint8_t kStream[1] = {%d};" % sid(s),
                           "rtSetStreamSet(state, 1, kStream);"])
            elif kind == "streamsnone":
                g.add("rsStreams", "rsStreamsNone", "void", [], ["rtSetStreamSet(state, 0, nullptr);"])
            elif kind in ("left", "leftb"):
                for k in numbers(args[0]):
                    g.add("rsLeft", "rsLeft_pvar%d%s" % (k, "_b" if kind == "leftb" else ""), "void", [],
                          ["rtSetLeftPointer(state, %s);" % pv(k)])
            elif kind == "ptrpair":
                g.add("rsPtrPair", "rsPtrPair_arg_arg", "void", ["TypedValue* a", "TypedValue* b"],
                      ["rtSetLeftPointer(state, a);", "rtSetRightPointer(state, b);"])
            elif kind == "ptrcompare":
                for w in args:
                    if w == "arg_arg":
                        g.add("rsPtrCompare", "rsPtrCompare_arg_arg", "int", ["TypedValue* a", "TypedValue* b"],
                              ["rtSetLeftPointer(state, a);", "rtSetRightPointer(state, b);",
                               result("rtComparePointers(state)", True)])
                    else:
                        a, b = (int(x) for x in w.split("_"))
                        g.add("rsPtrCompare", "rsPtrCompare_pvar%d_pvar%d" % (a, b), "int", [],
                              ["rtSetLeftPointer(state, %s);" % pv(a), "rtSetRightPointer(state, %s);" % pv(b),
                               "return rtComparePointers(state);"])
            elif kind == "cur":
                direction, s = args[0], args[1]
                prim = {"back": "rtCursorToPointer", "fwd": "rtCursorToPointerForward",
                        "back0": "rtCursorToPointerChecked", "fwd0": "rtCursorToPointerForwardChecked"}[direction]
                fam = {"back": "rsCurBack", "fwd": "rsCurFwd", "back0": "rsCurBack0", "fwd0": "rsCurFwd0"}[direction]
                for ptr in args[2].split(","):
                    call = "return %s(state, %d);" % (prim, sid(s))
                    if ptr == "-":
                        g.add(fam, "%s_%s" % (fam, s), "int", [], [call])
                    elif ptr == "a":
                        g.add(fam, "%s_%s_arg" % (fam, s), "int", ["TypedValue* p"],
                              ["rtSetLeftPointer(state, p);", call])
                    else:
                        g.add(fam, "%s_%s_pvar%d" % (fam, s, int(ptr)), "int", [],
                              ["rtSetLeftPointer(state, %s);" % pv(int(ptr)), call])
            elif kind == "curtoleft":
                g.add("rsCurToLeft", "rsCurToLeft_arg", "int", ["TypedValue* p"],
                      ["rtSetLeftPointer(state, p);", "return rtCursorToLeft(state);"])
            elif kind == "leftskip":
                direction = args[0]
                for s in args[1:]:
                    if direction == "back":
                        g.add("rsLeftSkip", "rsLeftSkipBack_" + s, "void", [],
                              ["rtLeftLastMarkBackward(state, %d);" % sid(s)])
                    elif direction == "fwd":
                        g.add("rsLeftSkip", "rsLeftSkipFwd_" + s, "void", [],
                              ["rtLeftLastMarkForward(state, %d);" % sid(s)])
                    else:
                        g.add("rsLeftSkip", "rsLeftSkipFwdTry_" + s, "int", [],
                              ["return rtTryLeftLastMarkForward(state, %d);" % sid(s)])
            elif kind == "ptrskip":
                direction = args[0]
                prim = "rtLeftLastMarkBackward" if direction == "back" else "rtLeftLastMarkForward"
                for s in args[1:]:
                    g.add("rsPtrSkip", "rsPtrSkip%s_%s" % ("Back" if direction == "back" else "Fwd", s), "void",
                          ["TypedValue* p", "TypedValue* q"],
                          ["rtSetLeftPointer(state, p);", "%s(state, %d);" % (prim, sid(s)),
                           "rtStoreLeftPointer(state, q);"])
            elif kind == "pushbyte":
                for n in numbers(args[0]):
                    g.add("rsPushByte", "rsPushByte%d" % n, "void", [], ["rtPushByteConst(state, %d);" % n])
            elif kind == "pushshort":
                for n in numbers(args[0]):
                    g.add("rsPushShort", "rsPushShort%d" % n, "void", [], ["rtPushShortConst(state, %d);" % n])
            elif kind == "pushfield":
                for field_ref in args:
                    stream, s, f = field(field_ref)
                    g.add("rsPushField", "rsPushField_%s_%s" % (stream, field_ref.split(".")[1]), "int", [],
                          ["return rtPushCursorField(state, %d, %d);" % (s, f)])
            elif kind == "setvar":
                for v in numbers(args[0]):
                    g.add("rsSetVar", "rsSetVar%d" % v, "int", ["TypedValue* variable"],
                          ["variable->half = 8;", "return rtStoreConst(state, variable, %d);" % v])
            elif kind == "locals":
                for n in numbers(args[0]):
                    params = ["TypedValue* l%d" % i for i in range(1, n + 1)]
                    g.add("rsLocals", "rsLocals%d" % n, "void", params,
                          ["rtDeclareLocal(state, l%d);" % i for i in range(1, n + 1)])
            elif kind == "bindarg":
                g.add("rsBindArg", "rsBindArg" + args[0], "void", ["TypedValue* local", "TypedValue* value"],
                      ["rtDeclareLocalTyped(state, local, value, %s);" % args[1]])
            elif kind == "bindptrargs":
                for n in numbers(args[0]):
                    params = []
                    body = []
                    for i in range(1, n + 1):
                        params += ["TypedValue* l%d" % i, "TypedValue* x%d" % i]
                        body.append("rtDeclareLocalTyped(state, l%d, x%d, -6);" % (i, i))
                    g.add("rsBindPtrArgs", "rsBindPtrArgs%d" % n, "void", params, body)
            elif kind == "countinit":
                for w in args:
                    a, l = (int(x) for x in w.split("_"))
                    g.add("rsCountInit", "rsCountInit%d_%d" % (a, l), "int",
                          ["int b", "TypedValue* variable", "TypedValue* start"],
                          ["return rtCountLoopInit(state, %d, %d, static_cast<std::uint8_t>(b), variable, start);"
                           % (a, l)])
            elif kind in ("loopto", "looptokento"):
                prim = "rtLoopForwardTo" if kind == "loopto" else "rtLoopForwardTokenTo"
                fam = "rsLoopTo" if kind == "loopto" else "rsLoopTokenTo"
                for w in args:
                    a, l = (int(x) for x in w.split("_"))
                    if kind == "loopto":
                        call = ("return %s(state, %d, %d, static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(s), "
                                "p, q);" % (prim, a, l))
                    else:
                        call = "return %s(state, %d, %d, b, static_cast<std::uint32_t>(s), p, q);" % (prim, a, l)
                    g.add(fam, "%s%d_%d" % (fam, a, l), "int",
                          ["int b", "int s", "TypedValue* p", "TypedValue* q"], [call])
            else:
                raise GenError("unknown family kind %r" % kind)
        except (GenError, ValueError, IndexError, KeyError) as e:
            raise GenError("%s:%d: %s" % (table_path, line, e))
    try:
        pool_members(g, read_pool(pool_path))
    except (ValueError, IndexError, KeyError) as e:
        raise GenError("%s: %s" % (pool_path, e))
    return g


def main(argv):
    if len(argv) == 2 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        g = generate(argv[1], argv[2])
    except (GenError, OSError) as e:
        print("gen_stubs: %s" % e, file=sys.stderr)
        return 1
    header = ["// Generated by tts/program/frame/gen_stubs.py from stub_families.txt and the literal pool; do not edit.",
              "#pragma once", "", '#include "tts/runtime/runtime.h"', ""]
    header += g.decls
    header += ["", "// Every generated stub by family, for checks of the table.",
               "struct RuleStubFamily {", "    const char* family;", "    const char* const* members;",
               "    unsigned count;", "};",
               "extern const RuleStubFamily kRuleStubFamilies[];", "extern const unsigned kRuleStubFamilyCount;"]
    source = ["// Generated by tts/program/frame/gen_stubs.py from stub_families.txt and the literal pool; do not edit.",
              '#include "rs_stubs.h"', "", '#include "stub_support.h"', '#include "tts/program/program_state.h"',
              '#include "tts/program/rule_data.h"', ""]
    source += g.defs
    source.append("namespace {")
    fams = sorted(g.families)
    for i, fam in enumerate(fams):
        source.append("const char* const kMembers%d[] = {%s};" % (i, ", ".join('"%s"' % n for n in g.families[fam])))
    source.append("}  // namespace")
    source.append("const RuleStubFamily kRuleStubFamilies[] = {")
    for i, fam in enumerate(fams):
        source.append('    {"%s", kMembers%d, %d},' % (fam, i, len(g.families[fam])))
    source.append("};")
    source.append("const unsigned kRuleStubFamilyCount = %d;" % len(fams))
    for path, lines in ((argv[3], header), (argv[4], source)):
        text = "\n".join(lines) + "\n"
        try:
            old = open(path, encoding="utf-8").read()
        except OSError:
            old = None
        if old != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
