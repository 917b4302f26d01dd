// The rule of t: t by default, ʃ or tʃ with the i of -tion, -tial, -tient and -tiate (tʃ after s:
// question), θ and ð for th, tʃ in -ture and -tche-, ts for tz, and th read t in the listed words.
#include <string>

#include "letter_rules.h"

using namespace tts::program;
using namespace tts::program::pron;

namespace {

constexpr int kListThT = 464;  // thomas, thyme: th read t

bool writeOver(LetterView& v, int to, const char* phones)
{
    const int was = v.e();
    v.extendTo(to);
    if (v.write(phones)) return true;
    v.extendTo(was);
    return false;
}

// The phone directly before letter_start (across morphs) is s.
bool afterS(RuleState* s)
{
    static const std::int32_t sCode = phoneCode("s");
    TokenNode* prev = prevToken(pointerValue(s, ltsv::letter_start), kPhone);
    return prev && nameOf(kPhone, prev) == sCode;
}

// After "ti" at k: the endings of -tion, -tious, -tio, -tian, -tia, -tianity, -tiality, -tial, -tiate,
// -tiation, -tiative, -tiatory, -tient, -tience.
bool palatalEnding(const LetterView& v, int k)
{
    const auto endsAfter = [&](const char* text) {
        return v.spells(k, text) && v.endsAt(k + static_cast<int>(std::char_traits<char>::length(text)));
    };
    return v.spells(k, "on") || v.spells(k, "ous") || endsAfter("o") || endsAfter("an") || endsAfter("a") ||
        endsAfter("anity") || endsAfter("ality") || endsAfter("al") || endsAfter("ate") || endsAfter("ation") ||
        endsAfter("ative") || endsAfter("atory") || endsAfter("ent") || endsAfter("ence");
}

}  // namespace

int lts_consonant_16(RuleState* state)
{
    return runLetterRule(state, [](LetterView& v) {
        const int i = v.i();
        // 1. The listed words: t (the h is then silent after it).
        if (v.inList(kListThT) && v.write("t")) return true;
        // 2. t with the i of a palatal ending.
        if (v.vowelBefore() && v.at(i + 1) == 'i' && palatalEnding(v, i + 2)) {
            // Before the long endings of -tiate the t is ʃ alone and the vowels keep their own rules.
            const int k = i + 3;
            if (v.spells(i + 1, "ia") &&
                ((v.spells(k, "tion") && v.endsAt(k + 4)) || (v.spells(k, "lity") && v.endsAt(k + 4)) ||
                 (v.spells(k, "nity") && v.endsAt(k + 4)) || (v.spells(k, "tive") && v.endsAt(k + 4)) ||
                 (v.spells(k, "te") && v.endsAt(k + 2)))) {
                if (v.consonant(i - 1, true) && v.across(i - 1) != 'r') {
                    if (v.write("C")) return true;
                } else if (v.write("S")) {
                    return true;
                }
            } else {
                v.extendTo(i + 2);  // a plain store: the driver goes on after the i
                if (afterS(v.state()) ? v.write("C") : v.write("S")) return true;
            }
        }
        // 3. -the, -ther, -thern after a vowel or r: ð (bathe, other, northern).
        if (i > v.morphBegin() && (!v.consonant(i - 1) || v.at(i - 1) == 'r') && v.spells(i + 1, "he")) {
            const int k = i + 3;
            if ((v.endsAt(k) || (v.at(k) == 'r' && v.endsAt(k + 1)) || (v.spells(k, "rn") && v.endsAt(k + 2))) &&
                writeOver(v, i + 2, "D"))
                return true;
        }
        // 4. th and tth: θ; a tth after a, after two vowels or at the end is one θ (Matthew).
        if (v.at(i + 1) == 'h' && writeOver(v, i + 2, "T")) return true;
        if (v.at(i + 1) == 't' && v.at(i + 2) == 'h') {
            const int was = v.e();
            v.extendTo(i + 3);
            if (v.e() == v.morphEnd() || v.across(i - 1) == 'a' || (v.vowel(i - 1, true) && v.vowel(i - 2, true))) {
                if (v.write("T")) return true;
            } else {
                v.extendTo(i + 2);
                if (v.write("t")) return true;
            }
            v.extendTo(was);
        }
        // 5. tche, tsche, tch: tʃ (kitchen, butcher, match).
        if (v.spells(i + 1, "sche") && writeOver(v, i + 5, "C")) return true;
        if (v.spells(i + 1, "che") && writeOver(v, i + 4, "C")) return true;
        // tch elsewhere is one tʃ as well (match, watch, kitchen): a t of its own before the ch's tʃ doubled the
        // closure once the affricate is split.
        if (v.spells(i + 1, "ch") && writeOver(v, i + 3, "C")) return true;
        // 6. -ture, -turion after a vowel of the morph: tʃ (nature, picture).
        if (v.vowelBefore() && v.spells(i + 1, "ur") &&
            ((v.at(i + 3) == 'e' && v.endsAt(i + 4)) || (v.spells(i + 3, "ion") && v.endsAt(i + 6))) && v.write("C"))
            return true;
        // 7. tz: t s (blitz); tʃ in -tzsche (Nietzsche).
        if (v.at(i + 1) == 'z') {
            const int was = v.e();
            v.extendTo(i + 2);
            if (v.spells(i + 2, "sch")) {
                if ((v.endsAt(i + 5) || (v.at(i + 5) == 'e' && v.endsAt(i + 6)))) {
                    v.extendTo(v.at(i + 5) == 'e' ? i + 6 : i + 5);
                    if (v.write("C")) return true;
                } else {
                    v.extendTo(i + 5);
                    if (v.write("t s S")) return true;
                }
            } else if (v.write("t s")) {
                return true;
            }
            v.extendTo(was);
        }
        // 8. -tius after a vowel: ʃ with the i (Horatius).
        if (v.vowel(i - 1, true) && v.at(i + 1) == 'i' && v.spells(i + 2, "us") && writeOver(v, i + 2, "S"))
            return true;
        // 9. t.
        return v.write("t");
    });
}
