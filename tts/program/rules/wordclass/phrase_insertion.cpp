// Phrase insertion: the phrase template filled from the break the text rules found and from annotations,
// put into the inton_phr stream over an open phrase, with the pause phone of the break and the bookkeeping
// after each insertion.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "phrase_rules.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

namespace ip = field::inton_phr;

constexpr std::uint8_t kPausePhone = 96;  // "#"
constexpr int kInsertAfter = 207;  // window mode: a new position after the pointer's mark
// The two values tell the question kinds apart inside phrase_insert_context, where 0 means
// neither. They are not written to the template, which gets its type by name.
constexpr std::int16_t kQuestionWh = 26, kQuestionAlt = 27;

void setType(RuleState* s, const char* name) { setTemplateValue(s, ip::type, name); }

// The position after literal k from m when a word boundary (a blank or a word mark) follows it.
SyncMark* litAtWordBoundary(RuleState* s, SyncMark* m, int k)
{
    SyncMark* end = matchLit(s, m, k);
    if (!end) return nullptr;
    TokenNode* next = inpAfter(s, end);
    // A match counts at the end of the text, before a token that is not a letter, or where a word
    // mark passes its end. A literal that is merely the beginning of a longer word is refused.
    if (!next || !isLetter(next) || markPasses(end, kWord)) return end;
    return nullptr;
}

}  // namespace

// Code 1 takes the comma template and any other code the default one. The call also puts
// break_pause back to its default, so a rule that wants another pause must set it after the reset.
int phrase_template_reset(RuleState* state, std::int16_t code)
{
    return runRule(state, [code](RuleState* s) {
        copyShort(s, psv::break_pause, psv::pause_default);
        TypedValue* tmpl = tvar(s, ptv::phrase_template);
        rtUndoFirst(s, tmpl);
        const int from = code == 1 ? ptv::phrase_template_comma : ptv::phrase_template_default;
        // The whole token is overwritten, its name field included, so nothing set for the previous
        // phrase carries over. phrase_insert writes the name again before it uses the template.
        std::memcpy(rtTypedValueData(tmpl), rtTypedValueData(tvar(s, from)), kTokenLength[kIntonPhr]);
        return int{kRuleSuccess};
    });
}

// Bookkeeping after a phrase has gone in. The name is read back into phrase_count before the reset
// wipes it: with a count of 4, phrase_insert names the phrase 5, the count becomes 5 here and the
// next phrase is named 6. The tone code stored for the following phrase moves into tone_code, and
// its slot is emptied so that it acts once.
int phrase_common_step(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        setShort(s, psv::phrase_count, static_cast<std::int16_t>(templateField(s, field::name)));
        copyShort(s, psv::tone_code, psv::next_tone_code);
        setShort(s, psv::next_tone_code, 0);
        phrase_template_reset(s, 1);
        return int{kRuleSuccess};
    });
}

int wind_size_default(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // A size that is already set wins. Types other than the three below, such as a plain "?",
        // leave the field at 0.
        if (templateField(s, ip::wind_size) != 0) return int{kRuleSuccess};
        if (templateIs(s, ip::type, "??")) setTemplateField(s, ip::wind_size, 7);
        if (templateIs(s, ip::type, "!")) setTemplateField(s, ip::wind_size, 8);
        if (templateIs(s, ip::type, "!!")) setTemplateField(s, ip::wind_size, 10);
        return int{kRuleSuccess};
    });
}

