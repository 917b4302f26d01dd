// The component's user word dictionary operations. The dictionary itself is not built yet: no dictionary
// can be made, and the operations on one report failure.
#include "tts/romanizer/romanizer_component.h"

#include "romanizer.h"

UserWordDict* RomanizerComponent::newUserDict() { return nullptr; }

void RomanizerComponent::deleteUserDict(UserWordDict*) { romanizer_->setUserDict(nullptr); }

void RomanizerComponent::setUserDict(UserWordDict* dict) { romanizer_->setUserDict(dict); }

int RomanizerComponent::loadUserDict(UserWordDict*, std::uint32_t, const char*) { return -3; }

int RomanizerComponent::saveUserDict(UserWordDict*, std::uint32_t, const char*) { return -3; }

int RomanizerComponent::lookupUserWord(UserWordDict*, std::uint32_t, const char*, std::int32_t, const char** value,
                                       std::int32_t* valueLength, std::uint32_t* attribute, std::int32_t)
{
    if (value) *value = nullptr;
    if (valueLength) *valueLength = 0;
    if (attribute) *attribute = 0;
    return 5;
}

int RomanizerComponent::addUserWord(UserWordDict*, std::uint32_t, const char*, std::int32_t, const char*, std::int32_t,
                                    std::uint32_t, std::int32_t)
{
    return -1;
}

int RomanizerComponent::firstUserWord(UserWordDict*, std::uint32_t, const char** word, std::int32_t* wordLength,
                                      const char** value, std::int32_t* valueLength, std::uint32_t* attribute)
{
    if (word) *word = nullptr;
    if (wordLength) *wordLength = 0;
    if (value) *value = nullptr;
    if (valueLength) *valueLength = 0;
    if (attribute) *attribute = 0;
    return 5;
}

int RomanizerComponent::nextUserWord(UserWordDict* d, std::uint32_t r, const char** word, std::int32_t* wordLength,
                                     const char** value, std::int32_t* valueLength, std::uint32_t* attribute)
{
    return firstUserWord(d, r, word, wordLength, value, valueLength, attribute);
}
