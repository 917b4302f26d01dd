// The phrase queries of the vocabulary-manager interface: the word information of a recognised phrase,
// with each word's text and baseform record laid out in the caller's buffer, and the phrase text.
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_trace.h"
#include "api/esr_vmgr_internal.h"
#include "api/esr_vmgr_state.h"
#include "api/vocab_image.h"
#include "ce/byte_order.h"
#include "engine/vocab_mngr.h"
#include "recognizer/esr_vmgr.h"

namespace {

// Fills one _ESRWordInfo for each word of a result's first entry. Homonym counts, annotations and
// baseforms come from the vocabMngr calls, texts from the imp_ calls or, for words of an external
// list, from the set's bookkeeping; a WordFacts carries them to one layout loop. That loop runs
// the same way with a null buffer, counting sizes, as with a real one, so a caller can size first
// and fill second. The phrase text is left to esrRecoQueryResultText once set and vocabulary are
// seen to match the phrase.
constexpr uint32_t kListWordBase = 20000;

// Traces an engine or image failure and maps it with the codes of the query; `fallback` for others.
struct CodeMap {
    int32_t engineCode;
    uint32_t rc;
};
// A code found in the map is returned without a trace; one that is missing from it is traced
// through `format`, which has to take a string and an int, and becomes ESR_RC_INTERNAL.
uint32_t mapped(int32_t code, std::initializer_list<CodeMap> map, const char* format)
{
    for (const CodeMap& m : map) {
        if (m.engineCode == code) return m.rc;
    }
    ESR_TRACE(RAL_TRACE_ESR, 4, format, kEsrError, static_cast<int>(code));
    return ESR_RC_INTERNAL;
}

// Next multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t roundUp4(uint32_t value) { return (value + 3u) & ~3u; }

// The access object ends with this function, so the set's semaphore is released before
// listWordFacts looks the word up by its ids.
bool setHasList(uint32_t hSet, uint32_t listId)
{
    EsrSetAccess set(hSet);
    return set.List(listId) != nullptr;
}

// The integer annotation of one element; *present is false when it has none.
uint32_t integerAnnotation(int32_t hSet, uint32_t element, int32_t* value, bool* present)
{
    // Starts at 1 for the single element asked about; after the call a count above 0 is taken to
    // mean that *value was filled.
    int32_t count = 1;
    const int32_t c = vocabMngrGetIntegerAnnotation(hSet, &element, 1, value, &count);
    if (c != 0) {
        return mapped(c, {{-67, ESR_RC_UNKNOWN_SET}, {-92, ESR_RC_BAD_RESULT}, {-68, ESR_RC_UNKNOWN_VOCAB}, {-10, 1}},
                      "%s Internal Error: vocabMngrGetIntegerAnnotation Err=%d.\n");
    }
    *present = count > 0;
    return ESR_RC_OK;
}

// What is known of one recognised word before it is laid out.
struct WordFacts {
    std::vector<uint8_t> text;  // terminator included; empty: no text
    int32_t kind = ESR_WORD_PLAIN;
    // 0 when the kind is ESR_WORD_PLAIN.
    int32_t annotation = 0;
    // Set for list words; stays 0 for the words of the vocabulary image.
    uint32_t value = 0;
};

// For a word of an external list the integer annotation is the baseform id the word is stored
// under, so it serves as the key for esrVmgrListWord. Without an annotation there is nothing to
// look up, hence the internal error.
uint32_t listWordFacts(uint32_t hSet, uint32_t element, int32_t homonyms, int32_t strType, WordFacts* facts)
{
    const auto h = static_cast<int32_t>(hSet);
    int32_t annotation = 0;
    bool present = false;
    uint32_t rc = integerAnnotation(h, element, &annotation, &present);
    if (rc != ESR_RC_OK) return rc;
    if (!present) return ESR_RC_INTERNAL;
    // The high half of an element names its list, the low half the word: 0x00034E21 is word 20001
    // of list 3.
    const uint32_t listId = element >> 16;
    if (homonyms > 1) {
        // Several words said the same way: the first of them stands for the element.
        int32_t ids[1] = {};
        int32_t count = 1;
        const int32_t c = vocabMngrGetHomonymAnnotation(h, static_cast<int32_t>(listId), annotation, ids, &count);
        if (c != 0) {
            return mapped(c, {{-67, ESR_RC_UNKNOWN_SET}, {-68, ESR_RC_UNKNOWN_VOCAB}, {-10, ESR_RC_NO_MEMORY}},
                          "%s Internal Error: vocabMngrGetHomonymAnnotation Err=%d.\n");
        }
        // When no id comes back, the element's own annotation remains the key.
        if (count > 0) annotation = ids[0];
    }
    bool hasText = false;
    rc = esrVmgrListWord(hSet, listId, annotation, &facts->text, &hasText, &facts->value);
    if (rc != ESR_RC_OK) return rc;
    // The stored text comes without its terminator. Adding it here also keeps two cases apart: a
    // word added with an empty text becomes one zero character and is laid out, while a word added
    // without text stays empty and gets a null pText.
    if (hasText) facts->text.resize(facts->text.size() + (strType == ESR_STRING_UTF16 ? 2 : 1), 0);
    facts->kind = ESR_WORD_LIST;
    facts->annotation = annotation;
    return ESR_RC_OK;
}

// Takes the facts from the vocabulary image. A single word is read as a phrase of one element; for
// a homonym group the first text and the first annotation stand for the whole group. Words from
// 20000 on whose set has no such list also come here and get the annotation text that
// imp_get_phrase makes for them.
uint32_t wordFacts(uint32_t hSet, uint32_t vocabId, uint32_t element, int32_t homonyms, WordFacts* facts)
{
    const auto h = static_cast<int32_t>(hSet);
    const auto v = static_cast<int32_t>(vocabId);
    if (homonyms <= 1) {
        int32_t annotation = 0;
        bool present = false;
        const uint32_t rc = integerAnnotation(h, element, &annotation, &present);
        if (rc != ESR_RC_OK) return rc;
        uint32_t length = 0;
        // With a null buffer this returns the bytes needed, terminator included, so the text needs
        // no further ending. A word that has no text in the image yields just the terminator.
        int32_t c = imp_get_phrase(h, v, &element, 1, nullptr, &length);
        if (c == 0) {
            facts->text.resize(length);
            c = imp_get_phrase(h, v, &element, 1, facts->text.data(), &length);
        }
        if (c != 0) {
            return mapped(c, {{-119, ESR_RC_BAD_RESULT}, {-114, ESR_RC_UNKNOWN_VOCAB}},
                          "%s Internal Error: imp_get_phrase Err=%d.\n");
        }
        // lAnnotation is 0 both for a missing annotation and for one whose value is 0; the kind
        // tells them apart.
        facts->kind = present ? ESR_WORD_ANNOTATED : ESR_WORD_PLAIN;
        facts->annotation = present ? annotation : 0;
        return ESR_RC_OK;
    }
    uint32_t size = 0;
    int32_t c = imp_get_homonym_words(h, v, element, nullptr, &size);
    std::vector<uint8_t> block;
    if (c == 0) {
        block.resize(size);
        // The size has to be exactly the one from the sizing call, otherwise the answer is -126.
        // The block then holds addresses into itself, so it must not be resized or copied before
        // the first text has been taken out.
        c = imp_get_homonym_words(h, v, element, block.data(), &size);
    }
    if (c != 0) {
        return mapped(c, {{-119, ESR_RC_BAD_RESULT}, {-114, ESR_RC_UNKNOWN_VOCAB}},
                      "%s Internal Error: imp_get_homonym_words Err=%d.\n");
    }
    // The block starts with the pointers to the texts; the first text ends at its terminator inside it.
    const uint8_t* first = nullptr;
    if (block.size() < sizeof first) return ESR_RC_INTERNAL;
    std::memcpy(&first, block.data(), sizeof first);
    const uint8_t* end = block.data() + block.size();
    // The pointer was read out of raw bytes, so it is checked to lie inside the block before
    // anything is read through it.
    if (first < block.data() || first >= end) return ESR_RC_INTERNAL;
    int32_t strType = 0;
    // The set was found by imp_get_homonym_words just above, so the return code is not looked at.
    imp_charset(h, &strType);
    const size_t unit = strType == ESR_STRING_UTF16 ? 2 : 1;
    // Moves by whole characters: in UTF-16 the letter A is 41 00, and its zero byte must not end
    // the text. Only a zero pair at a character boundary does.
    const uint8_t* p = first;
    while (p + unit <= end && !(p[0] == 0 && (unit == 1 || p[1] == 0))) p += unit;
    if (p + unit > end) return ESR_RC_INTERNAL;
    // p stands on the terminator, so adding one unit copies it too, as WordFacts::text requires.
    facts->text.assign(first, p + unit);
    std::vector<int32_t> values(static_cast<size_t>(homonyms));
    int32_t count = homonyms;
    c = vocabMngrGetHomonymAnnotations(h, element, values.data(), &count);
    if (c != 0) {
        return mapped(c, {{-67, ESR_RC_UNKNOWN_SET}, {-92, ESR_RC_BAD_RESULT}, {-10, ESR_RC_NO_MEMORY}},
                      "%s Internal Error: vocabMngrGetHomonymAnnotations Err=%d.\n");
    }
    // -1 stands for no annotation, both for an empty answer and for a first value of -1.
    const int32_t annotation = count > 0 ? values[0] : -1;
    facts->kind = annotation == -1 ? ESR_WORD_PLAIN : ESR_WORD_ANNOTATED;
    facts->annotation = annotation == -1 ? 0 : annotation;
    return ESR_RC_OK;
}

// Only pEntries[0] is read. The buffer holds the record array at its full capacity, then the texts
// and baseform records. *piArraySize and *piMemSize are inputs until the loop has finished and are
// overwritten on success alone; *pStrType is already set by then. A failure halfway can leave part
// of the buffer written.
uint32_t queryPhraseInfo(uint32_t hVocabSet, uint32_t vocabId, _ESRRecoResult* pPhrase, _ESRWordInfo* pWordInfo,
                         uint32_t* piArraySize, uint32_t* piMemSize, int32_t* pStrType)
{
    // The list lookups wait on the vocabulary-manager semaphore, so it has to exist before the
    // loop starts.
    if (esrVmgrInit() != ESR_RC_OK) return ESR_RC_INTERNAL;
    if (pPhrase == nullptr || pPhrase->ulTag != ESR_RESULT_TAG || pPhrase->pEntries == nullptr ||
        pPhrase->ulEntryCount < 1) {
        return ESR_RC_BAD_RESULT;
    }
    if (piArraySize == nullptr || piMemSize == nullptr || pStrType == nullptr) return ESR_RC_BAD_ARGUMENT;
    const auto h = static_cast<int32_t>(hVocabSet);
    int32_t strType = 0;
    const int32_t c = imp_charset(h, &strType);
    if (c != 0) return mapped(c, {{-113, ESR_RC_UNKNOWN_SET}}, "%s Internal Error: imp_charset Err=%d.\n");
    *pStrType = strType;

    auto* base = reinterpret_cast<uint8_t*>(pWordInfo);
    // Held in 64 bits, so that capacity times record size cannot wrap for a large count from the
    // caller.
    const uint64_t capacity = *piArraySize;
    const uint64_t bufferBytes = *piMemSize;
    // Texts start after the capacity, not after the words found: with room for 5 records and 3
    // words they still begin behind the fifth.
    const uint64_t arrayBytes = capacity * sizeof(_ESRWordInfo);
    if (base != nullptr && arrayBytes > bufferBytes) return ESR_RC_BUFFER_TOO_SMALL;
    // Bytes of texts and records counted so far; in the buffer they follow the array's capacity.
    uint32_t mem = 0;
    uint32_t elements = 0;
    const _ESRRecoResultEntry& entry = pPhrase->pEntries[0];
    // Each piece takes its bytes padded to 4, so a buffer of exactly the size counted is needed.
    const auto fits = [&](uint64_t bytes) {
        // With 96 array bytes, 8 bytes used and 5 to add, (8 + 5 + 3) rounded down to a multiple
        // of 4 is 16, so the buffer must have 112. The sizing pass has no limit to test.
        return base == nullptr || arrayBytes + ((mem + bytes + 3) & ~uint64_t{3}) <= bufferBytes;
    };
    for (uint32_t i = 0; i < entry.ulWordCount; ++i) {
        uint32_t element = entry.pWords[i];
        const uint32_t word = element & 0xFFFF;
        // These two word numbers get no record, so the count returned can be smaller than
        // ulWordCount.
        if (word == 0 || word == 1) continue;
        int32_t homonyms = 1;
        int32_t e = vocabMngrGetHomonyms(h, &element, 1, &homonyms);
        if (e != 0) {
            return mapped(e, {{-92, ESR_RC_BAD_RESULT}, {-67, ESR_RC_UNKNOWN_SET}, {-10, ESR_RC_NO_MEMORY}},
                          "%s Internal Error: vocabMngrGetHomonyms Err=%d.\n");
        }
        WordFacts facts;
        // A word number from 20000 on is not enough: the set must also have a list with the
        // element's high half as its id. The number is tested first, so ordinary words do not take
        // the semaphores.
        const bool listWord = word >= kListWordBase && setHasList(hVocabSet, element >> 16);
        const uint32_t rc = listWord ? listWordFacts(hVocabSet, element, homonyms, strType, &facts)
                                     : wordFacts(hVocabSet, vocabId, element, homonyms, &facts);
        if (rc != ESR_RC_OK) return rc;

        // Zeroed, so that pText and pBaseform stay null for a word without them and during the
        // sizing pass.
        _ESRWordInfo info{};
        info.lKind = facts.kind;
        info.lAnnotation = facts.annotation;
        info.ulValue = facts.value;
        if (!facts.text.empty()) {
            if (!fits(facts.text.size())) return ESR_RC_BUFFER_TOO_SMALL;
            if (base != nullptr) {
                std::memcpy(base + arrayBytes + mem, facts.text.data(), facts.text.size());
                // An address inside the caller's buffer: the records are valid only while that
                // buffer stays where it is.
                info.pText = base + arrayBytes + mem;
            }
            mem += static_cast<uint32_t>(facts.text.size());
        }
        // Puts the next piece on a multiple of 4 from the start of the text area: a 3-byte text is
        // followed by one unused byte.
        mem = roundUp4(mem);

        // A vocabulary without baseform tables (-107) has words without baseforms, as has a word without one.
        int32_t phones = 0;
        // The null buffer asks for the number of phones alone.
        e = vocabMngrGetBaseform(h, element, &phones, nullptr);
        if (e == -107) {
            phones = 0;
        } else if (e != 0) {
            return mapped(e, {{-92, ESR_RC_BAD_RESULT}, {-68, ESR_RC_UNKNOWN_VOCAB}, {-67, ESR_RC_UNKNOWN_SET}},
                          "%s Internal Error: vocabMngrGetBaseform Err=%d.\n");
        }
        if (phones > 0) {
            // A one-baseform record: header, offset 0, the phones with their 0xFFFF end.
            const uint32_t size = (static_cast<uint32_t>(phones) + 8) * 2;
            if (!fits(size)) return ESR_RC_BUFFER_TOO_SMALL;
            if (base != nullptr) {
                uint8_t* record = base + arrayBytes + mem;
                std::vector<int16_t> read(static_cast<size_t>(phones));
                e = vocabMngrGetBaseform(h, element, &phones, read.data());
                // The sizing call for the same element has just succeeded, so any failure here is
                // reported as internal instead of being mapped.
                if (e != 0) return ESR_RC_INTERNAL;
                ce::writeLe16(record, ESR_BASEFORM_MAGIC);
                const char* model = esrState().modelName;
                // The first letter of the model name in lower case, or 0 without a model. The cast
                // is needed because tolower is undefined for negative char values.
                record[2] =
                    static_cast<uint8_t>(model != nullptr ? std::tolower(static_cast<unsigned char>(model[0])) : 0);
                record[3] = 0;
                ce::writeLe32(record + 4, 1);
                // Counts the bytes after this field, the offset word and the phones: 26 - 12 = 14
                // for 5 phones.
                ce::writeLe32(record + 8, size - 12);
                ce::writeLe32(record + 12, 0);
                for (size_t k = 0; k < read.size(); ++k) {
                    ce::writeLe16(record + 16 + 2 * k, static_cast<uint16_t>(read[k]));
                }
                info.pBaseform = record;
            }
            // The size without padding; mem moves on by the padded one.
            info.ulBaseformSize = size;
            mem = roundUp4(mem + size);
        }
        if (base != nullptr) {
            // Stops before a record would be written past the array into the texts.
            if (elements >= capacity) return ESR_RC_BUFFER_TOO_SMALL;
            std::memcpy(base + elements * sizeof(_ESRWordInfo), &info, sizeof info);
        }
        ++elements;
    }
    *piArraySize = elements;
    *piMemSize = mem + elements * static_cast<uint32_t>(sizeof(_ESRWordInfo));
    return ESR_RC_OK;
}

}  // namespace

