// Text of a recognition result entry: each recognised word's text from the set's image, joined in the
// set's string type.
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "api/esr_trace.h"
#include "api/esr_vmgr_state.h"
#include "api/vocab_image.h"
#include "ce/byte_order.h"
#include "engine/vocab_mngr.h"
#include "recognizer/esr_reco.h"

namespace {

// Limit in bytes for one word's text including its terminator, so a two-byte text holds at most 63
// characters: 63 * 2 + 2 = 128.
constexpr uint32_t kMaxWordBytes = 128;
// Compared with the low 16 bits of an element; values from here up mark a word of an external
// list. Element 0x00034E20 has low half 20000, so it is a list word, and its high half 3 is passed
// on as the list.
constexpr uint32_t kListWordBase = 20000;

// String type 1 uses two bytes per unit, and every other value is handled as one byte.
// Terminators, blanks and length checks are all sized from this.
uint32_t unitBytes(int32_t stringType) { return stringType == 1 ? 2u : 1u; }

// The first code unit of a text, for the blank rule.
bool startsAscii(const std::vector<uint8_t>& text, int32_t stringType)
{
    // An empty text has no first unit to read.
    if (text.empty()) return false;
    // Two-byte units are little-endian: the bytes 41 00 count as ASCII, while 41 30 do not because
    // the high byte is set.
    if (stringType == 1) return text.size() >= 2 && text[1] == 0 && text[0] < 128;
    return text[0] < 128;
}

// Replaces a text "\A<id>" by the stored text of the external-list word with that baseform id (nothing
// when it was added without text); other texts stay. 4 when no word of the element's list has the id.
uint32_t listWordText(int32_t hSet, uint32_t element, int32_t stringType, std::vector<uint8_t>* text)
{
    // The caller has already cut the terminator off, so after the two-unit prefix nothing but
    // digits is accepted. With "\A12" the loop sees '1' and '2' and arrives at id 12.
    const uint32_t unit = unitBytes(stringType);
    const auto unitAt = [&](size_t i) -> uint32_t {
        return unit == 2 ? ce::readLe16(text->data() + 2 * i) : (*text)[i];
    };
    const size_t units = text->size() / unit;
    // A bare "\A" has two units and no digit, so it counts as ordinary text and stays as it is.
    if (units < 3 || unitAt(0) != '\\' || unitAt(1) != 'A') return ESR_RC_OK;
    int64_t id = 0;
    for (size_t i = 2; i < units; ++i) {
        const uint32_t c = unitAt(i);
        // The limit is tested before multiplying, so the 64-bit id cannot overflow however many
        // digits follow. 214748364 may still take one more digit, and the check after the loop
        // catches a result such as 2147483649.
        if (c < '0' || c > '9' || id > INT32_MAX / 10) return ESR_RC_INTERNAL;
        id = id * 10 + (c - '0');
    }
    if (id > INT32_MAX) return ESR_RC_INTERNAL;
    bool hasText = false;
    return esrVmgrListWord(static_cast<uint32_t>(hSet), element >> 16, static_cast<int32_t>(id), text, &hasText,
                           nullptr);
}

// The text of one recognised element without its terminator.
uint32_t wordText(int32_t hSet, int32_t vocabId, uint32_t element, int32_t stringType, std::vector<uint8_t>* out)
{
    // The homonym count picks the way the text is fetched: a single phrase call into a fixed
    // buffer, or a block holding the homonyms' words, of which the first is used.
    int32_t homonyms = 1;
    const int32_t h = vocabMngrGetHomonyms(hSet, &element, 1, &homonyms);
    if (h < 0) {
        return h == -92 ? ESR_RC_BAD_RESULT
            : h == -67  ? ESR_RC_UNKNOWN_SET
            : h == -10  ? ESR_RC_NO_MEMORY
                        : ESR_RC_INTERNAL;
    }
    const uint32_t unit = unitBytes(stringType);
    // A word of an external list reads "\A" and its baseform id, whatever its homonyms.
    if (homonyms <= 1 || (element & 0xFFFF) >= kListWordBase) {
        // The call is told 128 bytes although the array has two more, and those stay zero.
        uint8_t buffer[kMaxWordBytes + 2] = {};
        uint32_t length = kMaxWordBytes;
        const int32_t c = imp_get_phrase(hSet, vocabId, &element, 1, buffer, &length);
        if (c != 0) return c == -119 ? ESR_RC_BAD_RESULT : ESR_RC_INTERNAL;
        // The returned length counts the terminator, which is one unit long. A length below one
        // unit would make the subtraction in the next step wrap around, and one above 128 would
        // read past what the call was allowed to fill.
        if (length < unit || length > kMaxWordBytes) return ESR_RC_INTERNAL;
        out->assign(buffer, buffer + length - unit);
        return listWordText(hSet, element, stringType, out);
    }
    uint32_t size = 0;
    // The first call passes no block and learns the size; the second fills a block of that size.
    // If the first fails, its code skips the second call and is mapped below.
    int32_t c = imp_get_homonym_words(hSet, vocabId, element, nullptr, &size);
    std::vector<uint8_t> block(size);
    if (c == 0) c = imp_get_homonym_words(hSet, vocabId, element, block.data(), &size);
    if (c != 0) return c == -119 ? ESR_RC_BAD_RESULT : c == -114 ? ESR_RC_UNKNOWN_VOCAB : ESR_RC_INTERNAL;
    const uint8_t* first = nullptr;
    // The block starts with a pointer to the first word's text, so it must be at least as large as
    // a pointer. The pointer is copied out with memcpy because a byte vector is not typed as
    // pointers.
    if (size < sizeof first) return ESR_RC_INTERNAL;
    std::memcpy(&first, block.data(), sizeof first);
    const uint8_t* end = block.data() + block.size();
    // The stored pointer must lead back into this very block; anything else is refused before it
    // is read through.
    if (first < block.data() || first >= end) return ESR_RC_INTERNAL;
    // The text ends at its terminator, inside the block.
    const uint8_t* p = first;
    while (p + unit <= end && !(p[0] == 0 && (unit == 1 || p[1] == 0))) p += unit;
    // The first test catches a text that runs to the end of the block without a terminator. The
    // second applies the same 128-byte limit as the phrase path, terminator included.
    if (p + unit > end || static_cast<uint32_t>(p - first) + unit > kMaxWordBytes) return ESR_RC_INTERNAL;
    out->assign(first, p);
    return ESR_RC_OK;
}

}  // namespace

