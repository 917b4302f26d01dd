// The Mandarin word procedure: pinyin to phones, voicing and tones for a Mandarin word; a foreign word
// pronounced by the English procedure with the language switched for that word only, its stressed syllables
// then given tone 1; and the Mandarin variant of the foreign-word stress dispatcher.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kForeignYes = 1;  // word.forgn yes

bool foreignWordAt(SyncMark* start)
{
    TokenNode* w = nextToken(start, kWord);
    return w && fieldOf(kWord, w, field::word::forgn) == kForeignYes;
}

}  // namespace

int mandarin_pronounce(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
        declareLocal(s, &a);
        declareLocal(s, &b);
        if (foreignWordAt(a.value.pointer)) {
            switchLanguage(s, true);
            pronounce(s, &a, &b);
            mandarin_syllable_name(s, &a, &b);
            switchLanguage(s, false);
            return int{kRuleSuccess};
        }
        if (getShortVar(s, psv::phonetic_word) == 0 &&
            writeLiteral(s, kMorph, a.value.pointer, b.value.pointer, lit::one_morph) == kRuleSuccess) {
            pinyin_to_phones(s, &a, &b);
            mandarin_phone_voicing(s, &a, &b);
            mandarin_word_tones(s, &a, &b);
        }
        mandarin_tone_rules(s, &a, &b);
        mandarin_tone_last(s, &a, &b);
        return int{kRuleSuccess};
    });
}

// Every syllable between start and end with a stress name above 0 gets tone 1.
int mandarin_syllable_name(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* limit = overMarks(markOf(end), kSyllable);
        for (SyncMark* m = overMarks(markOf(start), kSyllable); m && m != limit;) {
            TokenNode* syl = tokenAfter(m, kSyllable);
            if (!syl) break;
            if (nameOf(kSyllable, syl) > 0) setShortField(s, kSyllable, field::syllable::tone, m, after(syl), 1);
            m = overMarks(after(syl), kSyllable);
        }
        return int{kRuleSuccess};
    });
}

int mandarin_foreign_stress(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        if (!foreignWordAt(markOf(start))) return int{kRuleSuccess};
        TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
        declareLocal(s, &a);
        declareLocal(s, &b);
        switchLanguage(s, true);
        english_word_stress(s, &a, &b);
        switchLanguage(s, false);
        return int{kRuleSuccess};
    });
}
