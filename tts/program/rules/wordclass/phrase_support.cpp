// Helpers the phrase rules share: value codes by name, the phrase template's fields and the words of a
// stretch of the word stream.
#include <cstdint>
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "phrase_rules.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::wordclass {

// A name the field doesn't have gives -1, as does a field without value names. Only names that
// were found enter the table, so an unknown name is searched for again on each call.
std::int32_t valueCode(std::uint32_t st, std::uint32_t f, const char* name)
{
    const FieldDescriptor& d = ruleStreamTable[st].fields[f];
    // The rules ask for the same few names of the same fields over and over, mostly through the same string
    // constants: the code last found for a name at that address is tried first, confirmed by comparing that
    // one value name, before the field's names are searched. The table is sized and the key mixed so that the
    // pairs of field and name one text uses rarely share a slot.
    struct Found {
        const FieldDescriptor* field;
        const char* name;
        std::uint16_t code;
    };
    constexpr std::size_t kSlots = 512;
    // Each thread has its own table, so lookups need no lock. A zeroed slot has a null field,
    // which never equals &d, so the test below stops before it compares any name.
    thread_local Found found[kSlots] = {};
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(name) ^ (reinterpret_cast<std::uintptr_t>(&d) >> 4);
    Found& slot = found[(key ^ (key >> 9)) % kSlots];
    // The address alone doesn't prove the name, since a buffer may hold other text by now, hence
    // the strcmp. The stored code is a valid index because it was found in this same field's
    // names.
    if (slot.field == &d && slot.name == name && std::strcmp(d.valueNames[slot.code], name) == 0) return slot.code;
    for (std::uint16_t k = 0; d.valueNames && k < d.valueCount; ++k) {
        if (d.valueNames[k] && std::strcmp(d.valueNames[k], name) == 0) {
            slot = Found{&d, name, k};
            return k;
        }
    }
    return -1;
}

namespace {
std::uint8_t* templateData(RuleState* s) { return rtTypedValueData(tvar(s, ptv::phrase_template)); }
}  // namespace

std::int32_t templateField(RuleState* s, std::uint32_t f)
{
    const StreamRecord& rec = ruleStreamTable[kIntonPhr];
    ValueSlot slot{rec.fieldAddress[f](templateData(s)), rec.fields[f].type, 0};
    return rtSlotInteger(&slot);
}

void setTemplateField(RuleState* s, std::uint32_t f, std::int32_t v)
{
    const StreamRecord& rec = ruleStreamTable[kIntonPhr];
    rtUndoFirst(s, tvar(s, ptv::phrase_template));
    // fieldCopy reads through a pointer, so the temporary must have the field's own width: one
    // byte for kTypeCode8, otherwise two. Wider values are cut; 300 would be stored in a byte
    // field as 44.
    if (rec.fields[f].type == kTypeCode8) {
        const auto b = static_cast<std::uint8_t>(v);
        rec.fieldCopy[f](templateData(s), &b);
    } else {
        const auto h = static_cast<std::int16_t>(v);
        rec.fieldCopy[f](templateData(s), &h);
    }
}

void setTemplateValue(RuleState* s, std::uint32_t f, const char* name)
{
    const std::int32_t code = valueCode(kIntonPhr, f, name);
    // An unknown name leaves the field as it was. Without this test its -1 would be stored, as 255
    // in a byte field.
    if (code >= 0) setTemplateField(s, f, code);
}

bool templateIs(RuleState* s, std::uint32_t f, const char* name)
{
    return templateField(s, f) == valueCode(kIntonPhr, f, name);
}

// A null word answers false for every name, so results of wordAfter and wordBefore can be passed
// in unchecked.
bool wordIs(TokenNode* w, std::uint32_t f, const char* name)
{
    return w && text::tokenField(kWord, w, f) == valueCode(kWord, f, name);
}

TokenNode* wordAfter(RuleState* s, SyncMark* m) { return text::tokenAfter(text::overMarks(s, m, kWord), kWord); }

TokenNode* wordBefore(SyncMark* m) { return text::tokenBeforeOverMarks(m, kWord); }

bool allForeign(const WordRun& run, int least)
{
    // With least at 1 or more an empty run fails here; with 0 it would pass, as the loop finds
    // nothing to reject.
    if (run.n < least) return false;
    for (int k = 0; k < run.n; ++k)
        if (!wordIs(run.w[k], field::word::forgn, "yes")) return false;
    return true;
}

EnglishForForeign::EnglishForForeign(RuleState* s, const WordRun& run, int least) : s_(s) { enter(run, least); }

EnglishForForeign::EnglishForForeign(RuleState* s, SyncMark* a, SyncMark* b, int least) : s_(s)
{
    WordRun run;
    wordsBetween(s, a, b, &run);
    enter(run, least);
}

