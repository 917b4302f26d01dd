// Romanizer: turns code page 950 text into the pinyin, word annotations and pauses that the Mandarin
// rules read, one sentence per call.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ch_dict.h"
#include "code_set.h"
#include "params.h"
#include "property_list.h"
#include "text_queue.h"
#include "user_word_dict.h"
#include "tts/romanizer/romanizer_component.h"

namespace tts::romanizer {

// Chunk candidates of the segmentation look-ahead: rows of up to three words {length, class, pattern}.
// An empty first entry stands for the first word of the row above, an empty second entry for its second
// word; entry 2 is never inherited. Chunks beyond the 30 rows are ignored.
struct ChunkCandidates {
    static constexpr int kRows = 30;
    std::uint8_t rows[kRows][3][3];
    std::int32_t lastRow = -1;
    std::int32_t lastLevel = 0;
    std::int32_t bestTotal = 0;
    bool empty = true;
    bool dropping = false;  // a row was refused: further chunks of this word are ignored
};

// Abstract text processor: the operations the component forwards to.
class TextProcessor {
public:
    virtual ~TextProcessor() = default;
    virtual int processSentence(char** out, int processRemaining) = 0;
    virtual std::int32_t getOffset() = 0;
    virtual void ResetBuffer() = 0;
    virtual int reserved1() { return 1; }
    virtual int reserved2(std::uintptr_t* out)
    {
        *out = 0;
        return 1;
    }
    virtual int reserved3(std::uintptr_t* out)
    {
        *out = 0;
        return 1;
    }
};

}  // namespace tts::romanizer

// One romanizer per component. Text is recorded (copied) by setText, consumed piece by piece by
// processSentence; queued index marks and text pieces come out when the conversion reaches their offset.
// `input_` points into `inputText_`, which always has a NUL after its recorded length; `remaining_` counts
// the bytes of it not yet converted.
class Romanizer final : public tts::romanizer::TextProcessor {
public:
    explicit Romanizer(RomanizerParams* params);
    ~Romanizer() override;
    Romanizer(const Romanizer&) = delete;
    Romanizer& operator=(const Romanizer&) = delete;

    // false when construction left the romanizer unusable (error recorded in the params).
    bool usable() const { return usable_; }

    int processSentence(char** out, int processRemaining) override;
    std::int32_t getOffset() override;
    void ResetBuffer() override;

    // Component operations.
    int setText(const char* text, std::int32_t length);
    int queueIndex();
    int queueText(const char* text, std::int32_t length);
    void setStop(bool on) { stop_ = on ? 1 : 0; }
    tts::romanizer::CodeSetConverter* converter();
    void setUserDict(UserWordDict* dict) { currentUserDict_ = dict; }
    UserWordDict* userDict() const { return currentUserDict_; }

    // Exposed for tests of the analysis and the writer.
    tts::romanizer::PropertyList& propertyList() { return list_; }
    const std::string& output() const { return output_; }
    std::size_t outputSize() const { return outputSize_; }

    // ---- property list ----
    void setNewList();
    int getNewProp(const char* text);
    int getNewProp(const char* text, char category, const char* pinyin);
    int goToNextProp();
    void setAtFirstProp();
    static void setType(tts::romanizer::PropertyRecord* r, std::int32_t type);
    static void addAnsiCharToProp(tts::romanizer::PropertyRecord* r, std::int32_t type);
    void AddChiSymbToProp(tts::romanizer::PropertyRecord* r, const char* pinyin);
    static void accumulateProp(const tts::romanizer::PropertyRecord* src, tts::romanizer::PropertyRecord* dst);
    static void exchangeProperty(tts::romanizer::PropertyRecord* a, tts::romanizer::PropertyRecord* b);
    void appendPinyin(tts::romanizer::PropertyRecord* r, const char* text);
    void appendPinyinToLast(const char* text) { appendPinyin(list_.last, text); }
    tts::romanizer::PropertyRecord* prevProperty(tts::romanizer::PropertyRecord* r);
    tts::romanizer::PropertyRecord* prevNonSpaceProperty(tts::romanizer::PropertyRecord* r);
    tts::romanizer::PropertyRecord* nextProperty(tts::romanizer::PropertyRecord* r);
    tts::romanizer::PropertyRecord* nextNonSpaceProperty(tts::romanizer::PropertyRecord* r);
    tts::romanizer::PropertyRecord* findLastProperty();
    void dropLastProperties(int n);
    int findClassInList(std::uint8_t code, char mode);
    int isNeighboursAlpha(tts::romanizer::PropertyRecord* r, int direction);
    int isEndOfSent(tts::romanizer::PropertyRecord* r);
    int isFirstChineseChar(tts::romanizer::PropertyRecord* r);
    int matchSrcText(const char* text, int n, int* count);
    tts::romanizer::PropertyRecord* current() { return current_; }

public:
    using PropertyRecord = tts::romanizer::PropertyRecord;

