// The lexicon lookup chain: the user dictionary, the whole-word tables 22 and 5, the dialect table 27 and the
// root tables 13 to 18, 11, 12 and 4, in that order, with the outcome recorded in the span's morph tokens.
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;

namespace {

// Searches the dictionaries for a span and records a hit as root morphs. morph_lexicon_lookup
// tries the whole-word route first and then the root tables, while lexicon_root_lookup goes
// through lexicon_dict_lookup and puts a root even on a miss. Table hits of both routes end in
// lexicon_morph_result, which writes the morphs according to lexicon_pass and raises lexicon_hit.
// That flag makes a later lexicon_root_lookup return at once.
constexpr std::uint8_t kMorphSet[1] = {kMorph};

TokenNode* firstMorph(RulePtr p) { return morphAfter(markOf(p)); }

}  // namespace

int lexicon_dict_lookup(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        // A one-shot permit: an unchanged span is never searched twice.
        if (shortVar(s, lsv::dict_lookup_armed) == 0) return int{kRuleFailed};
        // Cleared before the search, so a miss uses up the permit too.
        setVar(s, lsv::dict_lookup_armed, 0);
        TokenNode* after = morphAfter(markOf(end));
        // The user dictionary is asked about a part of a word only: after a prefix, with more than
        // one root, or before a suffix that isn't a clitic. With no prefix, one root and a clitic
        // next, the search goes straight to the tables.
        const bool affixed = shortVar(s, lsv::prefix_count) > 0 || shortVar(s, lsv::root_count) > 1 ||
            (morphField(after, morph::field::name) == morph::suf &&
             morphField(after, morph::field::type) != morph::clitic);
        if (affixed && userdict_morph_lookup(s, start, end) == kRuleSuccess) return int{kRuleSuccess};
        return lexicon_table_runner(s, start, end);
    });
}

int lexicon_morph_insert(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        if (userdict_morph_lookup(s, start, end) == kRuleSuccess) return int{kRuleSuccess};
        // Table 5 is searched only when table 22 misses.
        if (lexicon_table_22(s, start, end) != kRuleSuccess && lexicon_table_5(s, start, end) != kRuleSuccess)
            return int{kRuleFailed};
        lexicon_morph_result(s, start, end, svar(s, lsv::lookup_word));
        return int{kRuleSuccess};
    });
}

int lexicon_table_runner(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        bool found = englishDialect(s) && lexicon_table_27(s, start, end) == kRuleSuccess;
        using Table = int (*)(RuleState*, RulePtr, RulePtr);
        // Array order is search order and the first hit ends it, so moving an entry changes which
        // table wins for a span found in two.
        static constexpr Table kRootTables[] = {lexicon_table_13, lexicon_table_14, lexicon_table_15, lexicon_table_16,
                                                lexicon_table_17, lexicon_table_18, lexicon_table_11, lexicon_table_12};
        for (Table t : kRootTables) {
            if (found) break;
            found = t(s, start, end) == kRuleSuccess;
        }
        if (!found) {
            TypedValue* ws = pvar(s, lpv::word_start);
            TypedValue* we = pvar(s, lpv::word_end);
            // The last resort, and the one table that also gets the bounds of the word around the
            // span.
            if (lexicon_table_4(s, start, end, ws, we) != kRuleSuccess) return int{kRuleFailed};
        }
        lexicon_morph_result(s, start, end, svar(s, lsv::lookup_root));
        return int{kRuleSuccess};
    });
}

int lexicon_morph_result(RuleState* state, RulePtr start, RulePtr end, RulePtr kind)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        if (shortVar(s, lsv::lexicon_pass) == 1) {
            // The kind is told apart by value: callers pass lookup_word or lookup_root, and this
            // decides between worddict and rootdict.
            const bool root = kind->half == shortVar(s, lsv::lookup_root);
            if (putMorph(s, a, b, morph::root, root ? morph::pa::rootdict : morph::pa::worddict) != kRuleSuccess)
                return int{kRuleFailed};
        } else {
            // A root that begins where the span ends is the second part of a split word ("bell" of
            // "doorbell"), not the span's own: the span still needs its root.
            TokenNode* first = firstMorph(start);
            // With no morph after start the name reads as -1, so the test stops before the null
            // token's mark is taken.
            const bool ownRoot = morphField(first, morph::field::name) == morph::root &&
                !coincide(s, tts::runtime::tokenPrevMark(first), b, kMorph);
            // undef is a placeholder here; setAssigned then overwrites it with dict, along with
            // the other morphs of the span.
            if (!ownRoot && putMorph(s, a, b, morph::root, morph::pa::undef) != kRuleSuccess) return int{kRuleFailed};
            setAssigned(a, b, morph::pa::dict);
        }
        // Raised only once the morphs are in place; a failed put returns earlier and leaves the
        // flag as it was.
        setVar(s, lsv::lexicon_hit, 1);
        return int{kRuleSuccess};
    });
}

int morph_lexicon_lookup(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        // Other languages fail here before any table is searched.
        if (shortVar(s, lsv::language) != shortVar(s, lsv::language_english)) return int{kRuleFailed};
        if (lexicon_morph_insert(s, start, end) == kRuleSuccess) return int{kRuleSuccess};
        return lexicon_table_runner(s, start, end);
    });
}

int lexicon_root_lookup(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        // An earlier hit has already recorded its morphs, so a second root isn't put over them.
        if (shortVar(s, lsv::lexicon_hit) == 1) return int{kRuleSuccess};
        if (shortVar(s, lsv::lexicon_pass) == 1) {
            // In pass 1 nothing is searched: the span gets a root whose phones are still
            // undecided.
            putMorph(s, markOf(start), markOf(end), morph::root, morph::pa::undef);
            return int{kRuleSuccess};
        }
        // A miss still leaves a root, marked no instead of dict. This also happens when
        // dict_lookup_armed is 0, since the lookup then fails unsearched.
        if (lexicon_dict_lookup(s, start, end) != kRuleSuccess)
            putMorph(s, markOf(start), markOf(end), morph::root, morph::pa::no);
        return int{kRuleSuccess};
    });
}
