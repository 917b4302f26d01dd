// Test fixture of the lexicon rules: English text built into letters and words, the two lexicon passes run
// over a word as the word loop and the pronunciation phase run them, and dumps of the morphs and letters.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lexicon_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/engine_dictionary.h"
#include "tts/runtime/token_structure.h"

namespace lexicon_test {

using pron_test::Span;
using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

class Lexicon : public pron_test::PronTest {
protected:
    void SetUp() override
    {
        PronTest::SetUp();
        ASSERT_EQ(init_defaults_5(state), kRuleSuccess);
        setLanguage(true);
    }
    void TearDown() override
    {
        if (dict) dictDelete(dict);
        dict = nullptr;
        PronTest::TearDown();
    }
    void wordClassPass(const Span& w, SyncMark* morphEnd = nullptr)
    {
        shortValue(state, lsv::lexicon_pass) = 1;
        shortValue(state, lsv::lookup_only) = 1;
        pointerValue(state, lpv::word_start) = w.first;
        pointerValue(state, lpv::morph_start) = w.first;
        pointerValue(state, lpv::word_end) = w.second;
        pointerValue(state, lpv::morph_end) = morphEnd ? morphEnd : w.second;
        ASSERT_EQ(lexicon_morph_driver(state), kRuleSuccess);
    }
    void pronunciationPass(const Span& w)
    {
        shortValue(state, lsv::lexicon_pass) = 2;
        shortValue(state, lsv::lookup_only) = 0;
        longValue(state, kStressPattern) = 0;
        ASSERT_EQ(pronounce_prelude_step(state), kRuleSuccess);
        ASSERT_EQ(lexicon_pronounce(state, pointer(50, w.first), pointer(51, w.second)), kRuleSuccess);
    }
    // Keyed table 2 over the whole word `w` (window and word alike).
    int table2Word(const Span& w)
    {
        return lexicon_table_2(state, pointer(50, w.first), pointer(51, w.second), pointer(52, w.second),
                               pointer(53, w.second));
    }
    // "root:dict suffix/clitic:undef": each morph of the span with its type and phonesAssigned.
    std::string morphs(const Span& w)
    {
        static const char* const kNames[] = {"-", "root", "prefix", "suffix"};
        static const char* const kTypes[] = {"", "/clitic", "/ed", "/ing", "/s", "/final"};
        static const char* const kAssigned[] = {"undef", "spr", "no", "dict", "worddict", "rootdict", "userdict"};
        std::string out;
        for (TokenNode* t : tokens(kMorph, w.first, w.second)) {
            if (!out.empty()) out += ' ';
            out += std::string(kNames[morphField(t, 0) & 3]) + kTypes[morphField(t, 1) % 6] + ":" +
                kAssigned[morphField(t, 2) % 7];
        }
        return out;
    }
    void useDictionary(int volume, const char* key, const char* value)
    {
        if (!dict) {
            dict = dictCreate(state);
            ASSERT_NE(dict, nullptr);
            dictSetCurrent(state, dict);
            ASSERT_EQ(select_dictionary_stream(state, svar(state, sv::dict_volume_a), svar(state, sv::dict_volume_b),
                                               svar(state, sv::dict_volume_c)),
                      0);
        }
        ASSERT_EQ(dictUpdate(dict, volume, key, value), 0);
    }
    std::string letters(SyncMark* a, SyncMark* b)
    {
        std::string out;
        for (TokenNode* t : tokens(kInp, a, b)) out += kInpValueNames[pron::nameOf(kInp, t) & 0xFF];
        return out;
    }
    EngineDictionary* dict = nullptr;
};

}  // namespace lexicon_test
