// Empty dictionary data, used when the build finds no Rime pinyin data to make the real tables from:
// every lookup misses, and Chinese characters get no reading.
#include "ch_dict.h"

namespace tts::romanizer {

const CHDictData& chDictData()
{
    static const CHDictData data{nullptr, 0, nullptr, 0, {}, {}, {}};
    return data;
}

}  // namespace tts::romanizer
