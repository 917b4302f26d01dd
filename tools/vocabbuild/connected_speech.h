// Pronunciations of connected American English speech: the reduced forms a word takes inside itself in
// running speech that a pronouncing dictionary, which lists words as said alone, rarely gives. (Reductions
// at a word's edge, weak forms of function words and dropped final stops, let other phrases in: they are
// left out.)
#pragma once

#include <string>
#include <vector>

namespace vocabbuild {

using Phones = std::vector<std::string>;  // CMU phone names without stress digits: "HH", "AH", "L", "OW"

// The reductions, each a standard process of American English connected speech. A rule that asks for an
// unstressed vowel applies only where the stress is known (a vowel written "AH0", "EY1").
enum class Reduction {
    // An unstressed full vowel inside the word as AH: "message" M EH S AH JH.
    vowelToSchwa,
    // t between a vowel (or r) and an unstressed vowel as the voiced flap, nearest D: "water" W AO D ER,
    // "priority" P R AY AO R AH D IY.
    flap,
    // t after n before an unstressed vowel left out: "twenty" T W EH N IY.
    nasalT,
    // An unstressed AH before a final l, or before a final n after an obstruent, left out: the consonant
    // is the syllable: "cancel" K AE N S L, "seven" S EH V N.
    syllabic,
    // The unstressed ending -ing as IH N: "meeting" M IY T IH N.
    ingAsIn,
    count
};

// The name of a reduction ("flap").
const char* reductionName(Reduction r);

// One reduction applied everywhere it applies in a pronunciation with stress digits (vowels without a
// digit have unknown stress). Returns the phones with their digits kept; equal to the input when the
// reduction does not apply.
Phones reduce(const Phones& stressed, Reduction r);

// The variants a word may take in connected speech, from its pronunciations with stress (the dictionary's,
// in its order), without stress digits and without those given: first every pronunciation with all
// reductions applied, then with each reduction alone. Empty when none applies.
std::vector<Phones> connectedSpeechVariants(const std::vector<Phones>& stressed);

// Phones without their stress digits.
Phones withoutStress(const Phones& stressed);

}  // namespace vocabbuild
