// Test helper: a rule engine that records what the host hands it and answers through the host's callbacks.
// Each text piece produces one sample per character (values 1, 2, 3, ...); "`ui" calls the index callback; an
// index given to insertIndex comes back at once through the mark callback.
#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tts/runtime/rule_engine.h"

namespace host_test {

// Each call from the host is turned into a log entry, a callback or a fixed answer, so a test can
// check the host's side without real speech output. The setters keep callback pointers, and
// addText and insertIndex call them on the caller's own thread before they return. The factory
// publishes the new instance in a static member, through which a test reaches the object the host
// owns and reads its log. The static refusal settings are shared by every instance and stay as
// they are until a test changes them.
class RecordingEngine : public RuleEngine {
public:
    // What the factory hands out next (set by the test before the instance is made).
    static inline bool refuseSampleCallback = false;
    // Read at each addCommand call, not only when the instance is made. Only an exact match of the
    // whole text is refused, and an empty string refuses nothing.
    static inline std::string refuseCommand;
    // Follows the newest instance only. It is not cleared by release(), so use it only while the
    // host still holds the engine.
    static inline std::atomic<RecordingEngine*> last{nullptr};

    static int factory(int operation, void** out, std::uintptr_t, const char*)
    {
        *out = nullptr;
        // Any other operation returns 0 and leaves *out null, so the caller never sees an old
        // pointer.
        if (operation != 1 && operation != 2) return 0;
        auto* e = new RecordingEngine;
        last.store(e);
        *out = e;
        return 1;
    }

    // Returns a copy made under the lock, so a test can look at it while another thread goes on
    // recording.
    std::vector<std::string> log()
    {
        std::lock_guard<std::mutex> g(lock_);
        return log_;
    }

    int query(std::uint32_t, void** out) override
    {
        *out = nullptr;
        return 0;
    }
    // No count is kept: this answer is fixed, and the first release() deletes the object whatever
    // addRef calls came before. The holder must therefore release it exactly once.
    std::uint32_t addRef() override { return 2; }
    std::uint32_t release() override
    {
        delete this;
        return 0;
    }
    int start() override { return 0; }
    int terminate() override { return 0; }
    int addText(const char* text) override
    {
        // Logged before any callback runs, so a callback that reads the log already finds this
        // piece in it.
        record("text:" + std::string(text));
        std::string t(text);
        // One "`ui" anywhere makes the whole piece an index: it yields no samples, and one
        // callback even if the mark occurs twice.
        const bool index = t.find("`ui") != std::string::npos;
        std::vector<std::int16_t> samples;
        if (!index) {
            // The counter runs on across pieces: "ab" gives 1, 2 and a following "c" gives 3, so
            // lost or reordered audio shows in the values.
            for (std::size_t i = 0; i < t.size(); ++i) samples.push_back(static_cast<std::int16_t>(++next_));
        }
        // The buffer is local to this call, so the receiver must copy the samples before it
        // returns.
        if (!samples.empty() && sample_)
            sample_(sampleData_, samples.data(), static_cast<std::uint32_t>(samples.size()));
        if (index && indexCb_) indexCb_(indexData_);
        // Called once per piece, after the samples or the index, however many words the text has.
        if (wordCb_) wordCb_(wordData_);
        return 0;
    }
    int addCommand(const char* text) override
    {
        record("cmd:" + std::string(text));
        // A refused command is in the log too, since recording comes first.
        return !refuseCommand.empty() && refuseCommand == text ? 1 : 0;
    }
    int getError(std::uintptr_t*, std::uintptr_t*) override { return 0; }
    int synthesize() override { return 0; }
    int readOutputText(char*, std::uint32_t, std::uint32_t* length) override
    {
        *length = 0;
        return 0;
    }
    int readErrorText(char*, std::uint32_t, std::uint32_t*) override { return 0; }
    int pause(int on) override
    {
        record("pause:" + std::to_string(on));
        return 0;
    }
    int runStoredCommand() override { return 0; }
    int stop() override { return 0; }
    int isBusy() override { return 0; }
    int reserved() override { return 0; }
    int setOutputFile(const char*) override { return 0; }
    int setSampleCallback(SynthSampleCallback function, void* data) override
    {
        // Refusal leaves any callback set earlier in place.
        if (refuseSampleCallback) return 1;
        sample_ = function;
        sampleData_ = data;
        return 0;
    }
    void setLengthCallback(SynthValueCallback, void*) override {}
    void setWordCallback(HostWordCallback function, void* data) override
    {
        wordCb_ = function;
        wordData_ = data;
    }
    void setMarkCallback(SynthValueCallback function, void* data) override
    {
        mark_ = function;
        markData_ = data;
    }
    void setPhonemeCallback(SynthValueCallback, void*) override {}
    void setParamCallback(HostParamCallback, void*) override {}
    int insertIndex(std::uint32_t value) override
    {
        record("index");
        // The log entry carries no value; the value itself is seen only by the mark callback.
        if (mark_) mark_(markData_, value, 0);
        return 0;
    }
    int insertIndexAt(std::uint32_t, std::uint32_t) override { return 0; }
    void setFlags(std::uint32_t) override {}
    int shutdown() override { return 0; }
    EngineDictionary* newDict() override { return nullptr; }
    EngineDictionary* getDict() override { return nullptr; }
    int setDict(EngineDictionary*) override { return 0; }
    int deleteDict(EngineDictionary*) override { return 0; }
    int loadDict(EngineDictionary*, std::int32_t, const char*) override { return 3; }
    int saveDict(EngineDictionary*, std::int32_t, const char*) override { return 3; }
    int updateDict(EngineDictionary*, std::int32_t, const char*, const char*) override { return 3; }
    int findFirst(EngineDictionary*, std::int32_t, const char**, const char**) override { return 3; }
    int findNext(EngineDictionary*, std::int32_t, const char**, const char**) override { return 3; }
    const char* lookup(EngineDictionary*, std::int32_t, const char*) override { return nullptr; }
    void setValueCallback(HostValueCallback, void*) override {}
    void setIndexCallback(HostIndexCallback function, void* data) override
    {
        indexCb_ = function;
        indexData_ = data;
    }

private:
    // The lock covers only the append and is free again before any callback runs, so a callback
    // may call log() without a deadlock.
    void record(const std::string& s)
    {
        std::lock_guard<std::mutex> g(lock_);
        log_.push_back(s);
    }

    std::mutex lock_;
    std::vector<std::string> log_;
    std::int16_t next_ = 0;
    // These pointers have no lock, so they must be set before another thread starts to send text.
    SynthSampleCallback sample_ = nullptr;
    void* sampleData_ = nullptr;
    SynthValueCallback mark_ = nullptr;
    void* markData_ = nullptr;
    HostIndexCallback indexCb_ = nullptr;
    void* indexData_ = nullptr;
    HostWordCallback wordCb_ = nullptr;
    void* wordData_ = nullptr;
};

}  // namespace host_test