// Inputs are traced before they are checked, which is why null pointers are printed as 0 instead
// of being read.
uint32_t esrVmgrQueryPhraseInfo(uint32_t hVocabSet, uint32_t vocabId, _ESRRecoResult* pPhrase, _ESRWordInfo* pWordInfo,
                                uint32_t* piArraySize, uint32_t* piMemSize, int32_t* pStrType)
{
    return esrTraced("esrVmgrQueryPhraseInfo", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5,
                  "%sInput: hVocabSet=%d VocabId=%d hPhrase=%d pWordInfo=(%p) piArraySize=(%p)%d piMemSize=(%p)%d "
                  "pStrType=(%p)%d\n",
                  kEsrIndent, static_cast<int>(hVocabSet), static_cast<int>(vocabId), 0, static_cast<void*>(pWordInfo),
                  static_cast<void*>(piArraySize), piArraySize != nullptr ? static_cast<int>(*piArraySize) : 0,
                  static_cast<void*>(piMemSize), piMemSize != nullptr ? static_cast<int>(*piMemSize) : 0,
                  static_cast<void*>(pStrType), pStrType != nullptr ? static_cast<int>(*pStrType) : 0);
        const uint32_t rc = queryPhraseInfo(hVocabSet, vocabId, pPhrase, pWordInfo, piArraySize, piMemSize, pStrType);
        // ESR_RC_OK implies that the three output pointers are not null, so they can be read here.
        if (rc == ESR_RC_OK) {
            ESR_TRACE(RAL_TRACE_ESR, 5, "%sOutput: *piArraySize=%d *piMemSize=%d *pStrType=%d\n", kEsrIndent,
                      static_cast<int>(*piArraySize), static_cast<int>(*piMemSize), static_cast<int>(*pStrType));
        }
        return rc;
    });
}

