// Token text input and output: field-value texts, token names read with quotes and escapes, bad-name reports,
// printing of tokens and values, escaping for messages, and the dictionaries' text conversions.
#include "tts/runtime/token_text.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "node_store.h"
#include "token_walk.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

constexpr std::uint32_t kBadNameShown = 75;

// Wraps the raw field address in a slot, so that rtSlotInteger decodes it by the field's type and
// key. The cast is there because a slot holds a non-const pointer.
std::int32_t fieldNumber(const FieldDescriptor& fd, const void* p)
{
    ValueSlot slot{const_cast<void*>(p), fd.type, fd.key};
    return rtSlotInteger(&slot);
}

// Null when the field has no names, when the code is out of range, or when the table has a hole at
// that code; callers must handle all three.
const char* valueName(const FieldDescriptor& fd, std::int32_t code)
{
    if (!fd.valueNames || code < 0 || code >= fd.valueCount) return nullptr;
    return fd.valueNames[code];
}

// A number through the field's print format, passed as the width that format expects.
void formatNumber(const FieldDescriptor& fd, std::int32_t v, char* out, std::uint32_t size)
{
    const char* format = fd.printFormat && *fd.printFormat == '%' ? fd.printFormat : "%d";
    const bool isLong = std::strchr(format, 'l') != nullptr;
    // These conversions would make snprintf take the integer for a pointer or expect a further
    // argument, so a format that contains one is replaced by a plain number format.
    const bool plain = std::strpbrk(format + 1, "sSnp*") == nullptr;
    if (!plain) format = isLong ? "%ld" : "%d";
    // The argument's type must agree with the format's length: an 'l' in it means that a long is
    // read.
    if (isLong)
        std::snprintf(out, size, format, static_cast<long>(v));
    else
        std::snprintf(out, size, format, static_cast<int>(v));
}

void fieldText(const StreamRecord& rec, const void* data, std::uint32_t f, char* out, std::uint32_t size,
               bool forPrinting)
{
    if (size == 0) return;
    out[0] = 0;
    if (f >= rec.fieldCount) {
        std::snprintf(out, size, "???");
        return;
    }
    const FieldDescriptor& fd = rec.fields[f];
    const void* p = rec.fieldAddress[f](const_cast<void*>(data));
    const std::int32_t v = fieldNumber(fd, p);
    switch (fd.type) {
    case kTypeShort:
    case kTypeLong:
        // In a field with a key, the value one above the type's minimum is a gap: -32767 for a
        // short, 0x80000001 = -2147483647 for a long. Without forPrinting it comes out as a plain
        // number.
        if (forPrinting && fd.key &&
            ((fd.type == kTypeShort && v == -32767) ||
             (fd.type == kTypeLong && static_cast<std::uint32_t>(v) == 0x80000001u))) {
            std::snprintf(out, size, "GAP");
            return;
        }
        formatNumber(fd, v, out, size);
        return;
    case kTypeCode8:
    case kTypeCode16: {
        // A 16-bit code may arrive sign-extended: 40000 as -25536, which the cast turns back into
        // 40000 before the lookup.
        const char* name = valueName(fd, fd.type == kTypeCode16 ? static_cast<std::uint16_t>(v) : v);
        // A code without a name is shown as its number. The name "undefined" is shown as "---",
        // which rtParseFieldValue accepts as input for the same value.
        if (!name)
            std::snprintf(out, size, "%d", static_cast<int>(v));
        else if (std::strcmp(name, "undefined") == 0)
            std::snprintf(out, size, "---");
        else if (forPrinting && std::strcmp(name, " ") == 0)
            std::snprintf(out, size, "' '");
        else
            std::snprintf(out, size, "%s", name);
        return;
    }
    default: std::snprintf(out, size, "???"); return;
    }
}

// Gives -1 for a character that is no digit of this base, so '8' ends an octal escape.
int digitValue(int c, int base)
{
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d >= 0 && d < base ? d : -1;
}

