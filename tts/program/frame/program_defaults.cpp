// Program constants and defaults: set_program_constants, reset_defaults and their default groups.
#include <cstdint>
#include <iterator>

#include "tts/program/rule_authoring.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;

namespace {

// Gives the rule program's numbered variables their starting values. set_program_constants stores
// fixed codes from the tables and the voice presets, then runs the default groups, which replace
// some of those codes. reset_defaults prepares the working variables, the pointers and one blank
// input token for a run, and leaves language and dialect on Mandarin. It copies several values out
// of variables that set_program_constants filled, so the constants have to be stored first. Short,
// long, pointer and token variables are numbered separately, so one number can name unrelated
// variables of different kinds.
struct Constant {
    std::int16_t variable;
    std::int16_t value;
};

// The constant groups stored after the limit triple, in storing order.
const Constant kConstantGroups[] = {
    // boolean pair
    {134, 0},
    {133, 1},
    // contour and accent codes
    {113, 0},
    {114, 1},
    {115, 2},
    {123, 3},
    {127, 4},
    {116, 5},
    {117, 6},
    {118, 7},
    {119, 8},
    {129, 11},
    {124, 12},
    {120, 13},
    {121, 14},
    {122, 15},
    {125, 16},
    {126, 17},
    {128, 25},
    {228, 26},
    {229, 27},
    // enumerations
    {136, 1},
    {137, 2},
    {138, 3},
    {139, 4},
    {140, 10},
    {141, 11},
    {142, 12},
    {143, 13},
    {146, 1},
    {149, 2},
    {147, 3},
    {148, 4},
    {176, 1},
    {177, 2},
    {178, 3},
    {180, 4},
    {181, 5},
    {179, 6},
    {182, 7},
    {183, 8},
    {184, 9},
    {185, 10},
    {186, 11},
    {187, 12},
    {188, 13},
    {189, 14},
    {190, 15},
    {191, 16},
    {198, 1},
    {200, 2},
    {199, 3},
    {201, 4},
    {202, 5},
    {203, 6},
    {204, 7},
    {205, 8},
    {206, 9},
    {207, 10},
    {208, 11},
    {75, 1},
    {76, 2},
    {77, 3},
    {78, 4},
    {79, 5},
    {80, 6},
    {81, 7},
    {82, 8},
    {83, 9},
    {84, 20},
    {85, 21},
    // small signed values
    {210, 1},
    {211, 2},
    {212, 1},
    {213, 2},
    {214, 5},
    {215, -2},
    {216, -1},
    {217, 0},
    {218, 1},
    // enumerations
    {153, 1},
    {152, 2},
    {151, 3},
    {154, 4},
    {155, 5},
    {156, 6},
    {171, 1},
    {172, 2},
    {173, 3},
    {220, 2},
    {165, 1},
    {166, 2},
    {167, 3},
    {168, 4},
    {169, 5},
    // phrase-break values
    {236, 750},
    {237, 400},
    {238, 250},
    {239, 150},
    {240, 100},
    {241, 50},
    {242, 25},
    // phrase-break counts
    {230, 4},
    {232, 3},
    {233, 4},
    {234, 2},
    // enumeration
    {224, 1},
    {225, 2},
    {226, 3},
    {227, 4},
    // boolean pairs: the false and true values of the frame's flags
    {88, 0},
    {87, 1},
    {90, 0},
    {89, 1},
    // enumeration
    {159, 0},
    {160, 1},
    {161, 2},
    {162, 3},
    // syllable-position states
    {18, 0},
    {19, 1},
    {20, 2},
    {21, 3},
    {22, 4},
    // small enumerations
    {23, 0},
    {24, 1},
    {25, 2},
    {30, 1},
    {29, 2},
    {28, 3},
    {26, 0},
    {27, 1},
    {32, 0},
    {31, 1},
    {33, 3},
    // synthesis modes
    {272, 1},
    {273, 2},
    // single value
    {307, 5},
    // tone codes: h 2, l 3, lsh 4, lhs 5, hsl 6, hls 7
    {253, 2},
    {254, 3},
    {255, 4},
    {256, 5},
    {257, 6},
    {258, 7},
    {259, 1},
    // single values (lvar13 is stored separately, in its place after svar303)
    {478, -11},
    {483, 270},
    {304, 1},
    {303, 3},
};
// Separate from the first table because lvar13 is stored between the two. svar135 gets 2 here, and
// init_defaults_1 makes it 3 before set_program_constants returns.
const Constant kConstantGroupsAfterLong[] = {
    {301, 50}, {302, 25}, {344, 0}, {345, 1}, {477, 178}, {135, 2},
};

// The nine voice presets of eight values each, in svar485 .. svar556.
const std::int16_t kVoicePresets[9][8] = {
    {0, 65, 50, 92, 50, 30, 0, 0}, {0, 69, 50, 92, 50, 30, 0, 0},   {1, 81, 50, 100, 50, 30, 0, 50},
    {1, 93, 50, 90, 22, 35, 0, 0}, {0, 61, 50, 90, 30, 44, 18, 20}, {1, 68, 50, 90, 45, 30, 3, 40},
    {0, 56, 50, 93, 86, 47, 0, 0}, {0, 69, 70, 92, 50, 34, 0, 0},   {1, 89, 70, 95, 56, 35, 0, 40},
};

// The range is half-open and stored in table order, so a number listed twice would end with its
// later value.
void storeAll(RuleState* s, const Constant* begin, const Constant* end)
{
    for (const Constant* c = begin; c != end; ++c) setShort(s, c->variable, c->value);
}

// Field f of token variable k := value (the runtime selects the field through the variable's field index).
void setTokenField(RuleState* s, int k, std::uint32_t f, std::int16_t value)
{
    TypedValue* t = tvar(s, k);
    // The index stays on f after the store, so each store has to set it first: token variable 9
    // receives type and then bk_index through two separate calls.
    t->half = static_cast<std::int16_t>(f);
    rtStoreConst(s, t, value);
}

}  // namespace

