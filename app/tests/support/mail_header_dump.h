// "name=value|..." of a mail record's header block, for the tests of the mail record and the mail store.
#pragma once

#include <string>

#include "mail/mail_item_info.h"

namespace apptest {

// Walks the block by its byte size; "<none>" when the record has none.
inline std::u16string dumpHeader(const CMailItemInfo& item)
{
    const char16_t* p = item.GetHeader();
    if (!p) return u"<none>";
    const char16_t* end = p + item.GetHeaderSize() / 2;
    std::u16string out;
    while (p < end && *p) {
        std::u16string name = p;
        p += name.size() + 1;
        std::u16string value = p;
        p += value.size() + 1;
        out += (out.empty() ? u"" : u"|") + name + u"=" + value;
    }
    return out;
}

}  // namespace apptest
