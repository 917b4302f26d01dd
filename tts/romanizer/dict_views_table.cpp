// The small views of the dictionaries: their shapes and their hand-authored records.
#include <algorithm>
#include <string>
#include <vector>

#include "ch_dict.h"

namespace tts::romanizer {

namespace {

struct ViewRow {
    const char* word;  // UTF-8
    const char* condition;  // "" always holds
};

// View 4. 年: four-digit years are read digit by digit, two-digit years are not ("!([1])" never holds).
const ViewRow kNumberWords[] = {{"年", "!([1])"}, {"路", ""}, {"班", ""}};
// Views 6 and 7: conjunctions and sentence adverbs followed by a short pause.
const ViewRow kPauseWords1[] = {{"但", ""}, {"而", ""}, {"則", ""}, {"若", ""}, {"故", ""}};
const ViewRow kPauseWords2[] = {
    {"但是", ""}, {"所以", ""}, {"因為", ""}, {"如果", ""}, {"然後", ""}, {"而且", ""}, {"不過", ""}, {"可是", ""},
    {"雖然", ""}, {"因此", ""}, {"於是", ""}, {"並且", ""}, {"否則", ""}, {"此外", ""}, {"另外", ""}, {"其實", ""},
    {"當然", ""}, {"例如", ""}, {"總之", ""}, {"首先", ""}, {"其次", ""}, {"最後", ""}, {"同時", ""},
};

struct ViewShape {
    std::uint8_t key, record;
};

// Key and record lengths of the fifteen views.
const ViewShape kShapes[kViewCount] = {{1, 3}, {2, 2}, {3, 3}, {4, 4}, {2, 4}, {3, 3}, {2, 4},  {4, 6},
                                       {2, 4}, {4, 6}, {6, 8}, {1, 3}, {2, 4}, {4, 6}, {13, 15}};

template<std::size_t N> void fill(DictTable& t, const ViewRow (&rows)[N])
{
    std::vector<std::pair<std::string, std::string>> sorted;
    for (const ViewRow& r : rows) sorted.emplace_back(toBig5(r.word), r.condition);
    std::sort(sorted.begin(), sorted.end());
    for (auto& [key, cond] : sorted) {
        std::uint16_t at = static_cast<std::uint16_t>(t.poolBytes.size());
        t.poolBytes += cond;
        t.poolBytes += '\0';
        t.recordBytes += key;
        t.recordBytes += static_cast<char>(at & 0xFF);
        t.recordBytes += static_cast<char>(at >> 8);
    }
    t.count = static_cast<std::uint16_t>(sorted.size());
}

}  // namespace

DictTable makeView(int number)
{
    DictTable t;
    if (number < 0 || number >= kViewCount) return t;
    t.keyLength = kShapes[number].key;
    t.recordLength = kShapes[number].record;
    if (number == 4) fill(t, kNumberWords);
    if (number == 6) fill(t, kPauseWords1);
    if (number == 7) fill(t, kPauseWords2);
    return t;
}

const char* DictTable::getValue(const unsigned char* record) const
{
    if (record == nullptr || recordLength != keyLength + 2) return nullptr;
    std::size_t at = record[keyLength] | record[keyLength + 1] << 8;
    return at < poolBytes.size() ? poolBytes.c_str() + at : nullptr;
}

}  // namespace tts::romanizer
