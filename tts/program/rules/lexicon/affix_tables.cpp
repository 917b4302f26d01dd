// The affix tables: prefixes of keyed tables 7 and 8 (phones, a prefix morph, the caller's position moved
// past it) and suffixes of keyed table 10 (phones, a stress class, a suffix morph counted). They write their
// phones in both lexicon passes.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

SyncMark*& var(RuleState* s, int k) { return pointerValue(s, k); }

// Writes the result's phones over [lookup_start, lookup_end]; `second` picks the result's other literal.
int writeResult(RuleState* s, int table, int result, bool second = false)
{
    const AffixResult* r = affixResult(table, result);
    if (!r) return kRuleFailed;
    const char* phones = second && r->other ? r->other : r->phones;
    return writePhoneText(s, var(s, lpv::lookup_start), var(s, lpv::lookup_end), phones);
}

// Results 3 and 82 of table 7: a one-phone literal, a new phone mark just before the span's end, and the
// rest of the prefix's phones between that mark and the end.
int writeSplitPhones(RuleState* s, int result)
{
    const AffixResult* r = affixResult(7, result);
    if (!r || !r->other) return kRuleFailed;
    if (writePhoneText(s, var(s, lpv::lookup_start), var(s, lpv::lookup_end), r->phones) != kRuleSuccess)
        return kRuleFailed;
    TypedValue right = pointerValueOf(var(s, lpv::lookup_end));
    rtSetWindow(s, &right, &right);
    static const std::uint8_t kEmptyPhoneList[1] = {199};
    if (rtPutListAtRight(s, kPhone, 1, kEmptyPhoneList, 0) != 0) return kRuleFailed;
    TypedValue left{};
    left.type = kTypePointer;
    if (rtStoreLeftPointer(s, &left) != 0) return kRuleFailed;
    return writePhoneText(s, left.value.pointer, var(s, lpv::lookup_end), r->other);
}

// The alternatives of table 7; N is the final flag of this call (result 28 clears it).
int table7Alternative(RuleState* s, int result, std::int16_t* n)
{
    switch (result) {
    case 115:
    case 117:
    case 121:
    case 122:
    case 123: return kRuleSuccess;
    case 28: *n = 0; return writeResult(s, 7, result);
    case 26: {
        // Longer, with the glide, before a vowel or h; not before u, whose root brings its own glide ("reuse",
        // "reunite" r i y u).
        SpanView after(s, var(s, lpv::lookup_end), var(s, lpv::lookup_end));
        const char c = after.after(0);
        const bool longer = c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'h';
        return writeResult(s, 7, result, !longer);
    }
    case 74:
    case 111: return englishDialect(s) ? writeResult(s, 7, result) : int{kRuleSuccess};
    case 3:
    case 82: return writeSplitPhones(s, result);
    default: return writeResult(s, 7, result);
    }
}

int prefixTable(RuleState* state, int table, RulePtr position, RulePtr end, std::int16_t finalFlag)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        const int result = lookupTable(s, table, markOf(position), markOf(end));
        if (result < 0) return int{kRuleFailed};
        var(s, lpv::lookup_start) = markOf(position);
        var(s, lpv::lookup_end) = markOf(end);
        std::int16_t n = finalFlag;
        int written = kRuleSuccess;
        if (table == 7) {
            written = table7Alternative(s, result, &n);
        } else if (result != 8 && result != 10) {
            written = writeResult(s, 8, result);
        }
        if (written != kRuleSuccess) return int{kRuleFailed};
        TypedValue p = pointerValueOf(var(s, lpv::lookup_start));
        TypedValue e = pointerValueOf(var(s, lpv::lookup_end));
        TypedValue flag = pron::shortValueOf(n);
        pron::declareLocal(s, &p);
        pron::declareLocal(s, &e);
        if (prefix_morph_insert(s, &p, &e, &flag) != kRuleSuccess) return int{kRuleFailed};
        position->value.pointer = p.value.pointer;
        return int{kRuleSuccess};
    });
}

}  // namespace

int lexicon_table_7(RuleState* state, RulePtr position, RulePtr end, RulePtr final)
{
    return prefixTable(state, 7, position, end, final ? final->half : std::int16_t{0});
}

int lexicon_table_8(RuleState* state, RulePtr position, RulePtr end) { return prefixTable(state, 8, position, end, 0); }

int prefix_morph_insert(RuleState* state, RulePtr position, RulePtr end, RulePtr final)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* p = markOf(position);
        SyncMark* e = markOf(end);
        if (putMorph(s, p, e, morph::pre, morph::pa::undef) != kRuleSuccess) return int{kRuleFailed};
        if (final && final->half == 1)
            if (TokenNode* t = morphAfter(p)) pron::setField(kMorph, t, morph::field::type, morph::final);
        setVar(s, lsv::dict_lookup_armed, 1);
        bump(s, lsv::prefix_count);
        position->value.pointer = e;
        return int{kRuleSuccess};
    });
}

