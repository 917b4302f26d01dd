// The fake engine calls of the speech services tests.
#include "support/fake_engine.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace speech::test {

namespace {

// Replaces the table behind engineCalls() with fakes for as long as a FakeEngine object lives.
// Most fakes pass their name to step(), which logs it and decides between success and the failure
// a test has chosen with failing(). The log and the failure setting are file-wide and guarded by
// gMutex, because the services call from their own threads as well as from the test's. A test may
// overwrite single entries of the table after construction; the destructor puts the saved table
// back, so services using the fakes should be gone by then.
std::mutex gMutex;
std::vector<std::string> gLog;
// One name at a time: a new call of failing() replaces the earlier one.
std::string gFailing;
std::uint32_t gFailCode = 4;
int gFailTimes = -1;  // -1: every call
// Tests change this directly through listIds(), outside gMutex, so it should be filled before a
// service thread can query it.
std::vector<std::uint32_t> gListIds;
// A block the fake collections hand out for every id.
unsigned char gBlock[64] = {'Z', 'Z'};
// Only its address matters: each fake instance is this same non-null pointer, and the fakes never
// look at the one they are given.
int gInstance;

// Logs first, so a failing call is counted as well. The name is compared with the whole log line.
// After failing("create", 7, 2) the first two calls of create return 7 and bring gFailTimes to 0,
// and the third returns 0; a negative count is never lowered, so the failure lasts.
uint32_t step(const char* name)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gLog.emplace_back(name);
    if (gFailing != name || gFailTimes == 0) return 0u;
    if (gFailTimes > 0) --gFailTimes;
    return gFailCode;
}

