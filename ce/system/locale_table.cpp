// The built-in locales, English (United States), Chinese (Taiwan) and Japanese: the common names and the
// default date and time pictures of each.
#include "locale_table.h"

#include <cstdlib>
#include <string_view>

namespace ce::sys {

// Holds one constant table per locale and picks one by the environment. The initializers are
// positional, so their order must follow the fields of LocaleTable. userLocale reads CE_LOCALE at
// each call and returns a reference to a table, with nothing copied or cached.
const LocaleTable kEnglishUnitedStates = {
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
    {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September", u"October",
     u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
    u"AM",
    u"PM",
    u"A.D.",
    u"M/d/yyyy",
    u"dddd, MMMM dd, yyyy",
    u"h:mm:ss tt",
};

// Text between single quotes in a picture is literal.
const LocaleTable kChineseTaiwan = {
    {u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六"},
    {u"週日", u"週一", u"週二", u"週三", u"週四", u"週五", u"週六"},
    {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"},
    {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
    u"上午",
    u"下午",
    u"西元",
    u"yyyy/M/d",
    u"yyyy'年'M'月'd'日' dddd",
    u"tt hh:mm:ss",
};

// The time picture uses the 24-hour H and has no tt, so it shows neither `am` nor `pm`.
const LocaleTable kJapanese = {
    {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"},
    {u"日", u"月", u"火", u"水", u"木", u"金", u"土"},
    {u"1月", u"2月", u"3月", u"4月", u"5月", u"6月", u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"},
    {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"},
    u"午前",
    u"午後",
    u"西暦",
    u"yyyy/MM/dd",
    u"yyyy'年'M'月'd'日'",
    u"H:mm:ss",
};

const LocaleTable& userLocale()
{
    const char* v = std::getenv("CE_LOCALE");
    // An unset variable gives null, which a string_view must not be built from.
    std::string_view name = v ? v : "";
    // Lowers only `name`, and only its ASCII letters, so `other` must be given in lower case:
    // "JA_JP" matches "ja_jp", while "ja-jp" does not and falls back to English.
    auto is = [&name](std::string_view other) {
        if (name.size() != other.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            char c = name[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != other[i]) return false;
        }
        return true;
    };
    if (is("zh_tw")) return kChineseTaiwan;
    if (is("ja_jp")) return kJapanese;
    return kEnglishUnitedStates;
}

}  // namespace ce::sys
