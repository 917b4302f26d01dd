// Token text: field-value texts, reading token names from logical files with quotes and escapes, bad-name
// reports, printing tokens and values, escaping for messages, and the text conversions of the dictionaries.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

constexpr std::uint32_t kFieldTextSize = 256;
constexpr std::uint32_t kTokenNameSize = 256;

// Text of field f of a token of stream s (token data), at most size - 1 characters: numbers through the
// field's print format, value codes as their value name ("---" for "undefined"). Returns out.
char* rtFieldValueText(RuleState* state, const void* tokenData, std::uint32_t s, std::uint32_t f, char* out,
                       std::uint32_t size);
// The same in a per-thread static buffer, except: a name field holding the short -32767 or the long 0x80000001
// shows "GAP", a value name of one blank "' '", a field of another type "???".
const char* rtFieldValueTextStatic(std::uint32_t s, TokenNode* token, std::uint32_t f);
// Printable copy of text: control characters, the double quote, question mark, backslash and apostrophe as
// quoted escapes, other bytes outside 32..126 as quoted hexadecimal; stops before the output would exceed
// size - 8; always NUL-terminated (when size > 0).
void rtEscapeText(const char* text, char* out, std::uint32_t size);

// Reads one token name of stream s from logical file `lfile` into out (kTokenNameSize bytes; longer names are
// cut). The character that ended it: 0 at the end of input or on a quoting error, 10 when only a line end was
// read, 32 when a blank ended it, otherwise the name's last character. Octal escapes take at most three digits
// and hexadecimal ones at most two.
int rtReadTokenName(RuleState* state, std::uint32_t s, int lfile, char* out);
// Reads a token into `slot` (type = its stream, data = its token data): 0 read, 1 end of input, interrupt, or a
// bad name that cannot be re-entered.
int rtReadTokenFromLfile(RuleState* state, int lfile, const ValueSlot* slot);
void rtReportTokenError(RuleState* state, int lfile, const char* category, const char* format, ...);
// 1: give up; 0: read again (interactive inputs).
int rtReportBadName(RuleState* state, int lfile, std::uint32_t s, const char* text);
void rtPrintTokens(RuleState* state, int lfile, SyncMark* a, SyncMark* b, std::uint32_t s, std::uint32_t f,
                   const char* separator);
void rtFormatValue(RuleState* state, int lfile, TypedValue* value);
// Number of a node in the node store; -2 in a released chunk, -1 unknown.
int rtNodeIndex(RuleState* state, const void* node, std::uint32_t size);

// Primitives: 0 success, 1 failed.
int rtReadToken(RuleState* state, int lfile, TypedValue* tokenVariable);
int rtPrintWindow(RuleState* state, std::uint32_t s, int lfile, int flags);
int rtPrintValue(RuleState* state, int lfile, TypedValue* value);

// Dictionary conversions.
// Names of the tokens of s from a to b as one text; 0 (out empty) unless a precedes b.
int rtWindowText(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b, char* out, std::uint32_t size);
// 1 when text is a value of field f: *name the value's name ("---" for "undefined", the text for numbers) and
// *value a slot of the field's type over per-thread storage.
int rtParseFieldValue(RuleState* state, std::uint32_t s, std::uint32_t f, const char* text, const char** name,
                      ValueSlot* value);
// One token of s per character, named by the value named by that character (0 when no value has that name),
// before mark m; 1 when every character became a token.
int rtWriteText(RuleState* state, std::uint32_t s, SyncMark* m, const char* text);
// Puts one token of s between the previous mark of b and b, made from value, or (value absent) from the name
// text parsed as a value of field 0. 1 or 0.
int rtPutTokenFromText(RuleState* state, std::uint32_t s, const ValueSlot* value, const char* nameText, SyncMark* b);
// A new mark of s directly before (before != 0) or after m; 1 or 0.
int rtNewMarkNear(SyncMark** out, RuleState* state, std::uint32_t s, SyncMark* m, int before);
int rtDeleteBetween(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b);