// The phrase must be a valid result whose first entry carries this set and this vocabulary, tested
// in that order so that the code names the first mismatch. Sizing and copying of the text are done
// by esrRecoQueryResultText with the engine kept in the phrase.
uint32_t esrVmgrQueryPhraseText(uint32_t hVocabSet, uint32_t vocabId, _ESRRecoResult* pPhrase, void* pszPhrase,
                                uint32_t* piLen, int32_t* pStrType)
{
    return esrTraced("esrVmgrQueryPhraseText", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5,
                  "%sInput: hVocabSet=%d VocabId=%d hPhrase=%d pszPhrase=(%p) piLen=(%p)%d pStrType=(%p)%d\n",
                  kEsrIndent, static_cast<int>(hVocabSet), static_cast<int>(vocabId), 0, pszPhrase,
                  static_cast<void*>(piLen), piLen != nullptr ? static_cast<int>(*piLen) : 0,
                  static_cast<void*>(pStrType), pStrType != nullptr ? static_cast<int>(*pStrType) : 0);
        uint32_t rc = ESR_RC_OK;
        if (pPhrase == nullptr || pPhrase->ulTag != ESR_RESULT_TAG || pPhrase->pEntries == nullptr ||
            pPhrase->ulEntryCount < 1) {
            rc = ESR_RC_BAD_RESULT;
        } else if (pPhrase->pEntries[0].hVocabSet != hVocabSet) {
            rc = ESR_RC_UNKNOWN_SET;
        } else if (pPhrase->pEntries[0].ulVocabId != vocabId) {
            rc = ESR_RC_UNKNOWN_VOCAB;
        } else {
            rc = esrRecoQueryResultText(pPhrase->hEngine, pPhrase, 1, nullptr, nullptr, pszPhrase, piLen, pStrType,
                                        nullptr, nullptr);
        }
        if (rc == ESR_RC_OK && esrTraceOn(RAL_TRACE_ESR, 5)) {
            const int32_t type = pStrType != nullptr ? *pStrType : 0;
            ralTrace(RAL_TRACE_ESR, "%sOutput: *piLen=%d *pStrType=%d pszPhrase=<", kEsrIndent,
                     static_cast<int>(*piLen), static_cast<int>(type));
            // UTF-16 text is left out, because %s would end at the first zero byte.
            if (pszPhrase != nullptr && type != ESR_STRING_UTF16)
                ralTrace(RAL_TRACE_ESR, "%s", static_cast<const char*>(pszPhrase));
            ralTrace(RAL_TRACE_ESR, ">\n");
        }
        return rc;
    });
}