// Digits of one escape, at most `limit` of them; the first character is already read.
int escapeDigits(RuleState* state, int lfile, int first, int base, int limit)
{
    // first is a digit's value, not its character, and counts toward the limit. For \101 the steps
    // are 1, 1 * 8 + 0 = 8, 8 * 8 + 1 = 65.
    int code = first;
    for (int i = 1; i < limit; ++i) {
        const int c = lfileGetChar(state, lfile);
        const int d = c < 0 ? -1 : digitValue(c, base);
        if (d < 0) {
            // The character that ended the escape belongs to the name that follows, so it goes
            // back to the input.
            if (c >= 0) lfileUngetChar(state, lfile);
            break;
        }
        code = code * base + d;
    }
    // Three octal digits can exceed a byte: \777 is 511 and is cut to 255.
    return code & 0xFF;
}

bool parseInteger(const char* text, std::int64_t* value)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // An empty text ends up here too and counts as 0.
    if (!*p) {
        *value = 0;  // a lone sign
        return true;
    }
    std::int64_t v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Checked at each digit, so v cannot overflow however long the text is. 2147483648 is
        // still let through because -2147483648 needs it; nameValue rejects the positive one by
        // its range check.
        if (v > 0x7FFFFFFFLL + 1) return false;
    }
    *value = negative ? -v : v;
    return true;
}

// The value of a name read for stream s; false when it is not a name of the stream.
bool nameValue(std::uint32_t s, const char* name, std::int32_t* value)
{
    // Field 0 is what names a token. Numeric streams take a decimal number within the field's
    // range; the others need an exact match in the name table, and the value is then the index of
    // the first equal name.
    const FieldDescriptor& fd = ruleStreamTable[s].fields[0];
    if (fd.type == kTypeShort || fd.type == kTypeLong) {
        std::int64_t v = 0;
        if (!parseInteger(name, &v)) return false;
        if (fd.type == kTypeShort ? (v < -32768 || v > 32767) : (v < INT32_MIN || v > INT32_MAX)) return false;
        *value = static_cast<std::int32_t>(v);
        return true;
    }
    if (!fd.valueNames) return false;
    for (std::uint16_t code = 0; code < fd.valueCount; ++code) {
        if (fd.valueNames[code] && std::strcmp(fd.valueNames[code], name) == 0) {
            *value = code;
            return true;
        }
    }
    return false;
}

// Decides whether a bad name can be entered again: true when the logical file currently reads from
// one of these two windows.
bool interactive(RuleState* state, int lfile)
{
    Lfile* lf = lfileByNumber(state, lfile);
    if (!lf || !lf->current || !lf->current->name) return false;
    return std::strcmp(lf->current->name, "cmdwin") == 0 || std::strcmp(lf->current->name, "pgmwin") == 0;
}

// Messages about input from cmdin go to cmdout, those about any other file to pgmout. Without
// logical files there is no target and the result is -1.
int reportTarget(RuleState* state, int lfile)
{
    LogicalFileBlock* lb = state->logicalFiles;
    if (!lb) return -1;
    return lfile == lb->builtin[kLfileCmdin] ? lb->builtin[kLfileCmdout] : lb->builtin[kLfilePgmout];
}

void writeDecoded(RuleState* state, int lfile, const char* text, int flush)
{
    // Unescaping works in place, and text may be the shared static buffer or a literal, so it is
    // done on a copy. Text without a leading backslash is written as it stands.
    if (text[0] == '\\') {
        char copy[kFieldTextSize];
        std::snprintf(copy, sizeof copy, "%s", text);
        rtUnescapeString(copy, 0, 0);
        lfileWrite(state, lfile, copy, flush);
    } else {
        lfileWrite(state, lfile, text, flush);
    }
}

