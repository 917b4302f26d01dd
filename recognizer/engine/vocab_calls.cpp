// The flat vocabulary calls: forwards to the vocabulary manager and to a recognition service's decoder.
#include "decoder/decoder.h"
#include "engine/engine.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "engine/service.h"
#include "engine/vocab_manager.h"
#include "engine/vocab_mngr.h"

namespace {

// Gives the vocabulary functions a flat form that needs no object from the caller. The vocabMngr
// calls go through onManager to the one existing vocabulary manager; the recognition calls go
// through onDecoder, which finds the decoder from a service handle. Both helpers look their target
// up on each call and return an error code when it is absent, otherwise the target's own result.
template<class Call> int32_t onManager(Call call)
{
    CEseVocabManager* manager = CEseVocabManager::Existing();
    return manager != nullptr ? call(*manager) : kEseErrVocabClosed;
}

// Resolves handle, service, then decoder. A handle with no recognition service behind it gives
// kEseErrNotRecognition; a service whose network has no decoder of the expected class gives
// kEseErrMissing.
template<class Call> int32_t onDecoder(int32_t hService, Call call)
{
    CEseService* service = CEseEngine::Instance().FindServiceOfKind(hService, kEseKindRecognition);
    if (service == nullptr) return kEseErrNotRecognition;
    CEseModuleManager* modules = CEseModuleManager::Existing();
    auto* decoder = modules != nullptr
        ? dynamic_cast<CEseDecoder*>(modules->FindProcessingModule(service, kEseModRecoDecoder))
        : nullptr;
    return decoder != nullptr ? call(*decoder) : kEseErrMissing;
}

}  // namespace

