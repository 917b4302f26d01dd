// Zhuyin (bopomofo) to pinyin conversion and the pinyin word check of "~" words.
#pragma once

namespace tts::romanizer {

// Converts `length` bytes of `input` from its start into `output` (NUL-terminated, at most `capacity`
// bytes with the NUL): each Zhuyin syllable becomes its reading and a blank, blanks collapse, other bytes
// are copied. Returns the input bytes consumed (0 when nothing was converted or copied).
int zhuyinToPinyin(const char* input, int length, int capacity, char* output);

// 1 when `text` (NUL-terminated) begins with a valid pinyin word ended by a blank or the end, else 0.
int validatePinyin(const char* text);

}  // namespace tts::romanizer
