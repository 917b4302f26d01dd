// The component's user word dictionary operations: entries keyed by the word in the multibyte code set, the
// pronunciation as the first and third texts, the word as the second, and the caller's attribute.
#include <sys/stat.h>

#include <cstdio>
#include <new>

#include "params.h"
#include "romanizer.h"
#include "tts/romanizer/romanizer_component.h"
#include "user_word_dict.h"

namespace {

// The name must be given and name a readable regular file of nonzero size.
bool readableNonEmpty(const char* name)
{
    if (name == nullptr || *name == 0) return false;
    struct stat st;
    // The file type is checked before opening, because opening a pipe could block and a directory
    // holds no data to load.
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    // Opening is the real test of read permission, which the stat result alone does not settle.
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Record counts collapse to 0, and the two failure codes change places: -1, broken contents or a
// failed rename, becomes -2, while -2, a file that cannot be opened, becomes -1. Callers must not
// compare these results with those of UserWordDict.
int mapFileResult(int r)
{
    if (r >= 0) return 0;
    if (r == -1) return -2;
    if (r == -2) return -1;
    return -3;
}

// Each output is optional, so a null pointer is skipped.
void clearOuts(const char** a, std::int32_t* b, const char** c, std::int32_t* d, std::uint32_t* e)
{
    if (a) *a = nullptr;
    if (b) *b = 0;
    if (c) *c = nullptr;
    if (d) *d = 0;
    if (e) *e = 0;
}

}  // namespace

UserWordDict* RomanizerComponent::newUserDict()
{
    auto* d = new (std::nothrow) UserWordDict();
    // The nothrow new covers the object alone. A dictionary that could not set itself up says so
    // through usable() and is not handed out.
    if (d != nullptr && !d->usable()) {
        delete d;
        d = nullptr;
    }
    return d;
}

void RomanizerComponent::deleteUserDict(UserWordDict* dict)
{
    delete dict;
    // The current dictionary is unset whichever one was deleted. A caller that deletes another one
    // has to call setUserDict again to keep its own in use.
    romanizer_->setUserDict(nullptr);
}

void RomanizerComponent::setUserDict(UserWordDict* dict) { romanizer_->setUserDict(dict); }

int RomanizerComponent::loadUserDict(UserWordDict* dict, std::uint32_t, const char* fileName)
{
    // A missing, empty or irregular file stops here with -3, so load's own code for an unopenable
    // file is seen only if the file goes away in between.
    if (dict == nullptr || !readableNonEmpty(fileName)) return -3;
    return mapFileResult(dict->load(fileName));
}

int RomanizerComponent::saveUserDict(UserWordDict* dict, std::uint32_t, const char* fileName)
{
    // Only the name is checked, since the file need not exist yet.
    if (dict == nullptr || fileName == nullptr || *fileName == 0) return -3;
    return mapFileResult(dict->save(fileName));
}

int RomanizerComponent::lookupUserWord(UserWordDict* dict, std::uint32_t, const char* key, std::int32_t keyLength,
                                       const char** value, std::int32_t* valueLength, std::uint32_t* attribute,
                                       std::int32_t codeSet)
{
    // Outputs are cleared first, so that each way of returning 5 leaves them null and zero.
    clearOuts(value, valueLength, nullptr, nullptr, attribute);
    if (dict == nullptr) return 5;
    // The key length is taken modulo 256, so 300 becomes 44, and an unaccepted code set gives an
    // empty key. addUserWord computes it in the same way, and the two must agree or added words
    // would not be found.
    std::int32_t n = tts::romanizer::isAcceptedCodeSet(codeSet) ? keyLength % 256 : 0;
    const RomTriple* t = dict->find(RomString(key, n));
    if (t == nullptr) return 5;
    // The text belongs to the dictionary's entry, so the caller must not free it.
    if (value) *value = t->third.text();
    if (valueLength) *valueLength = t->third.length();
    if (attribute) *attribute = t->value;
    return 0;
}

// Adds or replaces a word, or removes it when value is null. The result is 0 in every case; an
// insertion that fails shows only in the error set on the parameters.
int RomanizerComponent::addUserWord(UserWordDict* dict, std::uint32_t, const char* key, std::int32_t keyLength,
                                    const char* value, std::int32_t valueLength, std::uint32_t attribute,
                                    std::int32_t codeSet)
{
    if (dict == nullptr) return 0;
    std::int32_t n = tts::romanizer::isAcceptedCodeSet(codeSet) ? keyLength % 256 : 0;
    RomString word(key, n);
    if (value == nullptr) {
        dict->remove(word);
        return 0;
    }
    RomTriple t;
    t.first.set(value, valueLength);
    // The word is kept as the second text so that handOut can give it back during a walk.
    t.second = word;
    t.third = t.first;
    t.value = attribute;
    if (dict->insert(word, t) != 0) params_->setError(kRomErrMemory);
    return 0;
}

namespace {

int handOut(int r, const RomString* key, const RomTriple* value, const char** word, std::int32_t* wordLength,
            const char** text, std::int32_t* textLength, std::uint32_t* attribute)
{
    // Only 0 means the end. Negative results come with an entry, and key and value may be read
    // only when r is not 0, as they are still null otherwise.
    if (r == 0) {
        clearOuts(word, wordLength, text, textLength, attribute);
        return 5;
    }
    // An entry without a second text, such as one inserted directly into the dictionary, is
    // reported under its key.
    if (word) *word = value->second.length() > 0 ? value->second.text() : key->text();
    if (wordLength) *wordLength = value->second.length() > 0 ? value->second.length() : key->length();
    if (text) *text = value->third.text();
    if (textLength) *textLength = value->third.length();
    if (attribute) *attribute = value->value;
    return 0;
}

}  // namespace

int RomanizerComponent::firstUserWord(UserWordDict* dict, std::uint32_t, const char** word, std::int32_t* wordLength,
                                      const char** value, std::int32_t* valueLength, std::uint32_t* attribute)
{
    if (dict == nullptr) {
        clearOuts(word, wordLength, value, valueLength, attribute);
        return 5;
    }
    const RomString* k = nullptr;
    const RomTriple* v = nullptr;
    int r = dict->first(&k, &v);
    return handOut(r, k, v, word, wordLength, value, valueLength, attribute);
}

// Continues from the position the dictionary itself keeps, so firstUserWord has to come before it,
// and two walks over one dictionary would disturb each other.
int RomanizerComponent::nextUserWord(UserWordDict* dict, std::uint32_t, const char** word, std::int32_t* wordLength,
                                     const char** value, std::int32_t* valueLength, std::uint32_t* attribute)
{
    if (dict == nullptr) {
        clearOuts(word, wordLength, value, valueLength, attribute);
        return 5;
    }
    const RomString* k = nullptr;
    const RomTriple* v = nullptr;
    int r = dict->next(&k, &v);
    return handOut(r, k, v, word, wordLength, value, valueLength, attribute);
}
