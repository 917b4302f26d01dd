// What the five vowel letter rules share: the letter tests their statements are written with, the two
// context tests, and the write that moves letter_end only when the phones go in.
//
// Literals a rule matches backward (the letters before the vowel) are written nearest letter first, as the
// rule reads them: "uq" is the q-u before an a.
#pragma once

#include <string>

#include "letter_rules.h"

namespace tts::program::pron::vowels {

// Moves letter_end to after letter `to`-1 (when past the current end) and writes the phones; on a failed
// write letter_end is put back, as a failing statement leaves it.
bool put(LetterView& v, int to, const char* phones);
// The length of a literal.
inline int len(const char* literal) { return static_cast<int>(std::char_traits<char>::length(literal)); }
// Writes over the current letters.
inline bool put(LetterView& v, const char* phones) { return v.write(phones); }

// The letters before k, nearest first, spell `nearestFirst` (inside the morph; across: inside the word).
bool behind(const LetterView& v, int k, const char* nearestFirst, bool crossing = false);
// Every letter of the morph before k is a consonant (none also counts).
bool consonantsOnlyBefore(const LetterView& v, int k);
// Some letter of the morph before k is a vowel.
bool vowelSomewhereBefore(const LetterView& v, int k);
// Past the consonants directly before k (any number, none included), letter `at` is returned: the index of
// the first letter that is not a consonant, or morphBegin()-1 when only consonants lie before.
int pastConsonantsBack(const LetterView& v, int k);
// Before k, past the consonants directly before it (any number, none included), there is a vowel.
bool vowelPastConsonants(const LetterView& v, int k);
// The number of consonants directly after k (k included).
int consonantRun(const LetterView& v, int k);
// The phone is named `name` in the inventory.
bool phoneIs(TokenNode* t, const char* name);
bool phoneIsConsonant(TokenNode* t);

// letter_context_rules over the view: the vowel stands in one of the contexts where every vowel rule writes
// its long (free) vowel.
bool letterContext(const LetterView& v);
// lts_vowel_5_context: a u after one of the phones that keep the yod before it.
bool yodContext(const LetterView& v);

}  // namespace tts::program::pron::vowels
