#!/usr/bin/env python3
"""Compiles the rule program's data sources into C++ tables.

Usage: build_rule_data.py [--lists-only] [--symbol NAME] SOURCE_DIR OUT.cpp

Reads, from SOURCE_DIR: inp_names.txt, phones.txt, value_names.txt, literals.txt, wordlists/*.txt and
tables/*.txt (with --lists-only only the two folders). Every error names the source file and line and
makes the step exit with status 1 without writing the output.
"""

import os
import re
import sys

MAX_INP_NAMES = 207
POOL_SIZE = 552
WORD_LISTS = 515
MAX_LIST_WORDS = 1870
MAX_TOTAL_WORDS = 24861
MAX_TOTAL_BYTES = 196638
TABLE_SIZES = [41, 180, 212, 182, 56, 62, 280, 113, 5, 4, 83, 287, 265, 264, 176, 289, 140, 115, 105, 293, 202,
               85, 113, 230, 204, 8, 1, 37]
STREAMS = ["char_count", "inp", "phone", "morph", "word", "inton_phr", "klatt", "syllable", "F0", "Ms"]
# Enumerated fields in the order of the phone record's class..transition stretch (byte offsets).
PHONE_ROW_FIELDS = [("class", 0), ("voicing", 1), ("sonority", 2), ("manner_of_artic", 3), ("place_of_artic", 4),
                    ("backness", 5), ("diphthong", 6), ("rounding", 7), ("nasality", 8), ("transition", 11)]
PHONE_NAME_OFFSET = 12
PHONE_ROW = 14
INP_ROW = 3


class DataError(Exception):
    pass


def fail(path, line, message):
    raise DataError("%s:%d: %s" % (path, line, message))


