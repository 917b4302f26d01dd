// A small hand-written rule program for the runtime's tests: the ten streams with a few fields each, program
// variables, and rule procedures that keep the frame protocol.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tts/runtime/runtime.h"

namespace testprog {

enum Stream : std::uint32_t {
    kCharCount,
    kInp,
    kPhone,
    kMorph,
    kWord,
    kIntonPhr,
    kKlatt,
    kSyllable,
    kF0,
    kMs,
    kStreamCount
};

// Field numbers.
enum : std::uint32_t { kName = 0 };
enum : std::uint32_t { kInpKind = 1 };
enum : std::uint32_t { kPhoneVoiced = 1, kPhoneDur = 2 };
enum : std::uint32_t { kWordCategory = 1, kWordStress = 2 };
enum : std::uint32_t { kCharCountOrig = 1 };

// Phone names (value codes of the phone stream's name field).
enum : std::uint8_t { kPhoneSil, kPhoneA, kPhoneI, kPhoneU, kPhoneP, kPhoneT, kPhoneK, kPhoneS, kPhoneCount };

constexpr std::uint8_t kPhoneRowStride = 14;

struct TestProgramState : RuleState {
    TypedValue beginMark;
    TypedValue endMark;
    TypedValue pointers[4];
    TypedValue shorts[3];
    TypedValue longs[3];
    TokenVariable<18> phoneToken;
    TokenVariable<2> msToken;
    TokenVariable<3> inpToken;
    TokenVariable<22> wordToken;
    std::uintptr_t* reset1[7];
    TokenVariableEntry tokens[4];
    std::uintptr_t* reset2[1];
    std::int16_t* reset16[3];
    std::uint8_t listArray[kStreamCount];
    std::uint8_t mapArray[kStreamCount];
    std::uint8_t touchedArray[kStreamCount + 1];
};

inline TestProgramState* program(RuleState* state) { return static_cast<TestProgramState*>(state); }

// Per-name default row of a phone (what a phone token made from that name copies, 13 of its 14 bytes).
const std::uint8_t* phoneRow(std::uint8_t code);
// The default token of the phone stream.
const std::uint8_t* phoneDefaultToken();

// Rule procedures. Each returns 0 or 94.
// Calls itself `depth` levels deep; the innermost aborts. Each level appends its depth to `results` when it
// starts, -depth if it ever resumes after its inner call, and its result when it returns to its caller.
int rule_abort_chain(RuleState* state, int depth, std::vector<int>* results);
// Commit with alternative 1, store 7 into shorts[0], push choice 2, fail: the undo restores the variable and
// the rule resumes at 2 (records the value seen there), then fails through to 1 and succeeds.
int rule_commit_undo(RuleState* state, std::vector<int>* seen);

}  // namespace testprog
