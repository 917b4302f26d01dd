// Pronunciations of connected American English speech: the reduced forms a word takes in running speech
// that a pronouncing dictionary, which lists words as said alone, rarely gives.
#pragma once

#include <string>
#include <vector>

namespace vocabbuild {

using Phones = std::vector<std::string>;  // CMU phone names without stress digits: "HH", "AH", "L", "OW"

// The reductions, each a standard process of American English connected speech. A rule that asks for an
// unstressed vowel applies only where the stress is known (a vowel written "AH0", "EY1").
enum class Reduction {
    vowelToSchwa,  // an unstressed full vowel inside the word as AH: "message" M EH S AH JH
    flap,  // t between a vowel (or r) and an unstressed vowel, or ending the word after one, as the
    // voiced flap, nearest D: "water" W AO D ER, "what" W AH D (before "is")
    nasalT,  // t after n before an unstressed vowel left out: "twenty" T W EH N IY
    finalStop,  // a word's last t or d after a consonant of its voicing left out: "next" N EH K S,
    // "and" AE N, "old" OW L
    syllabic,  // an unstressed AH before a final l, or a final n after an obstruent, left out: the
    // consonant is the syllable: "cancel" K AE N S L, "seven" S EH V N
    ingAsIn,  // the unstressed ending -ing as IH N: "meeting" M IY T IH N
    count
};

// The name of a reduction ("flap").
const char* reductionName(Reduction r);

// The weak form of a function word ("at" AH0 T, "you" Y AH0, "could" K AH0 D), with its vowel marked
// unstressed; empty for a word that has none.
Phones weakForm(const std::string& word);

// One reduction applied everywhere it applies in a pronunciation with stress digits (vowels without a
// digit have unknown stress). Returns the phones with their digits kept; equal to the input when the
// reduction does not apply.
Phones reduce(const Phones& stressed, Reduction r);

// The variants a word may take in connected speech, from its pronunciations with stress (the dictionary's,
// in its order), without stress digits and without those given: first the word's weak form, then every
// pronunciation with all reductions applied, then with each reduction alone. Empty when none applies.
std::vector<Phones> connectedSpeechVariants(const std::string& word, const std::vector<Phones>& stressed);

// Phones without their stress digits.
Phones withoutStress(const Phones& stressed);

}  // namespace vocabbuild
