// Text of every stream of a rule program state.
#include "tts/program/text/stream_dump.h"

#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::text {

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

}  // namespace tts::program::text
