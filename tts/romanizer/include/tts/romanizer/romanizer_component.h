// RomanizerComponent: the Chinese romanizer as the text-to-speech host sees it, a reference-counted
// object driven through a table of 31 operations.
#pragma once

#include <cstdint>

struct RomanizerParams;
class Romanizer;
class UserWordDict;

// Language and dialect codes the romanizer accepts as its code set (0 stands for 0x60001).
enum : std::int32_t {
    kRomCodeSetDefault = 0x60001,  // code page 950 text with ASCII, fully romanized
    kRomCodeSetZhuyin = 0x60101,  // Zhuyin input converted to pinyin
    kRomCodeSetPass = 0x60201,  // passed through with the rule engine's special characters escaped
    kRomCodeSetUnicode = 0x60801,  // as 0x60001, the text arriving converted from UTF-16
};

// Error codes recorded in the component's parameter block (last error and the union since clearError).
enum : std::uint32_t {
    kRomErrMemory = 1,
    kRomErrNoDictionary = 2,
    kRomErrDictRead = 4,
    kRomErrDictIncompatible = 8,
    kRomErrSpecialForm = 16,
    kRomErrUnicode = 32,
    kRomErrUnknownChar = 64,
};

// processSentence results.
enum : int {
    kRomNothing = 0,  // nothing to convert
    kRomText = 2,  // output produced (possibly empty); more may remain
    kRomStopped = 3,  // the stop flag is set
    kRomNoZhuyin = -1,  // the Zhuyin mode converted nothing
};

// The virtual operations are the component's operation table, declared in slot order (slot 0 first).
// The object is destroyed only by the release that brings its count to 0. One thread drives a component;
// only stop() may come from another thread. Texts handed out stay valid until the next call of the same
// operation.
class RomanizerComponent final {
public:
    // Construction by the component factory: count 0, parameters with the name copied, and a Romanizer.
    // A component whose parameter block or Romanizer is missing (or that recorded error 1) refuses
    // queryInterface, so the factory never hands it out.
    explicit RomanizerComponent(const char* name);
    RomanizerComponent(const RomanizerComponent&) = delete;
    RomanizerComponent& operator=(const RomanizerComponent&) = delete;

    // 0: ids 1 and 2 store this component, add a reference and return nonzero; otherwise null and 0.
    virtual int queryInterface(std::uint32_t id, RomanizerComponent** out);
    // 1: the new count.
    virtual std::uint32_t addRef();
    // 2: the new count; at 0 the component destroys itself.
    virtual std::uint32_t release();
    // 3: records `length` bytes of code page 950 text (copied) for processSentence; `annotationMode` 0 means
    // the text carries no inline annotations of its own. 1, or 0 when the current code set is not accepted.
    virtual int addText(const char* text, std::int32_t length, std::int32_t annotationMode);
    // 4: queues an index mark ("`ui") at the current offset; 1, or 0 with error 1.
    virtual int insertIndex(std::intptr_t unused);
    // 5: converts the next sentence; *out receives the output (result 2). Results 0, 2, 3 or -1.
    virtual int processSentence(char** out, int processRemaining);
    // 6: sets the stop flag; 1.
    virtual int stop();
    // 7: forgets all pending text and queued items, then clears the stop flag; 1.
    virtual int reset();
    // 8: NUL-terminated UTF-16 into code page 950 (result buffer owned by the component): 0, or 32 when the
    // buffer cannot be allocated; 1 with a null result and error 1 when the converter cannot be made.
    virtual int unicodeToMultibyte(const char16_t* text, char** result);
    // 9: the reverse conversion, same results.
    virtual int multibyteToUnicode(const char* text, char16_t** result);
    // 10: see the option table in romanizer_component.cpp; 11: the option's value, -1 for unknown ones.
    virtual std::int32_t setOption(std::int32_t option, std::int32_t value);
    virtual std::int32_t getOption(std::int32_t option);
    // 12-14: reserved, 1.
    virtual int reserved12();
    virtual int reserved13();
    virtual int reserved14();
    // 15: clears the last error and the flags.
    virtual void clearError();
    // 16: the OR of all error codes since the last clearError.
    virtual std::uint32_t getErrorFlags();
    // 17: appends the text of the last error to `buffer` and returns it; unchanged for a code without text.
    virtual char* getErrorText(char* buffer);
    // 18: a new empty user word dictionary, or null.
    virtual UserWordDict* newUserDict();
    // 19: destroys the dictionary (when not null) and clears the current user dictionary.
    virtual void deleteUserDict(UserWordDict* dict);
    // 20: makes it the current user dictionary.
    virtual void setUserDict(UserWordDict* dict);
    // 21, 22: 0, -1 or -2 (the dictionary's own failures), -3 for a bad or empty file.
    virtual int loadUserDict(UserWordDict* dict, std::uint32_t reserved, const char* fileName);
    virtual int saveUserDict(UserWordDict* dict, std::uint32_t reserved, const char* fileName);
    // 23: 0 with the entry's pronunciation text, its length and attribute; 5 (outs 0) when not found.
    virtual int lookupUserWord(UserWordDict* dict, std::uint32_t reserved, const char* key, std::int32_t keyLength,
                               const char** value, std::int32_t* valueLength, std::uint32_t* attribute,
                               std::int32_t codeSet);
    // 24: adds or replaces the entry; a null value removes the key; 0.
    virtual int addUserWord(UserWordDict* dict, std::uint32_t reserved, const char* key, std::int32_t keyLength,
                            const char* value, std::int32_t valueLength, std::uint32_t attribute, std::int32_t codeSet);
    // 25, 26: iteration in key order: 0 with word, its length, pronunciation, its length and attribute; 5 at
    // the end (the last three outs 0).
    virtual int firstUserWord(UserWordDict* dict, std::uint32_t reserved, const char** word, std::int32_t* wordLength,
                              const char** value, std::int32_t* valueLength, std::uint32_t* attribute);
    virtual int nextUserWord(UserWordDict* dict, std::uint32_t reserved, const char** word, std::int32_t* wordLength,
                             const char** value, std::int32_t* valueLength, std::uint32_t* attribute);
    // 27: queues a copy of the text at the current offset, emitted unchanged when the conversion reaches it;
    // 1 (also for null or empty text, which queue nothing), or 0 with error 1.
    virtual int insertText(const char* text, std::int32_t length);
    // 28-30: reserved; 29 and 30 store 0 in *out. 1.
    virtual int reserved28(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c);
    virtual int reserved29(std::uintptr_t value, std::uintptr_t* out);
    virtual int reserved30(std::uintptr_t value, std::uintptr_t* out);

    // Not in the table: what the factory and tests read.
    std::uint32_t referenceCount() const { return refCount_; }
    RomanizerParams* params() const { return params_; }
    Romanizer* romanizer() const { return romanizer_; }

private:
    ~RomanizerComponent();

    std::uint32_t refCount_ = 0;
    RomanizerParams* params_ = nullptr;
    std::uint32_t reserved_ = 0;
    Romanizer* romanizer_ = nullptr;
};

// The text of an error code, or null for a code without text (16 and unknown codes).
const char* romErrorText(std::uint32_t code);
