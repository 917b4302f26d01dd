// The vocabulary-manager interface without the engine task: registration, external-list words, commit
// and the active-word limit, list ids, and the word information of a phrase record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/esr_vmgr_internal.h"
#include "ce/byte_order.h"
#include "engine/baseform_record.h"
#include "engine/vocab_manager.h"
#include "recognizer/esr_vmgr.h"
#include "support/reco_engine.h"

using namespace reco_test;

namespace {

constexpr uint32_t kList = 7;
constexpr uint32_t kNamesVocab = 3;

// Registration is given a listener, but these tests run no recognition, so it has nothing to do.
void onResult(uint32_t, int32_t, uint32_t, uint32_t, _ESRRecoResult*, void*) {}

// The tone-model words "a", "b", ... "abc": every string over a, b, c, shortest first.
std::vector<std::string> names(size_t count)
{
    std::vector<std::string> out{"a", "b", "c"};
    // The vector is read while it grows: entry 0 "a" yields "aa", "ab", "ac", and entry 3 "aa"
    // later yields "aaa" and so on. out[i] + c is a finished string before push_back may move the
    // storage.
    for (size_t i = 0; out.size() < count; ++i) {
        for (const char* c : {"a", "b", "c"}) out.push_back(out[i] + c);
    }
    // Each round adds three strings, so the loop can overshoot. For count 5 it stops at 6 entries
    // and the last one is cut off.
    out.resize(count);
    return out;
}

// A form-1 record of a phone text.
std::vector<uint8_t> textRecord(const std::string& text, char letter = 't')
{
    // 12 header bytes, the text and its terminating zero. "a zz" gives 12 + 4 + 1 = 17 bytes, and
    // the size field at offset 8 then holds 5, the zero included.
    std::vector<uint8_t> out(12 + text.size() + 1, 0);
    ce::writeLe16(out.data(), 0x4642);
    out[2] = static_cast<uint8_t>(letter);
    out[3] = 1;
    ce::writeLe32(out.data() + 4, 1);
    ce::writeLe32(out.data() + 8, static_cast<uint32_t>(text.size() + 1));
    std::copy(text.begin(), text.end(), out.begin() + 12);
    return out;
}

class EsrVmgrTest : public RecoEngine {
protected:
    void SetUp() override
    {
        // The base fixture supplies the engine handle and the first set; the list set is
        // registered on top of it and is released first in TearDown.
        RecoEngine::SetUp();
        listImage = setImage(tonemodel::externalListSetBody());
        ASSERT_EQ(esrVmgrRegisterVocabSetOfSize(listImage.data(), static_cast<uint32_t>(listImage.size()), &listSet),
                  ESR_RC_OK);
    }
    void TearDown() override
    {
        // Tests that never initialise recognition have no pReco, and the vocabulary is then left
        // alone. The return code is ignored because many tests do not register kNamesVocab.
        if (_ESREngine* engine = esrEngineFromHandle(handle); engine != nullptr && engine->pReco != nullptr) {
            esrRecoUnregisterVocab(handle, listSet, kNamesVocab, nullptr);
        }
        // This must follow the unregistration above, since a set with an installed vocabulary is
        // refused as in use. EXPECT rather than ASSERT lets the base TearDown run even if this
        // fails.
        EXPECT_EQ(esrVmgrUnregisterVocabSet(listSet, nullptr), ESR_RC_OK);
        RecoEngine::TearDown();
    }
    // Text and pronunciation both come from name, so two calls with the same name add homonyms
    // that differ at most in value.
    uint32_t add(const std::string& name, uint32_t value = 0)
    {
        const std::vector<uint8_t> record = tonemodel::baseformRecord(name);
        const _ESRWordDesc word{name.c_str(), ESR_STRING_SINGLE_BYTE, value};
        return esrVmgrAddBaseformToList(listSet, kList, &word, record.data(), static_cast<uint32_t>(record.size()));
    }
    size_t items()
    {
        EsrSetAccess access(listSet);
        // 99 stands for a missing list, so that it cannot pass for an empty one where a test
        // expects 0.
        return access.List(kList) != nullptr ? access.List(kList)->items.size() : 99;
    }
    // The engine's side of the same list. It can be smaller than items(), because words with the
    // same pronunciation share one entry of the chain.
    size_t engineBaseforms()
    {
        return CEseVocabManager::Existing()->FindList(static_cast<int32_t>(listSet), 7)->chain.size();
    }

