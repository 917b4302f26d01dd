// English clitics and contractions: the possessive ending and up to two contracted auxiliaries split off the
// end of a word as clitic suffix morphs with their phones, before the word classes look at the word.
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kWordSet[1] = {kWord};
constexpr std::uint8_t kMorphSet[1] = {kMorph};
constexpr std::int32_t kCharLetter = 1;  // inp.character_type "alpha"

// Phone codes (phones.txt).
constexpr std::uint8_t kS[] = {41}, kD[] = {23}, kSchwaD[] = {14, 23}, kL[] = {39}, kSchwaL[] = {14, 39}, kR[] = {19},
                       kRr[] = {13}, kV[] = {29}, kSchwaV[] = {14, 29};
constexpr std::int32_t kContracAuxil = 1;  // word.contrac "auxil"

bool letterBefore(SyncMark* m)
{
    TokenNode* t = pron::prevToken(m, kInp);
    return t && pron::fieldOf(kInp, t, field::inp::character_type) == kCharLetter;
}

// Puts the clitic morph over [a, b] and writes its phones.
void putClitic(RuleState* s, SyncMark* a, SyncMark* b, const std::uint8_t* phones, std::uint32_t n)
{
    writePhones(s, a, b, phones, n);
    if (putMorph(s, a, b, morph::suf, morph::pa::undef) != kRuleSuccess) return;
    if (TokenNode* t = pron::tokenAfter(pron::overMarks(a, kMorph), kMorph))
        pron::setField(kMorph, t, morph::field::type, morph::clitic);
}

// The letters from w to s are exactly l (w and s in the same run of marks after them).
bool hostIs(SyncMark* w, SyncMark* s, const Letters& a, const Letters* b = nullptr)
{
    SyncMark* m = nullptr;
    if (!lettersAt(w, a, false, &m)) return false;
    if (b && !lettersAt(m, *b, false, &m)) return false;
    return pron::samePoint(m, s, kInp);
}

}  // namespace

int english_clitic_ending(RuleState* state, RulePtr word, RulePtr end, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kWordSet);
        SyncMark* W = markOf(word);
        SyncMark* Z = markOf(wordEnd);
        SyncMark* Q = nullptr;
        // The apostrophe after a plural s (cats') is a clitic of its own with no phones: the s already says it.
        bool silent = false;
        if (!lettersAt(Z, letters::clitic_s, true, &Q) || !letterBefore(Q)) {
            SyncMark* d = nullptr;
            if (!lettersAt(Z, letters::apostrophe, true, &Q) || !lettersAt(Q, letters::plural_s, true, &d))
                return int{kRuleFailed};
            silent = true;
        }
        // When the text rules left the apostrophe outside the word (dog's read as dog and s), the ending
        // reaches back over the word's start: the clitic is then the word itself, never more.
        if (W && Q != W && !pron::samePoint(Q, W, kInp) && rtSyncPrecedes(s, Q, W)) Q = W;
        // The ending is written s; the morphophonemic voicing makes it z after a voiced phone and x z after
        // a sibilant (it's, Adam's, James's).
        putClitic(s, Q, Z, kS, silent ? 0 : 1);
        end->value.pointer = Q;
        return int{kRuleSuccess};
    });
}

int lexicon_table_9(RuleState* state, RulePtr start, RulePtr end, RulePtr word, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* S = markOf(start);
        SyncMark* E = markOf(end);
        SyncMark* W = markOf(word);
        SyncMark* Z = markOf(wordEnd);
        const int result = lookupTable(s, 9, S, E);
        if (result < 1 || result > 4) return int{kRuleFailed};
        pointerValue(s, lpv::lookup_start) = S;
        pointerValue(s, lpv::lookup_end) = E;
        // The hosts that take the short forms: I, you, he, she, we, they; how, who, why.
        using namespace letters;
        const bool you = hostIs(W, S, host_you);
        const bool pronoun = hostIs(W, S, lit[15]) || you || hostIs(W, S, host_he) ||
            hostIs(W, S, plural_s, &host_he) || hostIs(W, S, host_we) || hostIs(W, S, host_they) ||
            hostIs(W, S, host_how) || hostIs(W, S, host_wh, &lit[10]) || hostIs(W, S, host_wh, &lit[8]);
        static constexpr const char* kSubcat[] = {"", "hav_modal", "modal", "be", "hav"};
        switch (result) {
        case 1: putClitic(s, S, E, pronoun ? kD : kSchwaD, pronoun ? 1 : 2); break;
        case 2: putClitic(s, S, E, pronoun ? kL : kSchwaL, pronoun ? 1 : 2); break;
        case 3: putClitic(s, S, E, pronoun && !you ? kR : kRr, 1); break;
        default: putClitic(s, S, E, pronoun ? kV : kSchwaV, pronoun ? 1 : 2); break;
        }
        if (pron::samePoint(E, Z, kInp) || E == Z) {
            pron::setEnumField(s, kWord, field::word::contrac, W, Z, kContracAuxil);
            const std::int32_t code = pron::valueCode("word", "subcat", kSubcat[result]);
            if (code >= 0) pron::setEnumField(s, kWord, field::word::subcat, W, Z, static_cast<std::uint32_t>(code));
        }
        return int{kRuleSuccess};
    });
}

int english_contractions(RuleState* state, RulePtr word, RulePtr end, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        using namespace letters;
        SyncMark* Q = markOf(end);
        for (int round = 0; round < 2 && Q; ++round) {
            SyncMark* m = nullptr;
            SyncMark* e = nullptr;
            if (!lettersAt(Q, contraction_ll, true, &m) && !lettersAt(Q, lit[2], true, &m) &&
                !(lettersAt(Q, lit[1], true, &e) &&
                  (lettersAt(e, lit[4], true, &m) || lettersAt(e, contraction_v, true, &m))))
                break;
            SyncMark* R = nullptr;
            if (!lettersAt(m, apostrophe, true, &R) || !letterBefore(R)) break;
            // An apostrophe the text rules left before the word (he'd read as he and d) is no part of it: the
            // word is left to the letter rules.
            SyncMark* W = markOf(word);
            if (W && R != W && !pron::samePoint(R, W, kInp) && rtSyncPrecedes(s, R, W)) break;
            TypedValue r = pointerValueOf(R), q = pointerValueOf(Q);
            lexicon_table_9(s, &r, &q, word, wordEnd);
            Q = R;
        }
        end->value.pointer = Q;
        return int{kRuleSuccess};
    });
}

int lexicon_english_morphs(RuleState* state, RulePtr word, RulePtr end, RulePtr, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        // The caller may pass one variable as both the moving end and the word's end: keep the word's end.
        TypedValue w = pointerValueOf(markOf(word)), z = pointerValueOf(markOf(wordEnd));
        TypedValue q = pointerValueOf(markOf(end));
        if (english_clitic_ending(s, &w, &q, &z) != kRuleSuccess) english_contractions(s, &w, &q, &z);
        end->value.pointer = q.value.pointer;
        return int{kRuleSuccess};
    });
}
