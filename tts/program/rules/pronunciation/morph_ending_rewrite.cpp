// The morph ending rewrite: a root left without phones whose ending has a British spelling is rewritten to
// the spelling the letter rules and the keyed tables know (colour -> color, favourite -> favorite,
// centre -> center, analyse -> analyze), then looked up in the tables again.
#include <string>
#include <vector>

#include "letter_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr int kListReAfterB = 458;  // fibre, sabre: a -bre that becomes -ber
constexpr int kListKeepOur = 465;  // contour, detour: -our kept
constexpr int kListKeepRe = 466;  // acre, ogre, genre: -re kept

constexpr std::uint8_t kLetterE = 2, kLetterR = 24, kLetterZ = 31;

struct Letter {
    TokenNode* token;
    char letter;
    char type;  // 'v' vowel, 'c' consonant, '-' other
};

std::vector<Letter> morphLetters(SyncMark* ms, SyncMark* me)
{
    static const std::int32_t vow = valueCode("inp", "letter_type", "vowel");
    static const std::int32_t con = valueCode("inp", "letter_type", "consonant");
    std::vector<Letter> out;
    bool reached = false;
    for (SyncMark* m = ms; m && markPasses(m, kInp);) {
        if (m == me) {
            reached = true;
            break;
        }
        void* node = markForward(m, kInp);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        const char letter = inpLetter(nameOf(kInp, t));
        const char c = letter ? letter : '?';
        const std::int32_t type = fieldOf(kInp, t, field::inp::letter_type);
        out.push_back({t, c, type == vow ? 'v' : type == con ? 'c' : '-'});
        m = after(t);
    }
    if (!reached) out.clear();
    return out;
}

bool inList(RuleState* s, SyncMark* a, SyncMark* b, int list)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWindowInWordList(s, kInp, static_cast<std::uint32_t>(list)) == 0;
}

bool writeLetters(RuleState* s, SyncMark* a, SyncMark* b, std::uint32_t n, const std::uint8_t* codes)
{
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    return rtWriteInWindow(s, kInp, n, codes, 0) == 0;
}

}  // namespace

int lts_morph_ending_rewrite(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        (void)start;
        (void)end;
        static const std::uint8_t kMorphStream[1] = {kMorph};
        rtSetStreamSet(s, 1, kMorphStream);
        SyncMark* ms = pointerValue(s, ltsv::morph_start);
        SyncMark* me = pointerValue(s, ltsv::morph_end);
        if (!ms || !me || !markPasses(me, kInp)) return int{kRuleFailed};
        const std::vector<Letter> l = morphLetters(ms, me);
        const int n = static_cast<int>(l.size());
        const auto spellsEnd = [&](const char* text) {
            const int k = static_cast<int>(std::char_traits<char>::length(text));
            if (k > n) return false;
            for (int j = 0; j < k; ++j)
                if (l[static_cast<std::size_t>(n - k + j)].letter != text[j]) return false;
            return true;
        };
        // 1. The ending: the index of the first letter of the ending (the stem mark), and of the letter to
        // delete or replace.
        int stem = -1, drop = -1, replace = -1, pair = -1;
        if (spellsEnd("our")) {
            stem = n - 3;
            drop = n - 2;
        } else if ((spellsEnd("ourite") || spellsEnd("oured"))) {
            const int tail = spellsEnd("ourite") ? 3 : 2;
            stem = n - tail - 3;
            drop = n - tail - 2;
        } else if (spellsEnd("re") && n >= 3) {
            const Letter& before = l[static_cast<std::size_t>(n - 3)];
            if (before.type == 'v' || before.letter == 'r' || before.letter == 'd' || before.letter == 'v')
                return int{kRuleFailed};
            stem = pair = n - 2;
        } else if (spellsEnd("yse") && n >= 4 && l[static_cast<std::size_t>(n - 4)].type == 'c') {
            stem = n - 3;
            replace = n - 2;
        } else {
            return int{kRuleFailed};
        }
        // 2. Before the ending: one or more consonants, then a vowel or y.
        int k = stem - 1;
        if (k < 0 || l[static_cast<std::size_t>(k)].type != 'c') return int{kRuleFailed};
        while (k >= 0 && l[static_cast<std::size_t>(k)].type == 'c') --k;
        if (k < 0 || !(l[static_cast<std::size_t>(k)].type == 'v' || l[static_cast<std::size_t>(k)].letter == 'y'))
            return int{kRuleFailed};
        // 3. The rewrite.
        if (drop >= 0) {
            if (!inList(s, ms, me, kListKeepOur)) {
                TokenNode* u = l[static_cast<std::size_t>(drop)].token;
                TypedValue a = pointerValueOf(before(u)), b = pointerValueOf(after(u));
                delete_inp_span(s, &a, &b);
            }
        } else if (pair >= 0) {
            static const std::uint8_t kEr[2] = {kLetterE, kLetterR};
            SyncMark* at = before(l[static_cast<std::size_t>(pair)].token);
            const bool afterB = l[static_cast<std::size_t>(pair - 1)].letter == 'b';
            if (afterB && !inList(s, ms, me, kListReAfterB)) return int{kRuleFailed};
            if ((afterB || !inList(s, ms, me, kListKeepRe)) && !writeLetters(s, at, me, 2, kEr))
                return int{kRuleFailed};
        } else {
            static const std::uint8_t kZ[1] = {kLetterZ};
            TokenNode* letter = l[static_cast<std::size_t>(replace)].token;
            if (!writeLetters(s, before(letter), after(letter), 1, kZ)) return int{kRuleFailed};
        }
        // 4. The keyed tables get another try on the rewritten morph.
        setShortVar(s, ltss::dict_lookup_armed, 1);
        TypedValue a = pointerValueOf(pointerValue(s, ltsv::morph_start));
        TypedValue b = pointerValueOf(pointerValue(s, ltsv::morph_end));
        lexicon_table_runner(s, &a, &b);
        return int{kRuleSuccess};
    });
}
