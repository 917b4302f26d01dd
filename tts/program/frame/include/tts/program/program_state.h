// The rule program's state: its 798 global variables, their role names, the ten streams and their record
// layouts, and the field accessors the runtime reads and writes tokens through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/rule_types.h"

namespace tts::program {

enum Stream : std::uint8_t {
    kCharCount = 0,
    kInp = 1,
    kPhone = 2,
    kMorph = 3,
    kWord = 4,
    kIntonPhr = 5,
    kKlatt = 6,
    kSyllable = 7,
    kF0 = 8,
    kMs = 9,
    kStreamCount = 10,
};

constexpr int kPointerVarCount = 114;
constexpr int kTokenVarCount = 23;
constexpr int kLongVarCount = 37;
constexpr int kShortVarCount = 624;
constexpr int kLogicalFileCount = 12;
constexpr int kFrameRecordSize = 25;

// Byte size of each stream's token record (fields packed at the offsets of the field table, no padding).
constexpr std::uint32_t kTokenLength[kStreamCount] = {6, 5, 17, 3, 20, 12, 32, 6, 2, 2};
constexpr std::uint32_t kMaxTokenLength = 32;

// Stream of each token variable tvar0..tvar22.
constexpr std::uint8_t kTokenVarStream[kTokenVarCount] = {
    kInp,  kInp, kInp,   kSyllable, kMs,    kCharCount, kInp,  kIntonPhr, kIntonPhr, kIntonPhr, kWord, kKlatt,
    kWord, kInp, kKlatt, kKlatt,    kKlatt, kIntonPhr,  kWord, kWord,     kSyllable, kPhone,    kInp,
};

// The program's global variables. Each kind lies in its own array in declaration order; a token variable
// keeps room for the longest token record behind its header.
struct RuleProgramGlobals {
    TypedValue pointers[kPointerVarCount];
    TypedValue longs[kLongVarCount];
    TypedValue shorts[kShortVarCount];
    TokenVariable<kMaxTokenLength> tokens[kTokenVarCount];
};

// The RuleState of this program: the runtime's part first, then the globals. The registries and per-stream
// arrays are allocated separately (each pointer in the RuleState part keeps its block).
struct ProgramState : RuleState {
    RuleProgramGlobals globals;
    // Set once the 28 parameter tracks are registered; they stay registered for the engine's life. (Kept
    // here: the runtime's host block has no word for it.)
    std::uint8_t tracksRegistered;
};

inline ProgramState* programState(RuleState* state) { return static_cast<ProgramState*>(state); }
inline TypedValue* pvar(RuleState* state, int k) { return &programState(state)->globals.pointers[k]; }
inline TypedValue* lvar(RuleState* state, int k) { return &programState(state)->globals.longs[k]; }
inline TypedValue* svar(RuleState* state, int k) { return &programState(state)->globals.shorts[k]; }
inline TypedValue* tvar(RuleState* state, int k) { return programState(state)->globals.tokens[k].tv(); }
// The 16-bit value of a short variable and the 32-bit value of a long variable.
inline std::int16_t& shortValue(RuleState* state, int k) { return svar(state, k)->half; }
inline std::int32_t& longValue(RuleState* state, int k) { return lvar(state, k)->value.longValue; }
inline SyncMark*& pointerValue(RuleState* state, int k) { return pvar(state, k)->value.pointer; }

// Role names of numbered variables: each stands for the variable of its number and kind.
namespace pv {
enum : int {
    utterance_start = 1,
    word_limit = 2,
    word_start = 20,
    word_end = 21,
    word_syllables_start = 22,
    word_syllables_end = 23,
    syllable_mark = 24,
    syllable_start = 25,
    syllable_end = 26,
    span_1_start = 27,
    span_1_end = 28,
    span_2_start = 29,
    span_2_end = 30,
    span_3_start = 31,
    span_3_end = 32,
    span_1_end_prev = 33,
    phrase_aux_position = 37,
    text_start = 39,
    text_end = 40,
    input_cut = 41,
    utterance_end = 49,
    pronunciation_start = 50,
    phrase_start = 53,
    phrase_end = 54,
    phrase_start_copy = 55,
    phrase_end_copy = 56,
    analysis_end = 85,
    analysis_start = 88,
    resume_position = 89,
    // The same null position under the names other rule modules use for it.
    no_position = 92,
    null_position = 92,
    null_pointer = 92,
    // The word whose context the word-context rules examine (the English word rules call these
    // cur_word_start and cur_word_end).
    context_word_start = 45,
    context_word_end = 46,
    cur_word_start = 45,
    cur_word_end = 46,
    pron_window_start = 94,
    pron_window_end = 95,
    stress_window_start = 96,
    stress_window_end = 97,
    mandarin_window_start = 110,
    word_range_start = 51,
    word_range_end = 52,
    context_aux_start = 65,
    context_aux_end = 66,
    prev_word_1_start = 71,
    prev_word_1_end = 72,
    next_word_1_start = 73,
    next_word_1_end = 74,
    prev_word_2_start = 75,
    prev_word_2_end = 76,
    next_word_2_start = 77,
    next_word_2_end = 78,
    prev_word_3_start = 79,
    prev_word_3_end = 80,
    next_word_3_start = 81,
    next_word_3_end = 82,
};
}  // namespace pv

namespace lv {
enum : int {
    stress_pattern = 16,
};
}  // namespace lv

namespace tv {
enum : int {
    word_template = 10,
    count_token = 5,
    stored_command_token = 6,
    voice_token = 11,
    word_voice = 14,
    previous_voice = 15,
    next_voice = 16,
    current_mandarin_syllable = 20,
};
}  // namespace tv

namespace sv {
enum : int {
    phrase_counter = 0,
    marker_follows = 1,
    phrase_initial = 2,
    text_initial = 3,
    phrase_final = 4,
    current_word_stress = 6,
    syllable_count_out = 7,
    word_last_syllable = 8,
    marker_syllable = 9,
    phrase_last_syllable = 10,
    syllable_in_word = 11,
    syllable_in_phrase = 12,
    syllable_name_value = 13,
    accent_state = 14,
    syllable_position = 15,
    syllable_unnamed = 16,
    word_stretch = 35,
    next_stretch = 36,
    contour_cell = 42,
    track_cells = 44,  // svar44 .. svar71: the 28 track cells, F0 first
    sentence_stop = 91,
    end_of_input = 94,
    words_found = 95,
    reported_marks = 99,
    carry_chars = 100,
    reported_chars = 102,
    no_text_left = 110,
    accent_tone_code = 244,
    phrase_contour = 243,
    phrase_tone_code = 245,
    boundary_tone_code = 246,
    phrase_break_index = 247,
    segment_duration = 264,
    synthesis_mode = 271,
    phoneme_output_on = 275,
    dialect = 289,
    dialect_english = 290,
    dialect_third = 293,
    dialect_mandarin = 297,
    words_pronounced = 312,
    table_loop_stop = 314,
    sentence_counter = 325,
    dict_volume_a = 327,
    dict_volume_b = 328,
    dict_volume_c = 329,
    word_list_mode = 276,
    parsed_number = 306,
    word_pass_state = 313,
    // 0 during the first loop of word_pass, then 1 and 2 in its two word-class passes.
    word_class_pass = 460,
    stress_pattern_done = 317,
    classical_origin = 570,
    origin_language = 582,
    language = 450,
    language_english = 451,  // svar451 .. svar459: language_constants 1 .. 9
    language_mandarin = 456,
    voice_presets = 485,  // svar485 .. svar556: nine groups of eight
    mandarin_range_cell = 589,
    phrase_syllables = 590,
    single_syllable_text = 593,
    word_foreign = 596,
    mandarin_pitch = 600,
    // The priority the English word-context rules pass to and from their second-chance predicates. No
    // rule module fixes its number; it is chosen here among the variables no frame rule uses.
    break_value = 610,
};
}  // namespace sv

// Number of the first track cell variable: cell k (channel k) is svar(kTrackCellBase + k).
constexpr int kTrackCellBase = sv::track_cells;
constexpr int kTrackCount = 28;

// Fields of the ten streams: stream, field, byte offset in the record, width, runtime type.
// clang-format off
#define TTS_PROGRAM_FIELDS(X) \
    X(char_count, name, 0, 2, kTypeShort) X(char_count, orig, 2, 2, kTypeShort) \
    X(char_count, usr_indx, 4, 2, kTypeShort) \
    X(inp, name, 3, 1, kTypeCode8) X(inp, letcase, 0, 1, kTypeCode8) X(inp, afterslash, 4, 1, kTypeCode8) \
    X(inp, character_type, 1, 1, kTypeCode8) X(inp, letter_type, 2, 1, kTypeCode8) \
    X(phone, name, 12, 1, kTypeCode8) X(phone, class, 0, 1, kTypeCode8) X(phone, voicing, 1, 1, kTypeCode8) \
    X(phone, sonority, 2, 1, kTypeCode8) X(phone, manner_of_artic, 3, 1, kTypeCode8) \
    X(phone, place_of_artic, 4, 1, kTypeCode8) X(phone, backness, 5, 1, kTypeCode8) \
    X(phone, diphthong, 6, 1, kTypeCode8) X(phone, rounding, 7, 1, kTypeCode8) \
    X(phone, nasality, 8, 1, kTypeCode8) X(phone, stress, 9, 2, kTypeShort) \
    X(phone, transition, 11, 1, kTypeCode8) X(phone, diaph_ghost, 13, 1, kTypeCode8) \
    X(phone, after, 14, 1, kTypeCode8) X(phone, duration, 15, 2, kTypeShort) \
    X(morph, name, 0, 1, kTypeCode8) X(morph, type, 1, 1, kTypeCode8) X(morph, phonesAssigned, 2, 1, kTypeCode8) \
    X(word, name, 0, 2, kTypeShort) X(word, category, 2, 1, kTypeCode8) X(word, subcat, 3, 1, kTypeCode8) \
    X(word, contrac, 4, 1, kTypeCode8) X(word, origin, 5, 1, kTypeCode8) X(word, plural, 6, 1, kTypeCode8) \
    X(word, number, 7, 1, kTypeCode8) X(word, forgn, 8, 1, kTypeCode8) X(word, stress_level, 9, 2, kTypeShort) \
    X(word, acc_valu, 11, 1, kTypeCode8) X(word, d_step, 12, 1, kTypeCode8) X(word, annot, 13, 1, kTypeCode8) \
    X(word, str_patten, 14, 2, kTypeShort) X(word, brk_priority, 16, 2, kTypeShort) \
    X(word, sylls, 18, 2, kTypeShort) \
    X(inton_phr, name, 0, 2, kTypeShort) X(inton_phr, type, 2, 1, kTypeCode8) \
    X(inton_phr, nuc_tone, 3, 1, kTypeCode8) X(inton_phr, phr_tone, 4, 1, kTypeCode8) \
    X(inton_phr, bound_tone, 5, 1, kTypeCode8) X(inton_phr, bk_index, 6, 2, kTypeShort) \
    X(inton_phr, wind_size, 8, 2, kTypeShort) X(inton_phr, syll_num, 10, 2, kTypeShort) \
    X(klatt, name, 0, 2, kTypeShort) X(klatt, gain_fac, 2, 2, kTypeShort) X(klatt, stretch_fac, 4, 2, kTypeShort) \
    X(klatt, sr, 6, 2, kTypeShort) X(klatt, vocal_tract, 8, 2, kTypeShort) X(klatt, hed_size, 10, 2, kTypeShort) \
    X(klatt, breathi, 12, 2, kTypeShort) X(klatt, diplo, 14, 2, kTypeShort) X(klatt, PSgain, 16, 2, kTypeShort) \
    X(klatt, Rangeval, 18, 2, kTypeShort) X(klatt, Midline, 20, 4, kTypeLong) \
    X(klatt, BDeclnLevel, 24, 2, kTypeShort) X(klatt, BDeclnScale, 26, 2, kTypeShort) \
    X(klatt, ADeclnLevel, 28, 2, kTypeShort) X(klatt, ADeclnScale, 30, 2, kTypeShort) \
    X(syllable, name, 0, 2, kTypeShort) X(syllable, tone, 2, 2, kTypeShort) X(syllable, f0level, 4, 2, kTypeShort) \
    X(F0, name, 0, 2, kTypeShort) \
    X(Ms, name, 0, 2, kTypeShort)
// clang-format on

// Field numbers, for the rules that name fields in code.
namespace field {
enum : std::uint32_t { name = 0 };
namespace inp {
enum : std::uint32_t { letcase = 1, afterslash = 2, character_type = 3, letter_type = 4 };
}
namespace phone {
enum : std::uint32_t {
    class_ = 1,
    voicing,
    sonority,
    manner_of_artic,
    place_of_artic,
    backness,
    diphthong,
    rounding,
    nasality,
    stress,
    transition,
    diaph_ghost,
    after,
    duration,
};
}
namespace word {
enum : std::uint32_t {
    category = 1,
    subcat,
    contrac,
    origin,
    plural,
    number,
    forgn,
    stress_level,
    acc_valu,
    d_step,
    annot,
    str_patten,
    brk_priority,
    sylls,
};
}
namespace inton_phr {
enum : std::uint32_t { type = 1, nuc_tone, phr_tone, bound_tone, bk_index, wind_size, syll_num };
}
namespace klatt {
enum : std::uint32_t {
    gain_fac = 1,
    stretch_fac,
    sr,
    vocal_tract,
    hed_size,
    breathi,
    diplo,
    PSgain,
    Rangeval,
    Midline,
    BDeclnLevel,
    BDeclnScale,
    ADeclnLevel,
    ADeclnScale,
};
}
namespace syllable {
enum : std::uint32_t { tone = 1, f0level };
}
namespace char_count {
enum : std::uint32_t { orig = 1, usr_indx };
}
}  // namespace field

// Number of the field named `name` in stream `stream`; -1 when the stream has none.
int fieldNumber(std::uint32_t stream, const char* name);

// The logical-file names in number order, with the program file name behind the twelfth.
extern const char* const kLogicalFileNames[kLogicalFileCount + 1];
extern const char* const kProgramFileName;

// Builds the program constants of a state (called by ruleStateCreate) and releases what it allocated.
int ruleProgramConstants(RuleState* state);
void ruleProgramConstantsFree(RuleState* state);
// Word lists and keyed tables of a state (called by ruleStateCreate / ruleStateFree).
int ruleWordListsCreate(RuleState* state);
int ruleTablesCreate(RuleState* state);
void ruleWordListsFree(RuleState* state);
void ruleTablesFree(RuleState* state);

}  // namespace tts::program

// Field accessors, by stream and field: the address of the field in a token record, and the copy of a value
// of the field's width into it.
#define TTS_PROGRAM_DECLARE_FIELD(stream, field, offset, width, type)                                                  \
    void* fieldAt_##stream##_##field(void* tokenData);                                                                 \
    void fieldCopy_##stream##_##field(void* tokenData, const void* source);
TTS_PROGRAM_FIELDS(TTS_PROGRAM_DECLARE_FIELD)
#undef TTS_PROGRAM_DECLARE_FIELD
