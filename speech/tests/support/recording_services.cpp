// The recording double of the speech services.
#include "support/recording_services.h"

#include <cstdlib>
#include <cstring>

#include "recognizer/esr_vmgr.h"
#include "services/services_internal.h"

namespace speech::test {

// Turns each overridden call into one text line, appended under m_mutex, and returns 0 or the
// result field the test has set; a failing result does not keep the call from being recorded.
// Spoken bytes and word vocabularies go to vectors of their own before the line is logged. This
// helper fits UTF-16 names into those lines by keeping the low byte of each unit, which is exact
// for ASCII; null gives an empty string.
std::string narrowText(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

RecordingServices::RecordingServices() = default;

std::vector<std::string> RecordingServices::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

// Empties only the log lines; spoken, wordVocabs and the set results stay as they are.
void RecordingServices::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

// Takes m_mutex itself, and std::mutex is not recursive, so a caller must have released it.
void RecordingServices::log(std::string line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(line));
}

void RecordingServices::setDataPath(const char16_t* path) { speech::copyCut(m_dataPath, kPathChars, path); }

void RecordingServices::setLocale(const char16_t* locale) { speech::copyCut(m_locale, kLocaleChars, locale); }

std::int32_t RecordingServices::Initialize(const char16_t* locale, const char16_t*, const char16_t* dataPath,
                                           const _ESRAttrs* esrAttrs, const _ESRPCMAttrs*, const _AudioAttrs*,
                                           const _TTSAttrs*, const _ESRInitializationData*, std::uint32_t,
                                           std::uint32_t)
{
    // A null argument leaves the earlier value in place, so the logged mode comes from the last
    // attributes given.
    if (locale) setLocale(locale);
    if (dataPath) setDataPath(dataPath);
    if (esrAttrs) m_esrAttrs = *esrAttrs;
    log("initialize mode " + std::to_string(m_esrAttrs.ListeningMode));
    return initializeResult;
}

std::int32_t RecordingServices::DisableVocab(std::uint32_t vocabId)
{
    log("disable " + std::to_string(vocabId));
    return 0;
}

std::int32_t RecordingServices::EnableVocab(std::uint32_t vocabId)
{
    log("enable " + std::to_string(vocabId));
    return enableResult;
}

std::int32_t RecordingServices::LoadTranslationGrammar(const char16_t* name, const char16_t* path, const std::int32_t*,
                                                       std::int32_t)
{
    // Without a path, the name "names" gives "load names (no file)"; the ids are not logged.
    log("load " + narrowText(name) + (path ? " " + narrowText(path) : std::string(" (no file)")));
    return loadResult;
}

std::int32_t RecordingServices::UnloadTranslationGrammar(const char16_t* name)
{
    log("unload " + narrowText(name));
    return 0;
}

std::int32_t RecordingServices::GetTranslation(std::uint32_t vocabId, const _ESRWordInfo* words, std::int32_t count,
                                               std::int32_t, char16_t** text)
{
    {
        // The ids add up over calls; the inner block ends the lock before log takes it again.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::int32_t i = 0; i < count; ++i) wordVocabs.push_back(words[i].ulValue);
    }
    log("translate " + std::to_string(vocabId) + " words " + std::to_string(count));
    *text = annotation.empty() ? nullptr : speech::duplicate16(annotation.c_str());
    // The text is handed out whatever this code is, so a test can pair an annotation with a
    // failure.
    return translationResult;
}

std::int32_t RecordingServices::StartSpeaking(const void* text, std::uint32_t size, std::int32_t wait)
{
    // size counts bytes, so zeros are kept: "a pat" with its terminator logs "speak 6" when wait
    // is 0.
    std::string bytes(static_cast<const char*>(text), size);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        spoken.push_back(bytes);
    }
    log(std::string(wait ? "speak and wait " : "speak ") + std::to_string(size));
    return speakResult;
}

std::int32_t RecordingServices::StartSpeakingUtf16(const char16_t* text, std::uint32_t size, std::int32_t wait)
{
    // Here too size is in bytes: five UTF-16 units need size 10.
    std::string bytes(reinterpret_cast<const char*>(text), size);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        spoken.push_back(bytes);
    }
    log(std::string(wait ? "speak utf-16 and wait " : "speak utf-16 ") + std::to_string(size));
    return speakResult;
}

std::int32_t RecordingServices::StartListening()
{
    log("start listening");
    return 0;
}

std::int32_t RecordingServices::StopListening()
{
    log("stop listening");
    return 0;
}

std::int32_t RecordingServices::StartPlaying(const void*, std::uint32_t size, std::int32_t wait)
{
    log("play " + std::to_string(size) + " wait " + std::to_string(wait));
    return 0;
}

std::int32_t RecordingServices::StopRecording(std::uint32_t* bytes)
{
    log("stop recording");
    *bytes = 4410;
    return 0;
}

std::int32_t RecordingServices::QueryExternListCount(std::uint32_t listId, std::uint32_t* count)
{
    log("count " + std::to_string(listId));
    *count = 7;
    // The count is 7 whichever list is asked for; the id shows only in the log.
    return 0;
}

std::int32_t RecordingServices::SetRecVol(std::int32_t volume)
{
    log("volume " + std::to_string(volume));
    return 0;
}

}  // namespace speech::test