EngineCalls fakeCalls()
{
    EngineCalls c{};
    c.create = [](uint32_t* engine, _ESRInitializationData*, const _ESRPCMAttrs*, _ESRAttrs*) -> uint32_t {
        *engine = 0;
        return step("create");
    };
    c.destroy = [](uint32_t, _ESRInitializationData**) { return step("destroy"); };
    c.startEngineTask = [](uint32_t, OSTaskInfo*, uint32_t) { return step("startEngineTask"); };
    c.stopEngineTask = [](uint32_t) { return step("stopEngineTask"); };
    // Takes the whole block at once and adds its size to the total even when the call is set to
    // fail.
    c.enqueuePCM = [](uint32_t, const void*, uint32_t bytes, uint32_t* used) {
        FakeEngine::enqueued() += bytes;
        if (used) *used = bytes;
        return step("enqueuePCM");
    };
    c.registerErrorCB = [](uint32_t, ESRErrorCallback, void*) { return step("registerErrorCB"); };
    c.unregisterErrorCB = [](uint32_t, ESRErrorCallback, void**) { return step("unregisterErrorCB"); };
    c.registerAudioCB = [](uint32_t, ESRAudioCallback, void*) { return step("registerAudioCB"); };
    c.unregisterAudioCB = [](uint32_t, ESRAudioCallback, void**) { return step("unregisterAudioCB"); };
    c.setAttrs = [](uint32_t, _ESRAttrs*) { return step("setAttrs"); };
    c.getAttrs = [](uint32_t, _ESRAttrs*) { return step("getAttrs"); };
    c.getAudioAdjustmentData = [](uint32_t, void*, uint32_t*) { return step("getAudioAdjustmentData"); };
    c.setAudioAdjustmentData = [](uint32_t, const void*) { return step("setAudioAdjustmentData"); };
    c.recoInitialize = [](uint32_t) { return step("recoInitialize"); };
    c.recoUninitialize = [](uint32_t) { return step("recoUninitialize"); };
    c.recoRegisterErrorCB = [](uint32_t, ESRErrorCallback, void*) { return step("recoRegisterErrorCB"); };
    c.recoUnregisterErrorCB = [](uint32_t, ESRErrorCallback, void**) { return step("recoUnregisterErrorCB"); };
    c.recoRegisterStateChangeCB = [](uint32_t, EsrStateChangeCallback, void*) {
        return step("recoRegisterStateChangeCB");
    };
    c.recoUnregisterStateChangeCB = [](uint32_t, EsrStateChangeCallback, void**) {
        return step("recoUnregisterStateChangeCB");
    };
    c.recoStartListening = [](uint32_t, uint32_t) { return step("recoStartListening"); };
    c.recoStopListening = [](uint32_t) { return step("recoStopListening"); };
    c.recoSuspend = [](uint32_t) { return step("recoSuspend"); };
    c.recoResume = [](uint32_t) { return step("recoResume"); };
    c.recoQueryState = [](uint32_t, int32_t* state) {
        *state = 1;
        return step("recoQueryState");
    };
    c.recoRegisterVocab = [](uint32_t, uint32_t, uint32_t, EsrRecoCallback, void*) {
        return step("recoRegisterVocab");
    };
    c.recoUnregisterVocab = [](uint32_t, uint32_t, uint32_t, void**) { return step("recoUnregisterVocab"); };
    c.recoEnableVocab = [](uint32_t, uint32_t, uint32_t) { return step("recoEnableVocab"); };
    c.recoDisableVocab = [](uint32_t, uint32_t, uint32_t) { return step("recoDisableVocab"); };
    c.vmgrRegisterVocabSet = [](const void*, uint32_t, uint32_t* set) {
        *set = 1;
        return step("vmgrRegisterVocabSet");
    };
    c.vmgrUnregisterVocabSet = [](uint32_t, const void**) { return step("vmgrUnregisterVocabSet"); };
    // With null ids it reports only the count. Otherwise it copies what fits and still reports the
    // full number: with three ids and room for two, two are copied and the count becomes 3. It
    // takes gMutex itself, so it must not call step(), which would lock the same mutex again. As a
    // result a chosen failure returns 4 on each call, whatever code or number of times was set.
    c.vmgrQueryListIds = [](uint32_t, uint32_t* ids, uint32_t* count) {
        std::lock_guard<std::mutex> lock(gMutex);
        if (ids) std::copy_n(gListIds.begin(), std::min<std::size_t>(*count, gListIds.size()), ids);
        *count = static_cast<uint32_t>(gListIds.size());
        gLog.emplace_back("vmgrQueryListIds");
        return gFailing == "vmgrQueryListIds" ? 4u : 0u;
    };
    c.vmgrQueryPhraseText = [](uint32_t, uint32_t, _ESRRecoResult*, void*, uint32_t*, int32_t*) {
        return step("vmgrQueryPhraseText");
    };
    c.vmgrQueryPhraseInfo = [](uint32_t, uint32_t, _ESRRecoResult*, _ESRWordInfo*, uint32_t*, uint32_t*, int32_t*) {
        return step("vmgrQueryPhraseInfo");
    };
    c.vmgrAddBaseformToList = [](uint32_t, uint32_t, const _ESRWordDesc*, const void*, uint32_t) {
        return step("vmgrAddBaseformToList");
    };
    c.vmgrRemoveBaseformFromList = [](uint32_t, uint32_t, const void*, uint32_t) {
        return step("vmgrRemoveBaseformFromList");
    };
    c.vmgrCommitBaseformChanges = []() { return step("vmgrCommitBaseformChanges"); };
    c.acbfInitialize = [](uint32_t) { return step("acbfInitialize"); };
    c.acbfUninitialize = [](uint32_t) { return step("acbfUninitialize"); };
    c.acbfRegisterErrorCB = [](uint32_t, ESRErrorCallback, void*) { return step("acbfRegisterErrorCB"); };
    c.acbfUnregisterErrorCB = [](uint32_t, ESRErrorCallback, void**) { return step("acbfUnregisterErrorCB"); };
    c.acbfRegisterStateChangeCB = [](uint32_t, EsrStateChangeCallback, void*) {
        return step("acbfRegisterStateChangeCB");
    };
    c.acbfUnregisterStateChangeCB = [](uint32_t, EsrStateChangeCallback, void**) {
        return step("acbfUnregisterStateChangeCB");
    };
    c.acbfRegisterResultCB = [](uint32_t, EsrAcbfResultCallback, void*) { return step("acbfRegisterResultCB"); };
    c.acbfUnregisterResultCB = [](uint32_t, EsrAcbfResultCallback, void**) { return step("acbfUnregisterResultCB"); };
    c.acbfStartListening = [](uint32_t, uint32_t) { return step("acbfStartListening"); };
    c.acbfStopListening = [](uint32_t) { return step("acbfStopListening"); };
    // Copies no more than the caller's size, then reports the full 64: a size of 10 gets 10 bytes
    // and comes back as 64.
    c.loadCollection = [](const char*, void* buffer, uint32_t* size) {
        if (buffer) std::memcpy(buffer, gBlock, std::min<std::size_t>(*size, sizeof gBlock));
        *size = sizeof gBlock;
        return step("loadCollection");
    };
    // Whatever failure code was set, the caller gets 301, with a null block and size 0.
    c.getBlockByID = [](const void*, uint32_t, uint32_t, uint32_t* size, const void** block) {
        uint32_t rc = step("getBlockByID");
        *size = rc == 0 ? sizeof gBlock : 0;
        *block = rc == 0 ? gBlock : nullptr;
        return rc == 0 ? 0u : 301u;
    };
    // The result of step() is dropped and the name alone decides, so a limited number of failures
    // has no effect here: null is returned as long as the name is set.
    c.vsxNew = []() -> void* {
        step("vsxNew");
        return gFailing == "vsxNew" ? nullptr : &gInstance;
    };
    // The log line carries the code, as in "vsxNewEx 5", but the failure is chosen by the bare
    // name "vsxNewEx".
    c.vsxNewEx = [](uint32_t code) -> void* {
        step(("vsxNewEx " + std::to_string(code)).c_str());
        return gFailing == "vsxNewEx" ? nullptr : &gInstance;
    };
    c.vsxDelete = [](void*) { step("vsxDelete"); };
    // Parameter and value are part of the line, so setting 1 to 5 is counted, or made to fail, as
    // "vsxSetParam 1 5".
    c.vsxSetParam = [](void*, int32_t parameter, int32_t value) -> int32_t {
        const std::string line = "vsxSetParam " + std::to_string(parameter) + " " + std::to_string(value);
        return static_cast<int32_t>(step(line.c_str()));
    };
    // Gives the same answer for each parameter and logs nothing; a test that needs another value
    // replaces the entry.
    c.vsxGetParam = [](void*, int32_t) -> int32_t { return 2200; };
    c.vsxGetDefaultParam = [](int32_t) -> int32_t { return 0; };
    // This call reports success as true, while step() returns 0 for it, hence the comparison.
    c.vsxAddText = [](void*, const void*) { return step("vsxAddText") == 0; };
    c.vsxSynthesize = [](void*) { return step("vsxSynthesize") == 0; };
    c.vsxSynchronize = [](void*) { return step("vsxSynchronize") == 0; };
    // Not logged, so repeated polling does not fill the log. Synthesis does not set the flag; the
    // test does.
    c.vsxSpeaking = [](void*) { return FakeEngine::speaking().load(); };
    // Speech ends even when the call is set to fail.
    c.vsxStop = [](void*) {
        FakeEngine::speaking() = false;
        return step("vsxStop") == 0;
    };
    // The two directions have separate lines, so pausing can fail while resuming works.
    c.vsxPause = [](void*, int32_t on) { return step(on ? "vsxPause 1" : "vsxPause 0") == 0; };
    return c;
}

}  // namespace