    int convert(int processRemaining);
    int convertZhuyin();
    int convertPassThrough();
    int convertFull(int processRemaining);
    int takeText();
    int flushQueue(std::string& out, std::int32_t limit);
    void writeBracketAnnotation(const char* text, std::size_t length);
    void resetMemory();
    int finishCall(std::int32_t consumed, const char* run, std::int32_t runLeft, int processRemaining);
    void consume(std::int32_t n);
    bool substituteUserWord(const char* cursor, const char** at, const RomString** key, const RomTriple** value);
    void analyzeValue(const RomString& text);

    // ---- run analysis ----
    int processAsciiText(const char* run, int length);
    int processChineseText(const char* run, int length);
    int handleChiSymbol(const char* symbol, int runLength, int position);
    int pickupInternet(const char* text, int limit);
    const char* nextAt(const char* text, int limit);
    int pickupVSXAnnotation(const char* text, int limit);
    int pickupAnsiDigit(const char* text, int length);
    int pickupChiDigit(const char* symbol, const char* entryText, int length);
    static std::string processCheng(const std::string& digits);
    int isChiSentence(const char* text, int length);
    int getLineInfo(const char* text, int limit, int* blankBytes);
    int isCaption(const char* text, int limit);
    int checkRemainingText(const char* text, int length);
    int checkRemainingSpace(const char* text, int length);
    int checkRemainingSymb(const char* text, int length);
    int whiteStretch(const char* text, int limit, bool cutAtStart);
    const char* inputEnd() const { return inputText_.c_str() + inputText_.size(); }

    // ---- segmentation ----
    int pickupChiCharacters(const char* source, int length, int room);
    int getChiWordProperty(const char* source, int sourceLength, int bufferPos);
    int wordSegmentation(const char* text, int n, PropertyRecord* r, const std::uint8_t* lengths);
    void findFirstWord(const char* text, int n, PropertyRecord* r, const std::uint8_t* lengths);
    void findSecondWord(const char* text, int m, const std::uint8_t* lengths);
    void findThirdWord(const char* text, int m, const std::uint8_t* lengths);
    void recordChunkWord(int cls, int pattern, int length, int level);
    void scoreWordChunk(PropertyRecord* r);
    void clearChunks();

public:
    int hasChunk(int firstLength, int secondMin, int thirdMin) const;

    // ---- output writing ----
    int writeOutput();
    int prepareProperties();
    int groupProperties(PropertyRecord* first, PropertyRecord* merged);
    void writeGroup(PropertyRecord* merged, PropertyRecord* first, int count);
    void appendAnnotation(const PropertyRecord* merged, PropertyRecord* first, int count);
    void appendBlank(PropertyRecord* r);
    void writeSymbol(PropertyRecord* r);
    // Whether the sign of record r stands in English text (its nearest word is an English one).
    bool inEnglishText(PropertyRecord* r);
    void processSpecialChar(std::string& out, const char* text, std::size_t length);
    void ChiWordToPinyin(PropertyRecord* r);
    void markNumberReading(PropertyRecord* r);
    int processChiSpec(PropertyRecord* word);
    void readDigits(PropertyRecord* r);
    void blankBetweenNumbers(PropertyRecord* r);
    void expandAnnotations();
    bool growOutput();

