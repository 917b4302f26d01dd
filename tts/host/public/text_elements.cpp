// The queue of text elements of queue mode: each element keeps the settings in force when it was made, and the
// queue is handed to the worker between one block and unblock.
#include <cstring>
#include <new>
#include <string>

#include "public/tts_instance.h"
#include "annotations/inline_annotation.h"

namespace {

void freeElement(TextElement* e)
{
    delete[] e->text;
    delete e;
}

// Replaces the element's text by its annotations rewritten against the targets; false when out of memory.
bool rewriteAnnotations(TextElement* e, VoiceSettings* voice, std::int32_t* parameters, int unitsMode)
{
    try {
        std::string text(e->text);
        parseInlineAnnotation(voice, parameters, text, nullptr, nullptr, unitsMode);
        char* copy = new (std::nothrow) char[text.size() + 1];
        if (!copy) return false;
        std::memcpy(copy, text.c_str(), text.size() + 1);
        delete[] e->text;
        e->text = copy;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

TextElement* createTextElement(TtsInstanceData* d, const char* text, std::size_t length, int annotations)
{
    auto* e = new (std::nothrow) TextElement;
    if (!e) return nullptr;
    e->text = new (std::nothrow) char[length + 1];
    if (!e->text) {
        delete e;
        return nullptr;
    }
    std::memcpy(e->text, text, length);
    e->text[length] = '\0';
    std::memcpy(e->parameters, d->params.words(), sizeof e->parameters);
    e->voice = d->voice;
    // The annotations' effects go into the instance's current settings, for the elements after this one.
    if (annotations == 1 && !rewriteAnnotations(e, &d->voice, d->params.words(), e->parameters[kPublicUnits])) {
        freeElement(e);
        return nullptr;
    }
    return e;
}

void appendTextElement(TtsInstanceData* d, TextElement* e)
{
    e->next = nullptr;
    if (d->queueTail) {
        d->queueTail->next = e;
    } else {
        d->queueHead = e;
    }
    d->queueTail = e;
}

void freeTextElements(TtsInstanceData* d)
{
    TextElement* e = d->queueHead;
    while (e) {
        TextElement* next = e->next;
        freeElement(e);
        e = next;
    }
    d->queueHead = nullptr;
    d->queueTail = nullptr;
}

int processManualQueue(TtsInstanceData* d)
{
    if (!d->queueHead) return 1;
    if (recordSecondLevelResult(d, vsxBlock2(d->hVSX)) != 0) {
        freeTextElements(d);
        return 0;
    }
    bool ok = true;
    while (d->queueHead && ok) {
        TextElement* e = d->queueHead;
        const bool force = d->stopped;
        if (!sendChangedParameters(d, e->parameters, force) || !activeVoice(d, e->voice, force)) {
            ok = false;
            break;
        }
        d->stopped = false;
        const bool annotations = e->parameters[kPublicAnnotations] == 1;
        // The annotations act in the engine, so the sent records follow them.
        if (annotations && e->kind == 0 && !rewriteAnnotations(e, &d->sentVoice, d->sentParams, 0)) {
            recordStatus(d, kVsxStatusNoMemory);
            ok = false;
            break;
        }
        const std::int32_t r = recordSecondLevelResult(
            d,
            vsxAddText2(d->hVSX, e->text, static_cast<std::int32_t>(std::strlen(e->text)), 0, annotations ? 1 : 0, 0));
        if (r != 0 && r != kSecondLevelNoEngine) ok = false;
        d->queueHead = e->next;
        if (!d->queueHead) d->queueTail = nullptr;
        freeElement(e);
    }
    freeTextElements(d);
    vsxUnBlock2(d->hVSX);
    return ok ? 1 : 0;
}