// The current table is saved before the fakes replace it. The file-wide state outlives the object,
// so what an earlier test left is reset here, except the speaking flag, which a test sets for
// itself.
FakeEngine::FakeEngine() : m_saved(engineCalls())
{
    engineCalls() = fakeCalls();
    failing("");
    clearLog();
    listIds().clear();
    enqueued() = 0;
}

// Also drops the entries a test has replaced in the meantime.
FakeEngine::~FakeEngine() { engineCalls() = m_saved; }

void FakeEngine::failing(const std::string& name) { failing(name, 4, -1); }

// All three change under one lock, so step() cannot see a new name with an old code or count.
void FakeEngine::failing(const std::string& name, std::uint32_t code, int times)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gFailing = name;
    gFailCode = code;
    gFailTimes = times;
}

std::vector<std::string> FakeEngine::log()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gLog;
}

void FakeEngine::clearLog()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gLog.clear();
}

// Matches whole lines: "vsxPause" finds nothing, "vsxPause 1" finds the pauses.
int FakeEngine::count(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return static_cast<int>(std::count(gLog.begin(), gLog.end(), name));
}

std::vector<std::uint32_t>& FakeEngine::listIds() { return gListIds; }

// Bytes since the last FakeEngine was made; clearLog() leaves the total alone. Atomic, as blocks
// can come from a service thread while the test reads it.
std::atomic<std::uint64_t>& FakeEngine::enqueued()
{
    static std::atomic<std::uint64_t> bytes{0};
    return bytes;
}

// Shared by test and service threads. In the fakes only vsxStop changes it, to false.
std::atomic<bool>& FakeEngine::speaking()
{
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace speech::test
