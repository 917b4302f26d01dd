// RomanizerComponent: reference counting, the operation table's forwarding to the Romanizer, options and
// error texts.
#include "tts/romanizer/romanizer_component.h"

#include <cstring>
#include <new>

#include "params.h"
#include "romanizer.h"

namespace rz = tts::romanizer;

// The whole value is matched, not single bits, so a combination such as 1 | 2 = 3 finds no case
// and gives nullptr, which the caller has to test for.
const char* romErrorText(std::uint32_t code)
{
    switch (code) {
    case 0: return "No Error";
    case 1: return "Dynamic memory allocation failed.";
    case 2: return "Dictionary file not found.";
    case 4: return "Error reading dictionary file.";
    case 8: return "Incompatible dictionary found.";
    case 32: return "Error Unicode conversion.";
    case 64: return "Unknown character found.";
    default: return nullptr;
    }
}

// Nothing here throws or returns a status: a failed allocation leaves a null member or sets
// kRomErrMemory, and queryInterface tests for all of these before it hands the object out.
RomanizerComponent::RomanizerComponent(const char* name)
{
    params_ = new (std::nothrow) RomanizerParams();
    if (params_ == nullptr) return;
    if (name != nullptr) {
        std::size_t n = std::strlen(name);
        params_->name.reset(new (std::nothrow) char[n + 1]);
        if (params_->name) {
            std::memcpy(params_->name.get(), name, n + 1);
        } else {
            params_->setError(kRomErrMemory);
        }
    }
    // A name that could not be copied has already set kRomErrMemory, and then no Romanizer is
    // built at all.
    if ((params_->getErrorFlags() & kRomErrMemory) == 0) {
        romanizer_ = new (std::nothrow) Romanizer(params_);
        if (romanizer_ == nullptr) params_->setError(kRomErrMemory);
    }
}

RomanizerComponent::~RomanizerComponent()
{
    // The Romanizer was built with the params_ pointer, so it goes first, while that object still
    // exists.
    delete romanizer_;
    delete params_;
}

// Ids 1 and 2 both give this same object. Success adds a reference even when out is null, so each
// 1 returned needs a matching release(); failure leaves the count alone.
int RomanizerComponent::queryInterface(std::uint32_t id, RomanizerComponent** out)
{
    bool ok = (id == 1 || id == 2) && params_ != nullptr && romanizer_ != nullptr && romanizer_->usable() &&
        (params_->getErrorFlags() & kRomErrMemory) == 0;
    if (!ok) {
        if (out) *out = nullptr;
        return 0;
    }
    if (out) *out = this;
    addRef();
    return 1;
}

std::uint32_t RomanizerComponent::addRef() { return ++refCount_; }

std::uint32_t RomanizerComponent::release()
{
    // The test keeps the unsigned count from wrapping below zero. From a count of 2 the first call
    // returns 1 and the second destroys the object and returns 0, after which the pointer must not
    // be used.
    if (refCount_ > 0) --refCount_;
    if (refCount_ == 0) {
        delete this;
        return 0;
    }
    return refCount_;
}

int RomanizerComponent::addText(const char* text, std::int32_t length, std::int32_t annotationMode)
{
    // Stored ahead of setText so that the mode is already in the shared parameters when the text
    // arrives; getOption(0) reads it back.
    params_->annotationMode = annotationMode;
    return romanizer_->setText(text, length);
}

int RomanizerComponent::insertIndex(std::intptr_t) { return romanizer_->queueIndex(); }

int RomanizerComponent::processSentence(char** out, int processRemaining)
{
    return romanizer_->processSentence(out, processRemaining);
}

int RomanizerComponent::stop()
{
    romanizer_->setStop(true);
    return 1;
}

int RomanizerComponent::reset()
{
    // The stop flag raised by stop() is lowered only after the buffer has been reset.
    romanizer_->ResetBuffer();
    romanizer_->setStop(false);
    return 1;
}

int RomanizerComponent::unicodeToMultibyte(const char16_t* text, char** result)
{
    rz::CodeSetConverter* c = romanizer_->converter();
    if (c == nullptr) {
        *result = nullptr;
        params_->setError(kRomErrMemory);
        // In this path 1 goes with a null result and kRomErrMemory, whereas a 1 from
        // queryInterface means success.
        return 1;
    }
    return c->unicodeToMultibyte(text, result);
}

int RomanizerComponent::multibyteToUnicode(const char* text, char16_t** result)
{
    rz::CodeSetConverter* c = romanizer_->converter();
    if (c == nullptr) {
        *result = nullptr;
        params_->setError(kRomErrMemory);
        return 1;
    }
    return c->multibyteToUnicode(text, result);
}

// Most cases return the value they replace, but the treatment of a bad value differs: option 0
// falls back to 0, option 1 to 1, option 2 keeps its old setting and returns 0, and options 14 and
// 15 take any value.
std::int32_t RomanizerComponent::setOption(std::int32_t option, std::int32_t value)
{
    std::int32_t previous = 0;
    switch (option) {
    case 0:
        if (value < 0 || value > 3) value = 0;
        previous = params_->option0;
        params_->option0 = value;
        return previous;
    case 1:
        if (value < 0 || value > 1) value = 1;
        previous = params_->option1;
        params_->option1 = value;
        return previous;
    case 2:
        if (!rz::isAcceptedCodeSet(value)) return 0;
        previous = params_->m_nCodeSet;
        // A value of 0 asks for the default, so getOption(2) then reports kRomCodeSetDefault and
        // not 0.
        params_->m_nCodeSet = value == 0 ? kRomCodeSetDefault : value;
        return previous;
    case 3:
        // This option returns a status instead of the previous value: -6 for a refused value, 0
        // once stored.
        if (value != 0 && value != 1) return -6;
        params_->option3 = value;
        return 0;
    case 14:
        previous = params_->option14;
        params_->option14 = value;
        return previous;
    case 15:
        previous = params_->option15;
        params_->option15 = value;
        return previous;
    default: return 0;
    }
}

std::int32_t RomanizerComponent::getOption(std::int32_t option)
{
    switch (option) {
    case 0: return params_->annotationMode;
    case 2: return params_->m_nCodeSet;
    case 3: return params_->option3;
    case 14: return params_->option14;
    case 15: return params_->option15;
    default: return -1;
    }
}

int RomanizerComponent::reserved12() { return 1; }
int RomanizerComponent::reserved13() { return 1; }
int RomanizerComponent::reserved14() { return 1; }

void RomanizerComponent::clearError() { params_->clearError(); }

std::uint32_t RomanizerComponent::getErrorFlags() { return params_->getErrorFlags(); }

char* RomanizerComponent::getErrorText(char* buffer)
{
    const char* text = romErrorText(params_->lastError);
    // The text is appended, so buffer must already hold a terminated string, with room for up to
    // 33 more characters and the NUL.
    if (buffer != nullptr && text != nullptr) std::strcat(buffer, text);
    return buffer;
}

int RomanizerComponent::insertText(const char* text, std::int32_t length)
{
    // Unlike addText, this leaves annotationMode as the last call set it.
    return romanizer_->queueText(text, length);
}

int RomanizerComponent::reserved28(std::uintptr_t, std::uintptr_t, std::uintptr_t) { return 1; }

int RomanizerComponent::reserved29(std::uintptr_t, std::uintptr_t* out)
{
    if (out) *out = 0;
    return 1;
}

int RomanizerComponent::reserved30(std::uintptr_t, std::uintptr_t* out)
{
    if (out) *out = 0;
    return 1;
}
