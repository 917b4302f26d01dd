// Romanizer: construction, the conversion loop in its three code-set modes, "~" pinyin words, queued
// marks and pieces, and what stays for the next call.
#include "romanizer.h"

#include <cstring>
#include <new>

#include "rom_trace.h"
#include "zhuyin.h"

using tts::romanizer::romTrace;
using tts::romanizer::romTraceLine;

// Each early return leaves usable_ false with the error already recorded in the params, so a
// caller has to check usable() before using the object. Allocation failures don't escape as
// exceptions: the queue and dictionary use nothrow new with a null test, and the string reserves
// are caught.
Romanizer::Romanizer(RomanizerParams* params) : params_(params)
{
    clearChunks();
    chunks_.empty = false;
    clearChunks();
    tts::romanizer::selectCodeSet(950);
    romTrace("Romanizer::Romanizer, param: m_nCodeSet = %x", static_cast<unsigned>(params_->m_nCodeSet));
    params_->owner = this;
    queue_.reset(new (std::nothrow) tts::romanizer::RomTextQueue(params_));
    if (!queue_ || !queue_->usable()) {
        params_->setError(kRomErrMemory);
        return;
    }
    dict_.reset(new (std::nothrow) tts::romanizer::CHDict(params_, 1));
    if (!dict_) {
        params_->setError(2);
        return;
    }
    try {
        output_.reserve(outputSize_);
        work_.reserve(128);
    } catch (const std::bad_alloc&) {
        params_->setError(kRomErrMemory);
        return;
    }
    resetMemory();
    output_.clear();
    usable_ = true;
}

Romanizer::~Romanizer() { romTraceLine("Romanizer::~Romanizer..."); }

// Created on first use and kept for the life of the romanizer. The result is null when that
// allocation fails.
tts::romanizer::CodeSetConverter* Romanizer::converter()
{
    if (!converter_) converter_.reset(new (std::nothrow) tts::romanizer::CodeSetConverter());
    return converter_.get();
}

// The value counts down: it is the number of bytes still to be converted, not the distance from
// the start of the text.
std::int32_t Romanizer::getOffset()
{
    romTrace("Romanizer::getOffset  return = %d ", remaining_);
    return remaining_;
}

// Clears only the state of one sentence. The input, the queue and output_ stay, which lets
// finishCall run it after the output has been written and before the caller reads it.
void Romanizer::resetMemory()
{
    romTraceLine("Romanizer::resetMemory()...");
    setNewList();
    clearChunks();
    std::memset(chiBuffer_, 0, sizeof chiBuffer_);
    std::memset(charLengths_, 0, sizeof charLengths_);
    chiLength_ = 0;
    chiChars_ = 0;
    work_.clear();
}

void Romanizer::ResetBuffer()
{
    romTraceLine("Romanizer::ResetBuffer()...");
    if (queue_) queue_->clear();
    inputText_.clear();
    // Both pointers refer to the text just cleared, so they are dropped with it. With remaining_
    // at 0 the next convert asks takeText for new input.
    input_ = sourcePos_ = nullptr;
    remaining_ = 0;
    sentenceEnd_ = listFull_ = false;
    resetMemory();
}

// Only parks the text in the queue; input_ moves to it once the current text is used up. Null or
// zero-length text is accepted as nothing to do and returns 1. A negative length or an unaccepted
// code set returns 0 without recording an error here, while a failed copy records the memory
// error.
int Romanizer::setText(const char* text, std::int32_t length)
{
    if (text == nullptr || length == 0) return 1;
    if (length < 0 || !tts::romanizer::isAcceptedCodeSet(params_->m_nCodeSet)) return 0;
    if (!queue_->setPending(text, length, params_->m_nCodeSet)) {
        params_->setError(kRomErrMemory);
        return 0;
    }
    return 1;
}

// The mark is filed under the count of unconverted bytes at this moment, the same measure that
// getOffset returns.
int Romanizer::queueIndex()
{
    if (queue_->insertIndex(remaining_)) return 1;
    params_->setError(kRomErrMemory);
    return 0;
}

int Romanizer::queueText(const char* text, std::int32_t length)
{
    if (text == nullptr || length <= 0) return 1;
    if (queue_->insertText(remaining_, text, length)) return 1;
    params_->setError(kRomErrMemory);
    return 0;
}