    // ---- readings by context ----
    int processChiSpec7(PropertyRecord* word, int position);
    int processChiSpec8(const char* character);
    int processChiSpecA(PropertyRecord* word);
    int writeNamePinyin(PropertyRecord* word);
    void markSurname(PropertyRecord* r);
    void detectPersonNames();
    void detectPersonName(PropertyRecord* word);
    int classOfChar(const char* text);
    int processChiSpec12(const char* text, PropertyRecord* r, const std::uint8_t* lengths);
    int processChiSpecABA(const char* text, PropertyRecord* r, const std::uint8_t* lengths);
    int processChiSpec10(const char* text, PropertyRecord* r, const std::uint8_t* lengths);
    int processHanziAndDigit(PropertyRecord* word);
    int processClassSpec(PropertyRecord* word);
    int processErhua(PropertyRecord* word);

    // ---- special forms of the dictionary views
    int processChiSpec6(PropertyRecord* word, int n);
    int applyReading(PropertyRecord* word, const char* result, int n);
    int processChiSpec712(PropertyRecord* word);
    int processChiSpec70(PropertyRecord* word);
    int applyContextResult(PropertyRecord* word, const char* result, bool fromWordViews);
    int processChiSpec4(const char* text, PropertyRecord* r, const std::uint8_t* lengths);
    int processChiSpec21(const char* text, PropertyRecord* r, const std::uint8_t* lengths);
    // The reading of the segment of `bytes` bytes at text from view 14 appended; 0 when it has none.
    int processSegmentTable(const char* text, int bytes);
    int markQuestionTone(PropertyRecord* word);

    // ---- conditions of the special-form tables ----
    static int typeOfClassCode(std::uint8_t code);
    int matchWordAt(PropertyRecord* word, const char* literal, int length, char digit);
    int evalAtom(PropertyRecord* word, const char* text, int length, int depth);
    // 1 when the condition holds for the word; error 16 for a position digit outside 0-4.
    int evalCondition(PropertyRecord* word, const char* text, int length, int depth = 0);
    // The chosen result of a conditional text (its first letter or digit), or null.
    const char* selectResult(PropertyRecord* word, const char* text, int length, int depth = 0);
    void setSentenceTextForTesting(const char* text, int length);
    const char* sentenceText() const { return chiBuffer_; }

private:
    RomanizerParams* params_;
    std::unique_ptr<tts::romanizer::CodeSetConverter> converter_;
    std::unique_ptr<tts::romanizer::RomTextQueue> queue_;
    std::atomic<std::int32_t> stop_{0};  // set by the host thread that stops synthesis
    UserWordDict* substitutionDict_ = nullptr;
    UserWordDict* currentUserDict_ = nullptr;
    std::unique_ptr<tts::romanizer::CHDict> dict_;
    std::string inputText_;
    const char* input_ = nullptr;
    const char* sourcePos_ = nullptr;
    std::int32_t remaining_ = 0;
    bool sentenceEnd_ = false;
    bool caption_ = false;
    bool listFull_ = false;
    std::string work_;  // digit strings; at most 127 bytes
    char chiBuffer_[512];
    std::int32_t chiLength_ = 0;
    std::int32_t chiChars_ = 0;  // characters in chiBuffer_, one length byte each in charLengths_
    std::uint8_t charLengths_[512];
    std::string output_;
    std::size_t outputSize_ = 1280;
    tts::romanizer::PropertyList list_;
    PropertyRecord* current_ = nullptr;
    tts::romanizer::ChunkCandidates chunks_;
    std::int32_t carriedCount_ = 0;
    const char* tildeSearched_ = nullptr;  // the text tildeAt_ was searched in
    const char* tildeAt_ = nullptr;
    const char* atSearched_ = nullptr;  // the same for the first "@"
    const char* atAt_ = nullptr;  // its first "~" at or after the cursor, or null
    bool usable_ = false;
};
