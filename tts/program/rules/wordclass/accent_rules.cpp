// Accent rules: once a phrase is complete, its nucleus (the word of its nuclear accent) is chosen, the
// stress of the words around it settled, and the nucleus given its accent value from the phrase's tone.
#include "tts/program/rule_authoring.h"
#include "phrase_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

namespace wf = field::word;

std::int16_t stress(TokenNode* w) { return static_cast<std::int16_t>(tokenField(kWord, w, wf::stress_level)); }
bool annotated(TokenNode* w) { return wordIs(w, wf::annot, "str") || wordIs(w, wf::annot, "str_acc"); }
bool accentAnnotated(TokenNode* w) { return wordIs(w, wf::annot, "acc") || wordIs(w, wf::annot, "str_acc"); }

// A contraction's ending with no vowel of its own ('s, 'd): its word cannot carry the nuclear accent, which
// would leave an utterance like "it's" without a syllable to speak.
bool vowellessEnding(RuleState* s, TokenNode* w)
{
    auto apostrophe = [](TokenNode* t) { return t && tokenField(kInp, t, field::name) == inp::apostrophe; };
    SyncMark* m = tokenPrevMark(w);
    if (!apostrophe(tokenBeforeOverMarks(m, kInp))) {
        // The apostrophe may open the ending's own word.
        TokenNode* first = inpAfter(s, m);
        if (!apostrophe(first)) return false;
        m = tokenNextMark(first);
    }
    bool letters = false;
    for (; !coincide(s, m, tokenNextMark(w), kInp);) {
        TokenNode* t = inpAfter(s, m);
        if (!t) break;
        if (!isLetter(t) || letterType(t) == kLetterVowel) return false;
        letters = true;
        m = tokenNextMark(t);
    }
    return letters;
}

bool nucToneIs(TokenNode* phrase, const char* name)
{
    return phrase &&
        tokenField(kIntonPhr, phrase, field::inton_phr::nuc_tone) ==
        valueCode(kIntonPhr, field::inton_phr::nuc_tone, name);
}
bool noNucleus(TokenNode* phrase) { return nucToneIs(phrase, "none") || nucToneIs(phrase, "noneZero"); }

// Runs a word rule that takes (word start, short value) on word w. The rule only sets fields of the word,
// so its position needs no frame root.
template<typename Rule> int onWord(RuleState* s, Rule rule, TokenNode* w, std::int16_t value)
{
    TypedValue p{kTypePointer, 0, {}};
    p.value.pointer = tokenPrevMark(w);
    TypedValue v{kTypeShort, value, {}};
    return rule(s, &p, &v);
}

int indexOf(const WordRun& run, TokenNode* w)
{
    for (int k = 0; k < run.n; ++k)
        if (run.w[k] == w) return k;
    return -1;
}

}  // namespace

int accent_wordctx(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        TokenNode* phrase = phraseAt(s, markOf(phraseStart));
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(phraseEnd), &words);
        if (words.n == 1) {
            if ((nucToneIs(phrase, "none") && stress(words.w[0]) < 0) || nucToneIs(phrase, "noneZero"))
                onWord(s, word_annot_test, words.w[0], 0);
            return int{kRuleSuccess};
        }
        if (nucToneIs(phrase, "noneZero")) {
            for (int k = 0; k < words.n; ++k) {
                place(s, pv::cur_word_start, tokenPrevMark(words.w[k]));
                place(s, pv::cur_word_end, tokenNextMark(words.w[k]));
                onWord(s, word_annot_test, words.w[k], 0);
            }
        } else {
            // Text from the romanizer reaches the accent rules with the language Mandarin and its English
            // words flagged foreign. A phrase of such words gets the English word context with the language
            // and dialect English while it runs, as the word pass gives its English rules, and back after.
            const EnglishForForeign asEnglish(s, words, 2);
            if (english(s)) wordctx_english(s, phraseStart, phraseEnd);
        }
        return int{kRuleSuccess};
    });
}

int phrase_nuc_tone_set(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr nucStart, RulePtr nucEnd)
{
    return runRule(state, [=](RuleState* s) {
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(nucEnd), &words);
        auto lastWhere = [&](auto test) -> TokenNode* {
            for (int k = words.n - 1; k >= 0; --k)
                if (!vowellessEnding(s, words.w[k]) && test(words.w[k])) return words.w[k];
            return nullptr;
        };
        TokenNode* nucleus = lastWhere([](TokenNode* w) { return stress(w) > 1; });
        if (!nucleus) {
            nucleus = lastWhere([](TokenNode* w) { return stress(w) > 0; });
            if (!nucleus) nucleus = lastWhere([](TokenNode* w) { return stress(w) >= 0 && !annotated(w); });
            if (!nucleus) nucleus = lastWhere([](TokenNode* w) { return !annotated(w); });
            if (nucleus) setTokenField(kWord, nucleus, wf::stress_level, 2);
        }
        if (!nucleus) {
            rtSetWindow(s, phraseStart, phraseEnd);
            rtSetEnumFieldInWindow(s, kIntonPhr, field::inton_phr::nuc_tone,
                                   static_cast<std::uint32_t>(valueCode(kIntonPhr, field::inton_phr::nuc_tone, "none")),
                                   0);
            return int{kRuleSuccess};
        }
        store(s, nucStart, tokenPrevMark(nucleus));
        store(s, nucEnd, tokenNextMark(nucleus));
        return int{kRuleSuccess};
    });
}