// Writes items from the front until one lies beyond `limit`, each preceded by a blank. Returns 1
// when such an item is left waiting and 0 when the queue has been emptied.
int Romanizer::flushQueue(std::string& out, std::int32_t limit)
{
    while (tts::romanizer::RomQueueItem* item = queue_->front()) {
        if (item->position > limit) return 1;
        std::int32_t n = 0;
        const char* t = item->text(&n);
        out += ' ';
        out.append(t, static_cast<std::size_t>(n));
        queue_->popFront();
    }
    return 0;
}

// Returns 0 when a pending text became the input, 1 when there is nothing at all, and 2 when only
// queued marks or pieces are left.
int Romanizer::takeText()
{
    if (queue_->hasPending()) {
        std::int32_t codeSet = 0;
        inputText_ = queue_->takePending(&codeSet);
        if (codeSet == 0) codeSet = 0x60001;
        // The code set recorded with the text goes back into the params, because convert picks its
        // mode from there.
        if (codeSet != params_->m_nCodeSet) params_->m_nCodeSet = codeSet;
        input_ = inputText_.c_str();
        remaining_ = static_cast<std::int32_t>(inputText_.size());
        // A new text may land at the same address as the old one, so comparing c_str() alone could
        // take an old search result for a current one. Clearing both markers forces a new search.
        tildeSearched_ = atSearched_ = nullptr;
        return 0;
    }
    return queue_->empty() ? 1 : 2;
}

// Clamped at both ends, as finishCall may take dropped bytes off the count. input_ and remaining_
// must move together, since input_ + remaining_ is used as the end of the text.
void Romanizer::consume(std::int32_t n)
{
    if (n > remaining_) n = remaining_;
    if (n < 0) n = 0;
    input_ += n;
    remaining_ -= n;
}

// Only a result of 2 sets *out; for 0 (nothing to do), 3 (stopped) and -1 (no Zhuyin progress) it
// is left untouched. The pointer refers to output_ itself, so it holds only until the next call
// rewrites that string. When memory runs out the error is recorded and whatever output_ holds is
// still handed out.
int Romanizer::processSentence(char** out, int processRemaining)
{
    romTrace("Romanizer::processSentence,  processRemaining = %d ", processRemaining);
    int rc = 0;
    try {
        rc = convert(processRemaining);
        if (rc == 2) expandAnnotations();
    } catch (const std::bad_alloc&) {
        params_->setError(kRomErrMemory);
        rc = 2;
    }
    if (rc == 2) {
        *out = output_.data();
        romTrace("Romanizer::processSentence, rc = %d, data = %s", rc, output_.c_str());
    } else {
        romTrace("Romanizer::processSentence, rc = %d, data = NULL", rc);
    }
    return rc;
}

int Romanizer::convert(int processRemaining)
{
    if (stop_.load()) return 3;
    if (remaining_ <= 0) {
        int t = takeText();
        if (remaining_ <= 0) {
            // Here 0 means that a text was taken but was empty. Only 2 goes on, to write the
            // queued items although there is no text.
            if (t == 1 || t == 0) return 0;
            output_.clear();
            flushQueue(output_, 0);
            return 2;
        }
    }
    switch (params_->m_nCodeSet) {
    case kRomCodeSetZhuyin: return convertZhuyin();
    case kRomCodeSetPass: return convertPassThrough();
    default: return convertFull(processRemaining);
    }
}

int Romanizer::convertZhuyin()
{
    output_.clear();
    flushQueue(output_, 0);
    output_ += ' ';
    char converted[1280];
    int used = tts::romanizer::zhuyinToPinyin(input_, remaining_, sizeof converted, converted);
    processSpecialChar(output_, converted, std::strlen(converted));
    // Without progress nothing is consumed, and the -1 keeps processSentence from handing out what
    // was appended above.
    if (used == 0) return -1;
    consume(used);
    return 2;
}

int Romanizer::convertPassThrough()
{
    output_.clear();
    flushQueue(output_, 0);
    output_ += ' ';
    // At most 1279 bytes, cut at a character boundary so that no double-byte character is split.
    std::int32_t take = 0;
    while (take < remaining_) {
        int n = tts::romanizer::mbCharLength(input_ + take);
        if (take + n > 1279 || take + n > remaining_) break;
        take += n;
    }
    // Reached when the first character does not fit in what is left, such as a lead byte standing
    // alone at the end: with remaining_ 1 and a length of 2, take stays 0 and becomes 1 here, so
    // the call still moves on.
    if (take == 0) take = remaining_ < 1279 ? remaining_ : 1279;
    processSpecialChar(output_, input_, static_cast<std::size_t>(take));
    consume(take);
    return 2;
}