// Storage behind the pointers that rtFieldValueTextStatic and rtParseFieldValue hand out. The next
// call on the same thread overwrites it, so a caller that needs two results must copy the first.
thread_local char gStaticText[kFieldTextSize];
thread_local std::int16_t gParsedShort;
thread_local std::int32_t gParsedLong;
thread_local std::uint8_t gParsedByte;
thread_local char gParsedName[kFieldTextSize];

}  // namespace

char* rtFieldValueText(RuleState*, const void* tokenData, std::uint32_t s, std::uint32_t f, char* out,
                       std::uint32_t size)
{
    fieldText(ruleStreamTable[s], tokenData, f, out, size, false);
    return out;
}

// Uses the display forms, unlike rtFieldValueText, and returns a buffer that lasts until the next
// call on this thread.
const char* rtFieldValueTextStatic(std::uint32_t s, TokenNode* token, std::uint32_t f)
{
    fieldText(ruleStreamTable[s], rtTokenData(token), f, gStaticText, sizeof gStaticText, true);
    return gStaticText;
}

// Printable characters are copied, others become quoted escapes. A null text, or a size of 8 or
// less, gives an empty string.
void rtEscapeText(const char* text, char* out, std::uint32_t size)
{
    if (size == 0) return;
    out[0] = 0;
    if (!text || size <= 8) return;
    const std::uint32_t limit = size - 8;
    std::uint32_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        char piece[8];
        const unsigned char c = *p;
        static const char kLetters[] = "abtnvfr";
        // Codes 7 to 13 index the letters in order: 10 gives kLetters[3], so a newline is shown as
        // '\n' with the quotes.
        if (c >= 7 && c <= 13)
            std::snprintf(piece, sizeof piece, "'\\%c'", kLetters[c - 7]);
        else if (c == '"' || c == '?' || c == '\\' || c == '\'')
            std::snprintf(piece, sizeof piece, "'\\%c'", c);
        else if (c >= 32 && c <= 126)
            piece[0] = static_cast<char>(c), piece[1] = 0;
        else
            std::snprintf(piece, sizeof piece, "'\\x%2x'", c);
        const std::uint32_t len = static_cast<std::uint32_t>(std::strlen(piece));
        // A piece goes in whole or not at all, so the cut never falls inside an escape.
        if (n + len > limit) break;
        std::memcpy(out + n, piece, len);
        n += len;
    }
    out[n] = 0;
}

