// vCard reader (RFC 6350 for 4.0, RFC 2426 for 3.0): unfolding, groups, parameters, value escapes, and the
// mapping of a card's properties onto a contact.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pim_record.h"

namespace ce::pim {

struct VcardParam {
    std::string name;  // upper case
    std::vector<std::string> values;  // unquoted; TYPE values lower case
};

struct VcardProperty {
    std::string group;  // as written, "" for none
    std::string name;  // upper case
    std::vector<VcardParam> params;
    std::string value;  // raw, escapes kept

    // All TYPE values (lower case), "TYPE=a,b", "TYPE=a;TYPE=b" and bare 2.1 parameters alike.
    bool hasType(std::string_view type) const;
    // The PREF parameter (1 most preferred), or 101 when absent; a "pref" TYPE counts as 1.
    int preference() const;
};

struct VcardCard {
    std::string version;
    std::vector<VcardProperty> properties;
};

// Reads the first card of `text`. False with `error` set for a text that is not a card: no BEGIN:VCARD,
// no END:VCARD, a content line without a colon or name, or a VERSION other than 2.1, 3.0 and 4.0.
bool vcardParse(std::string_view text, VcardCard& card, std::string& error);

// Every card of `text` (a file may hold several), in order. A card that cannot be read is passed over with its
// reason in `errors`; a text that does not start with BEGIN:VCARD gives no cards and one error.
std::vector<VcardCard> vcardParseAll(std::string_view text, std::vector<std::string>& errors);

// A text value with its escapes resolved (\\ \, \; \n \N).
std::string vcardUnescape(std::string_view value);
// The components of a structured value split at unescaped ';' (escapes kept in each).
std::vector<std::string> vcardSplit(std::string_view value, char separator);

// The contact of a card; false with `error` when the card holds nothing a contact can show.
bool vcardToContact(const VcardCard& card, ItemRecord& contact, std::string& error);

}  // namespace ce::pim