// Copies each "`[...]" group without its blanks and drops the text between groups: "x`[a b]y" adds
// " `[ab] ". Text without a group adds a single blank.
void Romanizer::writeBracketAnnotation(const char* text, std::size_t length)
{
    std::string built = " ";
    std::string s(text, length);
    std::size_t pos = 0;
    for (;;) {
        const char* at = tts::romanizer::mbStrStr(s.c_str() + pos, "`[");
        if (at == nullptr) break;
        std::size_t open = static_cast<std::size_t>(at - s.c_str());
        std::size_t close = s.find(']', open);
        // A group that is never closed discards the whole result, including groups already
        // collected.
        if (close == std::string::npos) return;
        for (std::size_t i = open; i <= close; ++i) {
            if (s[i] != ' ') built += s[i];
        }
        built += ' ';
        pos = close + 1;
    }
    output_ += built;
}

// Common end of a convertFull call. The records must be written before resetMemory clears the
// list, and input is consumed last, once the final count is known.
int Romanizer::finishCall(std::int32_t consumed, const char* run, std::int32_t runLeft, int processRemaining)
{
    if (sentenceEnd_ && runLeft > 0) consumed += checkRemainingText(run, runLeft);
    int dropped = writeOutput();
    // Bytes whose records writeOutput dropped are not counted as consumed, so the next call reads
    // them again.
    if (dropped > 0) consumed -= dropped;
    if (caption_ || (!sentenceEnd_ && processRemaining)) {
        output_ += " `##.";
        caption_ = false;
    }
    resetMemory();
    consume(consumed);
    return 2;
}

// Each pass looks for the next "~" word or user word and treats the text before it as a run. A
// non-empty run always ends the call, so the special word is handled by the next one. A user word
// right at the cursor goes into the list and the loop goes on, so following text can join the same
// sentence.
int Romanizer::convertFull(int processRemaining)
{
    output_.clear();
    sentenceEnd_ = listFull_ = false;
    std::int32_t consumed = 0;
    const char* cursor = input_;
    const char* end = input_ + remaining_;
    while (consumed < remaining_) {
        std::int32_t restLen = static_cast<std::int32_t>(end - cursor);
        std::int32_t runLen = restLen;
        const char* next = end;
        bool tildeWord = false;
        std::string annotation;
        // The first "~" of the rest, found once per text and again only when the cursor has passed it.
        if (tildeSearched_ != inputText_.c_str() || (tildeAt_ != nullptr && tildeAt_ < cursor)) {
            tildeAt_ = tts::romanizer::mbStrChr(cursor, '~');
            tildeSearched_ = inputText_.c_str();
        }
        const char* tilde = tildeAt_;
        if (tilde != nullptr && tilde < end && tilde != cursor && tilde[-1] != ' ' &&
            tts::romanizer::validatePinyin(tilde + 1)) {
            const char* blank = nullptr;
            // Looks back for the blank before the word, but never at the cursor itself. In "go
            // Wang~wang2", if the pinyin is valid, the run is "go"; once that is consumed the
            // cursor stands on the blank, none is found after it, runLen is 0, and " Wang~wang2"
            // is replaced by "`[+wang2]".
            for (const char* p = tilde - 1; p > cursor; --p) {
                if (*p == ' ') {
                    blank = p;
                    break;
                }
            }
            runLen = blank ? static_cast<std::int32_t>(blank - cursor) : 0;
            const char* pinyinEnd = tilde + 1;
            while (pinyinEnd < end && *pinyinEnd != ' ' && *pinyinEnd != 0) ++pinyinEnd;
            annotation = "`[+";
            for (const char* p = tilde + 1; p < pinyinEnd; ++p) annotation += *p == '_' ? '.' : *p;
            annotation += ']';
            next = pinyinEnd;
            tildeWord = true;
        }
        const char* keyAt = nullptr;
        const RomString* key = nullptr;
        const RomTriple* value = nullptr;
        // A "~" word takes precedence: while one is ahead, no user word is looked up.
        if (!tildeWord && substituteUserWord(cursor, &keyAt, &key, &value)) {
            runLen = static_cast<std::int32_t>(keyAt - cursor);
            next = keyAt + key->length();
        }
        if (runLen > 0) {
            sourcePos_ = input_;
            const char* run = cursor;
            std::int32_t left = runLen;
            while (!sentenceEnd_ && !listFull_ && left > 0) {
                if (stop_.load()) {
                    consume(consumed);
                    return 3;
                }
                int used;
                if (static_cast<unsigned char>(*run) < 0x80) {
                    used = processAsciiText(run, left);
                } else {
                    used = processChineseText(run, left);
                    if (used == 0 && left == 1) used = 1;
                }
                // Keeps the count inside the run, so that bytes belonging to the special word
                // after it are not consumed here.
                if (used > left) used = left;
                // Nothing recognised and no flag raised: take the byte as it stands so the loop always moves on.
                if (used <= 0 && !sentenceEnd_ && !listFull_) {
                    if (getNewProp(run)) {
                        current_->type = tts::romanizer::kPropBlank;
                        current_->byteLength = 1;
                    } else {
                        listFull_ = true;
                    }
                    // With a full list the byte stays unread for the next call.
                    used = listFull_ ? 0 : 1;
                }
                consumed += used;
                run += used;
                left -= used;
            }
            return finishCall(consumed, run, left, processRemaining);
        }
        if (value != nullptr) {
            analyzeValue(value->first);
            consumed += static_cast<std::int32_t>(next - cursor);
            cursor = next;
            if (listFull_) return finishCall(consumed, nullptr, 0, processRemaining);
            continue;
        }
        if (tildeWord) {
            std::string converted = annotation;
            bool multibyte = false;
            for (char c : annotation) multibyte = multibyte || static_cast<unsigned char>(c) >= 0x80;
            if (multibyte) {
                char buf[128];
                tts::romanizer::zhuyinToPinyin(annotation.c_str(), static_cast<int>(annotation.size()), sizeof buf,
                                               buf);
                converted = buf;
            }
            writeBracketAnnotation(converted.c_str(), converted.size());
            consumed += static_cast<std::int32_t>(next - cursor);
            cursor = next;
            continue;
        }
        break;
    }
    // Only user words were read, with no run after them, so their records still have to be
    // written.
    if (list_.currentIndex >= 0) return finishCall(consumed, nullptr, 0, processRemaining);
    consume(consumed);
    return 2;
}

