// Names and pictures of the built-in locales.
#pragma once

namespace ce::sys {

struct LocaleTable {
    const char16_t* dayNames[7];  // Sunday first
    const char16_t* dayAbbreviations[7];
    const char16_t* monthNames[12];
    const char16_t* monthAbbreviations[12];
    const char16_t* am;
    const char16_t* pm;
    const char16_t* era;
    const char16_t* shortDate;
    const char16_t* longDate;
    const char16_t* time;
};

extern const LocaleTable kEnglishUnitedStates;
extern const LocaleTable kChineseTaiwan;
extern const LocaleTable kJapanese;

// The user's locale: CE_LOCALE "zh_tw" or "ja_jp" (any case), English (United States) otherwise.
const LocaleTable& userLocale();

}  // namespace ce::sys
