// Service parameters: each code is routed to one module of the service's network or to its own state.
#include <new>

#include "decoder/decoder.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "engine/port.h"
#include "engine/service.h"
#include "frontend/front_end.h"
#include "frontend/speech_detector.h"

namespace {

// Sets and reads a service's numeric parameters by code. SetParam and QueryParam pick a code
// range, check that the service's kind supports it, and find the module anew through moduleOf on
// each call, so an absent module ends in an error code. Some settings are also refused unless the
// service is idle. The two directions do not cover the same codes: 6, 7, 10 to 15 and 26 to 28 can
// only be read.
constexpr int32_t kErrWrongKind = -62;

// The dynamic_cast gives nullptr for a module of another class as well as for an absent one, so
// one null test at the caller covers both, and also the case of no manager.
template<class Module> Module* moduleOf(CEseService* service, int32_t kind)
{
    CEseModuleManager* manager = CEseModuleManager::Existing();
    return manager != nullptr ? dynamic_cast<Module*>(manager->FindProcessingModule(service, kind)) : nullptr;
}

bool isRecoOrBaseform(int32_t kind) { return kind == kEseKindRecognition || kind == kEseKindBaseform; }

// Rule A: the setter returns what it stored, or a negative code.
int32_t ruleA(int32_t stored, int32_t requested) { return stored == requested ? kEseOk : (stored < 0 ? stored : -1); }
// Rule B: the setter returns the requested value when it took it.
int32_t ruleB(int32_t returned, int32_t requested) { return returned == requested ? kEseOk : -1; }

}  // namespace

// The service kind is tested before its state, so a service of the wrong kind gets -62 even while
// it is running.
int32_t CEseService::SetParam(int32_t code, const int32_t* value)
{
    if (value == nullptr) return kEseErrNullArgument;
    const int32_t kind = GetKind();
    const bool idle = GetState() == kEseServiceIdle;
    if ((code >= 8 && code <= 9) || (code >= 16 && code <= 20)) {
        if (!isRecoOrBaseform(kind)) return kErrWrongKind;
        // Tested before the front end is used, so a running service gets -121 or -122 whether or
        // not it has one.
        if (code == 16 && !idle) return -121;
        if (code == 20 && !idle) return -122;
        auto* frontEnd = moduleOf<CEseFrontEnd>(this, kEseModFrontEnd);
        if (code == 8) {
            auto* detector = moduleOf<CEseSpeechDetector>(this, kEseModSpeechDetector);
            // Both modules must be present before either is changed; otherwise one normalizer
            // would take the new means and the other keep its old ones. Here `value` is handed on
            // as a pointer to the means, not read as one number; query code 7 gives their size.
            if (frontEnd == nullptr || detector == nullptr) return kEseErrMissing;
            detector->Normalizer().SetMeans(value);
            frontEnd->Normalizer().SetMeans(value);
            return kEseOk;
        }
        if (code == 9) {
            // One code stands for two causes: -101 means either a service that is not idle or a
            // missing front end.
            if (!idle || frontEnd == nullptr) return -101;
            frontEnd->Normalizer().SetAdaptation(*value);
            return kEseOk;
        }
        if (frontEnd == nullptr) return kEseErrMissing;
        CEseSpeechSilenceClassifier& classifier = frontEnd->Classifier();
        switch (code) {
        // SetWindow's answer is judged by rule A: for a request of 50, an answer of 50 gives
        // kEseOk, 40 gives -1, and a negative answer is passed on unchanged.
        case 16: return ruleA(classifier.SetWindow(*value), *value);
        // The value is read back after the call, so a setter that keeps something other than the
        // request shows up as -1.
        case 17: classifier.SetLow(*value); return ruleB(classifier.GetLow(), *value);
        case 18: classifier.SetHigh(*value); return ruleB(classifier.GetHigh(), *value);
        case 19: classifier.SetBackOff(*value); return ruleB(classifier.GetBackOff(), *value);
        // Only code 20 gets here, since 8 and 9 have already returned.
        default: return ruleA(frontEnd->SetHistoryLength(*value), *value);
        }
    }
    if (code >= 21 && code <= 25) {
        if (kind != kEseKindRecognition) return kErrWrongKind;
        if (code == 25 && !idle) return -120;
        auto* decoder = moduleOf<CEseDecoder>(this, kEseModRecoDecoder);
        switch (code) {
        case 21: {
            if (decoder == nullptr) return -49;
            const int32_t rc = decoder->SetRejection(*value);
            return rc == *value ? kEseOk : rc;
        }
        case 22:
            if (!idle || decoder == nullptr) return -99;
            return decoder->SetEndMode(*value);
        case 23: return decoder == nullptr ? -102 : decoder->SetBeam(*value);
        case 24:
            if (!idle || decoder == nullptr) return -110;
            return decoder->SetTimedHistory(*value);
        default:
            if (decoder == nullptr) return kEseErrMissing;
            decoder->SetEndSilence(*value);
            return *value < 0 ? *value : kEseOk;
        }
    }
    // Codes that can only be read, such as 7 or 26, end here just like unknown ones.
    return kEseErrUndefinedCode;
}

