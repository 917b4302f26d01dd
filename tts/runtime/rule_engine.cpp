// The rule engine component: one RuleState driven through the 39 operations of RuleEngine, its factory and
// the factory's static module object.
#include "tts/runtime/rule_engine.h"

#include <new>

#include "runtime_internal.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/engine_dictionary.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/token_structure.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Runs an entry procedure of the program. An abort is always taken by the program's own frames; should one
// escape a procedure that broke the frame protocol, it still ends here as a failure.
int runEntry(RuleState* state, int (*entry)(RuleState*))
{
    try {
        return entry(state);
    } catch (const tts::runtime::RuleAbort&) {
        rtSetAbort(state);
        return kRuleFailed;
    }
}

// Invariant: state_ and host() are present unless failed_ was set at construction (state_ absent).
class RuntimeEngine final : public RuleEngine {
public:
    RuntimeEngine() : state_(ruleStateCreate())
    {
        // The constructor reports nothing itself: an engine without state or host exists with
        // failed_ set, and guarded() then refuses work before host() is dereferenced.
        if (!state_ || !state_->host) failed_ = true;
    }

    // Ids 1 and 2 both give this object, with a reference added that the caller must release;
    // another id nulls *out and returns 0.
    int query(std::uint32_t id, void** out) override
    {
        if (!out) return 0;
        if (id != 1 && id != 2) {
            *out = nullptr;
            return 0;
        }
        addRef();
        *out = this;
        return 1;
    }
    std::uint32_t addRef() override { return ++count_; }
    // The count starts at zero and the factory takes the first reference, so the release that
    // brings it back to zero deletes the engine. The returned n is a local copy because count_ is
    // gone by then.
    std::uint32_t release() override
    {
        const std::uint32_t n = count_ > 0 ? --count_ : 0;
        if (n == 0) delete this;
        return n;
    }

    // Runs once per host block. Files are opened before program_init runs, and the first step that
    // fails ends the start with its error code.
    int start() override
    {
        return guarded([this] {
            HostBlock* h = host();
            h->errorCode = kHostErrorNone;
            rtClearAbort(state_);
            if (h->started) return fail(kHostErrorStartFailed);
            // Set before the steps that can fail, so a start that broke off halfway cannot be
            // tried again; the second call ends in kHostErrorStartFailed.
            h->started = 1;
            if (!rtStartRun(state_)) return fail(kHostErrorStartFailed);
            if (rtOpenEngineFiles(state_) != 0) return fail(kHostErrorStartFailed);
            if (runEntry(state_, program_init) != kRuleSuccess) return fail(kHostErrorProgramFailed);
            return kDone;
        });
    }

    // The program's termination entry; the process goes on (the host never calls this).
    int terminate() override
    {
        return guarded([this] {
            HostBlock* h = host();
            h->errorCode = kHostErrorNone;
            rtClearAbort(state_);
            if (h->terminated) return fail(kHostErrorTerminated);
            // Marked before the entry runs, so a failed termination is not repeated either.
            h->terminated = 1;
            if (runEntry(state_, program_terminate) != kRuleSuccess) return fail(kHostErrorProgramFailed);
            return kDone;
        });
    }

    int addText(const char* text) override
    {
        return guarded([this, text] { return runText(text, text_entry, false); });
    }
    // Differs from addText in the entry procedure and in the last argument, which makes runText
    // flush the queued indexes afterwards.
    int addCommand(const char* text) override
    {
        return guarded([this, text] { return runText(text, annotation_entry, true); });
    }

    // The result is the stored error code itself, not a success flag, which is why the default
    // latch would be wrong here: reading a nonzero code would count as a new failure. Only a
    // result of 1 latches. Either out pointer may be null.
    int getError(std::uintptr_t* word1, std::uintptr_t* word2) override
    {
        return guarded(
            [this, word1, word2] {
                HostBlock* h = host();
                if (word1) *word1 = reinterpret_cast<std::uintptr_t>(h->errorWords[0]);
                if (word2) *word2 = reinterpret_cast<std::uintptr_t>(h->errorWords[1]);
                return static_cast<int>(h->errorCode);
            },
            kLatchOnOne);
    }

