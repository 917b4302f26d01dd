// Test helper: a text component that hands each text on unchanged and converts UTF-16 text by taking each
// character's low byte (so a text that reached the engine unconverted shows as its first letter only).
#pragma once

#include <atomic>
#include <string>

#include "tts/host/language_manager.h"

namespace host_test {

class PassthroughComponent final : public LanguageComponent {
public:
    static inline std::atomic<int> conversions{0};

    static int factory(int operation, LanguageComponent** out, std::uintptr_t, const char*)
    {
        *out = nullptr;
        if (operation != 2) return 0;
        *out = new PassthroughComponent;
        return 1;
    }

    std::uint32_t release() override
    {
        delete this;
        return 0;
    }
    int addText(const char* text, std::int32_t length, std::int32_t) override
    {
        pending_.append(text, length > 0 ? static_cast<std::size_t>(length) : 0);
        return 1;
    }
    int insertIndex() override { return 1; }
    int processSentence(char** out, int) override
    {
        if (pending_.empty()) return 0;
        output_ = pending_;
        pending_.clear();
        *out = output_.data();
        return 2;
    }
    int stop() override
    {
        pending_.clear();
        return 1;
    }
    int reset() override { return 1; }
    int unicodeToMultibyte(const char16_t* text, char** out) override
    {
        conversions.fetch_add(1);
        converted_.clear();
        for (const char16_t* p = text; p && *p; ++p) converted_ += static_cast<char>(*p & 0xFF);
        *out = converted_.data();
        return 0;
    }
    std::int32_t setOption(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t getOption(std::int32_t) override { return 0; }
    int insertText(const char*, std::int32_t) override { return 1; }

private:
    std::string pending_;  // worker thread
    std::string output_;  // worker thread
    std::string converted_;  // client thread
};

}  // namespace host_test