// Turns the pending tone code into template tones and then clears it, so it affects one phrase. It
// overrides field by field: after a plain question has set "L", "h" and "hb", code 1 replaces the
// nuclear "L" with "none" and leaves the other two.
int phrase_tone_code_apply(RuleState* state, RulePtr phraseStart)
{
    return runRule(state, [phraseStart](RuleState* s) {
        const std::int16_t code = getShort(s, psv::tone_code);
        if (code == 0) return int{kRuleSuccess};
        switch (code) {
        case 1: setTemplateValue(s, ip::nuc_tone, "none"); break;
        case 2: setTemplateValue(s, ip::nuc_tone, "noneZero"); break;
        case 3: {
            // The phrase's words up to the next boundary: romanized English takes the English tones too.
            SyncMark* start = markOf(phraseStart);
            TokenNode* first = wordAfter(s, start);
            // The range for the language check ends at the first phrase boundary after the first
            // word, or at the end of the structure when there is none.
            auto* end = first ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, tokenNextMark(first), kIntonPhr))
                              : nullptr;
            const EnglishForForeign asEnglish(s, start, end ? end : s->structure->end);
            // For a phrase not treated as English, code 3 leaves the template as it is, but the
            // code is still cleared below.
            if (english(s)) {
                setTemplateValue(s, ip::nuc_tone, "none");
                setTemplateValue(s, ip::bound_tone, "hb");
            }
            break;
        }
        case 4: {
            setTemplateValue(s, ip::nuc_tone, "none");
            WordRun words;
            // The count runs to the end of the structure, not to the end of this phrase. Five
            // words or fewer from here on get the high ending; with six the template's own phrase
            // and boundary tones stay.
            wordsBetween(s, markOf(phraseStart), s->structure->end, &words);
            if (words.n < 6) {
                setTemplateValue(s, ip::phr_tone, "h");
                setTemplateValue(s, ip::bound_tone, "hb");
            }
            break;
        }
        default: break;
        }
        setShort(s, psv::tone_code, 0);
        return int{kRuleSuccess};
    });
}

// Applies a pending break level on top of everything set before it. The driver calls it after
// phrase_tone_code_apply, so where both write a field the level wins: tone code 4 may set the
// phrase tone "h", and level 1 then makes it "l". Level 4 likewise replaces the pause and break
// index of the sentence pause rule.
int break_level_apply(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        const std::int16_t level = getShort(s, psv::break_level);
        const bool en = english(s), zh = mandarin(s);
        bool known = true;
        if (level == 1) {
            setTemplateValue(s, ip::phr_tone, "l");
            setTemplateValue(s, ip::bound_tone, "hb");
        } else if (level == 5) {
            setTemplateValue(s, ip::phr_tone, "l");
            setTemplateValue(s, ip::bound_tone, "hb");
            copyShort(s, psv::break_pause, psv::pause_level);
        } else if (level == 4) {
            copyShort(s, psv::break_pause, psv::pause_long);
            setTemplateField(s, ip::bk_index, 3);
        } else if (level == 2 && en) {
            setTemplateValue(s, ip::phr_tone, "h");
            setTemplateValue(s, ip::bound_tone, "lb");
        } else if (level == 3 && en) {
            setTemplateValue(s, ip::nuc_tone, "L");
            setTemplateValue(s, ip::phr_tone, "l");
            setTemplateValue(s, ip::bound_tone, "hb");
        } else if (level == 50 && zh) {
            setType(s, "dun");
            copyShort(s, psv::break_pause, psv::pause_level);
        } else if (level == 51 && zh) {
        } else {
            // Level 0 and a level that does not fit the current language end here. Such a level is
            // not cleared, so level 2 met in Mandarin is still pending for a later phrase. Level
            // 51 in Mandarin changes no field but counts as handled.
            known = false;
        }
        if (known) setShort(s, psv::break_level, 0);
        return int{kRuleSuccess};
    });
}

// Changes a pause that already stands before the position and inserts none. The fixed-form rules
// pass the phrase start, so it is the pause left by the preceding phrase that gets the new length.
// It fails when the nearest phone before is not a pause or is an "AP" pause, whose duration is
// kept; those callers go on regardless.
int pause_phone_duration(RuleState* state, RulePtr position, std::int16_t value)
{
    return runRule(state, [position, value](RuleState*) {
        TokenNode* p = tokenBeforeOverMarks(markOf(position), kPhone);
        if (!p || tokenField(kPhone, p, field::name) != kPausePhone) return int{kRuleFailed};
        if (tokenField(kPhone, p, field::phone::manner_of_artic) ==
            valueCode(kPhone, field::phone::manner_of_artic, "AP"))
            return int{kRuleFailed};
        setTokenField(kPhone, p, field::phone::duration, value);
        return int{kRuleSuccess};
    });
}