    // Brings the engine back to its state before any text and runs program_init again; it takes no
    // text itself. The abort flag has to be cleared first, since rtEnterRule refuses every
    // procedure while it is set.
    int synthesize() override
    {
        return guarded([this] {
            HostBlock* h = host();
            h->errorCode = kHostErrorNone;
            rtClearAbort(state_);
            rtClearProgramVariables(state_);
            rtSynthOutput()->clearIndexes(state_);
            rtSynthOutput()->flushIndexes(state_);
            if (!rtResetStructure(state_, 1)) return kFailed;
            if (!rtResetRun(state_)) return kFailed;
            // The line buffered for "wordsin" is dropped together with the host's input below;
            // leaving either would let old text reach the next run.
            const int wordsin = lfileFind(state_, "wordsin");
            if (wordsin >= 0) lfileClearLine(state_, wordsin);
            // Text added before the reset and not read yet goes with it.
            if (h->textPair) rtHostSetInput(h->textPair, "");
            rtSynthOutput()->cancel(state_);
            int result = kDone;
            if (runEntry(state_, program_init) != kRuleSuccess) result = fail(kHostErrorProgramFailed);
            // Reached even when program_init fails, so neither flag outlives the reset; the two
            // early returns above leave both as they were.
            h->busy = 0;
            h->paused = 0;
            return result;
        });
    }

    int readOutputText(char* buffer, std::uint32_t size, std::uint32_t* length) override
    {
        return guarded([this, buffer, size, length] {
            if (!rtHostTakeOutput(host()->textPair, buffer, size, length)) return fail(kHostErrorNoTextPair);
            return kDone;
        });
    }
    int readErrorText(char* buffer, std::uint32_t size, std::uint32_t* length) override
    {
        // The result of taking the text is ignored, unlike in readOutputText, so an absent error
        // text does not latch the engine.
        return guarded([this, buffer, size, length] {
            rtHostTakeOutput(host()->errorPair, buffer, size, length);
            return kDone;
        });
    }

    // Stops the engine with a nonzero argument and resets it with zero. In between, guarded()
    // still runs operations but answers 0 for them, whatever they return.
    int pause(int on) override
    {
        // Computed afresh instead of tested, so failures latched earlier are forgotten and only a
        // missing state or host still counts. This is how a failed engine becomes usable again.
        failed_ = !state_ || !state_->host;
        stopped_ = on != 0;
        if (failed_) return stopped_ ? 0 : kFailed;
        HostBlock* h = host();
        h->paused = on ? 1 : 0;
        rtSetInterrupt(state_, on);
        if (on) {
            // The flag makes running rules unwind and new ones be refused; it stays set until
            // synthesize() clears it on the way out of the pause.
            rtSetAbort(state_);
            rtSynthOutput()->cancel(state_);
            return kDone;
        }
        // Resuming does not continue the interrupted text: the reset discards it and the program
        // starts anew.
        return synthesize();
    }

    // Replaces the unread input with an empty text, rearms "wordsin" so that it can be read, and
    // runs engine_reset_entry. Unlike runText it does not raise the busy flag, but it refuses to
    // run while that flag is up.
    int runStoredCommand() override
    {
        return guarded([this] {
            HostBlock* h = host();
            if (h->busy) return fail(kHostErrorBusy);
            if (!rtHostSetInput(h->textPair, "")) return fail(kHostErrorNoMemory);
            rearmWordsin();
            if (runEntry(state_, engine_reset_entry) != kRuleSuccess) return fail(kHostErrorProgramFailed);
            return kDone;
        });
    }

    // Only raises the abort flag and records the code; it does not wait for rules to unwind.
    // Returning kDone keeps the engine unlatched, and start, terminate and synthesize clear the
    // flag again.
    int stop() override
    {
        return guarded(
            [this] {
                host()->errorCode = kHostErrorStopped;
                rtSetAbort(state_);
                return kDone;
            },
            kLatchOnOne);
    }

    int isBusy() override
    {
        // A busy answer is no failure.
        return guarded([this] { return host()->busy || rtSynthOutput()->isBusy(state_) ? 1 : 0; }, kNoLatch);
    }

    // Does no work, but a latched failure still shows in its result.
    int reserved() override
    {
        return guarded([] { return kDone; });
    }

