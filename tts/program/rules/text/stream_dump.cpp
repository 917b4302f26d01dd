// Text of every stream of a rule program state.
#include "tts/program/text/stream_dump.h"

#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::text {

// Writes one line per stream: its name, a colon and its tokens, parted by " | ". The walk starts
// at the structure's first mark; a mark met on the way becomes the new position, and after a token
// it goes on at the mark behind it. It stops at a mark that does not pass the stream or has
// nothing after it. A null state or structure gives an empty string.
std::string dumpStreams(RuleState* state)
{
    std::string out;
    if (!state || !state->structure) return out;
    for (std::uint32_t st = 0; st < kStreamCount; ++st) {
        out += rtStreamName(st);
        out += ":";
        const StreamRecord& rec = ruleStreamTable[st];
        bool any = false;
        SyncMark* m = state->structure->begin;
        while (m && markPasses(m, st)) {
            void* node = markForward(m, st);
            if (!node) break;
            if (nodeIsMark(node)) {
                m = asMark(node);
                continue;
            }
            TokenNode* t = asToken(node);
            out += any ? " | " : " ";
            any = true;
            out += rtFieldValueTextStatic(st, t, 0);
            // The token a bare name makes: fields equal to it are left out.
            std::uint8_t made[kMaxTokenLength] = {};
            const std::int32_t name = tokenField(st, t, 0);
            ValueSlot nameSlot{const_cast<std::int32_t*>(&name), kTypeLong, 0};
            rtTokenFromName(st, made, &nameSlot);
            std::string fields;
            // Field 0 is the name, already written, so the comparison starts at 1. A token named 3
            // whose usr_indx is 1, where the bare name makes another value, prints as
            // 3{usr_indx=1}.
            for (std::uint32_t f = 1; f < rec.fieldCount; ++f) {
                ValueSlot slot{rec.fieldAddress[f](made), rec.fields[f].type, 0};
                if (tokenField(st, t, f) == rtSlotInteger(&slot)) continue;
                fields += fields.empty() ? "{" : ",";
                fields += rec.fields[f].name;
                fields += "=";
                fields += rtFieldValueTextStatic(st, t, f);
            }
            if (!fields.empty()) out += fields + "}";
            m = tokenNextMark(t);
        }
        out += any ? "\n" : " -\n";
    }
    return out;
}

namespace {
std::string nameText(TokenNode* t)
{
    const char* name = kInpValueNames[tokenField(kInp, t, 0)];
    if (!name || !name[0]) return "?";
    // The name compared here is the four characters \x20, which must become a real blank for the
    // text to read as it was fed.
    return std::string(name) == "\\x20" ? std::string(" ") : std::string(name);
}
}  // namespace

// The end b is matched by its place in kInp, so another mark at the same place stops the walk too.
// The length is tested before each token, so the last name may run past 4096.
std::string inpText(RuleState* state, SyncMark* a, SyncMark* b)
{
    std::string out;
    for (SyncMark* m = a; m && !coincide(state, m, b, kInp) && out.size() < 4096;) {
        TokenNode* t = tokenAfter(overMarks(state, m, kInp), kInp);
        if (!t) break;
        out += nameText(t);
        m = tokenNextMark(t);
    }
    return out;
}

std::string dumpPhrases(RuleState* state)
{
    std::string out;
    if (!state || !state->structure) return out;
    SyncMark* m = state->structure->begin;
    TokenNode* t = nullptr;
    // The first token, then each token with the run of marks after it.
    for (void* n = markForward(m, kInp); n && !t; n = markForward(m, kInp)) {
        if (!nodeIsMark(n))
            t = asToken(n);
        else
            m = asMark(n);
    }
    while (t && out.size() < 8192) {
        out += nameText(t);
        bool boundary = false;
        TokenNode* next = nullptr;
        for (SyncMark* k = tokenNextMark(t); k;) {
            // One mark of the run that passes kIntonPhr is enough, so the flag stays set while
            // later marks are stepped over.
            boundary = boundary || markPasses(k, kIntonPhr);
            void* n = markForward(k, kInp);
            if (!n) break;
            if (!nodeIsMark(n)) {
                next = asToken(n);
                break;
            }
            k = asMark(n);
        }
        // A boundary after the last token has nothing to part and is not written.
        if (boundary && next) out += " |";
        t = next;
    }
    return out;
}

}  // namespace tts::program::text