int phrase_pause_insert(RuleState* state, RulePtr pauseStart, RulePtr pauseEnd)
{
    return runRule(state, [pauseStart, pauseEnd](RuleState* s) {
        // A break_pause of 0 asks for no pause phone. The value is left at 0 here and goes back to
        // the default when phrase_common_step resets the template.
        if (getShort(s, psv::break_pause) == 0) return int{kRuleSuccess};
        TokenNode* p = tokenBeforeOverMarks(markOf(pauseEnd), kPhone);
        const bool annotated = p && tokenField(kPhone, p, field::name) == kPausePhone &&
            tokenField(kPhone, p, field::phone::manner_of_artic) ==
                valueCode(kPhone, field::phone::manner_of_artic, "AP");
        // An "AP" pause directly before the end of the window stands for the break, so no second
        // pause is put beside it. The requested duration is dropped in that case, because
        // break_pause is still reset below.
        if (!annotated) {
            TokenVariable<kMaxTokenLength> phone{};
            phone.head.type = kPhone;
            rtMakeToken(s, phone.tv(), kPausePhone);
            const std::int16_t ms = getShort(s, psv::break_pause);
            // The field copier reads its value through a pointer, which is why the duration is
            // first held in a local short.
            ruleStreamTable[kPhone].fieldCopy[field::phone::duration](rtTypedValueData(phone.tv()), &ms);
            // Over the window, or at the point when its two ends are one position.
            const int mode = markOf(pauseStart) == markOf(pauseEnd) ? kInsertAfter : 0;
            rtSetWindow(s, pauseStart, pauseEnd);
            rtPutTokenInWindow(s, kPhone, phone.tv(), mode);
        }
        copyShort(s, psv::break_pause, psv::pause_default);
        return int{kRuleSuccess};
    });
}

// Closes an open phrase by putting the filled template over it, then adds the pause and does the
// bookkeeping. The template must be complete before the call, apart from the name, which is set
// here.
int phrase_insert(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr pauseStart, RulePtr pauseEnd)
{
    return runRule(state, [=](RuleState* s) {
        setTemplateField(s, field::name, getShort(s, psv::phrase_count) + 1);
        rtSetWindow(s, phraseStart, phraseEnd);
        // On failure neither the pause nor the bookkeeping runs, so phrase_count stays the same
        // and a later insertion gets the same number.
        if (rtPutTokenInWindow(s, kIntonPhr, tvar(s, ptv::phrase_template), 0) != kRuleSuccess) return int{kRuleFailed};
        // The pause has to come before phrase_common_step, whose template reset would replace the
        // requested break_pause with the default.
        phrase_pause_insert(s, pauseStart, pauseEnd);
        phrase_common_step(s);
        return int{kRuleSuccess};
    });
}