int set_program_constants(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        for (int k = 0; k < kTrackCount; ++k) setShort(s, kTrackCellBase + k, static_cast<std::int16_t>(k));
        for (int k = 0; k < 3; ++k) setShort(s, 72 + k, static_cast<std::int16_t>(1 + k));
        // The codes run from 1 to 9 and leave 0 free: pronounce_prelude stores 0 as
        // origin_language for a word that is neither Spanish nor French, and copies the second or
        // third code for those two.
        for (int k = 0; k < 9; ++k) setShort(s, sv::language_english + k, static_cast<std::int16_t>(1 + k));
        rtCommitLabel(s, 1);
        set_program_constants_2(s);
        // The limit triple: the third is at most half the second.
        setShort(s, 107, 400);
        setShort(s, 108, 200);
        setShort(s, 109, 100);
        rtCommitLabel(s, 2);
        // With the values above, 200 / 2 is 100 and svar109 is already 100, so nothing changes. If
        // svar108 were 150, the half would be 75 and svar109 would drop to 75.
        const std::int16_t half = static_cast<std::int16_t>(getShort(s, 108) / 2);
        if (getShort(s, 109) > half) setShort(s, 109, half);
        storeAll(s, std::begin(kConstantGroups), std::end(kConstantGroups));
        rtStoreConst(s, lvar(s, 13), 3);
        storeAll(s, std::begin(kConstantGroupsAfterLong), std::end(kConstantGroupsAfterLong));
        rtCommitLabel(s, 3);
        // Has to follow both tables, because init_defaults_1 replaces values they stored: svar239
        // goes from 150 to 300, svar237 from 400 to 500, svar230 from 4 to 8. Run earlier, it
        // would have its values overwritten by the tables. The sum below also depends on this
        // order: it reads the replaced counts, 1 + 1 = 2, and not the tables' 3 + 4 = 7.
        init_globals_3(s);
        // The phrase-break sum: the second plus the third phrase-break count.
        setShort(s, 231, static_cast<std::int16_t>(getShort(s, 232) + getShort(s, 233)));
        return int{kRuleSuccess};
    });
}

int set_program_constants_2(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        for (int g = 0; g < 9; ++g) {
            // The presets lie one after another, eight variables each: value 6 of preset 4, which
            // is 18, goes to offset 8 * 4 + 6 = 38 from voice_presets.
            for (int i = 0; i < 8; ++i) setShort(s, sv::voice_presets + 8 * g + i, kVoicePresets[g][i]);
        }
        return int{kRuleSuccess};
    });
}

int init_globals_3(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        init_defaults_5(s);
        rtCommitLabel(s, 2);
        init_defaults_1(s);
        return int{kRuleSuccess};
    });
}

int init_defaults_5(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setShort(s, sv::dialect_english, 0);
        // dialect_mandarin also gets 1, in init_defaults_1, so a dialect value identifies a
        // dialect only together with the language.
        setShort(s, sv::dialect_third, 1);
        setShort(s, 580, 1);
        setShort(s, 581, 2);
        return int{kRuleSuccess};
    });
}

