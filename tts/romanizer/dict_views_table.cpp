// The small table of words before which a number is read digit by digit (years, routes, classes), with
// the condition under which a two-digit number is: hand-authored.
#include <algorithm>
#include <string>
#include <vector>

#include "ch_dict.h"

namespace tts::romanizer {

namespace {

struct ViewRow {
    const char* word;  // UTF-8, one character
    const char* condition;  // for two-digit numbers; "" always holds
};

// 年: four-digit years are read digit by digit, two-digit years are not ("!([1])" never holds).
const ViewRow kNumberWords[] = {{"年", "!([1])"}, {"路", ""}, {"班", ""}};

}  // namespace

const DictTable& numberWordView()
{
    static const DictTable view = [] {
        DictTable t;
        t.keyLength = 2;
        t.recordLength = 4;
        std::vector<std::pair<std::string, std::string>> rows;
        for (const ViewRow& r : kNumberWords) rows.emplace_back(toBig5(r.word), r.condition);
        std::sort(rows.begin(), rows.end());
        for (auto& [key, cond] : rows) {
            std::uint16_t at = static_cast<std::uint16_t>(t.poolBytes.size());
            t.poolBytes += cond;
            t.poolBytes += '\0';
            t.recordBytes += key;
            t.recordBytes += static_cast<char>(at & 0xFF);
            t.recordBytes += static_cast<char>(at >> 8);
        }
        t.count = static_cast<std::uint16_t>(rows.size());
        return t;
    }();
    return view;
}

const char* DictTable::getValue(const unsigned char* record) const
{
    if (record == nullptr || recordLength != keyLength + 2) return nullptr;
    std::size_t at = record[keyLength] | record[keyLength + 1] << 8;
    return at < poolBytes.size() ? poolBytes.c_str() + at : nullptr;
}

}  // namespace tts::romanizer