// Finds the key that occurs earliest in the rest of the text, and the longest one on a tie: with
// "AB" and "ABC" both at offset 3, "ABC" wins, but a key at offset 1 beats both. Entries with an
// empty key or empty pronunciation are skipped. *key and *value are set only when true is
// returned.
bool Romanizer::substituteUserWord(const char* cursor, const char** at, const RomString** key, const RomTriple** value)
{
    UserWordDict* dict = substitutionDict_ ? substitutionDict_ : currentUserDict_;
    if (params_->option3 != 1 || dict == nullptr) return false;
    const char* best = nullptr;
    const RomString* k = nullptr;
    const RomTriple* v = nullptr;
    for (int r = dict->first(&k, &v); r != 0; r = dict->next(&k, &v)) {
        if (k->length() < 1 || v->first.length() < 1) continue;
        const char* found = tts::romanizer::mbStrStr(cursor, k->text());
        if (found == nullptr) continue;
        if (best == nullptr || found < best || (found == best && k->length() > (*key)->length())) {
            best = found;
            *key = k;
            *value = v;
        }
    }
    *at = best;
    return best != nullptr;
}

// A user word's pronunciation is read like input text, but its bytes are not input: the key's bytes are
// consumed instead, and a sentence end inside it does not end the call.
void Romanizer::analyzeValue(const RomString& text)
{
    const char* run = text.text();
    int left = text.length();
    if (run == nullptr) return;
    // A ready-made annotation goes straight to the output and adds no records to the list.
    if (left >= 2 && run[0] == '`' && run[1] == '[') {
        writeBracketAnnotation(run, static_cast<std::size_t>(left));
        return;
    }
    while (left > 0 && !listFull_) {
        int used =
            static_cast<unsigned char>(*run) < 0x80 ? processAsciiText(run, left) : processChineseText(run, left);
        sentenceEnd_ = false;
        caption_ = false;
        // An unrecognised byte is skipped, so the loop always ends.
        if (used <= 0) used = 1;
        run += used;
        left -= used;
    }
}
