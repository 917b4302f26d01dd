// Keyed lookup and word lists: the key spelled by the window's tokens, bisection over word lists and keyed
// tables, and the pointer placement from a keyed entry's payload.
#include "tts/runtime/keyed_lookup.h"

#include <cstring>

#include "tts/runtime/backtrack.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_pointer.h"
#include "ce/byte_order.h"

using namespace tts::runtime;

namespace {

constexpr std::uint32_t kKeyRoom = 254;

std::uint8_t nameWidth(std::uint32_t s)
{
    switch (rtNameFieldType(s)) {
    case kTypeCode8: return 1;
    case kTypeLong: return 4;
    default: return 2;
    }
}

// Compares a key with the string at p (bytes up to `limit`); a string without its zero byte inside the data
// compares as if it ended there.
int compareKey(const std::uint8_t* key, const std::uint8_t* p, const std::uint8_t* limit)
{
    for (;; ++key, ++p) {
        const int b = p < limit ? *p : 0;
        if (*key != b) return *key < b ? -1 : 1;
        if (b == 0) return 0;
    }
}

// Key of the window in stream s: the name codes of its tokens from the left to the right mark; false when the
// stream's names are not byte codes or a window mark is not a mark of s.
bool windowKey(RuleState* state, std::uint32_t s, std::uint32_t width, std::uint8_t* key)
{
    key[0] = 0;
    if (rtNameFieldType(s) != kTypeCode8) return false;
    SyncMark* left = state->left.mark;
    SyncMark* right = state->right.mark;
    if (!markPasses(left, s) || !markPasses(right, s)) return false;
    const StreamRecord& rec = ruleStreamTable[s];
    const std::uint32_t maxNodes = kKeyRoom / width;
    std::uint32_t length = 0;
    std::uint32_t visited = 0;
    SyncMark* m = left;
    while (m != right && m != state->structure->end && visited < maxNodes) {
        void* node = markForward(m, s);
        if (!node) break;
        ++visited;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        key[length++] = *static_cast<std::uint8_t*>(rec.fieldAddress[0](rtTokenData(t)));
        m = tokenNextMark(t);
    }
    key[length] = 0;
    return true;
}

// Prepares the window for reading; aborts the rule when that fails.
bool readWindow(RuleState* state)
{
    if (rtPrepareReadWindow(state, &state->left, &state->right)) return true;
    rtAbort(state);
    return false;
}

// The mark reached from `from` after passing `count` tokens of s (marks are passed without counting).
SyncMark* markAfterTokens(SyncMark* from, std::uint32_t s, std::uint32_t count)
{
    SyncMark* m = from;
    std::uint32_t passed = 0;
    while (passed < count) {
        void* node = markForward(m, s);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
        } else {
            m = tokenNextMark(asToken(node));
            ++passed;
        }
    }
    return m;
}

void placePointer(RuleState* state, TypedValue* variable, std::uint8_t count, std::uint32_t s)
{
    if (count == 255 || !variable) return;
    rtUndoFirst(state, variable);
    variable->value.pointer = markAfterTokens(state->left.mark, s, count);
}

}  // namespace

bool rtWordListContains(const std::uint8_t* data, std::uint32_t length, const std::uint8_t* key)
{
    if (!data || length == 0) return false;
    const std::uint8_t* limit = data + length;
    std::int64_t low = 0;
    std::int64_t high = std::int64_t{length} - 1;
    std::int64_t last = -1;
    while (high >= low) {
        std::int64_t start = (low + high) / 2;
        while (start > 0 && data[start - 1] != 0) --start;
        if (start == last) return false;
        last = start;
        const int c = compareKey(key, data + start, limit);
        if (c == 0) return true;
        if (c < 0) {
            high = start - 1;
        } else {
            const void* zero = std::memchr(data + start, 0, static_cast<std::size_t>(length - start));
            if (!zero) return false;
            low = static_cast<const std::uint8_t*>(zero) - data + 1;
        }
    }
    return false;
}

const std::uint8_t* rtKeyedTableFind(const std::uint8_t* data, std::uint32_t entries, const std::uint8_t* key)
{
    if (!data || entries == 0) return nullptr;
    const std::uint8_t* area = data + 2 * std::size_t{entries};
    std::int64_t low = 0;
    std::int64_t high = std::int64_t{entries} - 1;
    while (low <= high) {
        const std::int64_t middle = (low + high) / 2;
        const auto offset = static_cast<std::int16_t>(ce::readLe16(data + 2 * middle));
        const std::uint8_t* entry = area + offset;
        const int c = compareKey(key, entry, entry + kKeyRoom + 1);
        if (c == 0) return entry + std::strlen(reinterpret_cast<const char*>(entry)) + 1;
        if (c < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

int rtPrepareLookupTables(RuleState* state)
{
    for (std::int16_t i = 0; i < state->wordListCount; ++i) {
        WordListDescriptor& d = state->wordListDescriptors[i];
        d.width = nameWidth(d.stream);
        d.data = static_cast<const std::uint8_t*>(state->wordListData[i]);
    }
    for (std::int16_t i = 0; i < state->keyedTableCount; ++i) {
        KeyedTableDescriptor& d = state->keyedTableDescriptors[i];
        d.width = nameWidth(d.stream);
        d.data = static_cast<const std::uint8_t*>(state->keyedTableData[i]);
    }
    return 1;
}

int rtWindowInWordList(RuleState* state, std::uint32_t, std::uint32_t list)
{
    if (!state->left.mark || !state->right.mark) return kRuleTestFailed;
    if (!readWindow(state)) return kRuleTestFailed;
    const WordListDescriptor& d = state->wordListDescriptors[list];
    std::uint8_t key[kKeyRoom + 1];
    if (!windowKey(state, d.stream, d.width ? d.width : 1, key)) return kRuleTestFailed;
    return rtWordListContains(d.data, d.length, key) ? kRuleSuccess : kRuleTestFailed;
}

int rtLookupWindow(RuleState* state, std::uint32_t table, TypedValue* pointer1, TypedValue* pointer2)
{
    if (!readWindow(state)) return kRuleTestFailed;
    const KeyedTableDescriptor& d = state->keyedTableDescriptors[table];
    std::uint8_t key[kKeyRoom + 1];
    if (!windowKey(state, d.stream, d.width ? d.width : 1, key)) return kRuleTestFailed;
    const std::uint8_t* payload = rtKeyedTableFind(d.data, d.entries, key);
    if (!payload) return kRuleTestFailed;
    state->control->lookupResult = static_cast<std::int16_t>(ce::readLe16(payload + 2));
    placePointer(state, pointer1, payload[0], d.stream);
    placePointer(state, pointer2, payload[1], d.stream);
    return kRuleSuccess;
}