    // Kept as a member because registration works on the caller's memory: unregistering hands back
    // the very pointer that was given. The bytes must stay in place until TearDown has released
    // the set.
    std::vector<uint8_t> listImage;
    uint32_t listSet = 0;
};

TEST_F(EsrVmgrTest, RegistrationRefusalsHandBackNoSet)
{
    // Starts at a value that is neither a refusal mark nor zero, so the 0xFFFFFFFF below proves
    // that the refused call wrote it.
    uint32_t h = 5;
    const std::vector<uint8_t> other = setImage(tonemodel::vocabularySetBody(), "tother");
    EXPECT_EQ(esrVmgrRegisterVocabSetOfSize(other.data(), static_cast<uint32_t>(other.size()), &h), ESR_RC_OTHER_MODEL);
    EXPECT_EQ(h, 0xFFFFFFFFu);
    // The fixture has already registered this image, so offering the same memory again is a
    // duplicate.
    EXPECT_EQ(esrVmgrRegisterVocabSetOfSize(image.data(), static_cast<uint32_t>(image.size()), &h), ESR_RC_DUPLICATE);
    // h was 0xFFFFFFFF before this call too, so this only shows that no set was handed back.
    EXPECT_EQ(h, 0xFFFFFFFFu);
    std::vector<uint8_t> version = setImage(tonemodel::vocabularySetBody());
    version[16] = '3';  // "1.3"
    EXPECT_EQ(esrVmgrRegisterVocabSet(version.data(), &h), ESR_RC_IMAGE_HEADER);
    // A body cut short: its directory lies beyond the bytes given.
    std::vector<uint8_t> cut = setImage(tonemodel::vocabularySetBody());
    EXPECT_EQ(esrVmgrRegisterVocabSetOfSize(cut.data(), 40, &h), ESR_RC_IMAGE_HEADER);
    // Only the fixture's two sets remain: none of the refused calls left a registration behind.
    EXPECT_EQ(esrVmgrState().registeredSets, 2);
    EXPECT_EQ(esrVmgrUnregisterVocabSet(4242, nullptr), ESR_RC_UNKNOWN_SET);
}

TEST_F(EsrVmgrTest, PointerOnlyRegistrationMeasuresTheBody)
{
    // A local buffer is enough here because the set is unregistered before the test ends.
    const std::vector<uint8_t> copy = setImage(tonemodel::vocabularySetBody());
    uint32_t h = 0;
    ASSERT_EQ(esrVmgrRegisterVocabSet(copy.data(), &h), ESR_RC_OK);
    int32_t words = 0;
    // A word count can only be answered if the body was read, although the caller never told its
    // size.
    EXPECT_EQ(imp_get_voc_word_count(static_cast<int32_t>(h), 1, &words), 0);
    EXPECT_GT(words, 2);
    const void* back = nullptr;
    ASSERT_EQ(esrVmgrUnregisterVocabSet(h, &back), ESR_RC_OK);
    // The caller gets its own pointer back and can release the memory from then on.
    EXPECT_EQ(back, copy.data());
}

TEST_F(EsrVmgrTest, SetWithAnInstalledVocabularyStaysRegistered)
{
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    ASSERT_EQ(esrRecoRegisterVocab(handle, static_cast<uint32_t>(set), 1, onResult, nullptr), ESR_RC_OK);
    // Points at itself merely to be non-null, so the null below shows that the refusal cleared it.
    const void* back = &back;
    // The vocabulary registered above is still installed, which blocks the removal of its set.
    EXPECT_EQ(esrVmgrUnregisterVocabSet(static_cast<uint32_t>(set), &back), ESR_RC_IN_USE);
    EXPECT_EQ(back, nullptr);
    // Still whole: enabling uses its bookkeeping.
    EXPECT_EQ(esrRecoEnableVocab(handle, static_cast<uint32_t>(set), 1), ESR_RC_OK);
}

TEST_F(EsrVmgrTest, ListIdsWithCountQueryAndTooSmallArray)
{
    uint32_t count = 0;
    // Without an array the call only reports how many ids there are.
    ASSERT_EQ(esrVmgrQueryListIds(listSet, nullptr, &count), ESR_RC_OK);
    EXPECT_EQ(count, 1u);
    uint32_t ids[2] = {};
    // With an array, count is the capacity on entry and the number of ids on return. A capacity of
    // 0 is therefore too small for one id, not a count query.
    count = 0;
    EXPECT_EQ(esrVmgrQueryListIds(listSet, ids, &count), ESR_RC_BUFFER_TOO_SMALL);
    count = 2;
    ASSERT_EQ(esrVmgrQueryListIds(listSet, ids, &count), ESR_RC_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(ids[0], kList);
    count = 2;
    // A set without lists is no error: the call succeeds and sets the count to 0.
    ASSERT_EQ(esrVmgrQueryListIds(static_cast<uint32_t>(set), ids, &count), ESR_RC_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(esrVmgrQueryListIds(4242, nullptr, &count), ESR_RC_UNKNOWN_SET);

    // The vocabularies of a set, in directory order.
    ASSERT_EQ(esrVmgrQueryVocabIds(static_cast<uint32_t>(set), nullptr, &count), ESR_RC_OK);
    EXPECT_EQ(count, 2u);
    // Room for one id when the set has two vocabularies, so the call refuses rather than filling
    // in part of the list.
    count = 1;
    EXPECT_EQ(esrVmgrQueryVocabIds(static_cast<uint32_t>(set), ids, &count), ESR_RC_BUFFER_TOO_SMALL);
    count = 2;
    ASSERT_EQ(esrVmgrQueryVocabIds(static_cast<uint32_t>(set), ids, &count), ESR_RC_OK);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    EXPECT_EQ(esrVmgrQueryVocabIds(4242, nullptr, &count), ESR_RC_UNKNOWN_SET);
}

TEST_F(EsrVmgrTest, AddRefusalsChangeNothing)
{
    const std::vector<uint8_t> good = tonemodel::baseformRecord("ab");
    const auto size = static_cast<uint32_t>(good.size());
    std::vector<uint8_t> otherModel = good;
    // Byte 2 holds the model letter, 't' for the tone model; any other letter makes the record
    // foreign.
    otherModel[2] = 'q';
    const char16_t wide[] = u"ab";
    const _ESRWordDesc wideWord{wide, ESR_STRING_UTF16, 0};
    // Two baseforms, the second with a phone the model does not have: the first is taken back.
    std::vector<uint8_t> two(12);
    ce::writeLe16(two.data(), 0x4642);
    two[2] = 't';
    ce::writeLe32(two.data() + 4, 2);
    // Byte offsets of the two baseforms within the phone values that follow. The first is 1, 2,
    // 0xFFFF, three 16-bit values or 6 bytes, so the second starts at 6 with phone 300.
    for (uint32_t v : {0u, 6u}) ce::appendLe32(two, v);
    for (uint16_t v : {1, 2, 0xFFFF, 300, 0xFFFF}) ce::appendLe16(two, v);
    // Filled in last, once the body is complete: 8 bytes of offsets and 10 bytes of values make
    // 18, for a record of 30 bytes.
    ce::writeLe32(two.data() + 8, static_cast<uint32_t>(two.size() - 12));
    const std::vector<uint8_t> unknownPhone = textRecord("a zz");
    struct Case {
        const char* name;
        uint32_t set, list;
        const _ESRWordDesc* word;
        const std::vector<uint8_t>* record;
        uint32_t size;
        uint32_t rc;
    };
    // Each row spoils one thing and keeps the rest valid, so the expected code can be traced to
    // that one cause. The row with size - 1 passes good bytes but claims one fewer than the header
    // needs.
    const Case cases[] = {
        {"unknown set", 4242, kList, nullptr, &good, size, ESR_RC_UNKNOWN_SET},
        {"list not in the set", listSet, 8, nullptr, &good, size, ESR_RC_LIST_NOT_IN_SET},
        {"text of another string type", listSet, kList, &wideWord, &good, size, ESR_RC_STRING_TYPE},
        {"record of another model", listSet, kList, nullptr, &otherModel, size, ESR_RC_BAD_BASEFORM},
        {"record longer than its bytes", listSet, kList, nullptr, &good, size - 1, ESR_RC_BAD_BASEFORM},
        {"unknown phone name", listSet, kList, nullptr, &unknownPhone, static_cast<uint32_t>(unknownPhone.size()),
         ESR_RC_BAD_BASEFORM},
        {"second baseform refused", listSet, kList, nullptr, &two, static_cast<uint32_t>(two.size()),
         ESR_RC_BAD_BASEFORM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(esrVmgrAddBaseformToList(c.set, c.list, c.word, c.record->data(), c.size), c.rc);
        // Both sides are checked after every row. A word left in the interface list or a baseform
        // left in the engine would also upset the rows that follow.
        EXPECT_EQ(items(), 0u);
        EXPECT_EQ(engineBaseforms(), 0u);
    }
}

TEST_F(EsrVmgrTest, RemovalNeedsTheSameBytes)
{
    ASSERT_EQ(add("a", 3), ESR_RC_OK);
    ASSERT_EQ(add("ab", 9), ESR_RC_OK);
    EXPECT_EQ(items(), 2u);
    EXPECT_EQ(engineBaseforms(), 2u);
    std::vector<uint8_t> near = tonemodel::baseformRecord("ab");
    // One flipped bit behind the 12-byte header leaves the record readable, so the answer is "not
    // in the list" and not "bad baseform".
    near[16] ^= 1;
    EXPECT_EQ(esrVmgrRemoveBaseformFromList(listSet, kList, near.data(), static_cast<uint32_t>(near.size())),
              ESR_RC_WORD_NOT_IN_LIST);
    EXPECT_EQ(items(), 2u);
    const std::vector<uint8_t> same = tonemodel::baseformRecord("ab");
    ASSERT_EQ(esrVmgrRemoveBaseformFromList(listSet, kList, same.data(), static_cast<uint32_t>(same.size())),
              ESR_RC_OK);
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(engineBaseforms(), 1u);
    // The word is already gone, so a second removal with the same bytes finds nothing.
    EXPECT_EQ(esrVmgrRemoveBaseformFromList(listSet, kList, same.data(), static_cast<uint32_t>(same.size())),
              ESR_RC_WORD_NOT_IN_LIST);
    // A phone text needs the model's phone names; the tone model has none, so any text is refused.
    const std::vector<uint8_t> text = textRecord(tonemodel::tones()[0].label);
    EXPECT_EQ(esrVmgrRemoveBaseformFromList(listSet, kList, text.data(), static_cast<uint32_t>(text.size())),
              ESR_RC_BAD_BASEFORM);
    EXPECT_EQ(items(), 1u);
}

TEST_F(EsrVmgrTest, HomonymWordsShareTheEngineBaseformAndLeaveOneByOne)
{
    ASSERT_EQ(add("ab", 1), ESR_RC_OK);
    ASSERT_EQ(add("ab", 2), ESR_RC_OK);  // the same pronunciation: a homonym of the first
    EXPECT_EQ(items(), 2u);
    // Two words in the list, one baseform in the engine: the second add joined the existing
    // pronunciation.
    EXPECT_EQ(engineBaseforms(), 1u);
    int32_t ids[4] = {};
    int32_t count = 4;
    // The id is copied out inside the lambda, so the access object is gone before the vocabulary
    // manager is called.
    const int32_t first = [&] {
        EsrSetAccess access(listSet);
        return access.List(kList)->items.back().baseformIds[0];
    }();
    ASSERT_EQ(vocabMngrGetHomonymAnnotation(static_cast<int32_t>(listSet), 7, first, ids, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[0], first);
    // Room for one id where two are needed: the call fails with -40 but still sets count to 2, so
    // a caller can enlarge its array and ask again.
    count = 1;
    EXPECT_EQ(vocabMngrGetHomonymAnnotation(static_cast<int32_t>(listSet), 7, first, ids, &count), -40);
    EXPECT_EQ(count, 2);
    // A baseform id the list does not hold gives -104; a list that does not exist gives -68 on the
    // next call.
    EXPECT_EQ(vocabMngrGetHomonymAnnotation(static_cast<int32_t>(listSet), 7, 12345, nullptr, &count), -104);
    EXPECT_EQ(vocabMngrGetHomonymAnnotation(static_cast<int32_t>(listSet), 8, first, nullptr, &count), -68);
    const std::vector<uint8_t> record = tonemodel::baseformRecord("ab");
    // The record matches both words, yet one call removes just one of them. The engine baseform
    // stays as long as the other word uses it.
    ASSERT_EQ(esrVmgrRemoveBaseformFromList(listSet, kList, record.data(), static_cast<uint32_t>(record.size())),
              ESR_RC_OK);
    EXPECT_EQ(items(), 1u);
    EXPECT_EQ(engineBaseforms(), 1u);
    count = 4;
    ASSERT_EQ(vocabMngrGetHomonymAnnotation(static_cast<int32_t>(listSet), 7, first, ids, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(EsrVmgrTest, FiveHundredActiveWordsCommitAndFiveHundredOneDoNot)
{
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    int32_t vocabWords = 0;
    ASSERT_EQ(imp_get_voc_word_count(static_cast<int32_t>(listSet), kNamesVocab, &vocabWords), 0);
    // Sized so that vocabulary and list together reach 501. With 2 vocabulary words, names(499) is
    // built; all but the last are added first, giving 2 + 498 = 500.
    const std::vector<std::string> words = names(static_cast<size_t>(501 - vocabWords));
    ASSERT_EQ(add(words[0]), ESR_RC_OK);
    ASSERT_EQ(esrVmgrCommitBaseformChanges(), ESR_RC_OK);
    ASSERT_EQ(esrRecoRegisterVocab(handle, listSet, kNamesVocab, onResult, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrRecoEnableVocab(handle, listSet, kNamesVocab), ESR_RC_OK);
    // Word 0 was added before the vocabulary was enabled, and the last one is held back for the
    // step over the limit.
    for (size_t i = 1; i + 1 < words.size(); ++i) ASSERT_EQ(add(words[i]), ESR_RC_OK) << words[i];
    uint32_t active = 0;
    // The words of the loop are not committed yet, but the count already includes them.
    ASSERT_EQ(esrVmgrCountActiveWords(&active), ESR_RC_OK);
    EXPECT_EQ(active, 500u);
    EXPECT_EQ(esrVmgrCommitBaseformChanges(), ESR_RC_OK);

    // One more vocabulary would make 500 + its words: refused, and the enabled list is as it was.
    ASSERT_EQ(esrRecoRegisterVocab(handle, static_cast<uint32_t>(set), 1, onResult, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrRecoEnableVocab(handle, static_cast<uint32_t>(set), 1), ESR_RC_TOO_MANY_WORDS);
    ASSERT_EQ(esrVmgrCountActiveWords(&active), ESR_RC_OK);
    EXPECT_EQ(active, 500u);

    // Adding the 501st word succeeds; the limit is enforced at the commit, which refuses.
    ASSERT_EQ(add(words.back()), ESR_RC_OK);
    EXPECT_EQ(esrVmgrCommitBaseformChanges(), ESR_RC_TOO_MANY_WORDS);
    const std::vector<uint8_t> last = tonemodel::baseformRecord(words.back());
    // Taking the extra word out again is enough to make the next commit succeed, so a refused
    // commit does not block later ones.
    ASSERT_EQ(esrVmgrRemoveBaseformFromList(listSet, kList, last.data(), static_cast<uint32_t>(last.size())),
              ESR_RC_OK);
    EXPECT_EQ(esrVmgrCommitBaseformChanges(), ESR_RC_OK);
    // Disabled, the vocabulary and its list no longer count.
    ASSERT_EQ(esrRecoDisableVocab(handle, listSet, kNamesVocab), ESR_RC_OK);
    ASSERT_EQ(esrVmgrCountActiveWords(&active), ESR_RC_OK);
    EXPECT_EQ(active, 0u);
}

// A "PH00" record of word elements of vocabulary 1, as the result listener hands it out.
struct Phrase {
    std::vector<uint32_t> words;
    _ESRRecoResultEntry entry{};
    // result points at entry, and entry points at the storage of words, so a Phrase must stay
    // where it was built: a copy's result would still point at the old object's entry.
    _ESRRecoResult result{};
    Phrase(uint32_t hSet, std::vector<uint32_t> w) : words(std::move(w))
    {
        // Vocabulary id 1 is fixed here; a test that needs another one overwrites entry.ulVocabId
        // afterwards.
        entry = {1, hSet, 1, words.data(), static_cast<uint32_t>(words.size()), 0};
        result = {ESR_RESULT_TAG, 0, &entry, 1};
    }
};

// The word index of a text in vocabulary 1 of the tone model's set.
uint32_t wordOf(int32_t hSet, const std::string& text)
{
    // Words 0 and 1 are the markers that frame a phrase, so the search starts at 2.
    for (uint32_t w = 2; w < 64; ++w) {
        // The word index sits in the low 16 bits and the vocabulary in the high 16: word 2 of
        // vocabulary 1 is 0x10002.
        const uint32_t element = w | 1u << 16;
        char buffer[64] = {};
        // Set anew in each round, because the call takes it by pointer and may change it.
        uint32_t length = sizeof buffer;
        if (imp_get_phrase(hSet, 1, &element, 1, buffer, &length) == 0 && text == buffer) return element;
    }
    // 0 cannot be mistaken for a word found, since every element returned above has bit 16 set.
    return 0;
}

TEST_F(EsrVmgrTest, PhraseInfoSizesTheBufferExactly)
{
    const uint32_t alpha = wordOf(set, "alpha");
    const uint32_t beta = wordOf(set, "beta");
    ASSERT_NE(alpha, 0u);
    // Four elements, but the first and last are markers, so only alpha and beta are reported.
    Phrase phrase(static_cast<uint32_t>(set), {0 | 1u << 16, alpha, beta, 1 | 1u << 16});
    uint32_t elements = 0, bytes = 0;
    int32_t type = -1;
    ASSERT_EQ(esrVmgrQueryPhraseInfo(static_cast<uint32_t>(set), 1, &phrase.result, nullptr, &elements, &bytes, &type),
              ESR_RC_OK);
    EXPECT_EQ(elements, 2u);
    EXPECT_EQ(type, ESR_STRING_SINGLE_BYTE);
    // The set's image has no baseform tables: texts only, each padded to 4 bytes.
    int32_t phones = 0;
    // A failure here confirms that the word has no baseform, so the size below must not include
    // one.
    ASSERT_EQ(vocabMngrGetBaseform(set, alpha, &phones, nullptr), -107);
    // "alpha" takes 6 bytes with its zero and "beta" 5; each is rounded up to 8.
    EXPECT_EQ(bytes, 2 * sizeof(_ESRWordInfo) + 8 + 8);

    // 64-bit units give the word entries suitable alignment, and the extra unit covers the
    // remainder of the division.
    std::vector<uint64_t> storage(bytes / 8 + 1);
    auto* info = reinterpret_cast<_ESRWordInfo*>(storage.data());
    uint32_t small = bytes - 1;
    EXPECT_EQ(esrVmgrQueryPhraseInfo(static_cast<uint32_t>(set), 1, &phrase.result, info, &elements, &small, &type),
              ESR_RC_BUFFER_TOO_SMALL);
    // Separate variables for the failing calls, so that elements and bytes keep the queried sizes
    // for the real call.
    uint32_t one = 1, all = bytes;
    EXPECT_EQ(esrVmgrQueryPhraseInfo(static_cast<uint32_t>(set), 1, &phrase.result, info, &one, &all, &type),
              ESR_RC_BUFFER_TOO_SMALL);  // room for one element only
    ASSERT_EQ(esrVmgrQueryPhraseInfo(static_cast<uint32_t>(set), 1, &phrase.result, info, &elements, &bytes, &type),
              ESR_RC_OK);
    EXPECT_STREQ(static_cast<const char*>(info[0].pText), "alpha");
    EXPECT_EQ(info[0].lKind, ESR_WORD_ANNOTATED);
    EXPECT_EQ(info[0].lAnnotation, 1);
    EXPECT_EQ(info[0].pBaseform, nullptr);
    EXPECT_EQ(info[0].ulBaseformSize, 0u);
    EXPECT_STREQ(static_cast<const char*>(info[1].pText), "beta");
    EXPECT_EQ(info[1].lAnnotation, 2);
    // Texts lie behind both entries, in word order: the second starts after the 8 padded bytes of
    // "alpha".
    EXPECT_EQ(static_cast<const uint8_t*>(info[1].pText) - reinterpret_cast<const uint8_t*>(info),
              static_cast<ptrdiff_t>(2 * sizeof(_ESRWordInfo) + 8));
}

TEST_F(EsrVmgrTest, PhraseInfoOfMarkersOnlyAndOfOtherRecords)
{
    Phrase markers(static_cast<uint32_t>(set), {0 | 1u << 16, 1 | 1u << 16});
    // Non-zero on entry, so the zeros expected below must have been written by the call.
    uint32_t elements = 3, bytes = 100;
    int32_t type = -1;
    std::vector<uint64_t> storage(16);
    ASSERT_EQ(esrVmgrQueryPhraseInfo(static_cast<uint32_t>(set), 1, &markers.result,
                                     reinterpret_cast<_ESRWordInfo*>(storage.data()), &elements, &bytes, &type),
              ESR_RC_OK);
    EXPECT_EQ(elements, 0u);
    EXPECT_EQ(bytes, 0u);
    // With a different tag the record is refused, although everything else in it is unchanged.
    markers.result.ulTag = 0x30304851;
    EXPECT_EQ(esrVmgrQueryPhraseInfo(static_cast<uint32_t>(set), 1, &markers.result, nullptr, &elements, &bytes, &type),
              ESR_RC_BAD_RESULT);
    Phrase alpha(static_cast<uint32_t>(set), {wordOf(set, "alpha")});
    EXPECT_EQ(esrVmgrQueryPhraseInfo(4242, 1, &alpha.result, nullptr, &elements, &bytes, &type), ESR_RC_UNKNOWN_SET);
    // Text outside a result callback is refused: the record is not the one being delivered.
    char text[32];
    uint32_t length = sizeof text;
    // The record was built for vocabulary 1, so asking for vocabulary 2 is refused; below, the
    // right vocabulary with the wrong set is refused too.
    EXPECT_EQ(esrVmgrQueryPhraseText(static_cast<uint32_t>(set), 2, &alpha.result, text, &length, &type),
              ESR_RC_UNKNOWN_VOCAB);
    EXPECT_EQ(esrVmgrQueryPhraseText(listSet, 1, &alpha.result, text, &length, &type), ESR_RC_UNKNOWN_SET);
}

TEST_F(EsrVmgrTest, ListWordInfoCarriesItsTextAndValue)
{
    ASSERT_EQ(add("ab", 7), ESR_RC_OK);
    // A word may come without text. It still carries its value, here 8, and its information later
    // shows a null text pointer.
    const _ESRWordDesc silent{nullptr, 0, 8};
    const std::vector<uint8_t> bc = tonemodel::baseformRecord("bc");
    ASSERT_EQ(esrVmgrAddBaseformToList(listSet, kList, &silent, bc.data(), static_cast<uint32_t>(bc.size())),
              ESR_RC_OK);
    ASSERT_EQ(esrVmgrCommitBaseformChanges(), ESR_RC_OK);
    // List words are numbered 20000 + their node (the first word is node 2) and named by the list id.
    Phrase phrase(listSet, {20002 | kList << 16, 20003 | kList << 16});
    // The constructor entered vocabulary 1. The list words are reached through the vocabulary
    // kNamesVocab, while the high half of each element names the list.
    phrase.entry.ulVocabId = kNamesVocab;
    uint32_t elements = 0, bytes = 0;
    int32_t type = -1;
    // The first call gets the sizes and the second fills a buffer of that size, both for the same
    // record.
    ASSERT_EQ(esrVmgrQueryPhraseInfo(listSet, kNamesVocab, &phrase.result, nullptr, &elements, &bytes, &type),
              ESR_RC_OK);
    ASSERT_EQ(elements, 2u);
    std::vector<uint64_t> storage(bytes / 8 + 1);
    auto* info = reinterpret_cast<_ESRWordInfo*>(storage.data());
    ASSERT_EQ(esrVmgrQueryPhraseInfo(listSet, kNamesVocab, &phrase.result, info, &elements, &bytes, &type), ESR_RC_OK);
    EXPECT_EQ(info[0].lKind, ESR_WORD_LIST);
    EXPECT_STREQ(static_cast<const char*>(info[0].pText), "ab");
    EXPECT_EQ(info[0].ulValue, 7u);
    EXPECT_EQ(info[1].lKind, ESR_WORD_LIST);
    // Only the text is absent; kind, value and baseform of this word are reported as for the
    // first.
    EXPECT_EQ(info[1].pText, nullptr);
    EXPECT_EQ(info[1].ulValue, 8u);
    // The record reads back as the word's one baseform, at a multiple of 4 bytes.
    const std::vector<uint8_t> ab = tonemodel::baseformRecord("ab");
    ASSERT_EQ(info[0].ulBaseformSize, ab.size());
    EXPECT_EQ(std::memcmp(info[0].pBaseform, ab.data(), ab.size()), 0);
    // This record lies behind data of odd lengths, such as the 3 bytes of "ab", so its alignment
    // depends on the padding in between.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info[1].pBaseform) % 4, 0u);
    EseBaseformRecord read;
    // The returned bytes must pass the same reader as the original record; comparing the parsed
    // baseforms then checks the pronunciation itself.
    ASSERT_EQ(eseReadBaseformRecord(static_cast<const uint8_t*>(info[1].pBaseform), info[1].ulBaseformSize, 't', &read),
              0);
    EseBaseformRecord expected;
    ASSERT_EQ(eseReadBaseformRecord(bc.data(), static_cast<uint32_t>(bc.size()), 't', &expected), 0);
    EXPECT_EQ(read.baseforms, expected.baseforms);
}

}  // namespace
