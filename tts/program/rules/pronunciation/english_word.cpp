// The English word procedure: its eight modules in their fixed order, and the last of them, the phone
// replacements of the finished word.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr int kFixBase = 427;  // x1 .. x23 are L428 .. L450
int x(int k) { return kFixBase + k; }

constexpr std::int32_t kNeverReplaced = 19;  // the rhotic r: no fix touches it
constexpr std::int32_t kSplitVowel = 44;  // a, the back vowel /ɔɪ/ begins with
constexpr std::int32_t kGlideFront = 26;  // the glides a split diphthong ends in
constexpr std::int32_t kGlideBack = 27;
constexpr std::uint32_t kClassGlide = 3;  // phone.class glide

// Puts a glide named `name` (class glide, no place) directly before mark b.
void putGlideBefore(RuleState* s, SyncMark* b, std::int32_t name)
{
    TypedValue* token = tvar(s, 21);  // the program's phone token variable
    token->type = kPhone;
    rtMakeToken(s, token, name);
    const std::uint8_t cls = kClassGlide, place = 0;
    ruleStreamTable[kPhone].fieldCopy[field::phone::class_](rtTypedValueData(token), &cls);
    ruleStreamTable[kPhone].fieldCopy[field::phone::place_of_artic](rtTypedValueData(token), &place);
    TypedValue left = pointerValueOf(b), right = pointerValueOf(b);
    rtSetWindow(s, &left, &right);
    rtPutTokenAtRight(s, kPhone, token, 0);
}

// The phone after the run of phone marks at m is literal k, and, when `boundary` is given, that run holds
// no mark of the boundary stream.
bool nextIs(SyncMark* m, int k, int boundary)
{
    if (boundary >= 0 && boundaryAt(m, kPhone, static_cast<std::uint32_t>(boundary))) return false;
    return isLiteral(nextToken(m, kPhone), kPhone, k);
}

// One phone at a..b; true when a row acted or matched (the loop then goes to the next phone).
bool fixPhone(RuleState* s, TokenNode* phone, SyncMark* a, SyncMark* b)
{
    const bool english = getShortVar(s, psv::dialect) == getShortVar(s, psv::dialect_english);
    // Rows 1-5: English dialect only; a match in another dialect ends the rows.
    for (int row = 0; row < 5; ++row) {
        if (!isLiteral(phone, kPhone, x(2 * row + 1))) continue;
        if (!english) return true;
        if (writeLiteral(s, kPhone, a, b, x(2 * row + 2)) == kRuleSuccess) return true;
    }
    if (isLiteral(phone, kPhone, x(11))) {
        TypedValue* token = tvar(s, 21);
        token->type = kPhone;
        rtMakeToken(s, token, kSplitVowel);
        TypedValue left = pointerValueOf(a), right = pointerValueOf(b);
        rtSetWindow(s, &left, &right);
        if (rtPutTokenInWindow(s, kPhone, token, 0) == 0) {
            putGlideBefore(s, b, kGlideFront);
            return true;
        }
    }
    if (isLiteral(phone, kPhone, x(12)) && writeLiteral(s, kPhone, a, b, x(2)) == kRuleSuccess) {
        putGlideBefore(s, b, kGlideBack);
        return true;
    }
    if (isLiteral(phone, kPhone, x(13)) && writeLiteral(s, kPhone, a, b, x(4)) == kRuleSuccess) {
        putGlideBefore(s, b, kGlideFront);
        return true;
    }
    if (isLiteral(phone, kPhone, x(14)) && writeLiteral(s, kPhone, a, b, x(15)) == kRuleSuccess) return true;
    if (isLiteral(phone, kPhone, x(16)) && writeLiteral(s, kPhone, a, b, x(17)) == kRuleSuccess) return true;
    if (!english) return true;
    if ((isLiteral(phone, kPhone, x(6)) || isLiteral(phone, kPhone, x(18))) && nextIs(b, x(19), kWord))
        return writeLiteral(s, kPhone, a, b, x(20)) == kRuleSuccess;
    if (isLiteral(phone, kPhone, x(21)) && nextIs(b, x(19), kMorph))
        return writeLiteral(s, kPhone, a, b, x(4)) == kRuleSuccess;
    if (isLiteral(phone, kPhone, x(22)) && nextIs(b, x(19), kWord))
        return writeLiteral(s, kPhone, a, b, x(23)) == kRuleSuccess;
    return false;
}

}  // namespace

int pronounce(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        static const std::uint8_t kWordStream[1] = {kWord};
        rtSetStreamSet(s, 1, kWordStream);
        TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
        declareLocal(s, &a);
        declareLocal(s, &b);
        // Every module runs; none of their results stops the later ones.
        pronounce_prelude(s);
        lexicon_pronounce(s, &a, &b);
        letter_to_sound(s, &a, &b);
        morphophonemic_voicing(s, &a, &b);
        morphophonemic_boundary(s, &a, &b);
        syllable_rules(s, &a, &b);
        stress_syllables(s, &a, &b);
        pronounce_phone_fixes(s, &a, &b);
        return int{kRuleSuccess};
    });
}

int pronounce_phone_fixes(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* limit = overMarks(markOf(end), kPhone);
        SyncMark* m = overMarks(markOf(start), kPhone);
        while (m && m != limit) {
            TokenNode* phone = tokenAfter(m, kPhone);
            if (!phone) break;
            SyncMark* b = after(phone);
            if (nameOf(kPhone, phone) != kNeverReplaced) fixPhone(s, phone, m, b);
            // Step over one phone token from m: an inserted glide or a second written phone comes next.
            TokenNode* written = tokenAfter(m, kPhone);
            m = overMarks(written ? after(written) : b, kPhone);
        }
        return int{kRuleSuccess};
    });
}