namespace {

// The morph boundary move of result 5: "ic|al|ly" keeps "al" with the morph after it.
bool boundaryMoves(RuleState* s)
{
    SyncMark* a = var(s, lpv::lookup_start);
    SyncMark* b = var(s, lpv::lookup_end);
    SpanView span(s, a, b);
    SpanView before(s, pointerValue(s, lpv::morph_start), a);
    if (!span.valid() || !before.valid() || !before.endsWith("ic") || !span.tailBegins("ly")) return false;
    // A morph boundary further on: the morph stream passes a mark after the span's end.
    TokenNode* t = morphAfter(b);
    if (!t) return false;
    TypedValue left = pointerValueOf(a);
    static const std::uint8_t kStreams[2] = {kMorph, kPhone};
    if (rtAddStreamsAtPointer(s, 2, kStreams, &left) != 0) return false;
    TypedValue right = pointerValueOf(b);
    rtSetWindow(s, &right, &right);
    return rtRemoveStreamAtLeft(s, kMorph) == 0;
}

// Literals of table 10's choosing results: B the letter before "-edly" and "-edness", G and D the suffixes
// after "-ize".
constexpr const char *kLiteralB = "i", *kLiteralG = "ation", *kLiteralD = "ment";

// The input letter just before the window's start (inside the morph span) is `letter`.
bool letterBeforeIs(RuleState* s, const char* letter)
{
    SpanView before(s, pointerValue(s, lpv::morph_start), var(s, lpv::lookup_start));
    return before.valid() && before.endsWith(letter);
}

}  // namespace

int lexicon_table_10(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        const int result = lookupTable(s, 10, markOf(start), markOf(end));
        if (result < 0) return int{kRuleFailed};
        var(s, lpv::lookup_start) = markOf(start);
        var(s, lpv::lookup_end) = markOf(end);
        int stress = -1;  // the suffix_stress the alternative gives, -1 for none
        bool write = true;
        bool second = false;  // the result's other literal
        switch (result) {
        case 80:
        case 81:
        case 90:
            // -ed, -d and -ing: nothing else gives these suffixes phones (the letter rules convert roots
            // only), so they get theirs here: d, which the morphophonemic rules make t or x d after the
            // stem, and I G.
            break;
        case 85:
        case 86:
        case 87:
        case 88:
        case 92:
        case 93:
        case 94:
        case 96:
        case 98:
        case 100:
        case 101: write = false; break;
        case 20:
        case 8:
        case 21:
        case 23:
        case 31:
        case 9:
        case 22:
        case 26:
        case 30:
        case 12:
        case 24:
        case 6:
        case 11:
        case 47:
        case 54:
        case 57:
        case 2: stress = 1; break;
        case 10:
        case 16:
        case 32:
        case 38:
        case 53:
        case 55:
        case 59:
        case 67:
        case 73:
        case 39:
        case 45:
        case 76:
        case 63: stress = 2; break;
        case 7:
        case 33:
        case 75:
        case 68: write = englishDialect(s); break;
        case 13:
        case 35:
        case 14:
            write = englishDialect(s);
            if (write) stress = 2;
            break;
        case 5:
            if (boundaryMoves(s)) return int{kRuleSuccess};
            break;
        case 18:
        case 19:
            // One phone fewer after literal B: "-ed" is not a syllable of its own after an i ("hurriedly").
            second = !letterBeforeIs(s, kLiteralB);
            break;
        case 46:
            // The class an outer suffix of this word left; the word-class pass does not clear suffix_stress
            // between words, so a word with no suffix stripped yet reads it as unset.
            second = shortVar(s, lsv::suffix_count) == 0 || shortVar(s, lsv::suffix_stress) != 2;
            break;
        case 48: {
            // Reduced before literal G ("organization"); otherwise full, with the primary stress before
            // literal D ("advertisement") and the secondary stress elsewhere ("organize").
            SpanView span(s, var(s, lpv::lookup_start), var(s, lpv::lookup_end));
            second = !span.valid() || !span.tailBegins(kLiteralG);
            if (second) stress = span.valid() && span.tailBegins(kLiteralD) ? 1 : 2;
            break;
        }
        default: break;
        }
        if (write && writeResult(s, 10, result, second) != kRuleSuccess) return int{kRuleFailed};
        if (stress >= 0) setVar(s, lsv::suffix_stress, static_cast<std::int16_t>(stress));
        // The common end: one suffix morph over the stripped letters, counted.
        if (putMorph(s, var(s, lpv::lookup_start), var(s, lpv::lookup_end), morph::suf, morph::pa::undef) !=
            kRuleSuccess)
            return int{kRuleFailed};
        bump(s, lsv::suffix_count);
        return int{kRuleSuccess};
    });
}