// Reads one name into out, which must hold kTokenNameSize bytes. Returns 0 at the end of input or
// on a misplaced quote, 10 for a line end with nothing read, 32 when a blank ended the name,
// otherwise the closing quote or the last character stored.
int rtReadTokenName(RuleState* state, std::uint32_t s, int lfile, char* out)
{
    const StreamRecord& rec = ruleStreamTable[s];
    const bool text = rec.textStream != 0;
    const bool numbers = rec.fields[0].type == kTypeShort || rec.fields[0].type == kTypeLong;
    // Taken as unsigned so that quote bytes above 127 compare equal to the characters read. A
    // quote of 0 never matches, since 0 ends the reading before the quote tests.
    const int open = static_cast<unsigned char>(rec.openQuote);
    const int close = static_cast<unsigned char>(rec.closeQuote);
    std::uint32_t length = 0;
    bool quoted = false;
    int last = 0;
    out[0] = 0;
    auto store = [&](int c) {
        // Characters beyond the buffer are read but dropped; out stays terminated after each step.
        if (length + 1 < kTokenNameSize) out[length++] = static_cast<char>(c);
        out[length] = 0;
        last = c;
    };
    for (;;) {
        int c = lfileGetChar(state, lfile);
        if (c <= 0) return 0;
        if (c == '\\') {
            c = lfileGetChar(state, lfile);
            if (c < 0) return 0;
            if (c >= '0' && c <= '7') {
                c = escapeDigits(state, lfile, c - '0', 8, 3);
            } else if (c == 'x' || c == 'X') {
                const int d = lfileGetChar(state, lfile);
                const int v = d < 0 ? -1 : digitValue(d, 16);
                if (v < 0) {
                    // With no hex digit after it, the x stands for itself: \xg stores x, and g is
                    // read next.
                    if (d >= 0) lfileUngetChar(state, lfile);
                } else {
                    c = escapeDigits(state, lfile, v, 16, 2);
                }
            } else {
                switch (c) {
                case 'a': c = 7; break;
                case 'b': c = 8; break;
                case 'f': c = 12; break;
                case 'n': c = 10; break;
                case 'r': c = 13; break;
                case 't': c = 9; break;
                case 'v': c = 11; break;
                default: break;
                }
            }
            store(c);
            // In a text stream with named values each unquoted character is a token of its own, so
            // abc takes three calls.
            if (text && !numbers && !quoted) return last;
            continue;
        }
        if (c == '\n') {
            if (!quoted) {
                if (length == 0) return 10;
                // The newline ends the name but is put back; rtReadTokenFromLfile consumes it
                // after storing the token.
                lfileUngetChar(state, lfile);
                return last;
            }
            // A quote still open at the line end is an error, except in a text stream: there a
            // lone quote before the newline is read as the quote character itself.
            if (!text) return 0;
            store(open);
            return last;
        }
        // Tested before the opening quote, so that one character can serve as both: the second one
        // closes the name.
        if (quoted && c == close) return c;
        if (c == open) {
            if (quoted) return 0;
            quoted = true;
            continue;
        }
        if (c == close) return 0;
        // Blanks separate names outside text streams: leading ones are skipped, a later one ends
        // the name. Inside quotes, and in text streams, a blank is part of the name.
        if (c == ' ' && !quoted && !text) {
            if (length == 0) continue;
            return 32;
        }
        store(c);
        if (text && !numbers && !quoted) return last;
    }
}

// Returns 0 once a token is stored in the slot and 1 when nothing was stored. It goes on reading
// past empty lines, and past bad names as long as the user can enter them again.
int rtReadTokenFromLfile(RuleState* state, int lfile, const ValueSlot* slot)
{
    if (!slot || slot->type < 0 || !slot->data) return 1;
    const auto s = static_cast<std::uint32_t>(slot->type);
    char name[kTokenNameSize];
    for (;;) {
        const int ended = rtReadTokenName(state, s, lfile, name);
        if (ended == 0) return 1;
        // An interrupt that came during the read discards the name before the slot is touched.
        if (rtInterruptPending(state)) return 1;
        if (ended == 10) continue;
        std::int32_t value = 0;
        if (!nameValue(s, name, &value)) {
            if (rtReportBadName(state, lfile, s, name)) return 1;
            continue;
        }
        ValueSlot nameSlot{&value, kTypeLong, 0};
        rtTokenFromName(s, slot->data, &nameSlot);
        // A newline right after the name is swallowed, so that the next read does not begin with
        // an empty line; any other character is put back.
        const int next = lfileGetChar(state, lfile);
        if (next >= 0 && next != '\n') lfileUngetChar(state, lfile);
        return 0;
    }
}

void rtReportTokenError(RuleState* state, int lfile, const char* category, const char* format, ...)
{
    const int target = reportTarget(state, lfile);
    if (target < 0) return;
    lfilePrintf(state, target, "Error: %s: ", category);
    std::va_list args;
    va_start(args, format);
    lfileVPrintf(state, target, format, args);
    va_end(args);
    lfileWrite(state, target, "", 1);
}