    int setOutputFile(const char* name) override
    {
        // A refused name counts as a failure like any other and latches the engine; the sample
        // callback below behaves the same way.
        return guarded([this, name] { return rtSynthOutput()->setFileName(state_, name) ? kDone : kFailed; });
    }
    int setSampleCallback(SynthSampleCallback function, void* data) override
    {
        return guarded([this, function, data] {
            return rtSynthOutput()->setSampleCallback(state_, function, data) ? kDone : kFailed;
        });
    }
    // The void setters cannot report anything, so on a failed engine they do nothing; the test
    // also keeps host() from being used when there is no state.
    void setLengthCallback(SynthValueCallback function, void* data) override
    {
        if (!failed_) rtSynthOutput()->setLengthCallback(state_, function, data);
    }
    void setWordCallback(HostWordCallback function, void* data) override
    {
        if (failed_) return;
        host()->wordCallback = function;
        host()->wordData = data;
    }
    void setMarkCallback(SynthValueCallback function, void* data) override
    {
        // This one goes to the synthesis output's index callback, whereas setIndexCallback further
        // down fills the separate indexCallback field of the host block.
        if (!failed_) rtSynthOutput()->setIndexCallback(state_, function, data);
    }
    void setPhonemeCallback(SynthValueCallback function, void* data) override
    {
        if (!failed_) rtSynthOutput()->setPhonemeCallback(state_, function, data);
    }
    void setParamCallback(HostParamCallback function, void* data) override
    {
        if (failed_) return;
        host()->paramCallback = function;
        host()->paramData = data;
    }
    int insertIndex(std::uint32_t value) override
    {
        // Queued with time 0; insertIndexAt passes the caller's time to the same queue.
        return guarded([this, value] { return rtSynthOutput()->queueIndex(state_, value, 0) ? kDone : kFailed; });
    }
    int insertIndexAt(std::uint32_t value, std::uint32_t time) override
    {
        return guarded(
            [this, value, time] { return rtSynthOutput()->queueIndex(state_, value, time) ? kDone : kFailed; },
            kLatchOnOne);
    }
    void setFlags(std::uint32_t word) override
    {
        if (!failed_) host()->phonemeMarkSwitch = word;
    }

    // Does not go through guarded(), so it also works after a latched failure. Output is cancelled
    // before the files and the synthesis output are released; state_ itself lives on until the
    // destructor.
    int shutdown() override
    {
        if (!state_) return 0;
        rtSynthOutput()->cancel(state_);
        rtReleaseEngineFiles(state_);
        synthOutputRelease(state_);
        return 0;
    }

    // The dictionary operations bypass guarded(): they need no running program, stay available on
    // a failed or paused engine, and their error codes never latch it.
    EngineDictionary* newDict() override { return state_ ? dictCreate(state_) : nullptr; }
    EngineDictionary* getDict() override { return state_ ? dictCurrent(state_) : nullptr; }
    int setDict(EngineDictionary* dict) override
    {
        if (state_) dictSetCurrent(state_, dict);
        return 0;
    }
    int deleteDict(EngineDictionary* dict) override
    {
        dictDelete(dict);
        return 0;
    }
    int loadDict(EngineDictionary* dict, std::int32_t volume, const char* fileName) override
    {
        return dict && fileName ? dictLoad(dict, volume, fileName) : kDictBadArguments;
    }
    int saveDict(EngineDictionary* dict, std::int32_t volume, const char* fileName) override
    {
        return dict && fileName ? dictSave(dict, volume, fileName) : kDictBadArguments;
    }
    int updateDict(EngineDictionary* dict, std::int32_t volume, const char* key, const char* value) override
    {
        // The key is required, but a null value is passed on to dictUpdate.
        return dict && key ? dictUpdate(dict, volume, key, value) : kDictBadArguments;
    }
    int findFirst(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value) override
    {
        return dict ? dictFindFirst(dict, volume, key, value) : kDictBadArguments;
    }
    int findNext(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value) override
    {
        return dict ? dictFindNext(dict, volume, key, value) : kDictBadArguments;
    }
    const char* lookup(EngineDictionary* dict, std::int32_t volume, const char* key) override
    {
        return dict ? dictLookup(dict, volume, key) : nullptr;
    }
    void setValueCallback(HostValueCallback function, void* data) override
    {
        if (failed_) return;
        host()->valueCallback = function;
        host()->valueData = data;
    }
    void setIndexCallback(HostIndexCallback function, void* data) override
    {
        if (failed_) return;
        host()->indexCallback = function;
        host()->indexData = data;
    }

    // Null when construction failed. The engine keeps ownership, so the pointer must not be used
    // after the last release.
    RuleState* state() const { return state_; }

private:
    // Which results of an operation set failed_: any nonzero one, only 1, or none.
    enum Latch { kLatchAny, kLatchOnOne, kNoLatch };

    // Private, so that outside code cannot delete the engine directly and has to go through
    // release().
    ~RuntimeEngine() override
    {
        if (state_) ruleStateFree(state_);
    }

    HostBlock* host() const { return state_->host; }

    // Must be called with a host present. The returned kFailed is what makes guarded() latch.
    int fail(HostError code)
    {
        host()->errorCode = code;
        return kFailed;
    }

