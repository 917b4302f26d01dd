// Code-page state of the grammar compiler and the double-byte text helpers that follow it.
#include "code_page.h"

#include <cstdlib>
#include <strings.h>

namespace grammar {
namespace {

struct LocaleEntry {
    const char* name;
    int codePage;
};
constexpr LocaleEntry kLocales[] = {{"Ja_JP", 932}, {"Zh_CN", 936}, {"Zh_TW", 950}, {"Ko_KR", 949}};

int gCodePage = 0;
int gSingleByte = 1;

bool isTableCodePage(int cp)
{
    for (const auto& l : kLocales)
        if (l.codePage == cp) return true;
    return false;
}

// The default code page is in place before any Kx call.
const int gStartupCodePage = CurrentCodePage();

}  // namespace

int SelectCodePage(int r)
{
    if (gCodePage != 0 && r == 0) return gSingleByte ? 1 : 2;
    gSingleByte = 1;
    gCodePage = 1252;
    if (const char* env = std::getenv("SPCH_CODEPAGE")) {
        gCodePage = std::atoi(env);
        if (gCodePage != 0) {
            if (isTableCodePage(gCodePage)) gSingleByte = 0;
            return gSingleByte ? 1 : 2;
        }
        r = 0;
    }
    if (r == 850 || r == 1252) {
        gCodePage = r;
        return 1;
    }
    if (r == 932 || r == 936 || r == 949 || r == 950) {
        gCodePage = r;
        gSingleByte = 0;
        return 2;
    }
    gCodePage = 1252;
    if (const char* lang = std::getenv("LANG")) {
        for (const auto& l : kLocales) {
            if (std::string(lang) == l.name) {
                gCodePage = l.codePage;
                gSingleByte = 0;
            }
        }
    }
    return gSingleByte ? 1 : 2;
}

int CurrentCodePage()
{
    if (gCodePage == 0) SelectCodePage(0);
    return gCodePage;
}

void SetCodePageFromLocale(const char* locale)
{
    if (!locale) return;
    for (const auto& l : kLocales) {
        if (strcasecmp(locale, l.name) == 0) {
            gCodePage = l.codePage;
            return;
        }
    }
}

bool isSingleByteCodePage()
{
    CurrentCodePage();
    return gSingleByte != 0;
}

bool IsLeadByte(unsigned char b)
{
    switch (CurrentCodePage()) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
    }
}

const char* NextChar(const char* p)
{
    if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != 0) return p + 2;
    return *p ? p + 1 : p;
}

uint32_t CharAt(const char* p)
{
    unsigned char b = static_cast<unsigned char>(*p);
    if (IsLeadByte(b) && p[1] != 0) return b * 256u + static_cast<unsigned char>(p[1]);
    return b;
}

void AppendChar(std::string& buffer, uint32_t value)
{
    if (value & 0xFF00u) buffer.push_back(static_cast<char>((value >> 8) & 0xFF));
    buffer.push_back(static_cast<char>(value & 0xFF));
}

const char* LastIndexOf(const char* text, unsigned char c)
{
    if (!text) return nullptr;
    const char* found = nullptr;
    if (isSingleByteCodePage() || c < 0x40) {
        for (const char* p = text; *p; ++p)
            if (static_cast<unsigned char>(*p) == c) found = p;
        return found;
    }
    for (const char* p = text; *p;) {
        if (IsLeadByte(static_cast<unsigned char>(*p))) {
            if (p[1] == 0) break;
            p += 2;
            continue;
        }
        if (static_cast<unsigned char>(*p) == c) found = p;
        ++p;
    }
    return found;
}

int CompareWordsNoCase(const char* a, const char* b)
{
    auto lower = [](unsigned char ch) -> int { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch; };
    for (;;) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca && IsLeadByte(ca)) {
            if (ca != cb) return ca - cb;
            ++a;
            ++b;
            ca = static_cast<unsigned char>(*a);
            cb = static_cast<unsigned char>(*b);
            if (ca != cb) return ca - cb;
            if (!ca) return 0;
            ++a;
            ++b;
            continue;
        }
        int la = lower(ca), lb = lower(cb);
        if (la != lb) return la - lb;
        if (!ca) return 0;
        ++a;
        ++b;
    }
}

void MapStringBytes(char* text, const unsigned char* table)
{
    for (char* p = text; p && *p; ++p) *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
}

}  // namespace grammar
