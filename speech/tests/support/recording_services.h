// A recording double of the speech services: every call the dialog manager makes is logged as one line,
// and its results are set by the test.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "speech/app_speech_services.h"

namespace speech::test {

std::string narrowText(const char16_t* text);

class RecordingServices : public CAppSpeechServices {
public:
    RecordingServices();

    // Calls in order, e.g. "disable 1", "unload calendar", "load mail \data\mail.fst", "enable 6".
    std::vector<std::string> calls() const;
    void clearCalls();

    std::int32_t initializeResult = 0;
    std::int32_t speakResult = 0;
    std::int32_t enableResult = 0;
    std::int32_t loadResult = 0;
    // The annotation GetTranslation hands out (none when empty), and its code.
    std::u16string annotation;
    std::int32_t translationResult = 0;
    // Vocabulary ids of the words GetTranslation was given.
    std::vector<std::uint32_t> wordVocabs;
    // Texts handed to StartSpeaking and StartSpeakingUtf16, as bytes.
    std::vector<std::string> spoken;
    void setDataPath(const char16_t* path);
    void setLocale(const char16_t* locale);

    std::int32_t Initialize(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                            const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs, const _AudioAttrs* audioAttrs,
                            const _TTSAttrs* ttsAttrs, const _ESRInitializationData* initData,
                            std::uint32_t engineBaseId, std::uint32_t vocabsBaseId) override;
    std::int32_t DisableVocab(std::uint32_t vocabId) override;
    std::int32_t EnableVocab(std::uint32_t vocabId) override;
    std::int32_t LoadTranslationGrammar(const char16_t* name, const char16_t* path, const std::int32_t* ids,
                                        std::int32_t count) override;
    std::int32_t UnloadTranslationGrammar(const char16_t* name) override;
    std::int32_t GetTranslation(std::uint32_t vocabId, const _ESRWordInfo* words, std::int32_t count,
                                std::int32_t stringType, char16_t** text) override;
    std::int32_t StartSpeaking(const void* text, std::uint32_t size, std::int32_t wait) override;
    std::int32_t StartSpeakingUtf16(const char16_t* text, std::uint32_t size, std::int32_t wait) override;
    std::int32_t StartListening() override;
    std::int32_t StopListening() override;
    std::int32_t StartPlaying(const void* buffer, std::uint32_t size, std::int32_t wait) override;
    std::int32_t StopRecording(std::uint32_t* bytes) override;
    std::int32_t QueryExternListCount(std::uint32_t listId, std::uint32_t* count) override;
    std::int32_t SetRecVol(std::int32_t volume) override;

private:
    void log(std::string line);
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

}  // namespace speech::test