def source_lines(path):
    """Yields (line number, text) of the lines that are not blank and not comments."""
    with open(path, encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            text = text.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            yield number, text


def unescape(path, line, text):
    """A name as written in a source: UTF-8 characters and \\xNN bytes, as code page 1252 bytes."""
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 3 < len(text) + 1 and text[i + 1:i + 2] == "x":
            m = re.match(r"[0-9A-Fa-f]{2}", text[i + 2:i + 4])
            if not m:
                fail(path, line, "bad escape in %r" % text)
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
            continue
        try:
            out += text[i].encode("cp1252")
        except UnicodeEncodeError:
            fail(path, line, "character %r has no code page 1252 byte" % text[i])
        i += 1
    return bytes(out)


def parse_code(path, line, field):
    m = re.fullmatch(r"(\d+)(!?)", field)
    if not m:
        fail(path, line, "bad code %r" % field)
    return int(m.group(1)), m.group(2) == "!"


# Codes that the rules fix; a source that moves one is refused.
FIXED_INP = {b"^": 90, b"\\": 93, b" ": 72, b"'": 73, b"-": 63, b".": 65, b"?": 66, b":": 67, b"!": 69,
             b"s": 25, b"\xb4": 190, b'"': 96, b"\x94": 168, b"\xa4": 197,
             b"a": 1, b"e": 2, b"i": 3, b"o": 4, b"u": 5}
FIXED_INP.update({bytes([c]): 11 + i for i, c in enumerate(b"bcdfghjklmnpqrstvwxyz")})
FIXED_PHONE = {b"#": 96, b"F": 5, b"r": 19, b"y": 26, b"w": 27, b"a": 44}


def read_value_names(path):
    fields = {}
    for line, text in source_lines(path):
        m = re.fullmatch(r"\s*(\w+)\.(\w+):\s*(.*)", text)
        if not m:
            fail(path, line, "expected 'stream.field: names'")
        stream, field, rest = m.groups()
        if stream not in STREAMS:
            fail(path, line, "unknown stream %r" % stream)
        if rest.startswith("@count"):
            count = int(rest.split()[1])
            names = ["c%d" % k for k in range(count)]
        else:
            names = rest.split()
        if len(set(n for n in names if n != "-")) != len([n for n in names if n != "-"]):
            fail(path, line, "a value name appears twice")
        fields[(stream, field)] = (names, line)
    return fields


def code_of(path, line, fields, stream, field, name):
    if name == "-":
        return 0
    names = fields.get((stream, field))
    if names is None:
        fail(path, line, "%s.%s has no value names" % (stream, field))
    if name not in names[0]:
        fail(path, line, "value name %r unknown to %s.%s" % (name, stream, field))
    return names[0].index(name)


def read_inp(path, fields):
    names = {}
    rows = {}
    for line, text in source_lines(path):
        parts = text.split()
        if len(parts) != 5:
            fail(path, line, "expected: code name character_type letter_type letcase")
        code, _ = parse_code(path, line, parts[0])
        if not 1 <= code <= 255:
            fail(path, line, "code %d out of range" % code)
        name = unescape(path, line, parts[1])
        if len(name) != 1:
            fail(path, line, "an inp name is one character")
        if code in names:
            fail(path, line, "code %d named twice" % code)
        if name in names.values():
            fail(path, line, "name %r given two codes" % name)
        fixed = FIXED_INP.get(name)
        if fixed is not None and fixed != code:
            fail(path, line, "fixed code moved: %r must be %d" % (name, fixed))
        names[code] = name
        rows[code] = (code_of(path, line, fields, "inp", "letcase", parts[4]),
                      code_of(path, line, fields, "inp", "character_type", parts[2]),
                      code_of(path, line, fields, "inp", "letter_type", parts[3]))
    if len(names) > MAX_INP_NAMES:
        fail(path, 0, "%d inp names, at most %d" % (len(names), MAX_INP_NAMES))
    for name, code in FIXED_INP.items():
        if names.get(code) != name:
            fail(path, 0, "fixed code %d is not %r" % (code, name))
    return names, rows


def read_phones(path, fields):
    names = {}
    rows = {}
    columns = ["class", "voicing", "sonority", "manner_of_artic", "place_of_artic", "backness", "diphthong",
               "rounding", "nasality", "transition"]
    for line, text in source_lines(path):
        parts = text.split()
        if len(parts) < 12:
            fail(path, line, "expected: code name %s ipa" % " ".join(columns))
        code, _ = parse_code(path, line, parts[0])
        if not 1 <= code <= 255:
            fail(path, line, "code %d out of range" % code)
        name = unescape(path, line, parts[1])
        if code in names:
            fail(path, line, "code %d named twice" % code)
        if name in names.values():
            fail(path, line, "name %r given two codes" % name)
        fixed = FIXED_PHONE.get(name)
        if fixed is not None and fixed != code:
            fail(path, line, "fixed code moved: %r must be %d" % (name, fixed))
        row = bytearray(PHONE_ROW)
        for column, value in zip(columns, parts[2:12]):
            offset = dict(PHONE_ROW_FIELDS)[column]
            row[offset] = code_of(path, line, fields, "phone", column, value)
        row[PHONE_NAME_OFFSET] = code
        names[code] = name
        rows[code] = bytes(row)
    for name, code in FIXED_PHONE.items():
        if names.get(code) != name:
            fail(path, 0, "fixed code %d is not %r" % (code, name))
    return names, rows


def stream_names(stream, inp, phones, fields):
    """name -> code for the name field of a stream with byte value-code names."""
    if stream == "inp":
        return {v: k for k, v in inp.items()}
    if stream == "phone":
        return {v: k for k, v in phones.items()}
    names = fields.get((stream, "name"))
    if not names:
        return None
    return {n.encode("cp1252"): k for k, n in enumerate(names[0]) if n != "-"}


def encode_value(v):
    if not -32767 <= v <= 32767:
        raise ValueError
    m = abs(v)
    return bytes([((m >> 8) & 0x7F) | (0x80 if v < 0 else 0), m & 0xFF])


def read_literals(path, inp, phones, fields):
    """Entry lines: L<k> label stream kind length uses : content ('?' while a later rule module fills it)."""
    pool = {}
    kinds = {"codes": 0, "values": 1, "coded": 2, "codedshort": 2, "streams": 3}
    for line, text in source_lines(path):
        head, sep, content = text.partition(" : ")
        if not sep and text.endswith(" :"):  # an empty coded list: its item-type byte alone
            head, sep, content = text[:-2], " : ", ""
        parts = head.split()
        if not sep or len(parts) != 6:
            fail(path, line, "expected: L<k> label stream kind length uses : content")
        m = re.fullmatch(r"L(\d+)", parts[0])
        if not m:
            fail(path, line, "bad pool number %r" % parts[0])
        k = int(m.group(1))
        if k >= POOL_SIZE:
            fail(path, line, "pool number %d beyond L%d" % (k, POOL_SIZE - 1))
        if k in pool:
            fail(path, line, "L%d declared twice" % k)
        label, stream, kind, length, uses = parts[1], parts[2], parts[3], parts[4], parts[5]
        if kind not in kinds:
            fail(path, line, "unknown kind %r" % kind)
        if kind == "streams":
            if stream != "-":
                fail(path, line, "a stream list has no stream")
            s = 255
        else:
            if stream not in STREAMS:
                fail(path, line, "unknown stream %r" % stream)
            s = STREAMS.index(stream)
        length = int(length)
        words = content.split()
        data = None
        if words != ["?"]:
            if kind == "streams":
                if any(w not in STREAMS for w in words):
                    fail(path, line, "unknown stream in %r" % content)
                data = bytes(STREAMS.index(w) for w in words)
            elif kind in ("codes", "coded"):
                names = stream_names(stream, inp, phones, fields)
                if names is None:
                    fail(path, line, "stream %s has no value-code names" % stream)
                codes = bytearray()
                for w in words:
                    b = unescape(path, line, w)
                    if b not in names:
                        fail(path, line, "value name %r unknown to stream %s" % (w, stream))
                    codes.append(names[b])
                data = bytes(codes) if kind == "codes" else bytes([199]) + bytes(codes)
            else:
                try:
                    data = b"".join(encode_value(int(w)) for w in words)
                except ValueError:
                    fail(path, line, "bad 16-bit value in %r" % content)
                if kind == "codedshort":
                    data = bytes([202]) + data
            if len(words) != length:
                fail(path, line, "L%d declares length %d but holds %d values" % (k, length, len(words)))
        pool[k] = dict(label="" if label == "-" else label, stream=s, kind=kinds[kind], length=length,
                       uses=[u for u in uses.split(",") if u != "-"], data=data, line=line)
    return pool


def word_bytes(path, line, text, inp_codes):
    """A word as inp codes: characters case-folded through the host map."""
    raw = unescape(path, line, text)
    out = bytearray()
    for b in raw:
        code = inp_codes.get(b)
        if not code:
            fail(path, line, "character %r is no inp name" % bytes([b]))
        out.append(code)
    return bytes(out)


def numbered_sources(folder, limit, what):
    found = {}
    if not os.path.isdir(folder):
        return found
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        m = re.match(r"(\d+)_", name)
        path = os.path.join(folder, name)
        if not m:
            fail(path, 0, "a %s source is named NNN_purpose.txt" % what)
        n = int(m.group(1))
        if n >= limit:
            fail(path, 0, "%s number %d beyond %d" % (what, n, limit - 1))
        if n in found:
            fail(path, 0, "%s %d has two sources" % (what, n))
        found[n] = path
    return found


def read_word_lists(folder, inp_codes):
    lists = {}
    total_words = total_bytes = 0
    for n, path in numbered_sources(folder, WORD_LISTS, "word list").items():
        seen = {}
        for line, text in source_lines(path):
            w = word_bytes(path, line, text.strip(), inp_codes)
            if w in seen:
                fail(path, line, "word %r repeats line %d after normalisation" % (text.strip(), seen[w]))
            seen[w] = line
        words = sorted(seen)
        if len(words) > MAX_LIST_WORDS:
            fail(path, 0, "%d words, at most %d" % (len(words), MAX_LIST_WORDS))
        lists[n] = words
        total_words += len(words)
        total_bytes += sum(len(w) + 1 for w in words)
    if total_words > MAX_TOTAL_WORDS or total_bytes > MAX_TOTAL_BYTES:
        fail(folder, 0, "word lists hold %d words in %d bytes, at most %d in %d" %
             (total_words, total_bytes, MAX_TOTAL_WORDS, MAX_TOTAL_BYTES))
    return lists


def read_tables(folder, inp_codes):
    """Entry lines: key first-count second-count alternative [role]."""
    tables = {}
    for n, path in numbered_sources(folder, len(TABLE_SIZES), "keyed table").items():
        entries = {}
        for line, text in source_lines(path):
            parts = text.split(None, 4)
            if len(parts) < 4:
                fail(path, line, "expected: key first-count second-count alternative [role]")
            key = word_bytes(path, line, parts[0], inp_codes)
            counts = []
            for c in parts[1:3]:
                v = 255 if c == "-" else int(c)
                if not 0 <= v <= 255:
                    fail(path, line, "count %r out of range" % c)
                counts.append(v)
            alternative = int(parts[3])
            if not 0 <= alternative <= 65535:
                fail(path, line, "alternative %d out of range" % alternative)
            if key in entries:
                fail(path, line, "key %r repeats line %d after normalisation" % (parts[0], entries[key][3]))
            entries[key] = (counts[0], counts[1], alternative, line)
        if len(entries) > TABLE_SIZES[n]:
            fail(path, 0, "table %d has %d entries, at most %d" % (n, len(entries), TABLE_SIZES[n]))
        tables[n] = entries
    return tables


def table_bytes(entries):
    keys = sorted(entries)
    body = bytearray()
    offsets = []
    for key in keys:
        offsets.append(len(body))
        c1, c2, alt, _ = entries[key]
        body += key + b"\0" + bytes([c1, c2, alt & 0xFF, alt >> 8])
    if len(body) > 32767:
        raise DataError("keyed table too large for 16-bit offsets")
    index = b"".join(bytes([o & 0xFF, o >> 8]) for o in offsets)
    return index + bytes(body), sum(len(k) + 1 for k in keys)


def c_bytes(data):
    if not data:
        return "0"
    return ", ".join(str(b) for b in data)


def c_string(b):
    return '"' + "".join("\\x%02x" % c for c in b) + '"'


def emit(out, symbol, lists, tables, full):
    w = out.append
    w("// Generated by tts/program/data/build_rule_data.py; do not edit.")
    w('#include "tts/program/rule_data.h"')
    w("")
    w("namespace tts::program {")
    w("namespace {")
    w("const std::uint8_t kEmptyBlock[1] = {0};")
    for n in sorted(lists):
        data = b"".join(word + b"\0" for word in lists[n])
        w("const std::uint8_t kList%d[] = {%s};" % (n, c_bytes(data)))
    for n in sorted(tables):
        data, _ = table_bytes(tables[n])
        w("const std::uint8_t kTable%d[] = {%s};" % (n, c_bytes(data)))
    list_count = WORD_LISTS if full else (max(lists) + 1 if lists else 0)
    table_count = len(TABLE_SIZES) if full else (max(tables) + 1 if tables else 0)
    w("const WordListData kLists[%d] = {" % max(list_count, 1))
    for n in range(list_count):
        if n in lists:
            words = lists[n]
            w("    {kList%d, %d, %d}," % (n, len(words), sum(len(x) + 1 for x in words)))
        else:
            w("    {kEmptyBlock, 0, 0},")
    w("};")
    w("const KeyedTableData kTables[%d] = {" % max(table_count, 1))
    for n in range(table_count):
        if n in tables:
            _, key_bytes = table_bytes(tables[n])
            w("    {kTable%d, %d, %d}," % (n, len(tables[n]), key_bytes))
        else:
            w("    {kEmptyBlock, 0, 0},")
    w("};")
    w("}  // namespace")
    w("")
    w("extern const RuleDataSet %s;" % symbol)
    w("const RuleDataSet %s = {kLists, %d, kTables, %d};" % (symbol, list_count, table_count))


def emit_program(out, inp, inp_rows, phones, phone_rows, fields, pool):
    w = out.append
    inp_count = max(inp) + 1
    w("const char* const kInpValueNames[256] = {")
    w("    " + ", ".join(c_string(inp[c]) if c in inp else "nullptr" for c in range(256)) + ",")
    w("};")
    w("const std::uint16_t kInpValueCount = %d;" % inp_count)
    rows = bytearray(256 * INP_ROW)
    for c, r in inp_rows.items():
        rows[c * INP_ROW:(c + 1) * INP_ROW] = bytes(r)
    w("const std::uint8_t kInpDefaultRows[256 * 3] = {%s};" % c_bytes(rows))
    host = bytearray(256)
    case = bytearray(256)
    lower = fields[("inp", "letcase")][0].index("lower")
    upper = fields[("inp", "letcase")][0].index("upper")
    by_name = {v: k for k, v in inp.items()}
    for b in range(256):
        ch = bytes([b])
        if ch in by_name:
            host[b] = by_name[ch]
            if inp_rows[by_name[ch]][0]:
                case[b] = lower
            continue
        try:
            folded = ch.decode("cp1252").lower().encode("cp1252")
        except (UnicodeDecodeError, UnicodeEncodeError):
            continue
        if folded in by_name:
            host[b] = by_name[folded]
            case[b] = upper
    w("const std::uint8_t kHostToInp[256] = {%s};" % c_bytes(host))
    w("const std::uint8_t kHostLetcase[256] = {%s};" % c_bytes(case))
    w("const char* const kPhoneValueNames[256] = {")
    w("    " + ", ".join(c_string(phones[c]) if c in phones else "nullptr" for c in range(256)) + ",")
    w("};")
    w("const std::uint16_t kPhoneValueCount = %d;" % (max(phones) + 1))
    rows = bytearray(256 * PHONE_ROW)
    for c, r in phone_rows.items():
        rows[c * PHONE_ROW:(c + 1) * PHONE_ROW] = r
    w("const std::uint8_t kPhoneDefaultRows[256 * 14] = {%s};" % c_bytes(rows))
    w("namespace {")
    keys = sorted(fields)
    for i, key in enumerate(keys):
        names = fields[key][0]
        w("const char* const kNames%d[] = {%s};" % (
            i, ", ".join("nullptr" if n == "-" else c_string(n.encode("cp1252")) for n in names)))
    for k in sorted(pool):
        if pool[k]["data"] is not None:
            w("const std::uint8_t kLit%d[] = {%s};" % (k, c_bytes(pool[k]["data"])))
    w("}  // namespace")
    w("const FieldValueNames kFieldValueNames[] = {")
    for i, key in enumerate(keys):
        w('    {"%s", "%s", kNames%d, %d},' % (key[0], key[1], i, len(fields[key][0])))
    w("};")
    w("const std::uint32_t kFieldValueNameCount = %d;" % len(keys))
    w("const LiteralEntry kLiteralPool[kLiteralPoolSize] = {")
    for k in range(POOL_SIZE):
        e = pool.get(k)
        if not e:
            w('    {nullptr, 0, 0, 0, 0, 0, 0, ""},')
            continue
        data = e["data"]
        w('    {%s, %d, %d, %d, %d, 1, %d, "%s"},' % (
            "kLit%d" % k if data is not None else "nullptr", len(data) if data is not None else 0, e["length"],
            e["stream"], e["kind"], 1 if data is not None else 0, e["label"]))
    w("};")


def main(argv):
    args = argv[1:]
    lists_only = "--lists-only" in args
    args = [a for a in args if a != "--lists-only"]
    symbol = "kProgramData"
    if "--symbol" in args:
        i = args.index("--symbol")
        symbol = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2 or args[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if args and args[0] in ("-h", "--help") else 2
    src, out_path = args
    try:
        fields = read_value_names(os.path.join(src, "value_names.txt")) if not lists_only else None
        if lists_only:
            # Fixture sets spell words in the program's inp names.
            base = os.path.join(os.path.dirname(os.path.abspath(__file__)))
            fields = read_value_names(os.path.join(base, "value_names.txt"))
            inp, inp_rows = read_inp(os.path.join(base, "inp_names.txt"), fields)
        else:
            inp, inp_rows = read_inp(os.path.join(src, "inp_names.txt"), fields)
        inp_codes = {v[0]: k for k, v in inp.items()}
        # Upper-case letters read as their lower-case names.
        for b in range(256):
            try:
                folded = bytes([b]).decode("cp1252").lower().encode("cp1252")
            except (UnicodeDecodeError, UnicodeEncodeError):
                continue
            if b not in inp_codes and len(folded) == 1 and folded[0] in inp_codes:
                inp_codes[b] = inp_codes[folded[0]]
        lists = read_word_lists(os.path.join(src, "wordlists"), inp_codes)
        tables = read_tables(os.path.join(src, "tables"), inp_codes)
        out = []
        if lists_only:
            emit(out, symbol, lists, tables, False)
        else:
            phones, phone_rows = read_phones(os.path.join(src, "phones.txt"), fields)
            pool = read_literals(os.path.join(src, "literals.txt"), inp, phones, fields)
            emit(out, symbol, lists, tables, True)
            emit_program(out, inp, inp_rows, phones, phone_rows, fields, pool)
        out.append("}  // namespace tts::program")
    except DataError as e:
        print("build_rule_data: %s" % e, file=sys.stderr)
        return 1
    except OSError as e:
        print("build_rule_data: %s" % e, file=sys.stderr)
        return 1
    text = "\n".join(out) + "\n"
    if not os.path.exists(out_path) or open(out_path, encoding="utf-8").read() != text:
        with open(out_path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
