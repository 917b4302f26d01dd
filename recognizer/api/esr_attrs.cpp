// Recogniser attributes: checking and storing the words of an _ESRAttrs record.
#include "api/esr_engine.h"
#include "api/esr_trace.h"
#include "engine/ese.h"

namespace {

// A word checked by its range and kept in the stored attributes.
struct StoredWord {
  uint32_t bit;
  uint32_t _ESRAttrs::*field;
  uint32_t low;
  uint32_t high;
  uint32_t refusal;
};

constexpr StoredWord kCheckedWords[] = {
    {ESR_ATTR_FRONTEND, &_ESRAttrs::FrontEndSwitch, 0, 1, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_LISTENING_MODE, &_ESRAttrs::ListeningMode, 0, 2, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_REJECTION, &_ESRAttrs::RejThreshold, 0, 10, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_DECODER, &_ESRAttrs::DecoderValue, 1, 0xFFFFFFFFu, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_RESULT_COUNT, &_ESRAttrs::ResultCount, 1, 1, ESR_RC_NOT_SUPPORTED},
};

// Lengths in milliseconds, kept as given.
constexpr StoredWord kLengthWords[] = {
    {ESR_ATTR_MIN_SPEECH, &_ESRAttrs::MinSpeechLen, 0, 0, 0},
    {ESR_ATTR_MIN_SILENCE, &_ESRAttrs::MinSilenceLen, 0, 0, 0},
    {ESR_ATTR_MIN_EOU_SILENCE, &_ESRAttrs::MinEOUSilenceLen, 0, 0, 0},
};

}  // namespace

uint32_t esrSetAttrs(uint32_t hEngine, _ESRAttrs* pAttrs) {
  esrTraceEntry(RAL_TRACE_ESR, "esrSetAttrs");
  ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: pAttrs=(%p) Valid=0x%X\n", kEsrIndent, static_cast<void*>(pAttrs),
            pAttrs != nullptr ? pAttrs->ulValid : 0u);
  _ESREngine* engine = esrEngineFromHandle(hEngine);
  uint32_t rc = ESR_RC_OK;
  if (engine == nullptr) {
    rc = ESR_RC_BAD_HANDLE;
  } else if (pAttrs == nullptr) {
    rc = ESR_RC_BAD_ARGUMENT;
  } else {
    esrLockEngine(engine);
    _ESRAttrs& stored = engine->attrs;
    const uint32_t queueBits[3] = {ESR_ATTR_PCMQSIZE, ESR_ATTR_CEPQSIZE, ESR_ATTR_RANKQSIZE};
    const uint32_t queueValues[3] = {pAttrs->PCMQSize, pAttrs->CEPQSize, pAttrs->RankQSize};
    for (int32_t i = 0; i < 3; ++i) {
      if ((pAttrs->ulValid & queueBits[i]) == 0) continue;
      const int32_t value = static_cast<int32_t>(queueValues[i]);
      if (queueValues[i] != 0 && eseSetAttr(engine->hInstance, i + 1, &value) == 0) {
        pAttrs->ulValid &= ~queueBits[i];
      } else {
        rc = ESR_RC_OUT_OF_RANGE;
      }
    }
    for (const StoredWord& word : kCheckedWords) {
      if ((pAttrs->ulValid & word.bit) == 0) continue;
      const uint32_t value = pAttrs->*word.field;
      if (value >= word.low && value <= word.high) {
        stored.*word.field = value;
        stored.ulValid |= word.bit;
        pAttrs->ulValid &= ~word.bit;
      } else {
        stored.ulValid &= ~word.bit;
        rc = word.refusal;
      }
    }
    for (const StoredWord& word : kLengthWords) {
      if ((pAttrs->ulValid & word.bit) == 0) continue;
      stored.*word.field = pAttrs->*word.field;
      stored.ulValid |= word.bit;
      pAttrs->ulValid &= ~word.bit;
    }
    esrUnlockEngine(engine);
    if (pAttrs->ulValid != 0 && rc == ESR_RC_OK) rc = ESR_RC_BAD_ARGUMENT;
  }
  esrTraceExit(RAL_TRACE_ESR, "esrSetAttrs", rc);
  return rc;
}