int32_t CEseService::QueryParam(int32_t code, int32_t* result)
{
    if (result == nullptr) return kEseErrNullArgument;
    const int32_t kind = GetKind();
    // The state is answered before any check of kind or module, so it can be read even when the
    // service has no network.
    if (code == 6) {
        *result = GetState();
        return kEseOk;
    }
    CEseModuleManager* manager = CEseModuleManager::Existing();
    if ((code >= 7 && code <= 20) || code == 28) {
        if (!isRecoOrBaseform(kind)) return kErrWrongKind;
        auto* frontEnd = moduleOf<CEseFrontEnd>(this, kEseModFrontEnd);
        auto* detector = moduleOf<CEseSpeechDetector>(this, kEseModSpeechDetector);
        switch (code) {
        case 7:
            if (detector == nullptr) return kEseErrMissing;
            *result = detector->Normalizer().GetMeansSize();
            return kEseOk;
        // Reads the detector's copy; SetParam writes the same means to the front end. `result`
        // must have room for all the means, not just one number.
        case 8:
            if (detector == nullptr) return kEseErrMissing;
            detector->Normalizer().GetMeans(result);
            return kEseOk;
        case 11:
        case 12:
        case 13:
        case 14: {
            // Codes 11 and 12 describe the front end's frames in the feature port, 13 and 14 the
            // detector's frames in the rank port. The casts give both branches one pointer type,
            // which the conditional operator needs.
            CEseModule* writer = code <= 12 ? static_cast<CEseModule*>(frontEnd) : static_cast<CEseModule*>(detector);
            CEsePort* port = manager != nullptr
                ? manager->FindPortModule(this, code <= 12 ? kEseModFeaturePort : kEseModRankPort)
                : nullptr;
            if (writer == nullptr || port == nullptr) return kEseErrMissing;
            // The even codes return this frame size, the odd ones how many whole frames the port
            // holds. With items of 4, a dimension of 10 and a capacity of 1000, code 12 gives 40
            // and code 11 gives 25. A frame size of zero or less gives 0 frames instead of a
            // division by zero.
            const int32_t frameBytes = port->GetItemSize() * writer->GetFrameDimension();
            if (code == 12 || code == 14) {
                *result = frameBytes;
            } else {
                *result =
                    frameBytes > 0 ? static_cast<int32_t>(port->GetCapacity() / static_cast<uint32_t>(frameBytes)) : 0;
            }
            return kEseOk;
        }
        case 28: {
            *result = 0;
            // An idle or unconnected service reports 0 and success, without asking its modules.
            if (GetState() == kEseServiceIdle || GetConnectedPort() == nullptr) return kEseOk;
            // DecoderKind is virtual, so the same line finds the recognition decoder or the
            // baseform decoder, whichever the service uses.
            auto* decoder = manager != nullptr ? manager->FindProcessingModule(this, DecoderKind()) : nullptr;
            // The result is the number of modules, 0 to 3, that still have input waiting for this
            // service's handle. A missing module is skipped and is no error. The list needs
            // elements of one type, hence the casts.
            for (CEseModule* m : {static_cast<CEseModule*>(frontEnd), static_cast<CEseModule*>(detector), decoder}) {
                if (m != nullptr && m->HasPendingInput(GetHandle())) ++*result;
            }
            return kEseOk;
        }
        default: break;
        }
        // Codes 9, 10 and 15 to 20 arrive here; the others in the range have returned, which
        // leaves code 20 for the default below.
        if (frontEnd == nullptr) return kEseErrMissing;
        CEseSpeechSilenceClassifier& classifier = frontEnd->Classifier();
        switch (code) {
        case 9: *result = frontEnd->Normalizer().GetAdaptation(); return kEseOk;
        case 10: *result = frontEnd->GetRate(); return kEseOk;
        case 15: *result = frontEnd->GetShift(); return kEseOk;
        case 16: *result = classifier.GetWindow(); return kEseOk;
        case 17: *result = classifier.GetLow(); return kEseOk;
        case 18: *result = classifier.GetHigh(); return kEseOk;
        case 19: *result = classifier.GetBackOff(); return kEseOk;
        default: *result = frontEnd->GetHistoryLength(); return kEseOk;
        }
    }
    if (code >= 21 && code <= 27) {
        if (kind != kEseKindRecognition) return kErrWrongKind;
        auto* decoder = moduleOf<CEseDecoder>(this, kEseModRecoDecoder);
        if (decoder == nullptr) return kEseErrMissing;
        switch (code) {
        case 21: *result = decoder->GetRejection(); return kEseOk;
        case 22: *result = decoder->GetEndMode(); return kEseOk;
        case 23: *result = decoder->GetBeam(); return kEseOk;
        case 24: *result = decoder->GetTimedHistory(); return kEseOk;
        case 25: *result = decoder->GetEndSilence(); return kEseOk;
        // Codes 26 and 27 return the decoder's own result code, so unlike the getters above they
        // can report a failure.
        case 26: return decoder->GetLastThreshold(result);
        default: return decoder->GetLastBest(result);
        }
    }
    return kEseErrUndefinedCode;
}
