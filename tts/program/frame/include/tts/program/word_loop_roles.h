// The word loop's pointer-variable roles, its state values and limits: the word class rules run the loop and
// the text rules read the same variables, so both find them here, below both.
#pragma once

#include <cstdint>

#include "tts/program/program_state.h"

namespace tts::program::wordclass {

namespace wpv {
enum : int {
    phase_start = pv::pronunciation_start,  // pvar50
    stretch_start = pv::word_range_start,  // pvar51: first word mark of the words not yet given accents
    stretch_end = pv::word_range_end,  // pvar52
    span_start = pv::text_start,  // pvar39
    closed_text_end = pv::text_end,  // pvar40: where the word pass prints the text after the last word
    closed_words_end = 8,
    count_start = 87,
    analysis_start = pv::analysis_start,
    cur_word_start = pv::cur_word_start,
    cur_word_end = pv::cur_word_end,
    null_position = pv::null_position,
};
}  // namespace wpv

namespace wsv {
enum : int { utterance_ready = 131, word_pass_state = 601 };  // the break code of the text rules
}

constexpr std::int16_t kWordClassLimit = 11;
constexpr int kSeparatorLiteral = 3;  // pool entries
constexpr int kClosingStreams = 46;

}  // namespace tts::program::wordclass
