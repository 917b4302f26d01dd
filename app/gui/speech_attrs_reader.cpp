// The speech attribute records from the option store.
#include "gui/speech_attrs_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ce/files.h"
#include "osu/osu_options.h"

namespace {

using SubGetter = std::int32_t (*)(std::int32_t*);

// Stores the value and sets the bit when the option store has it.
void fill(std::uint32_t* word, std::uint32_t* mask, std::uint32_t bit, SubGetter get)
{
    std::int32_t value = 0;
    // A nonzero return leaves both the word and its bit as they were, so an absent option keeps
    // the earlier value, while a stored 0 still counts as present.
    if (get(&value) != 0) return;
    *word = static_cast<std::uint32_t>(value);
    *mask |= bit;
}

}  // namespace

void ReadESRAttrs(_ESRAttrs* attrs)
{
    if (!attrs) return;
    fill(&attrs->PCMQSize, &attrs->ulValid, ESR_ATTR_PCMQSIZE, OsuGetPCMQSize);
    // This getter returns the value itself instead of a status, so 0 has to mean "not set": the
    // word becomes 0 and the bit is not set.
    attrs->CEPQSize = static_cast<std::uint32_t>(OsuGetCEPQSize());
    if (attrs->CEPQSize != 0) attrs->ulValid |= ESR_ATTR_CEPQSIZE;
    fill(&attrs->RankQSize, &attrs->ulValid, ESR_ATTR_RANKQSIZE, OsuGetRankQSize);
    fill(&attrs->RejThreshold, &attrs->ulValid, ESR_ATTR_REJECTION, OsuGetRejThreshold);
    fill(&attrs->MinSpeechLen, &attrs->ulValid, ESR_ATTR_MIN_SPEECH, OsuGetMinSpeechLen);
    fill(&attrs->MinSilenceLen, &attrs->ulValid, ESR_ATTR_MIN_SILENCE, OsuGetMinSilenceLen);
    fill(&attrs->MinEOUSilenceLen, &attrs->ulValid, ESR_ATTR_MIN_EOU_SILENCE, OsuGetMinEOUSilenceLen);
}

void ReadAudioAttrs(_AudioAttrs* attrs, std::int32_t speakingEnv)
{
    if (!attrs) return;
    // Only the mask is reset. A word whose bit stays clear may still hold an old value, so the
    // mask decides which words count.
    attrs->ulMask = 0;
    fill(&attrs->RecBufSize, &attrs->ulMask, kAudioRecBufSize, OsuGetRecBufSize);
    fill(&attrs->PlayBufSize, &attrs->ulMask, kAudioPlayBufSize, OsuGetPlayBufSize);
    fill(&attrs->RecBufCount, &attrs->ulMask, kAudioRecBufCount, OsuGetRecBufCount);
    fill(&attrs->PlayBufCount, &attrs->ulMask, kAudioPlayBufCount, OsuGetPlayBufCount);
    std::int32_t found = 0;
    std::uint32_t size = 0;
    // The first call, with no buffer, asks for the size alone. A size of 10 then allocates (10 +
    // 2) * 2 = 24 zeroed bytes, and that byte count goes into the second call as the capacity.
    if (OsuGetVolMap(nullptr, &found, &size) == 0) {
        std::uint32_t bytes = (size + 2) * 2;
        auto* text = static_cast<char16_t*>(std::calloc(bytes, 1));
        if (text) {
            if (OsuGetVolMap(text, &found, &bytes) == 0) {
                // The record owns the text from here on. When the second call fails, the text is
                // freed instead and `VolMap` keeps its earlier value.
                attrs->VolMap = text;
                attrs->ulMask |= kAudioVolMap;
            } else {
                std::free(text);
            }
        }
    }
    std::int32_t volume = OsuGetRecVolume(speakingEnv);
    // A volume of 0 is taken as "not set" and leaves the record alone.
    if (volume != 0) {
        attrs->RecVolume = static_cast<std::uint32_t>(volume);
        attrs->ulMask |= kAudioRecVolume;
    }
}

void ReadTTSAttrs(_TTSAttrs* attrs)
{
    if (!attrs) return;
    attrs->ulFlags = 0;
    fill(&attrs->PreRollBufSize, &attrs->ulFlags, kTtsPreRollBufSize, OsuGetPreRollBufSize);
    fill(&attrs->PreRollBufCount, &attrs->ulFlags, kTtsPreRollBufCount, OsuGetPreRollBufCount);
    fill(&attrs->BufSize, &attrs->ulFlags, kTtsBufSize, OsuGetTtsBufSize);
    fill(&attrs->BufCount, &attrs->ulFlags, kTtsBufCount, OsuGetTtsBufCount);
}

void ReadInitData(_ESRInitializationData* data, std::int32_t* present)
{
    if (!present) return;
    *present = 0;
    std::int32_t found = 0;
    std::uint32_t size = 0;
    // This call only tests that the option exists. The path itself is read into a fixed buffer,
    // with the capacity given in bytes.
    if (OsuGetInitData(nullptr, &found, &size) != 0) return;
    char16_t path[MAX_PATH] = {};
    std::uint32_t bytes = sizeof path;
    if (OsuGetInitData(path, &found, &bytes) != 0) return;
    std::FILE* file = std::fopen(ce::hostPath(path).c_str(), "rb");
    if (!file) return;
    unsigned char head[48] = {};
    std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // The record is cleared only once the file has opened. On every earlier return it is untouched
    // and `*present` is 0.
    if (data) *data = _ESRInitializationData{};
    *present = 1;
}