int phrase_nuc_tone_rules(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr nucStart, RulePtr nucEnd)
{
    return runRule(state, [=](RuleState* s) {
        if (noNucleus(phraseAt(s, markOf(phraseStart)))) return int{kRuleFailed};
        store(s, nucEnd, markOf(phraseEnd));
        TokenNode* last = wordBefore(markOf(phraseEnd));
        if (last) store(s, nucStart, tokenPrevMark(last));
        if (last && !coincide(s, markOf(nucStart), markOf(phraseStart), kWord)) {
            Locals<1> l(s);
            TokenNode* before = wordBefore(tokenPrevMark(last));
            l[0]->value.pointer = before ? tokenPrevMark(before) : markOf(phraseStart);
            if (mandarin(s)) phrase_mandarin(s, nucStart, nucEnd, l[0]);
        }
        phrase_nuc_tone_set(s, phraseStart, phraseEnd, nucStart, nucEnd);
        return int{kRuleSuccess};
    });
}

int phrase_accent_value_set(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr nucStart, RulePtr)
{
    return runRule(state, [=](RuleState* s) {
        TokenNode* phrase = phraseAt(s, markOf(phraseStart));
        if (!phrase || noNucleus(phrase)) return int{kRuleFailed};
        TokenNode* nucleus = wordAfter(s, markOf(nucStart));
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(phraseEnd), &words);
        const int n = indexOf(words, nucleus);
        if (n < 0) return int{kRuleFailed};
        TokenNode* y = n >= 1 ? words.w[n - 1] : nullptr;
        TokenNode* x = n >= 2 ? words.w[n - 2] : nullptr;
        // Strong nucleus: the word or two before it lowered, then the weak run before them.
        if (stress(nucleus) > 2) {
            int lowered = -1;
            if (y && stress(y) <= 0 && x && stress(x) < 2) {
                onWord(s, word_annot_test, x, 0);
                lowered = n - 2;
            } else if (y && stress(y) < 2) {
                onWord(s, word_annot_test, y, 0);
                lowered = n - 1;
            }
            if (lowered >= 0 && stress(nucleus) > 3) {
                int k = lowered - 1;
                while (k >= 0 && stress(words.w[k]) < 2) --k;
                if (k >= 0 && k < lowered - 1)
                    for (int j = lowered - 1; j > k; --j) onWord(s, word_stress_value, words.w[j], 0);
            }
        }
        // A question keeps the word before its nucleus low.
        const std::int32_t type = tokenField(kIntonPhr, phrase, field::inton_phr::type);
        if ((type == valueCode(kIntonPhr, field::inton_phr::type, "?") ||
             type == valueCode(kIntonPhr, field::inton_phr::type, "??")) &&
            y && stress(y) == 1)
            onWord(s, word_annot_test, y, 0);
        // After the nucleus nothing is accented.
        for (int k = n + 1; k < words.n; ++k) {
            TokenNode* w = words.w[k];
            if (annotated(w) || stress(w) <= 0) continue;
            setTokenField(kWord, w, wf::stress_level, 0);
            setTokenField(kWord, w, wf::acc_valu, valueCode(kWord, wf::acc_valu, "undefined"));
        }
        if (!accentAnnotated(nucleus)) {
            // The nuclear tone's accent; the stream's default tone (code 0, no name) is H.
            static const char* const kAccents[][2] = {{"H", "h"},     {"L", "l"},     {"LSH", "lsh"},
                                                      {"LHS", "lhs"}, {"HSL", "hsl"}, {"HLS", "hls"}};
            const char* accent = tokenField(kIntonPhr, phrase, field::inton_phr::nuc_tone) == 0 ? "h" : nullptr;
            for (const auto& [tone, value] : kAccents)
                if (nucToneIs(phrase, tone)) accent = value;
            if (accent) setTokenField(kWord, nucleus, wf::acc_valu, valueCode(kWord, wf::acc_valu, accent));
        }
        return int{kRuleSuccess};
    });
}

int accent_rules(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        accent_wordctx(s, phraseStart, phraseEnd);
        Locals<2> nucleus(s);
        if (phrase_nuc_tone_rules(s, phraseStart, phraseEnd, nucleus[0], nucleus[1]) == kRuleSuccess)
            phrase_accent_value_set(s, phraseStart, phraseEnd, nucleus[0], nucleus[1]);
        return int{kRuleSuccess};
    });
}

// The Mandarin nucleus needs no change: the nucleus stays the phrase's last word.
int wordctx_mandarin_e(RuleState* state, RulePtr, RulePtr, RulePtr)
{
    return runRule(state, [](RuleState*) { return int{kRuleSuccess}; });
}
