// Root table of pointer variables and the root marks of active rule procedures.
#include "runtime_internal.h"
#include "tts/runtime/rule_state.h"

namespace tts::runtime {

bool rootsEnter(ControlBlock* cb)
{
    // A full table is refused before anything is written, so a failed entry needs no rootsLeave.
    if (cb->rootCount >= kMaxRoots) return false;
    // With rootCount 5 and rootMark 2, slot 5 keeps the 2 and both fields become 6; rootsLeave
    // goes back to slot 5 and reads the 2.
    cb->roots[cb->rootCount++] = static_cast<std::uintptr_t>(cb->rootMark);
    cb->rootMark = cb->rootCount;
    return true;
}

void rootsLeave(ControlBlock* cb)
{
    if (cb->rootMark <= 0) return;
    cb->rootCount = cb->rootMark - 1;
    cb->rootMark = static_cast<std::int32_t>(cb->roots[cb->rootCount]);
}

}  // namespace tts::runtime

int rtAddRoot(RuleState* state, TypedValue* pointerVariable)
{
    ControlBlock* cb = state->control;
    if (cb->rootCount >= kMaxRoots) return 0;
    cb->roots[cb->rootCount++] = reinterpret_cast<std::uintptr_t>(pointerVariable);
    return 1;
}

int rtDeclareLocal(RuleState* state, TypedValue* variable)
{
    // Typed and nulled before registration, so the table never lists it uninitialised.
    variable->type = kTypePointer;
    variable->value.pointer = nullptr;
    return rtAddRoot(state, variable);
}
