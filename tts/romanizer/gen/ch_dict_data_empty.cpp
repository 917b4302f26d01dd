// The built-in dictionary data. The character index, the Lexicon and the pinyin word tables are not
// built in yet: every lookup misses, and Chinese characters get no reading.
#include "ch_dict.h"

namespace tts::romanizer {

const CHDictData& chDictData()
{
    static const CHDictData data{nullptr, 0, nullptr, 0, {}, {}, {}};
    return data;
}

}  // namespace tts::romanizer
