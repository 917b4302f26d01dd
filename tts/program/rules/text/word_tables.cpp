// Keyed tables 21 (English) and 25 (Mandarin): whole words the user dictionary does not know, written out
// as the words they stand for (common abbreviations and shortenings in English; Latin-letter words in
// Mandarin text, read with their usual Putonghua names).
#include <iterator>

#include "tts/program/rule_authoring.h"
#include "number_rules.h"
#include "text_rules.h"
#include "tts/runtime/keyed_lookup.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kTableEnglishWords = 21, kTableMandarinWords = 25;

struct Reading {
    int alternative;
    Run text;
};

// Alternatives of table 21; alternative 0 returns without a change (a word the rules read as it stands).
constexpr Reading kEnglish[] = {
    {1, "for example"},
    {2, "that is"},
    {3, "with"},
    {4, "without"},
    {5, "as soon as possible"},
    {6, "for your information"},
    {7, "also known as"},
    {8, "by the way"},
    {9, "okay"},
    {10, "do it yourself"},
    {11, "frequently asked questions"},
    {12, "and so on"},
    {13, "post script"},
    {14, "please reply"},
    {15, "meetings"},
    {16, "because"},
    {17, "boulevard"},
    {18, "about"},
    {19, "junior"},
    {20, "between"},
    {21, "incorporated"},
    {22, "limited"},
    {23, "company"},
    {24, "corporation"},
    {25, "number"},
    {26, "telephone"},
    {27, "extension"},
    {28, "reference"},
    {29, "attention"},
    {30, "regarding"},
    {31, "government"},
    {32, "university"},
    {33, "department"},
    {34, "building"},
    {35, "square"},
    {36, "apartment"},
    {37, "versus"},
    {38, "et cetera"},
    {39, "tomorrow"},
    {40, "tonight"},
    {41, "appointment"},
    {42, "appointments"},
    {43, "weeks"},
    {44, "years"},
    {45, "please"},
    {46, "thanks"},
    {47, "message"},
    {48, "messages"},
    {49, "manager"},
    {50, "assistant"},
    {51, "international"},
    {52, "national"},
    {53, "miscellaneous"},
    {54, "quantity"},
    {55, "package"},
    {56, "to be decided"},
    {57, "meeting"},
    {58, "average"},
    {59, "weekend"},
    {60, "headquarters"},
    {61, "account"},
    {62, "amount"},
    {63, "birthday"},
    {64, "christmas"},
    {65, "password"},
    {66, "address"},
    {67, "forward"},
    {68, "end of day"},
    {69, "to be announced"},
    {70, "quarter"},
    {71, "percent"},
};

// Alternatives of table 25.
constexpr Reading kMandarin[] = {
    {1, "ou1kei4"},     {2, "dian4zi3you2jian4"}, {3, "wu2xian4wang3lu4"}, {4, "ying4yong4cheng2shi4"},
    {5, "ti2kuan3ji1"}, {6, "gui4bin1"},
};

const Run* find(const Reading* table, std::size_t n, int alternative)
{
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].alternative == alternative) return &table[i].text;
    return nullptr;
}

// Looks the span a..b up in the table and writes its reading; success when the span is a key (with a
// reading, or one that stays as it is).
int wordTable(RuleState* s, RulePtr a, RulePtr b, int table, const Reading* readings, std::size_t n)
{
    if (!markOf(a) || !markOf(b)) return kRuleFailed;
    rtSetWindow(s, a, b);
    // A span whose window cannot be read (the caller's word may end inside an annotation) is no key; the
    // lookup itself would abort the whole step.
    if (!rtPrepareReadWindow(s, &s->left, &s->right)) return kRuleFailed;
    if (rtLookupWindow(s, static_cast<std::uint32_t>(table), nullptr, nullptr) != 0) return kRuleFailed;
    const int alternative = s->control->lookupResult;
    if (alternative == 0) return kRuleSuccess;
    const Run* r = find(readings, n, alternative);
    if (!r) return kRuleFailed;
    writeRun(s, a, b, *r);
    return kRuleSuccess;
}

}  // namespace

int text_table_21(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        // The window lookup_word_start .. lookup_word_end is the span itself.
        return wordTable(s, a, b, kTableEnglishWords, kEnglish, std::size(kEnglish));
    });
}

int text_table_25(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        return wordTable(s, a, b, kTableMandarinWords, kMandarin, std::size(kMandarin));
    });
}
