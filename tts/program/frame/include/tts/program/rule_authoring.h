// The thin layer rule procedures are written in: a procedure runs its body inside the runtime's frame
// protocol, and the body reads as the rule's statements.
//
//   int reset_defaults(RuleState* state)
//   {
//       return runRule(state, [](RuleState* s) {
//           rsCommit1(s);             // statement 1
//           ...
//           return kRuleSuccess;
//       });
//   }
//
// The body returns 0 (success) or 94 (failure). A primitive that aborts unwinds through the body to the
// procedure's frame; the body holds nothing that needs destroying across such a call.
#pragma once

#include <cstdint>

#include "tts/program/program_state.h"
#include "tts/runtime/runtime.h"

namespace tts::program {

// Frame storage of one running procedure.
struct RuleFrameStorage {
    RuleFrame frame{};
    std::uint8_t map[kStreamCount]{};
    std::uint8_t list[kStreamCount]{};
    std::uint8_t touched[kStreamCount + 1]{};
};

template<typename Body> int runRule(RuleState* state, Body body)
{
    RuleFrameStorage storage;
    struct Context {
        Body* body;
    } context{&body};
    return rtRunRule(
        state, &storage.frame, storage.map, storage.list, storage.touched,
        [](RuleState* s, void* c) -> int { return (*static_cast<Context*>(c)->body)(s); }, &context);
}

// Value of a short variable, and storing one.
inline std::int16_t getShort(RuleState* state, int k) { return shortValue(state, k); }
inline void setShort(RuleState* state, int k, std::int16_t v) { rtStoreConst(state, svar(state, k), v); }
// Copies a short variable's value into another.
inline void copyShort(RuleState* state, int to, int from) { rtAssignValue(state, svar(state, to), svar(state, from)); }
inline void copyPointer(RuleState* state, int to, int from)
{
    rtAssignValue(state, pvar(state, to), pvar(state, from));
}

// A propagating call: the variant's result becomes the caller's test.
inline int propagate(int result) { return result == kRuleSuccess ? kRuleSuccess : kRuleFailed; }

}  // namespace tts::program
