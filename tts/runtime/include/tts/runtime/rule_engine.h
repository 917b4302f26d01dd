// The rule engine component: the 39-operation RuleEngine interface the synthesis host drives, its factory and
// the static module object of the component convention.
//
// Component convention: slot 0 query (id, out) stores the object and adds a reference for an accepted id (1),
// else stores none (0); slots 1 and 2 add and drop a reference and return the new count (release deletes at 0).
// A factory (operation, out, reserved, folder) clears out first and returns 1 when out received an object:
// operations 1 and 2 make a new component, 3 hands out the factory's static module object, others give 0.
//
// Guarded operations (marked G) run only while the engine has not failed (else they answer 1 without running),
// latch the failure when their result says so, and answer 0 while the engine is stopped (pause on). Results of
// the host-block operations are 0 success and 1 failure, the error code (getError) telling which.
//
// Engine life:  factory -> start (once) -> { addText / addCommand / synthesize / runStoredCommand / pause }*
//               -> shutdown -> release.  A failed operation latches until pause (either argument).
#pragma once

#include <cstdint>

#include "tts/runtime/host_block.h"
#include "tts/runtime/synth_output_services.h"

struct EngineDictionary;

using ComponentFactory = int (*)(int operation, void** out, std::uintptr_t reserved, const char* folder);

// The factory's static module object: query accepts ids 1 and 3 and answers itself; addRef and release do
// nothing (0); slot 3 does nothing; slot 4 answers 0.
struct ComponentModule {
    int (*query)(ComponentModule* module, std::uint32_t id, void** out);
    std::uint32_t (*addRef)(ComponentModule* module);
    std::uint32_t (*release)(ComponentModule* module);
    void (*slot3)(ComponentModule* module);
    int (*slot4)(ComponentModule* module);
    std::uint32_t creationAllowed;  // 1 from construction on
};

// A module object for a factory that lives as long as the process: it answers queries 1 and 3 with itself,
// its reference counts are constant and creation is allowed. Each factory keeps its own object.
ComponentModule rtStaticComponentModule();

class RuleEngine {
public:
    virtual int query(std::uint32_t id, void** out) = 0;  // 0
    virtual std::uint32_t addRef() = 0;  // 1
    virtual std::uint32_t release() = 0;  // 2
    virtual int start() = 0;  // 3 G
    virtual int terminate() = 0;  // 4 G
    virtual int addText(const char* text) = 0;  // 5 G
    virtual int addCommand(const char* text) = 0;  // 6 G
    virtual int getError(std::uintptr_t* word1, std::uintptr_t* word2) = 0;  // 7 G: the error code
    virtual int synthesize() = 0;  // 8 G
    // 9, 10 G: up to size - 1 characters (size counts the terminator) of the output or error text.
    virtual int readOutputText(char* buffer, std::uint32_t size, std::uint32_t* length) = 0;
    virtual int readErrorText(char* buffer, std::uint32_t size, std::uint32_t* length) = 0;
    virtual int pause(int on) = 0;  // 11
    virtual int runStoredCommand() = 0;  // 12 G
    virtual int stop() = 0;  // 13 G
    virtual int isBusy() = 0;  // 14 G: 1 or 0
    virtual int reserved() = 0;  // 15 G
    virtual int setOutputFile(const char* name) = 0;  // 16 G
    virtual int setSampleCallback(SynthSampleCallback function, void* data) = 0;  // 17 G
    virtual void setLengthCallback(SynthValueCallback function, void* data) = 0;  // 18
    virtual void setWordCallback(HostWordCallback function, void* data) = 0;  // 19
    virtual void setMarkCallback(SynthValueCallback function, void* data) = 0;  // 20
    virtual void setPhonemeCallback(SynthValueCallback function, void* data) = 0;  // 21
    virtual void setParamCallback(HostParamCallback function, void* data) = 0;  // 22
    virtual int insertIndex(std::uint32_t value) = 0;  // 23 G
    virtual int insertIndexAt(std::uint32_t value, std::uint32_t time) = 0;  // 24 G
    virtual void setFlags(std::uint32_t word) = 0;  // 25
    virtual int shutdown() = 0;  // 26
    virtual EngineDictionary* newDict() = 0;  // 27
    virtual EngineDictionary* getDict() = 0;  // 28
    virtual int setDict(EngineDictionary* dict) = 0;  // 29
    virtual int deleteDict(EngineDictionary* dict) = 0;  // 30
    virtual int loadDict(EngineDictionary* dict, std::int32_t volume, const char* fileName) = 0;  // 31
    virtual int saveDict(EngineDictionary* dict, std::int32_t volume, const char* fileName) = 0;  // 32
    virtual int updateDict(EngineDictionary* dict, std::int32_t volume, const char* key, const char* value) = 0;
    virtual int findFirst(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value) = 0;
    virtual int findNext(EngineDictionary* dict, std::int32_t volume, const char** key, const char** value) = 0;
    virtual const char* lookup(EngineDictionary* dict, std::int32_t volume, const char* key) = 0;  // 36
    virtual void setValueCallback(HostValueCallback function, void* data) = 0;  // 37
    virtual void setIndexCallback(HostIndexCallback function, void* data) = 0;  // 38

protected:
    virtual ~RuleEngine() = default;  // deleted by release only
};

// Operations 1 and 2: a new engine over a new RuleState (out holds one reference); 3: the module object.
int ruleEngineFactory(int operation, void** out, std::uintptr_t reserved, const char* folder);

// The engine's state (none when it could not be made), for tools and tests that look inside.
RuleState* ruleEngineState(RuleEngine* engine);
