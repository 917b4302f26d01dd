// Letter-to-sound rules: the program variables they share, and the view of the current morph's letters that
// every letter rule reads its patterns from and writes its phones through.
//
// A letter rule sees the letters of the word with the current morph's bounds; a pattern that needs a letter
// outside the morph fails unless it is read "across" (the first step may leave the morph). The rule writes
// phones between letter_start and letter_end, moving letter_end first over the letters it consumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pronunciation_rules.h"

namespace tts::program::pron {

namespace ltsv {
enum : int {
    morph_start = ppv::morph_start,  // pvar7: the mark directly before the morph's first token
    morph_end = 98,  // the mark after the morph (the lexicon rules name the same variable)
    letter_start = 111,
    letter_end = 112,
    vowel_start = 105,  // read by the syllable rules
};
}  // namespace ltsv

namespace ltss {
enum : int {
    root_count = 311,  // set by the lexicon rules
    dict_lookup_armed = 566,
    word_orthography = sv::origin_language,  // 0, or 2, 3, 6 for words of another orthography
    lts_onset_flag = 470,  // read by the syllable rules
    classical_origin = sv::classical_origin,  // 1 for a word of Greek or Latin origin
    letter_match_found = 574,  // set by the lexicon's word-initial letter match
};
}  // namespace ltss

// The letters of the word around the current morph, as ASCII letters ('?' for anything else).
class LetterView {
public:
    explicit LetterView(RuleState* s);
    bool valid() const { return ok_; }
    RuleState* state() const { return s_; }

    // Index of the current letter; e() is the index after the letters the rule pronounces together.
    int i() const { return i_; }
    int e() const { return e_; }
    int morphBegin() const { return m0_; }
    int morphEnd() const { return m1_; }
    // The number of letters of the word (those of earlier and later morphs included).
    int size() const { return static_cast<int>(letters_.size()); }

    // The letter at k inside the morph (0 outside it); across: anywhere in the word.
    char at(int k) const { return k >= m0_ && k < m1_ ? letters_[static_cast<std::size_t>(k)] : 0; }
    char across(int k) const
    {
        return k >= 0 && k < static_cast<int>(letters_.size()) ? letters_[static_cast<std::size_t>(k)] : 0;
    }
    bool vowel(int k, bool crossing = false) const { return typeAt(k, crossing) == 'v'; }
    bool consonant(int k, bool crossing = false) const { return typeAt(k, crossing) == 'c'; }
    // Letters k, k+1 ... spell `text` inside the morph (across: inside the word).
    bool spells(int k, const char* text, bool crossing = false) const;
    // The letters before k spell `text` in reading order, ending at k.
    bool spellsBefore(int k, const char* text, bool crossing = false) const;
    // Letter k is one of `set`.
    bool oneOf(int k, const char* set, bool crossing = false) const;
    bool endsAt(int k) const { return k == m1_; }
    bool firstOfMorph() const { return i_ == m0_; }
    bool vowelBefore() const;  // some letter before the current one inside the morph is a vowel
    bool inList(int list) const;  // the morph's letters spell a word of the word list
    // The mark before letter k (the morph's end mark for k at the morph's end).
    SyncMark* markAt(int k) const;

    // Moves letter_end to after letter k-1 (the letters up to k are pronounced with the current one).
    void extendTo(int k);
    // Moves letter_start to before letter k of the morph (k before the current letter): the letters from k
    // are pronounced with the current one, their phones replaced.
    void startAt(int k);
    // The phones before letter_start inside the morph, nearest first.
    std::vector<TokenNode*> phonesBefore() const;
    // The first phone after letter_start (across: the first step may leave the morph), or none.
    TokenNode* phoneAfterStart() const;
    // The type (morph.type) of the morph after the current one, or -1 when the morph ends the word.
    std::int32_t nextMorphType() const;
    // Writes the phones (inventory names, blank-separated; "" writes none) over the current letters.
    bool write(const char* phones);

private:
    char typeAt(int k, bool crossing) const;

    RuleState* s_;
    bool ok_ = false;
    std::vector<TokenNode*> tokens_;
    std::string letters_, types_;
    int m0_ = 0, m1_ = 0, i_ = 0, e_ = 0;
};

// letter_phone_follows: a phone follows letter_start inside the morph.
bool letterPhoneFollows(RuleState* s);
// lts_final_letter_context over the view (letter_end moved past the final e when it holds).
bool finalLetterContext(LetterView& v);
// The code of an inventory phone name, or -1.
std::int32_t phoneCode(const char* name);
// Writes the phone names over a..b.
bool writePhoneNames(RuleState* s, SyncMark* a, SyncMark* b, const char* phones);
// Runs a letter rule's body over the view of the current letter with the active stream set {morph}; the
// body returns whether it wrote (or chose silence).
int runLetterRule(RuleState* state, bool (*body)(LetterView&));

}  // namespace tts::program::pron

// The letter rules the driver dispatches to (none has arguments; each works on letter_start .. letter_end).
int lts_consonant_01(RuleState* state);
int lts_consonant_02(RuleState* state);
int lts_consonant_03(RuleState* state);
int lts_consonant_05(RuleState* state);
int lts_consonant_06(RuleState* state);
int lts_consonant_07(RuleState* state);
int lts_consonant_07_context(RuleState* state);
int lts_consonant_08(RuleState* state);
int lts_consonant_09(RuleState* state);
int lts_consonant_10(RuleState* state);
int lts_consonant_11(RuleState* state);
int lts_consonant_12(RuleState* state);
int lts_consonant_13(RuleState* state);
int lts_consonant_14(RuleState* state);
int lts_consonant_15(RuleState* state);
int lts_consonant_16(RuleState* state);
int lts_consonant_18(RuleState* state);
int lts_consonant_19(RuleState* state);
int lts_consonant_20(RuleState* state);
int lts_consonant_21(RuleState* state);
int letter_phone_follows(RuleState* state);
int lts_final_letter_context(RuleState* state);
int lts_phone_mark_cleanup(RuleState* state, RulePtr start, RulePtr end);
int lts_morph_ending_rewrite(RuleState* state, RulePtr start, RulePtr end);
int letter_to_sound(RuleState* state, RulePtr start, RulePtr end);
int letter_context_rules(RuleState* state);
int lts_vowel_5_context(RuleState* state);