// Returns 1 when the caller has to give up and 0 when it may read again, which happens only for
// input from a window.
int rtReportBadName(RuleState* state, int lfile, std::uint32_t s, const char* text)
{
    // rtEscapeText keeps 8 bytes of the size in reserve: this size shows at most 75 characters.
    char shown[kBadNameShown + 8];
    rtEscapeText(text, shown, sizeof shown);
    rtReportTokenError(state, lfile, "RUVXIO", "\"%s\" is not a token name in stream \"%s\"", shown, rtStreamName(s));
    if (!interactive(state, lfile)) return 1;
    EditBuffer* line = lfileLine(state, lfile);
    // Without its newline the rest of the line fits inside the <...> of the message.
    if (line->length && line->text[line->length - 1] == '\n') editBufferSetLength(line, line->length - 1);
    const char* from = std::strstr(line->text, text);
    // The name was decoded while reading, so one written with escapes or inner quotes may not
    // occur in the raw line. The message then starts at the read position, held within the line.
    if (!from) from = line->text + (line->position < line->length ? line->position : line->length);
    const int target = reportTarget(state, lfile);
    lfilePrintf(state, target, "Error in <%s>, re-enter:\n", from);
    lfileWrite(state, target, "", 1);
    // Discards the rest of the faulty line, so that the caller's next read does not carry on in
    // it.
    editBufferClear(line);
    return 0;
}

void rtPrintTokens(RuleState* state, int lfile, SyncMark* a, SyncMark* b, std::uint32_t s, std::uint32_t f,
                   const char* separator)
{
    // With no start mark, or with a at the end mark, nothing is written, not even the closing
    // flush.
    if (!a || a == state->structure->end) return;
    const char* sep = separator ? separator : "";
    forEachTokenBetween(a, b, s, [&](TokenNode* t) {
        writeDecoded(state, lfile, rtFieldValueTextStatic(s, t, f), 0);
        lfileWrite(state, lfile, sep, 0);
    });
    const std::size_t n = std::strlen(sep);
    if (n == 0) {
        lfileWrite(state, lfile, "", 1);
        return;
    }
    char tail[2 * kFieldTextSize + 1];
    const std::size_t k = n < kFieldTextSize ? n : kFieldTextSize;
    // The separator also follows the last token, so it is wiped out: for ", " the tail is two
    // backspaces and two blanks. k is capped so that both halves and the final zero fit in tail.
    std::memset(tail, 8, k);
    std::memset(tail + k, ' ', k);
    tail[2 * k] = 0;
    lfileWrite(state, lfile, tail, 1);
}

int rtNodeIndex(RuleState* state, const void* node, std::uint32_t size)
{
    NodeStore* store = state->structure ? state->structure->store : nullptr;
    if (!store || size == 0) return -1;
    int position = 0;
    const std::uint8_t* last = nullptr;
    switch (store->locate(node, &position, &last)) {
    case 0: {
        // Nodes are counted back from last, and each chunk step adds a chunk's worth of nodes.
        // With size 80, a node 160 bytes before last at position 1 gets 2 + kChunkBytes / 80.
        const auto offset = reinterpret_cast<std::uintptr_t>(last) - reinterpret_cast<std::uintptr_t>(node);
        return static_cast<int>(offset / size) + position * static_cast<int>(NodeStore::kChunkBytes / size);
    }
    case 1: return -2;
    default: return -1;
    }
}

void rtFormatValue(RuleState* state, int lfile, TypedValue* value)
{
    char text[kFieldTextSize];
    text[0] = 0;
    switch (value->type) {
    case kTypePointer: {
        // The words 0 and 1 are not node addresses and must be caught before rtNodeIndex is asked.
        const std::uintptr_t word = value->value.word;
        if (word == 0)
            std::snprintf(text, sizeof text, "NULL");
        else if (word == 1)
            std::snprintf(text, sizeof text, "dangling");
        else
            std::snprintf(text, sizeof text, "%d",
                          rtNodeIndex(state, value->value.pointer, state->structure->nodeSize));
        break;
    }
    case kTypeShort: std::snprintf(text, sizeof text, "%d", value->half); break;
    case kTypeLong: std::snprintf(text, sizeof text, "%ld", static_cast<long>(value->value.longValue)); break;
    default:
        // For a token type, half is the number of the field to show, and a negative half means the
        // whole token; for kTypeShort it is the number itself.
        if (value->type >= 0 && value->half >= 0) {
            fieldText(ruleStreamTable[value->type], rtTypedValueData(value), static_cast<std::uint32_t>(value->half),
                      text, sizeof text, false);
            // Released only after fieldText has copied the value into text, since the data belongs
            // to the reference.
            rtReleaseRef(value);
            writeDecoded(state, lfile, text, 1);
            return;
        }
        return;  // a whole token prints nothing
    }
    lfileWrite(state, lfile, text, 1);
}

