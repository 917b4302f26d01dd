// Transfer of the stored attributes into and out of the recognition and baseform services, with the
// conversions between milliseconds and frames.
#include <cstdint>

#include "api/esr_services.h"
#include "engine/ese.h"

namespace {

constexpr int32_t kCodeRate = 10;
constexpr int32_t kCodeShift = 15;

// One pushed word: its stored bit, service code, whether it is a length, and the code the service
// returns when it refuses the word because it is not idle.
struct PushRow {
    uint32_t bit;
    int32_t code;
    uint32_t _ESRAttrs::*field;
    bool length;
    int32_t notIdle;
};

constexpr PushRow kRecoRows[] = {
    {ESR_ATTR_FRONTEND, 9, &_ESRAttrs::FrontEndSwitch, false, -101},
    {ESR_ATTR_LISTENING_MODE, 22, &_ESRAttrs::ListeningMode, false, -99},
    {ESR_ATTR_REJECTION, 21, &_ESRAttrs::RejThreshold, false, -48},
    {ESR_ATTR_DECODER, 23, &_ESRAttrs::DecoderValue, false, -102},
    {ESR_ATTR_RESULT_COUNT, 24, &_ESRAttrs::ResultCount, false, -110},
    {ESR_ATTR_MIN_SPEECH, 20, &_ESRAttrs::MinSpeechLen, true, -122},
    {ESR_ATTR_MIN_SILENCE, 16, &_ESRAttrs::MinSilenceLen, true, -121},
    {ESR_ATTR_MIN_EOU_SILENCE, 25, &_ESRAttrs::MinEOUSilenceLen, true, -120},
};

constexpr PushRow kAcbfRows[] = {
    {ESR_ATTR_FRONTEND, 9, &_ESRAttrs::FrontEndSwitch, false, -101},
    {ESR_ATTR_MIN_SPEECH, 20, &_ESRAttrs::MinSpeechLen, true, -122},
    {ESR_ATTR_MIN_SILENCE, 16, &_ESRAttrs::MinSilenceLen, true, -121},
};

// Frame shift in samples and sample rate of a service; false when either query fails or is unusable.
bool frameGeometry(int32_t hService, int32_t* shift, int32_t* rate)
{
    return serviceQuery(hService, kCodeShift, shift) == 0 && serviceQuery(hService, kCodeRate, rate) == 0 &&
        *shift > 0 && *rate >= 500;
}

// The value a row writes: lengths in frames, the listening mode as a flag, the result count as 0 for 1.
bool rowValue(const PushRow& row, const _ESRAttrs& stored, int32_t hService, int32_t* value)
{
    const uint32_t word = stored.*row.field;
    if (row.length) {
        int32_t shift = 0;
        int32_t rate = 0;
        if (!frameGeometry(hService, &shift, &rate)) return false;
        *value = static_cast<int32_t>(esrMsToFrames(word, shift, rate));
    } else if (row.bit == ESR_ATTR_LISTENING_MODE) {
        *value = word == 0 ? 0 : 1;
    } else if (row.bit == ESR_ATTR_RESULT_COUNT) {
        *value = word == 1 ? 0 : 1;
    } else {
        *value = static_cast<int32_t>(word);
    }
    return true;
}

template<size_t N>
uint32_t pushRows(const PushRow (&rows)[N], int32_t hService, const _ESRAttrs& stored, uint32_t* refused,
                  uint32_t* resultCount)
{
    uint32_t rc = ESR_RC_OK;
    for (const PushRow& row : rows) {
        if ((stored.ulValid & row.bit) == 0) continue;
        int32_t value = 0;
        int32_t set = -1;
        if (rowValue(row, stored, hService, &value)) set = serviceSet(hService, row.code, &value);
        if (set == 0) {
            if (row.bit == ESR_ATTR_RESULT_COUNT && resultCount != nullptr) *resultCount = stored.ResultCount;
            continue;
        }
        rc = set == row.notIdle ? ESR_RC_SERVICE_STATE : ESR_RC_OUT_OF_RANGE;
        if (refused != nullptr) *refused |= row.bit;
    }
    return rc;
}

// Reads one service word into the stored attributes; lengths come back in milliseconds.
bool pullRow(const PushRow& row, int32_t hService, _ESRAttrs* stored)
{
    int32_t value = 0;
    if (serviceQuery(hService, row.code, &value) != 0) return false;
    if (row.length) {
        int32_t shift = 0;
        int32_t rate = 0;
        if (!frameGeometry(hService, &shift, &rate)) return false;
        stored->*row.field = esrFramesToMs(value, shift, rate);
    } else {
        stored->*row.field = static_cast<uint32_t>(value);
    }
    stored->ulValid |= row.bit;
    return true;
}

}  // namespace

uint32_t esrMsToFrames(uint32_t ms, int32_t shift, int32_t rate)
{
    if (shift <= 0 || rate < 500) return 1;
    // Half a frame in milliseconds is added so that the length is rounded to the nearest frame.
    const uint64_t half = static_cast<uint64_t>(shift) / ((2u * static_cast<uint64_t>(rate)) / 1000u);
    const uint64_t frames = ((ms + half) * static_cast<uint64_t>(rate)) / (static_cast<uint64_t>(shift) * 1000u);
    if (frames == 0) return 1;
    return frames > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(frames);
}

uint32_t esrFramesToMs(int32_t frames, int32_t shift, int32_t rate)
{
    if (frames <= 0 || shift <= 0 || rate <= 0) return 0;
    const uint64_t ms =
        static_cast<uint64_t>(frames) * static_cast<uint64_t>(shift) * 1000u / static_cast<uint64_t>(rate);
    return ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

uint32_t esrRecoPushAttrs(_ESRRecoService* reco, _ESRAttrs* stored, uint32_t* pRefused)
{
    return pushRows(kRecoRows, reco->hService, *stored, pRefused, &reco->resultCount);
}

uint32_t esrAcbfPushAttrs(_ESRAcbfService* acbf, _ESRAttrs* stored, uint32_t* pRefused)
{
    return pushRows(kAcbfRows, acbf->hService, *stored, pRefused, nullptr);
}

uint32_t esrRecoPullAttrs(_ESRRecoService* reco, _ESRAttrs* stored)
{
    uint32_t rc = ESR_RC_OK;
    for (const PushRow& row : kRecoRows) {
        if (row.bit == ESR_ATTR_LISTENING_MODE) continue;  // never read back: the value last accepted
        if (row.bit == ESR_ATTR_RESULT_COUNT) {
            stored->ResultCount = reco->resultCount;
            stored->ulValid |= row.bit;
            continue;
        }
        if (!pullRow(row, reco->hService, stored)) rc = ESR_RC_INTERNAL;
    }
    return rc;
}

uint32_t esrAcbfPullAttrs(_ESRAcbfService* acbf, _ESRAttrs* stored)
{
    uint32_t rc = ESR_RC_OK;
    for (const PushRow& row : kAcbfRows) {
        if (!pullRow(row, acbf->hService, stored)) rc = ESR_RC_INTERNAL;
    }
    return rc;
}
