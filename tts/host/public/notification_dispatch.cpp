// The dispatcher of an instance's second-level notifications: status bits, the last index, and the user
// callback's kinds with its answer translated for the notification port.
#include "ce/byte_order.h"
#include "public/tts_instance.h"
#include "core/notification_port.h"

namespace {

int callUser(TtsInstanceData* d, VSXMessage kind, std::intptr_t value)
{
    if (!d->callback) return 0;
    switch (d->callback(d, kind, value, d->userData)) {
    case kVsxNotProcessed: return -1;
    case kVsxAbort: return kSecondLevelAborted;
    default: return 0;
    }
}

// The record handed with kind 3: the name (bytes, or 16-bit characters for text form 8 and the 0x800 bit in
// the code), the 32-bit code, the low bytes of the entry's eight values.
void fillPhonemeRecord(TtsInstanceData* d, const PhonemeRecord& entry)
{
    unsigned char* r = d->phonemeRecord;
    for (std::uint32_t i = 0; i < vsxPhonemeRecordSize; ++i) r[i] = 0;
    const bool wide = (static_cast<std::uint32_t>(d->params.words()[kPublicLanguage]) & 0x800u) != 0;
    for (int i = 0; i < 4; ++i) {
        if (wide) {
            ce::writeLe16(r + 2 * i, entry.name[i]);
        } else {
            r[i] = entry.name[i];
        }
    }
    ce::writeLe32(r + 10, entry.code | (wide ? 0x800u : 0u));
    for (int i = 0; i < 8; ++i) r[14 + i] = static_cast<unsigned char>(entry.values[i] & 0xFF);
}

}  // namespace

int dispatchEngineCallback(void*, std::int32_t type, std::uintptr_t value, std::uintptr_t instance)
{
    auto* d = reinterpret_cast<TtsInstanceData*>(instance);
    if (!d) return 0;
    switch (type) {
    case kNotifyIndexMark:
        d->lastIndex = static_cast<std::int32_t>(value);
        return callUser(d, kVsxIndexReached, static_cast<std::intptr_t>(value));
    case kNotifySamplesReady: return callUser(d, kVsxSamplesReady, static_cast<std::intptr_t>(value / 2));
    case kNotifyPhonemeText: return callUser(d, kVsxPhonemeText, static_cast<std::intptr_t>(value));
    case kNotifyPhonemeMark: {
        if (!d->callback) return 0;
        const auto* entry = reinterpret_cast<const PhonemeRecord*>(value);
        if (!entry) {
            recordStatus(d, kVsxStatusEngine);
            return 0;
        }
        fillPhonemeRecord(d, *entry);
        return callUser(d, kVsxPhonemeRecord, reinterpret_cast<std::intptr_t>(d->phonemeRecord));
    }
    case kNotifyEngineError: recordStatus(d, kVsxStatusEngine); return 0;
    case kNotifyAudioFailed: recordStatus(d, kVsxStatusAudio); return 0;
    case kNotifyOutOfMemory: recordStatus(d, kVsxStatusNoMemory); return 0;
    case kNotifyValueMark:
        d->lastIndex = static_cast<std::int32_t>(value);
        return callUser(d, kVsxValueMark, static_cast<std::intptr_t>(value));
    case kNotifyTextComponentFailed: recordStatus(d, kVsxStatusTextComponent); return 0;
    case kNotifyLanguageRefused: recordStatus(d, kVsxStatusLanguage); return 0;
    default: return 0;  // 7: request done
    }
}