int rtReadToken(RuleState* state, int lfile, TypedValue* tokenVariable)
{
    if (!tokenVariable || tokenVariable->type < 0) return kRuleTestFailed;
    // Called while the old value is still there, before half and the token data are overwritten.
    // The -1 then makes the variable a whole token.
    rtUndoFirst(state, tokenVariable);
    tokenVariable->half = -1;
    ValueSlot slot{rtTypedValueData(tokenVariable), tokenVariable->type, 0};
    return rtReadTokenFromLfile(state, lfile, &slot) == 0 ? kRuleSuccess : kRuleTestFailed;
}

int rtPrintWindow(RuleState* state, std::uint32_t s, int lfile, int)
{
    // The marks are used only after this step has succeeded; a failure aborts the rule and prints
    // nothing.
    if (!rtPrepareReadWindow(state, &state->left, &state->right)) {
        rtAbort(state);
        return kRuleTestFailed;
    }
    rtPrintTokens(state, lfile, state->left.mark, state->right.mark, s, 0, "");
    return kRuleSuccess;
}

int rtPrintValue(RuleState* state, int lfile, TypedValue* value)
{
    rtFormatValue(state, lfile, value);
    return kRuleSuccess;
}

// Joins the texts of field 0 for the tokens from a to b. Returns 0 with an empty text when a does
// not precede b; a text too long for out is cut at size - 1 characters and still returns 1.
int rtWindowText(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b, char* out, std::uint32_t size)
{
    if (size == 0) return 0;
    out[0] = 0;
    if (!rtSyncPrecedes(state, a, b)) return 0;
    std::uint32_t n = 0;
    forEachTokenBetween(a, b, s, [&](TokenNode* t) {
        for (const char* text = rtFieldValueTextStatic(s, t, 0); *text && n + 1 < size; ++text) out[n++] = *text;
    });
    out[n] = 0;
    return 1;
}

// On success name and value point to thread-local storage or to the stream's name table, so use
// them before the next call on this thread. On 0 neither is set.
int rtParseFieldValue(RuleState*, std::uint32_t s, std::uint32_t f, const char* text, const char** name,
                      ValueSlot* value)
{
    const StreamRecord& rec = ruleStreamTable[s];
    if (!text || !*text || f >= rec.fieldCount) return 0;
    const FieldDescriptor& fd = rec.fields[f];
    if (fd.type == kTypeShort || fd.type == kTypeLong) {
        // The whole text is the number: an optional minus, then a digit first (no blank, no plus).
        const char* digits = text[0] == '-' ? text + 1 : text;
        if (*digits < '0' || *digits > '9') return 0;
        // strtoll sets errno only on failure, so an old error has to be cleared first. Base 0 also
        // accepts C prefixes: 0x10 is 16 and 010 is 8.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text, &end, 0);
        if (errno || *end || end == text) return 0;
        if (fd.type == kTypeShort ? (v < -32768 || v > 32767) : (v < INT32_MIN || v > INT32_MAX)) return 0;
        std::snprintf(gParsedName, sizeof gParsedName, "%s", text);
        *name = gParsedName;
        if (fd.type == kTypeShort) {
            gParsedShort = static_cast<std::int16_t>(v);
            *value = ValueSlot{&gParsedShort, kTypeShort, fd.key};
        } else {
            gParsedLong = static_cast<std::int32_t>(v);
            *value = ValueSlot{&gParsedLong, kTypeLong, fd.key};
        }
        return 1;
    }
    if ((fd.type != kTypeCode8 && fd.type != kTypeCode16) || !fd.valueNames) return 0;
    const bool dashes = std::strspn(text, "-") == std::strlen(text);
    int found = -1;
    for (std::uint16_t code = 0; code < fd.valueCount && found < 0; ++code) {
        const char* n = fd.valueNames[code];
        if (!n) continue;
        // Names match by prefix, in code order: with the names ta and tb, the text t finds ta. A
        // text of dashes alone looks for "undefined" instead.
        if (dashes ? std::strcmp(n, "undefined") == 0 : std::strncmp(n, text, std::strlen(text)) == 0) found = code;
    }
    if (found < 0) return 0;
    *name = dashes ? "---" : fd.valueNames[found];
    if (fd.type == kTypeCode8) {
        gParsedByte = static_cast<std::uint8_t>(found);
        *value = ValueSlot{&gParsedByte, kTypeCode8, fd.key};
    } else {
        // A code above 32767 keeps its 16 bits here; the kTypeCode16 tag tells readers to take
        // them as unsigned.
        gParsedShort = static_cast<std::int16_t>(found);
        *value = ValueSlot{&gParsedShort, kTypeCode16, fd.key};
    }
    return 1;
}

