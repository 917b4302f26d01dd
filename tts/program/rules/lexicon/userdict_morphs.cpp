// The user-dictionary paths: a morph span replaced from volume userdict_volume_morph (phonetic input becomes
// phones, letters become a root to look up), and a run of letters replaced from volume userdict_volume_text.
// A value that is not acceptable is put back at once, so a bad entry leaves the text as it was.
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kCharLetter = 1;  // inp.character_type "alpha"
constexpr std::int32_t kLetterVowel = 1;  // inp.letter_type "vowel"
constexpr std::int32_t kCodeY = 30, kCode51 = 51;

// A null token counts as not a letter, so callers can pass the result of a step or a `nextToken`
// call without testing it first.
bool isLetter(TokenNode* t) { return t && pron::fieldOf(kInp, t, field::inp::character_type) == kCharLetter; }

// Sets the window to the span from `start` to `end`, then asks the runtime to replace it from the
// volume whose number is held in state variable `volume`. A return of 0 counts as success; an
// unset mark gives false before the window is touched.
bool dictReplace(RuleState* s, int volume, RulePtr start, RulePtr end, bool last)
{
    if (!markOf(start) || !markOf(end)) return false;
    TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
    rtSetWindow(s, &a, &b);
    TypedValue v = pron::shortValueOf(shortVar(s, volume));
    return (last ? rtDictReplaceLast(s, &v) : rtDictReplace(s, &v)) == 0;
}

}  // namespace

// Undoes a replacement by running `rtDictReplaceLast` over the same span and volume. Its result is
// not examined, so this rule succeeds even when a mark is unset and nothing was replaced. `volume`
// must not be null.
int userdict_restore(RuleState* state, RulePtr start, RulePtr end, RulePtr volume)
{
    return runRule(state, [=](RuleState* s) {
        const std::int16_t v = volume->half;
        if (markOf(start) && markOf(end)) {
            TypedValue a = pointerValueOf(markOf(start)), b = pointerValueOf(markOf(end));
            rtSetWindow(s, &a, &b);
            TypedValue vol = pron::shortValueOf(v);
            rtDictReplaceLast(s, &vol);
        }
        // Only the text volume raises this flag, and it does so even if the marks were unset.
        if (v == shortVar(s, lsv::userdict_volume_text)) setVar(s, lsv::userdict_undone, 1);
        return int{kRuleSuccess};
    });
}

// Accepts a span made only of letters that has at least one nucleus and at least one letter other
// than `lit[8]` and `lit[11]`. An empty span fails because no nucleus is found.
int userdict_spelling_test(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState*) {
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        if (!a || !b) return int{kRuleFailed};
        pron::Walk walk{a, kInp};
        SyncMark* limit = pron::backOverMarks(b, kInp);
        bool nucleus = false, onlyGlides = true;
        while (!pron::samePoint(walk.at, limit, kInp)) {
            TokenNode* t = walk.step();
            // Must come before the field reads below, since it also rejects a null token.
            if (!isLetter(t)) return int{kRuleFailed};
            const std::int32_t code = pron::nameOf(kInp, t);
            if (pron::fieldOf(kInp, t, field::inp::letter_type) == kLetterVowel || code == kCodeY || code == kCode51)
                nucleus = true;
            if (code != letters::lit[8].codes[0] && code != letters::lit[11].codes[0]) onlyGlides = false;
        }
        return nucleus && !onlyGlides ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

// Turns an accepted spelling into a root and always succeeds. On pass 1 the root is tagged
// `userdict`, the tag that makes `userdict_morph_lookup` refuse the span later. On other passes
// the morph lexicon is tried first, and a plain root with `pa::no` is the fallback.
int userdict_morph_result(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        setVar(s, lsv::userdict_done, 1);
        text_letcase_rule(s, start, end);
        if (shortVar(s, lsv::lexicon_pass) == 1) {
            putMorph(s, markOf(start), markOf(end), morph::root, morph::pa::userdict);
            return int{kRuleSuccess};
        }
        if (morph_lexicon_lookup(s, start, end) == kRuleSuccess) return int{kRuleSuccess};
        putMorph(s, markOf(start), markOf(end), morph::root, morph::pa::no);
        return int{kRuleSuccess};
    });
}