void EnglishForForeign::enter(const WordRun& run, int least)
{
    // When the language is already English nothing is saved or changed. An object nested inside an
    // active one therefore stays inactive, and the outer one restores the settings.
    if (text::isEnglish(s_) || !allForeign(run, least)) return;
    on_ = true;
    language_ = getShort(s_, sv::language);
    dialect_ = getShort(s_, sv::dialect);
    copyShort(s_, sv::language, sv::language_english);
    copyShort(s_, sv::dialect, sv::dialect_english);
}

EnglishForForeign::~EnglishForForeign()
{
    if (!on_) return;
    setShort(s_, sv::language, language_);
    setShort(s_, sv::dialect, dialect_);
}

void wordsBetween(RuleState* s, SyncMark* a, SyncMark* b, WordRun* out)
{
    out->n = 0;
    if (!a || !b || !markPasses(a, kWord)) return;
    const text::MarkPoint end(s, b, kWord);
    // The loop tests for the end only after a token, so an empty stretch has to be caught here or
    // the walk would run past b.
    if (end.coincides(a)) return;
    for (SyncMark* m = a;;) {
        void* node = markForward(m, kWord);
        if (!node) return;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        // Words past kMaxWords are dropped while the walk goes on, so allForeign judges a longer
        // stretch by its first 512 words.
        if (out->n < kMaxWords) out->w[out->n++] = t;
        m = tokenNextMark(t);
        if (end.reachedAfterToken(m)) return;
    }
}

TokenNode* phraseAt(RuleState* s, SyncMark* m) { return text::tokenAfter(text::overMarks(s, m, kIntonPhr), kIntonPhr); }

// An index outside the run gives a null word and so false, which lets callers probe i - 1 or i + 2
// without a bounds check.
bool WordContext::is(int k, std::uint32_t f, std::initializer_list<const char*> names) const
{
    TokenNode* w = at(k);
    for (const char* n : names)
        if (wordIs(w, f, n)) return true;
    return false;
}
bool WordContext::cat(int k, std::initializer_list<const char*> names) const
{
    return is(k, field::word::category, names);
}
bool WordContext::sub(int k, std::initializer_list<const char*> names) const
{
    return is(k, field::word::subcat, names);
}
SyncMark* WordContext::start(int k) const { return at(k) ? tokenPrevMark(at(k)) : nullptr; }
SyncMark* WordContext::end(int k) const { return at(k) ? tokenNextMark(at(k)) : nullptr; }

int WordContext::sylls(int k) const
{
    TokenNode* w = at(k);
    if (!w) return 0;
    // Rule procedures take their arguments as typed values, so the word's bounds are wrapped as
    // pointers. The count starts at 0 and stays so unless the call writes it.
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}}, n{kTypeShort, 0, {}};
    a.value.pointer = tokenPrevMark(w);
    b.value.pointer = tokenNextMark(w);
    word_syllable_count(s, &a, &b, &n);
    return n.half;
}

bool contextOf(RuleState* s, SyncMark* a, WordContext* c)
{
    c->s = s;
    c->i = -1;
    TokenNode* w = wordAfter(s, a);
    if (!w) return false;
    SyncMark* from = tokenPrevMark(w);
    if (!markPasses(from, kIntonPhr)) from = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, from, kIntonPhr));
    auto* to = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, tokenNextMark(w), kIntonPhr));
    // A phrase boundary right at the word's end takes precedence over the mark the search
    // returned, so the run can't reach into the next phrase.
    if (markPasses(tokenNextMark(w), kIntonPhr)) to = tokenNextMark(w);
    wordsBetween(s, from, to, &c->words);
    // The word is found again by token identity, not by text, so a repeated word can't be mistaken
    // for it. If it lies beyond the words kept, i stays -1 and the result is false.
    for (int k = 0; k < c->words.n; ++k)
        if (c->words.w[k] == w) c->i = k;
    return c->i >= 0;
}

bool wordTextIs(RuleState* s, TokenNode* w, int k)
{
    SyncMark* end = w ? text::matchLit(s, tokenPrevMark(w), k) : nullptr;
    // The match must also end where the word ends on the inp stream. A literal covering just the
    // first two tokens of a longer word fails here but satisfies wordBeginsWith.
    return end && text::coincide(s, end, tokenNextMark(w), kInp);
}

bool wordBeginsWith(RuleState* s, TokenNode* w, int k) { return w && text::matchLit(s, tokenPrevMark(w), k); }

bool inpIsLiteral(TokenNode* t, int k)
{
    const LiteralEntry& e = kLiteralPool[k];
    // A literal of two or more tokens never matches, even when its first token equals t.
    return t && e.filled && e.length == 1 && text::tokenField(kInp, t, field::name) == e.data[0];
}

}  // namespace tts::program::wordclass