// Joins the texts with a blank only where both neighbours start with an ASCII unit, so other
// scripts are run together. A null buffer asks for the size alone. For "call", an empty text and
// "home", the result is "call home" and the length is 10 bytes in a one-byte type or 20 in the
// two-byte type.
uint32_t esrJoinResultTexts(const std::vector<std::vector<uint8_t>>& texts, int32_t stringType, void* buffer,
                            uint32_t* length)
{
    const uint32_t unit = unitBytes(stringType);
    std::vector<uint8_t> joined;
    const std::vector<uint8_t>* previous = nullptr;
    for (const std::vector<uint8_t>& text : texts) {
        // An empty text is passed over without becoming the previous one, so it neither adds a
        // second blank nor hides the word before it from the blank rule.
        if (text.empty()) continue;
        if (previous != nullptr && startsAscii(*previous, stringType) && startsAscii(text, stringType)) {
            joined.push_back(' ');
            if (unit == 2) joined.push_back(0);
        }
        joined.insert(joined.end(), text.begin(), text.end());
        previous = &text;
    }
    // The terminator is counted, so even a result without any text needs one unit.
    const uint32_t needed = static_cast<uint32_t>(joined.size()) + unit;
    if (buffer != nullptr) {
        // Checked before copying, so a buffer that is too small is not written to.
        if (needed > *length) return ESR_RC_BUFFER_TOO_SMALL;
        std::memcpy(buffer, joined.data(), joined.size());
        std::memset(static_cast<uint8_t*>(buffer) + joined.size(), 0, unit);
    }
    *length = needed;
    return ESR_RC_OK;
}

uint32_t esrRecoQueryResultText(uint32_t hEngine, _ESRRecoResult* pResult, uint32_t entryNumber, uint32_t* phVocabSet,
                                uint32_t* pVocabId, void* pszText, uint32_t* piLen, int32_t* pStrType,
                                int32_t* pRejected, uint32_t* pReserved)
{
    return esrTraced("esrRecoQueryResultText", [&] {
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        uint32_t rc = ESR_RC_OK;
        if (engine == nullptr) {
            rc = ESR_RC_BAD_HANDLE;
        } else if (engine->pReco == nullptr) {
            // The order of these tests matters: the result pointer is compared with the engine's
            // current result before its tag is read, so a stale pointer is rejected without being
            // followed.
            rc = ESR_RC_NOT_INITIALIZED;
        } else if (pResult == nullptr || pResult != engine->pReco->pCurrentResult.load() ||
                   pResult->ulTag != ESR_RESULT_TAG) {
            rc = ESR_RC_BAD_RESULT;
        } else if (entryNumber < 1 || entryNumber > pResult->ulEntryCount) {
            rc = ESR_RC_ENTRY_OUT_OF_RANGE;
        } else if (piLen == nullptr) {
            rc = ESR_RC_BAD_ARGUMENT;
        } else {
            // Entry numbers start at 1, so entry 1 is pEntries[0]; the range test above has
            // excluded 0.
            const _ESRRecoResultEntry& entry = pResult->pEntries[entryNumber - 1];
            const int32_t hSet = static_cast<int32_t>(entry.hVocabSet);
            const int32_t vocabId = static_cast<int32_t>(entry.ulVocabId);
            // These outputs are optional and are filled before any text is fetched, so they are
            // set even when the string type or a word then fails.
            if (phVocabSet != nullptr) *phVocabSet = entry.hVocabSet;
            if (pVocabId != nullptr) *pVocabId = entry.ulVocabId;
            if (pRejected != nullptr) *pRejected = entry.ulKind == 1 ? 0 : 1;
            if (pReserved != nullptr) *pReserved = entry.ulReserved;
            int32_t stringType = 0;
            if (imp_charset(hSet, &stringType) != 0) rc = ESR_RC_UNKNOWN_SET;
            if (rc == ESR_RC_OK && pStrType != nullptr) *pStrType = stringType;
            std::vector<std::vector<uint8_t>> texts;
            // The first word that fails ends the loop and its code is returned; the text buffer
            // and length are then left alone, as joining is skipped.
            for (uint32_t i = 0; rc == ESR_RC_OK && i < entry.ulWordCount; ++i) {
                const uint32_t element = entry.pWords[i];
                texts.emplace_back();
                rc = wordText(hSet, vocabId, element, stringType, &texts.back());
            }
            if (rc == ESR_RC_OK) rc = esrJoinResultTexts(texts, stringType, pszText, piLen);
        }
        return rc;
    });
}