// Both refusals come before `dictReplace`, so they leave the text untouched and need no restore.
// After a replacement, each path either sets `userdict_done` and `lexicon_hit` or ends in
// `userdict_restore`.
int userdict_morph_lookup(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        if (shortVar(s, lsv::userdict_done) == 1) return int{kRuleFailed};
        TokenNode* first = pron::tokenAfter(markOf(start), kMorph);
        if (first && morphField(first, morph::field::phonesAssigned) == morph::pa::userdict) return int{kRuleFailed};
        if (!dictReplace(s, lsv::userdict_volume_morph, start, end, false)) return int{kRuleFailed};
        // A literal whose phones cannot be read goes straight to the restore; it is not retried as
        // a spelling.
        if (input_literal_arg(s, start) == kRuleSuccess) {
            TypedValue mode = pron::shortValueOf(1);
            if (phonetic_input_phones(s, start, end, &mode) == kRuleSuccess) {
                setVar(s, lsv::userdict_done, 1);
                setVar(s, lsv::lexicon_hit, 1);
                return int{kRuleSuccess};
            }
        } else if (userdict_spelling_test(s, start, end) == kRuleSuccess) {
            userdict_morph_result(s, start, end);
            setVar(s, lsv::userdict_done, 1);
            setVar(s, lsv::lexicon_hit, 1);
            return int{kRuleSuccess};
        }
        userdict_restore(s, start, end, svar(s, lsv::userdict_volume_morph));
        return int{kRuleFailed};
    });
}

// Walks the replaced text piece by piece, each piece being a join, a blank or a run of letters.
// Two runs with a blank between them take three rounds: run, blank, run. The value is accepted
// only when a piece ends exactly at `E`; any other exit from the loop, including an empty value,
// restores the text.
int userdict_text_lookup(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        if (!dictReplace(s, lsv::userdict_volume_text, start, end, false)) return int{kRuleFailed};
        SyncMark* E = markOf(end);
        SyncMark* A = pron::overMarks(markOf(start), kInp);
        SyncMark* Z = pron::overMarks(E, kInp);
        bool accepted = false;
        while (A && A != Z) {
            TokenNode* t = pron::tokenAfter(A, kInp);
            if (!t) break;
            SyncMark* B = pron::after(t);
            // Joins and blanks are stepped over one token at a time without a spelling test.
            if (!lettersAt(A, letters::userdict_join, false) && !lettersAt(A, letters::userdict_blank, false)) {
                if (!isLetter(t)) break;
                // The whole run of letters is one piece.
                for (TokenNode* n = pron::nextToken(B, kInp); isLetter(n) && !pron::samePoint(B, E, kInp);
                     n = pron::nextToken(B, kInp))
                    B = pron::after(n);
                // Each run is tested separately, so one run without a nucleus rejects the whole
                // value.
                TypedValue x = pointerValueOf(A), y = pointerValueOf(B);
                if (userdict_spelling_test(s, &x, &y) != kRuleSuccess) break;
            }
            if (pron::samePoint(B, E, kInp)) {
                accepted = true;
                break;
            }
            A = pron::overMarks(B, kInp);
        }
        if (accepted) {
            // Letter case is handled only after acceptance, over the whole span, so a rejected
            // value is restored before this rule has touched it.
            text_letcase_rule(s, start, end);
            return int{kRuleSuccess};
        }
        userdict_restore(s, start, end, svar(s, lsv::userdict_volume_text));
        return int{kRuleFailed};
    });
}

// The text rules run the text-level path under this name.
int userdict_letters_lookup(RuleState* state, RulePtr start, RulePtr end)
{
    return userdict_text_lookup(state, start, end);
}
