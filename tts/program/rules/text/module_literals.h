// Literals the text rules keep in their own sources rather than in the rule data's pool: inp names written
// as code page 1252 text, one character per token, mapped to codes through the host's name map (so capitals
// read as their letters, as the reading step folds them).
#pragma once

#include <string_view>

#include "text_rules.h"

namespace tts::program::text {

// The inp code of one character of a module literal (0 when the character names no inp value).
std::uint8_t inpCodeOf(char c);
// True when the token's name is the character c.
bool tokenIs(TokenNode* t, char c);
// True when the token's name is one of the characters of `set`.
bool tokenIn(TokenNode* t, std::string_view set);
// The position after the tokens from m that spell `text`; none when they do not.
SyncMark* matchText(RuleState* s, SyncMark* m, std::string_view text);
// The position before the tokens that end at m and spell `text` (written in reading order: the last
// character is compared with the token nearest m); none when they do not.
SyncMark* matchTextBack(SyncMark* m, std::string_view text);
// Overwrites the window a..b of inp with the tokens of `text` (at most 32 characters).
void writeText(RuleState* s, TypedValue* a, TypedValue* b, std::string_view text);
// Puts the tokens of `text` into inp directly before p, as a coded list (at most 32 characters).
void putTextBefore(RuleState* s, TypedValue* p, std::string_view text);

}  // namespace tts::program::text