// Tests whether the sentence seems to run on after the mark at the position. The first token there
// must be one of three literals, and the second decides: a closing quote needs its partner before
// span_start, while a dash needs a letter after it.
int closing_context_test(RuleState* state, RulePtr position)
{
    return runRule(state, [position](RuleState* s) {
        SyncMark* p = markOf(position);
        TokenNode* first = inpAfter(s, p);
        if (!inpIsLiteral(first, plit::anchor_literal) && !inpIsLiteral(first, plit::closing_2) &&
            !inpIsLiteral(first, plit::closing_3))
            return int{kRuleFailed};
        TokenNode* second = inpAfter(s, tokenNextMark(first));
        SyncMark* spanStart = overMarks(s, at(s, wpv::span_start), kWord);
        TokenNode* opening = inpBefore(spanStart);
        TokenNode* atSpan = inpAfter(s, spanStart);
        constexpr int kQuote = 96, kRightQuote = 168;
        // A quoted question or exclamation: its closing mark answers the one before the utterance's words.
        if (inpIsLiteral(second, plit::closing_quote) && inpIsLiteral(opening, plit::closing_quote))
            return atSpan && nameCode(atSpan) != kQuote ? int{kRuleSuccess} : int{kRuleFailed};
        if (inpIsLiteral(second, plit::closing_right) && inpIsLiteral(opening, plit::closing_left))
            return atSpan && nameCode(atSpan) != kRightQuote ? int{kRuleSuccess} : int{kRuleFailed};
        if (inpIsLiteral(second, plit::closing_dash) && isLetter(inpAfter(s, tokenNextMark(second))))
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

// The wh-question test: up to two leading prepositions or coordinators skipped, then a wh-word (or an
// opening that asks as one).
int wordctx_english_e(RuleState* state, RulePtr phraseStart)
{
    return runRule(state, [phraseStart](RuleState* s) {
        SyncMark* m = overMarks(s, markOf(phraseStart), kWord);
        TokenNode* w = tokenAfter(m, kWord);
        // At most two words are skipped: in "and for whom", "and" and "for" are passed over and
        // "whom" is tested after the loop. A third preposition or coordinator is not skipped and
        // fails the final test.
        for (int skipped = 0; w && skipped < 2; ++skipped) {
            Locals<2> l(s);
            l[0]->value.pointer = tokenPrevMark(w);
            l[1]->value.pointer = tokenNextMark(w);
            if (!category(w, "prep") && wordctx_coord_test(s, l[0], l[1]) != kRuleSuccess) {
                // This literal is tried at the first word that is neither preposition nor
                // coordinator, provided that fewer than two words were skipped.
                if (litAtWordBoundary(s, tokenPrevMark(w), plit::wh_what_about)) return int{kRuleSuccess};
                break;
            }
            w = wordAfter(s, tokenNextMark(w));
        }
        return category(w, "wh") ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

// The alternative-question test: a conjunction "or" among the phrase's words.
int wordctx_english_f(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(phraseEnd), &words);
        for (int i = 0; i < words.n; ++i)
            if (category(words.w[i], "conj") && wordTextIs(s, words.w[i], plit::alt_or)) return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

// Types a phrase that ends in a question. For other codes it fails before touching the template,
// which lets phrase_insert_driver go on to its next rule.
int phrase_insert_context(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        const std::int16_t code = getShort(s, wsv::word_pass_state);
        if (code != 14 && code != 3 && code != 15) return int{kRuleFailed};
        std::int16_t kind = 0;
        // A phrase of romanized English (its words flagged foreign, the language Mandarin) is typed by the
        // English question rules with the language and dialect English while they run.
        {
            const EnglishForForeign asEnglish(s, markOf(phraseStart), markOf(phraseEnd));
            if (english(s)) {
                if (phrase_english_1(s, phraseStart, phraseEnd) == kRuleSuccess) {
                    kind = kQuestionWh;
                } else if (phrase_english_2(s, phraseStart, phraseEnd) == kRuleSuccess) {
                    kind = kQuestionAlt;
                } else if (!coincide(s, at(s, wpv::stretch_start), markOf(phraseStart), kWord)) {
                    // When the phrase alone shows no question form and is not the first of the
                    // stretch, the same tests run from the start of the stretch, so an opening in
                    // an earlier phrase can still decide the type.
                    if (phrase_english_1(s, pvar(s, wpv::stretch_start), phraseEnd) == kRuleSuccess)
                        kind = kQuestionWh;
                    else if (phrase_english_2(s, pvar(s, wpv::stretch_start), phraseEnd) == kRuleSuccess)
                        kind = kQuestionAlt;
                }
            }
        }
        if (kind == kQuestionWh) {
            setType(s, "wh?");
        } else if (kind == kQuestionAlt) {
            setType(s, "alt?");
        } else {
            setType(s, code == 15 ? "??" : "?");
            setTemplateValue(s, ip::nuc_tone, "L");
            setTemplateValue(s, ip::phr_tone, "h");
            setTemplateValue(s, ip::bound_tone, "hb");
            wind_size_default(s);
        }
        if (code == 3 && closing_context_test(s, phraseEnd) == kRuleSuccess) {
            // The value is meant for the phrase after this one: phrase_common_step moves it to
            // tone_code. A plain question hands on 4, which may end high, and the other two kinds
            // hand on 1.
            setShort(s, psv::next_tone_code, kind == 0 ? 4 : 1);
            copyShort(s, psv::break_pause, psv::pause_clause);
        }
        return int{kRuleSuccess};
    });
}

// Fills the template from the code in word_pass_state without inserting anything. One rule of the
// chain applies at most; the sentence pause, the tone code and the break level are then laid over
// its result in that order, later ones winning.
int phrase_insert_driver(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        const std::int16_t code = getShort(s, wsv::word_pass_state);
        // The first rule that applies fills the template.
        if (code == 13) {
        } else if (code == 1) {
            phrase_template_reset(s, 1);
        } else if (phrase_insert_context(s, phraseStart, phraseEnd) == kRuleSuccess) {
        } else if (code == 16 || code == 4 || code == 17) {  // exclamation_rule
            setType(s, code == 17 ? "!!" : "!");
            setTemplateValue(s, ip::nuc_tone, "LHS");
            wind_size_default(s);
            if (code == 4 && closing_context_test(s, phraseEnd) == kRuleSuccess) {
                setShort(s, psv::next_tone_code, 1);
                copyShort(s, psv::break_pause, psv::pause_clause);
            }
        } else if (code == 12) {  // semicolon_rule
            setType(s, ";");
            copyShort(s, psv::break_pause, psv::pause_semicolon);
        } else if (code == 2 && mandarin(s)) {  // mandarin_code2_rule
            phrase_template_reset(s, 1);
            // Must follow the reset, which has just set break_pause to its default.
            copyShort(s, psv::break_pause, psv::group_pause_duration);
        }
        // Replaces the pause chosen above for codes 13 and up. Codes 3 and 4 stay below the limit,
        // so the clause pause they may have set survives.
        if (getShort(s, wsv::utterance_ready) == 1 && code >= 13) {  // sentence_pause_rule
            copyShort(s, psv::break_pause, psv::pause_sentence);
            setTemplateField(s, ip::bk_index, 2);
        }
        phrase_tone_code_apply(s, phraseStart);
        break_level_apply(s);
        // The code is used up here, so the same break does not type a second phrase.
        setShort(s, wsv::word_pass_state, 0);
        return int{kRuleSuccess};
    });
}

int phrase_insert_rules(RuleState* state, RulePtr chunkStart, RulePtr chunkEnd)
{
    return runRule(state, [chunkStart, chunkEnd](RuleState* s) {
        SyncMark* end = at(s, wpv::stretch_end);
        // The open phrase before stretch_end: the nearest inton_phr mark before it with words between.
        SyncMark* start = nullptr;
        // Steps back from mark to mark while the spans hold no words. With marks A, B and the end,
        // and words only between A and B, the span from B is empty and the phrase starts at A. A
        // token instead of a mark is a phrase already closed and stops the search.
        for (SyncMark* m = end; m && markPasses(m, kIntonPhr);) {
            void* node = markBackward(m, kIntonPhr);
            if (!node || !nodeIsMark(node)) break;
            m = asMark(node);
            WordRun words;
            wordsBetween(s, m, end, &words);
            if (words.n > 0) {
                start = m;
                break;
            }
        }
        Locals<2> l(s);
        l[0]->value.pointer = start;
        l[1]->value.pointer = end;
        // Runs before the check on start, so word_pass_state is cleared even when no open phrase
        // with words was found and the rule fails.
        phrase_insert_driver(s, l[0], l[1]);
        if (!start) return int{kRuleFailed};
        // The phrase token covers the open phrase, while the chunk's two positions form the window
        // for the pause phone.
        return phrase_insert(s, l[0], l[1], chunkStart, chunkEnd);
    });
}