int init_defaults_1(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setShort(s, 592, 10);
        setShort(s, 594, 50);  // the contour value of a "dun" phrase
        setShort(s, 595, 51);
        setShort(s, 591, 0);
        setShort(s, 239, 300);
        setShort(s, 237, 500);
        setShort(s, 241, 100);
        setShort(s, 602, 4);
        setShort(s, 135, 3);
        setShort(s, 230, 8);
        setShort(s, 234, 1);
        // This count and the next feed svar231, which set_program_constants computes after this
        // procedure returns; a change to either one changes that sum.
        setShort(s, 232, 1);
        setShort(s, 233, 1);
        setShort(s, sv::dialect_mandarin, 1);
        return int{kRuleSuccess};
    });
}

int reset_defaults(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        setTokenField(s, 12, field::word::stress_level, 1);
        setTokenField(s, 8, field::inton_phr::bk_index, 1);
        setTokenField(s, 9, field::inton_phr::type, 1);  // ","
        setTokenField(s, 9, field::inton_phr::bk_index, 1);
        setShort(s, 174, 1);
        setShort(s, 92, 0);
        // The last argument is a variable number, not a value: after set_program_constants svar159
        // holds 0 and svar87 holds 1, so svar158 becomes 0 and svar235 becomes 1.
        copyShort(s, 158, 159);
        copyShort(s, 235, 87);
        setShort(s, 481, 1);
        copyShort(s, 482, 87);
        setShort(s, 163, 0);
        copyPointer(s, 84, pv::utterance_start);
        // Set before the token is inserted and before pointer variables 87 and 101, which are
        // copied from it further down.
        copyPointer(s, pv::pronunciation_start, pv::utterance_start);
        setShort(s, 157, 0);
        // One inp token just before the end mark, behind the new mark that becomes utterance_end; every
        // stream passes through that mark.
        rtSetRightPointer(s, pvar(s, pv::word_limit));
        const LiteralEntry& blank = kLiteralPool[166];
        rtPutListAtRight(s, kInp, blank.bytes, blank.data, 0);
        // The mark comes from the insertion just made, so this must follow rtPutListAtRight;
        // adding the streams and copying the pointer to input_cut must in turn follow this line.
        rtStoreLeftPointer(s, pvar(s, pv::utterance_end));
        rtAddStreamsAtPointer(s, kStreamCount, kLiteralPool[1].data, pvar(s, pv::utterance_end));
        // This is pointer variable 87, unrelated to the short variable 87 read above.
        copyPointer(s, 87, pv::pronunciation_start);
        copyPointer(s, pv::input_cut, pv::utterance_end);
        copyShort(s, sv::synthesis_mode, 272);
        rtMakeToken(s, tvar(s, tv::voice_token), 1);
        setShort(s, 324, 4);
        setShort(s, 265, 0);
        setShort(s, 347, 0);
        copyPointer(s, 101, pv::pronunciation_start);
        rtStoreConst(s, lvar(s, 14), 100);
        rtCommitLabel(s, 1);
        init_globals_1(s);
        rtStoreConst(s, lvar(s, 12), 10);
        return int{kRuleSuccess};
    });
}

int init_globals_1(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        init_defaults_4(s);
        return int{kRuleSuccess};
    });
}

// The second call decides the language: init_defaults_6 selects English, then init_defaults_2
// selects Mandarin over it. Swapped, a reset would leave the program in English. What remains of
// the first call is svar479, svar480 and table_loop_stop at 0.
int init_defaults_4(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtCommitLabel(s, 1);
        init_defaults_6(s);
        rtCommitLabel(s, 2);
        init_defaults_2(s);
        return int{kRuleSuccess};
    });
}

int init_defaults_6(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setShort(s, 479, 0);
        setShort(s, 480, 0);
        setShort(s, sv::table_loop_stop, 0);
        copyShort(s, sv::language, sv::language_english);
        copyShort(s, sv::dialect, sv::dialect_english);
        return int{kRuleSuccess};
    });
}

int init_defaults_2(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        copyShort(s, sv::language, sv::language_mandarin);
        copyShort(s, sv::dialect, sv::dialect_mandarin);
        // The same two values as in init_defaults_1, so a reset restores them if they changed
        // since; svar241 and the phrase-break counts are not restored here.
        setShort(s, 239, 300);
        setShort(s, 237, 500);
        return int{kRuleSuccess};
    });
}

int init_globals_2(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // Compares the language in force at the moment of the call; with English in force, as it
        // is during word_pass, mandarin_pitch keeps its value.
        if (getShort(s, sv::language) == getShort(s, sv::language_mandarin)) init_defaults_3(s);
        return int{kRuleSuccess};
    });
}

int init_defaults_3(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setShort(s, sv::mandarin_pitch, 0);
        return int{kRuleSuccess};
    });
}
