// Runs of inp tokens that the number and symbol rules write, insert and match, kept as named constants in
// the module's sources: each run is spelt as text whose characters are inp value names.
#pragma once

#include <cstdint>

#include "tts/program/program_state.h"

namespace tts::program::text {

// The inp name code of a character of a run's text: letters (case-folded), digits, blank and the
// punctuation the runs use; 0 for any other character.
constexpr std::uint8_t runCode(char c)
{
    constexpr char kConsonants[] = "bcdfghjklmnpqrstvwxyz";
    switch (c) {
    case 'a': return 1;
    case 'e': return 2;
    case 'i': return 3;
    case 'o': return 4;
    case 'u': return 5;
    case ' ': return 72;
    case '\'': return 73;
    case '-': return 63;
    case '.': return 65;
    case ':': return 67;
    case ',': return 50;
    case '/': return 51;
    case '%': return 44;
    case '+': return 49;
    case '~': return 68;
    case '=': return 54;
    case '\xb0': return 136;  // degree sign
    case '\xbd': return 148;  // one half
    default: break;
    }
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(32 + (c - '0'));
    for (int i = 0; kConsonants[i]; ++i)
        if (kConsonants[i] == c) return static_cast<std::uint8_t>(11 + i);
    return 0;
}

// A run of inp tokens, one per character of `text`. A run whose text holds a character without an inp
// name does not compile.
struct Run {
    const char* text;
    std::uint8_t length;
    consteval Run(const char* t) : text(t), length(0)
    {
        int n = 0;
        for (; t[n]; ++n)
            if (runCode(t[n]) == 0) throw "a run holds a character that is no inp name";
        if (n > 60) throw "a run is longer than 60 tokens";
        length = static_cast<std::uint8_t>(n);
    }
};

// Replaces the inp tokens between a and b by the run (an insertion when they coincide); aborts the rule
// when the window cannot be prepared.
void writeRun(RuleState* s, TypedValue* a, TypedValue* b, const Run& r);
// Puts the run directly before p (a new mark, then the run's tokens; p stays after them) or directly after p.
void putRunBefore(RuleState* s, TypedValue* p, const Run& r);
void putRunAfter(RuleState* s, TypedValue* p, const Run& r);
// The position after the run when its tokens follow m; none otherwise.
SyncMark* matchRun(RuleState* s, SyncMark* m, const Run& r);
// The position before the run when its tokens (in text order) end at m; none otherwise.
SyncMark* matchRunBack(SyncMark* m, const Run& r);
// True when the inp token is the one-token run r.
bool tokenIsRun(TokenNode* t, const Run& r);

}  // namespace tts::program::text