    // Common gate of the operations. For example, a second start() returns 1, failed_ is set, and
    // a following addText() returns 1 without running. With stopped_ set both would answer 0,
    // though the latch is still recorded.
    template<typename Operation> int guarded(Operation operation, Latch latch = kLatchAny)
    {
        int result = kFailed;
        if (!failed_) {
            result = operation();
            if ((latch == kLatchAny && result != 0) || (latch == kLatchOnOne && result == 1)) failed_ = true;
        }
        return stopped_ ? 0 : result;
    }

    int runText(const char* text, int (*entry)(RuleState*), bool command)
    {
        HostBlock* h = host();
        // Tested before the flag is raised, so a nested call, say from a callback, fails without
        // clearing the outer call's flag.
        if (h->busy) return fail(kHostErrorBusy);
        if (!h->textPair) return fail(kHostErrorNoTextPair);
        h->busy = 1;
        int result = kDone;
        // A text the last call left partly unread (a sentence read ahead to its length limit) is read first.
        if (!rtHostAppendInput(h->textPair, text)) {
            result = fail(kHostErrorNoMemory);
        } else {
            rearmWordsin();
            // Both tests are needed: an entry may report success while the abort flag is still
            // set, for instance when stop() came in late.
            if (runEntry(state_, entry) != kRuleSuccess || rtAbortPending(state_)) {
                result = fail(kHostErrorProgramFailed);
            }
        }
        // Done for a failed command as well, before the engine counts as idle again.
        if (command) rtSynthOutput()->flushIndexes(state_);
        h->busy = 0;
        return result;
    }

    // Reading "wordsin" to the end of one text drops its current input; the next text is read through the
    // same host buffer again (reopening the device would empty the text just set).
    void rearmWordsin()
    {
        Lfile* lf = lfileByNumber(state_, lfileFind(state_, "wordsin"));
        // Nothing to do while an input is still current: it would be wound back and its unread
        // part lost.
        if (!lf || lf->state != kLfileInput || lf->current) return;
        // Back to the head of the input list; the cleared line keeps characters of the previous
        // text from being read again.
        lf->current = lf->inputs;
        lfileClearLine(state_, lfileFind(state_, "wordsin"));
    }

    std::uint32_t count_ = 0;
    // Owned; freed in the destructor.
    RuleState* state_;
    // Once set, guarded() runs nothing more until pause() recomputes it.
    bool failed_ = false;
    // Set by pause() alone; masks the results of guarded() as 0.
    bool stopped_ = false;
};

ComponentModule& engineModule()
{
    // Initialised on first use, once even with several threads, and shared by all callers.
    static ComponentModule module = rtStaticComponentModule();
    return module;
}

}  // namespace

// Operations 1 and 2 create an engine, 3 hands out the shared module; others return 0 with *out
// null.
int ruleEngineFactory(int operation, void** out, std::uintptr_t, const char*)
{
    if (!out) return 0;
    *out = nullptr;
    if (operation == 1 || operation == 2) {
        // Only a failed allocation of the object itself is caught here. An engine whose state
        // could not be created is still returned with 1 and reports the failure from its
        // operations.
        auto* engine = new (std::nothrow) RuntimeEngine();
        if (!engine) return 0;
        engine->addRef();
        *out = static_cast<RuleEngine*>(engine);
        return 1;
    }
    if (operation == 3) {
        ComponentModule& module = engineModule();
        *out = &module;
        module.addRef(&module);
        return 1;
    }
    return 0;
}

RuleState* ruleEngineState(RuleEngine* engine)
{
    // The downcast is unchecked, so only engines made by ruleEngineFactory may be passed.
    return engine ? static_cast<RuntimeEngine*>(engine)->state() : nullptr;
}

namespace {

int staticModuleQuery(ComponentModule* module, std::uint32_t id, void** out)
{
    if (!out) return 0;
    if (id != 1 && id != 3) {
        *out = nullptr;
        return 0;
    }
    *out = module;
    return 1;
}
// Nothing is counted: the module is a static object that no release may destroy, so one function
// fills both counting slots below.
std::uint32_t staticModuleCount(ComponentModule*) { return 0; }
void staticModuleSlot3(ComponentModule*) {}
int staticModuleSlot4(ComponentModule*) { return 0; }

}  // namespace

ComponentModule rtStaticComponentModule()
{
    return ComponentModule{staticModuleQuery, staticModuleCount, staticModuleCount,
                           staticModuleSlot3, staticModuleSlot4, 1};
}