int32_t vocabMngrRegisterSet(const uint8_t* body, uint32_t size)
{
    return onManager([&](CEseVocabManager& m) { return m.RegisterSet(body, size); });
}
int32_t vocabMngrUnregisterSet(int32_t hSet)
{
    return onManager([&](CEseVocabManager& m) { return m.UnregisterSet(hSet); });
}
// The result is the number of lists itself, not a status: 0 for a set without lists, negative for
// an unknown set.
int32_t vocabMngrGetNumOfExtListInRegisteredSet(int32_t hSet)
{
    return onManager([&](CEseVocabManager& m) { return m.GetNumOfExtListInRegisteredSet(hSet); });
}
// No capacity is passed, so `ids` must have room for as many entries as the call above reports.
int32_t vocabMngrGetExtListInRegisteredSet(int32_t hSet, int32_t* ids)
{
    return onManager([&](CEseVocabManager& m) { return m.GetExtListInRegisteredSet(hSet, ids); });
}
int32_t vocabMngrGetExtListsInVocabulary(int32_t hSet, int32_t vocabId, int32_t* count, int32_t* ids)
{
    // Turns the manager's flag and single list id into a count and an array. The return type is
    // spelled out so that the separate returns need not agree in type.
    return onManager([&](CEseVocabManager& m) -> int32_t {
        if (count == nullptr) return -71;
        int32_t flag = 0, listId = -1;
        const int32_t rc = m.GetExtListsInVocabulary(hSet, vocabId, &flag, &listId);
        if (rc != kEseOk) return rc;
        if (ids != nullptr) {
            // On entry `*count` is the room in `ids`, on return the number needed. With one list
            // and `*count` 0 the caller gets -40 and `*count` 1; a second call with room for 1
            // fills ids[0]. Null `ids` asks for the count only.
            if (*count < flag) {
                *count = flag;
                return -40;
            }
            if (flag) ids[0] = listId;
        }
        *count = flag;
        return kEseOk;
    });
}
// Loads the model description that AddBaseform, Commit and TrStrToIndxs rely on; until it has
// succeeded once they return -93.
int32_t vocabMngrInitializeAddBaseform(const uint8_t* configRecord)
{
    return onManager([&](CEseVocabManager& m) { return m.InitializeAddBaseform(configRecord); });
}
// `phones` ends at its first negative value. Success returns the new id, not kEseOk. In a
// vocabulary with the homonym flag, adding phones already held under id 0 returns -114 and sets
// `*baseformId` to 0; repeating the same call at once confirms the homonym and returns a new id,
// such as 1.
int32_t vocabMngrAddBaseform(int32_t hSet, int32_t listId, const int16_t* phones, int32_t* baseformId)
{
    return onManager([&](CEseVocabManager& m) { return m.AddBaseform(hSet, listId, phones, baseformId); });
}
int32_t vocabMngrRemoveBaseform(int32_t hSet, int32_t listId, int32_t baseformId)
{
    return onManager([&](CEseVocabManager& m) { return m.RemoveBaseform(hSet, listId, baseformId); });
}
// Added and removed words reach the compiled vocabularies only here. If a list has changed, every
// recognition service must be idle, or the call returns -81.
int32_t vocabMngrCommit()
{
    return onManager([&](CEseVocabManager& m) { return m.Commit(); });
}
// `*count` is output only and includes the closing 0xFFFF: three phone names give 4. Pass null
// `indexes` first to learn the size needed.
int32_t vocabMngrTrStrToIndxs(const char* text, int32_t* count, uint16_t* indexes)
{
    return onManager([&](CEseVocabManager& m) { return m.TrStrToIndxs(text, count, indexes); });
}
int32_t vocabMngrGetBaseform(int32_t hSet, uint32_t word, int32_t* count, int16_t* phones)
{
    return onManager([&](CEseVocabManager& m) { return m.GetBaseform(hSet, word, count, phones); });
}
int32_t vocabMngrGetHomonyms(int32_t hSet, const uint32_t* words, int32_t wordCount, int32_t* counts)
{
    return onManager([&](CEseVocabManager& m) { return m.GetHomonyms(hSet, words, wordCount, counts); });
}
int32_t vocabMngrGetHomonymWords(int32_t code, int32_t* record)
{
    return onManager([&](CEseVocabManager& m) { return m.GetHomonymWords(code, record); });
}
int32_t vocabMngrGetHomonymAnnotations(int32_t hSet, uint32_t word, int32_t* values, int32_t* count)
{
    return onManager([&](CEseVocabManager& m) { return m.GetHomonymAnnotations(hSet, word, values, count); });
}
int32_t vocabMngrGetHomonymAnnotation(int32_t hSet, int32_t listId, int32_t annotation, int32_t* values, int32_t* count)
{
    return onManager(
        [&](CEseVocabManager& m) { return m.GetHomonymAnnotation(hSet, listId, annotation, values, count); });
}
int32_t vocabMngrGetIntegerAnnotation(int32_t hSet, const uint32_t* words, int32_t wordCount, int32_t* values,
                                      int32_t* count)
{
    return onManager(
        [&](CEseVocabManager& m) { return m.GetIntegerAnnotation(hSet, words, wordCount, values, count); });
}

// Only the service handle is resolved here; `hSet` and `vocabId` reach the decoder as given, and
// the same holds for the three calls below.
int32_t recognitionInstallVocab(int32_t hService, int32_t hSet, int32_t vocabId)
{
    return onDecoder(hService, [&](CEseDecoder& d) { return d.InstallVocab(hSet, vocabId); });
}
int32_t recognitionUninstallVocab(int32_t hService, int32_t hSet, int32_t vocabId)
{
    return onDecoder(hService, [&](CEseDecoder& d) { return d.UninstallVocab(hSet, vocabId); });
}
int32_t recognitionEnableVocab(int32_t hService, int32_t hSet, int32_t vocabId)
{
    return onDecoder(hService, [&](CEseDecoder& d) { return d.EnableVocab(hSet, vocabId); });
}
int32_t recognitionDisableVocab(int32_t hService, int32_t hSet, int32_t vocabId)
{
    return onDecoder(hService, [&](CEseDecoder& d) { return d.DisableVocab(hSet, vocabId); });
}
