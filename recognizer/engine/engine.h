// The engine singleton behind the flat calls: handle lookup, object checks, and the engine's managers.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"
#include "engine/listener_slots.h"

class CEseAudioPort;
class CEseInstance;
class CEseModuleManager;
class CEseObjectTable;
class CEseRecognitionService;
class CEseScheduler;
class CEseService;
class CEseVocabManager;

// Closed (open count 0, no managers) or open (open count 1, the four managers and exactly one instance).
// The open count is the reference count.
class CEseEngine : public CEseObject {
public:
    static CEseEngine& Instance();

    int32_t Open();
    int32_t Close(int32_t hInstance);

    // The object of a handle when it passes the test, else null. A missing table finds nothing.
    CEseInstance* FindInstance(int32_t handle) const;
    CEseService* FindService(int32_t handle) const;
    CEseService* FindServiceOfKind(int32_t handle, int32_t kind) const;
    CEseAudioPort* FindPortClass(int32_t handle) const;
    CEseAudioPort* FindAudioPort(int32_t handle) const;

    CEseScheduler* Scheduler() const { return scheduler_; }
    CEseModuleManager* ModuleManager() const { return manager_; }
    CEseVocabManager* VocabManager() const { return vocab_; }
    CEseObjectTable* Table() const { return table_; }

private:
    CEseEngine() = default;
    void DestroyManagers();
    CEseEngineObject* Lookup(int32_t handle) const;

    CEseScheduler* scheduler_ = nullptr;
    CEseModuleManager* manager_ = nullptr;
    CEseVocabManager* vocab_ = nullptr;
    CEseObjectTable* table_ = nullptr;
};

// Constructs the engine singleton; run by a static initialiser before main.
void eseEngineStaticInit();