int rtNewMarkNear(SyncMark** out, RuleState* state, std::uint32_t s, SyncMark* m, int before)
{
    *out = nullptr;
    // m must pass through stream s. The new mark goes between m and its direct neighbour on the
    // chosen side, be it a mark or a token; with no neighbour there the result is 0.
    if (!m || !markPasses(m, s)) return 0;
    void* other = before ? markBackward(m, s) : markForward(m, s);
    if (!other) return 0;
    *out = before ? rtNewMarkBetween(state, s, other, m) : rtNewMarkBetween(state, s, m, other);
    return *out ? 1 : 0;
}

int rtPutTokenFromText(RuleState* state, std::uint32_t s, const ValueSlot* value, const char* nameText, SyncMark* b)
{
    ValueSlot parsed{};
    // A given value wins and nameText is not looked at; otherwise the text is parsed as field 0.
    if (!value) {
        const char* name = nullptr;
        if (!rtParseFieldValue(state, s, 0, nameText, &name, &parsed)) return 0;
        value = &parsed;
    }
    // The token goes between b and the nearest mark before it, so a caller that wants to keep an
    // existing token there must first put a mark after it, as rtWriteText does.
    SyncMark* a = b ? rtPrevMark(b, s) : nullptr;
    if (!a) return 0;
    return rtPutToken(state, s, a, b, value);
}

int rtWriteText(RuleState* state, std::uint32_t s, SyncMark* m, const char* text)
{
    // Writes text just before m, one token per character. The stream must be a text stream with
    // named values, and m must pass through it.
    if (!rtFieldHasValueNames(s, 0) || !rtStreamIsTextStream(s) || !m || !markPasses(m, s) || !text) return 0;
    void* before = markBackward(m, s);
    if (!before) return 0;
    // If a token stands directly before m, a new mark separates it from the text, so that the
    // first character gets a place of its own.
    if (!nodeIsMark(before)) {
        SyncMark* n = nullptr;
        if (!rtNewMarkNear(&n, state, s, m, 1)) return 0;
    }
    for (const char* p = text; *p; ++p) {
        const char one[2] = {*p, 0};
        // A character that names no value becomes the value 0.
        std::int32_t code = 0;
        if (!nameValue(s, one, &code)) code = 0;
        const ValueSlot value{&code, kTypeLong, 0};
        if (!rtPutTokenFromText(state, s, &value, one, m)) return 0;
        // Every character but the last needs a new mark between its token and m for the next one.
        // For "ab" the result before m is a, mark, b.
        if (p[1]) {
            SyncMark* n = nullptr;
            if (!rtNewMarkNear(&n, state, s, m, 1)) return 0;
        }
    }
    return 1;
}

int rtDeleteBetween(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b)
{
    return rtDeleteRange(state, s, a, b);
}
