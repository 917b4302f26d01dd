// Literals of the text rules kept in the module's sources: matching, writing and putting them in inp.
#include "module_literals.h"

#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::text {

namespace {

// Bounds the stack buffers of writeText and putTextBefore; a longer text aborts the rule instead
// of being cut short.
constexpr std::size_t kMaxText = 32;
constexpr std::uint8_t kCodedListType = 199;  // the item type of a coded list of byte codes

}  // namespace

// The cast keeps characters above 127, such as the degree sign 0xB0, from indexing the map
// negatively where char is signed.
std::uint8_t inpCodeOf(char c) { return kHostToInp[static_cast<unsigned char>(c)]; }

bool tokenIs(TokenNode* t, char c) { return t && nameCode(t) == inpCodeOf(c); }

bool tokenIn(TokenNode* t, std::string_view set)
{
    for (char c : set)
        if (tokenIs(t, c)) return true;
    return false;
}

SyncMark* matchText(RuleState* s, SyncMark* m, std::string_view text)
{
    for (char c : text) {
        TokenNode* t = m ? inpAfter(s, m) : nullptr;
        // A null m or the end of the tokens gives a null t, which tokenIs rejects, so both count
        // as no match.
        if (!tokenIs(t, c)) return nullptr;
        m = tokenNextMark(t);
    }
    return m;
}

SyncMark* matchTextBack(SyncMark* m, std::string_view text)
{
    // Counting down to 1 and reading i - 1 keeps the unsigned index from wrapping; "du4" is
    // compared as 4, u, d.
    for (std::size_t i = text.size(); i > 0; --i) {
        TokenNode* t = m ? inpBefore(m) : nullptr;
        if (!tokenIs(t, text[i - 1])) return nullptr;
        m = tokenPrevMark(t);
    }
    return m;
}

void writeText(RuleState* s, TypedValue* a, TypedValue* b, std::string_view text)
{
    std::uint8_t codes[kMaxText];
    if (text.size() > kMaxText) rtAbort(s);
    for (std::size_t i = 0; i < text.size(); ++i) codes[i] = inpCodeOf(text[i]);
    rtSetWindow(s, a, b);
    if (rtWriteInWindow(s, kInp, static_cast<std::uint32_t>(text.size()), codes, 0) != kRuleSuccess) rtAbort(s);
}

void putTextBefore(RuleState* s, TypedValue* p, std::string_view text)
{
    std::uint8_t list[kMaxText + 1];
    if (text.size() > kMaxText) rtAbort(s);
    list[0] = kCodedListType;
    for (std::size_t i = 0; i < text.size(); ++i) list[i + 1] = inpCodeOf(text[i]);
    rtSetRightPointer(s, p);
    // The count includes the item type byte, unlike in writeText: three characters make a list of
    // four bytes.
    if (rtPutListAtRight(s, kInp, static_cast<std::uint32_t>(text.size() + 1), list, 0) != kRuleSuccess) rtAbort(s);
}

}  // namespace tts::program::text
