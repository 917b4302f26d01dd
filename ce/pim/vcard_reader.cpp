// vCard reader: content lines, parameters and escapes of RFC 6350 and RFC 2426, and the contact mapping.
#include "vcard_reader.h"

#include <algorithm>
#include <iconv.h>

#include <cctype>

namespace ce::pim {

namespace {

std::string upper(std::string_view s)
{
    std::string r(s);
    // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
    // of UTF-8 text are where char is signed.
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

std::string lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Nothing is trimmed, so "begin:vcard" equals "BEGIN:VCARD" but a trailing blank makes the two
// differ.
bool equalsNoCase(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

struct Line {
    std::string text;
    std::size_t number;  // the physical line it starts on, from 1
};

// Physical lines joined where a line starts with a blank or a tab (the folding of RFC 6350 3.2).
std::vector<Line> unfold(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t i = 0, number = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(i, end - i);
        ++number;
        // The CR goes before the folding test and before any join, so it cannot end up inside a
        // joined value.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Exactly one blank is the fold mark and is dropped; further blanks belong to the value.
        // "NOTE:a" followed by a line of two blanks and "b" gives "NOTE:a b". A folded line at the
        // very start has nothing to join and stands as its own line.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back().text.append(line.substr(1));
        } else {
            // The number counts physical lines, so error messages point into the file as an editor
            // shows it even after lines were joined.
            lines.push_back({std::string(line), number});
        }
        // At the last line this goes one past the size, which ends the loop.
        i = end + 1;
    }
    return lines;
}

// The name and parameters of a content line (up to its first colon outside quotes).
std::string_view headOf(const std::string& line)
{
    // Quotes are tracked because a quoted parameter value may hold a colon. Without a colon
    // outside quotes the whole line is returned.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return std::string_view(line).substr(0, i);
    }
    return line;
}

bool isQuotedPrintable(const std::string& line)
{
    // The search covers the whole head, so it finds both "ENCODING=QUOTED-PRINTABLE" and the bare
    // 2.1 form "QUOTED-PRINTABLE".
    return upper(headOf(line)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// vCard 2.1 quoted-printable values continue after a line that ends with "=".
void joinSoftBreaks(std::vector<Line>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Other lines must be left alone: a base64 value can end with "=" as padding and would
        // otherwise swallow the next property.
        if (!isQuotedPrintable(lines[i].text)) continue;
        // The test is repeated after each join, since the joined line may itself end with "=". On
        // the last line there is nothing to join and the "=" stays.
        while (!lines[i].text.empty() && lines[i].text.back() == '=' && i + 1 < lines.size()) {
            lines[i].text.pop_back();
            lines[i].text += lines[i + 1].text;
            // The joined entry is erased so that it is not parsed as a property too; the first
            // line keeps its number.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
}

std::string quotedPrintableDecode(std::string_view v)
{
    // Gives the value of a hexadecimal digit in either case, or -1, which the caller uses to
    // recognise a malformed escape.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Both digits must be present and valid, otherwise the "=" is copied as an ordinary
        // character. "=41" gives 4 * 16 + 1 = 65, the letter A.
        if (v[i] == '=' && i + 2 < v.size() && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
            r += static_cast<char>(hex(v[i + 1]) * 16 + hex(v[i + 2]));
            i += 2;
        } else {
            r += v[i];
        }
    }
    return r;
}

// A value in another character set converted to UTF-8 (unchanged when the set is unknown).
std::string toUtf8From(const std::string& charset, const std::string& value)
{
    std::string cs = upper(charset);
    // These two sets need no conversion, as ASCII text is already UTF-8.
    if (cs.empty() || cs == "UTF-8" || cs == "US-ASCII") return value;
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return value;
    // Four bytes is the longest UTF-8 sequence, so the buffer allows that much for each input byte
    // and a little over.
    std::string out(value.size() * 4 + 4, '\0');
    // iconv takes a non-const pointer but does not write to the input, which is why the const can
    // be cast away.
    char* in = const_cast<char*>(value.data());
    std::size_t inLeft = value.size(), outLeft = out.size();
    char* o = out.data();
    std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    // The descriptor is closed before the result is tested, so both ways out release it.
    iconv_close(cd);
    // A failed conversion drops the partial output and gives back the original bytes, so a value
    // is never cut short.
    if (rc == static_cast<std::size_t>(-1)) return value;
    // outLeft is the unused room, so the difference is the number of bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

// RFC 6868 caret escapes in parameter values.
std::string caretDecode(std::string_view v)
{
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Caret and escape character are consumed as a pair, so "^^n" gives "^n" and not a caret
        // and a line break. A caret before another character, or at the end, stays as it is.
        if (v[i] == '^' && i + 1 < v.size()) {
            char n = v[i + 1];
            if (n == 'n' || n == 'N') {
                r += '\n';
                ++i;
                continue;
            }
            if (n == '^') {
                r += '^';
                ++i;
                continue;
            }
            if (n == '\'') {
                r += '"';
                ++i;
                continue;
            }
        }
        r += v[i];
    }
    return r;
}

// One parameter text "NAME=v1,v2" or a bare 2.1 type.
VcardParam parseParam(std::string_view text)
{
    VcardParam p;
    std::size_t eq = text.find('=');
    std::string_view values;
    if (eq == std::string_view::npos) {
        // A bare word is stored as a type, so "TEL;HOME;VOICE" yields two TYPE parameters, "home"
        // and "voice". A bare QUOTED-PRINTABLE lands here too, and decodeValue looks for it there.
        p.name = "TYPE";
        values = text;
    } else {
        p.name = upper(text.substr(0, eq));
        values = text.substr(eq + 1);
    }
    std::string current;
    bool quoted = false;
    for (char c : values) {
        // Quotes are dropped from the value and only switch off the comma as a separator.
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // Carets are decoded after the split, so a quote written as "^'" cannot be taken for a
            // delimiter.
            p.values.push_back(caretDecode(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last value has no comma after it. It is pushed even when empty, so a parameter has at
    // least one value.
    p.values.push_back(caretDecode(current));
    if (p.name == "TYPE") {
        // A quoted type list ("voice,home") names each type.
        std::vector<std::string> types;
        for (const auto& v : p.values) {
            // Types are kept in lower case because hasType compares them exactly.
            for (const auto& t : vcardSplit(v, ',')) types.push_back(lower(t));
        }
        p.values = std::move(types);
    }
    return p;
}

// Splits an unfolded line into group, name, parameters and value. It appends to prop.params, so
// prop must be fresh, as it is in parseCardAt. The value keeps its escapes and encodings for later
// steps.
bool parseLine(const std::string& line, VcardProperty& prop, std::string& error)
{
    // Name (with its group) up to the first ';' or ':'; parameters up to the first ':' outside quotes.
    std::size_t i = 0;
    while (i < line.size() && line[i] != ';' && line[i] != ':') ++i;
    std::string_view head(line.data(), i);
    if (i == line.size()) {
        error = "content line without a colon";
        return false;
    }
    // "item1.TEL" gives the group "item1" and the name "TEL". The group later ties a telephone to
    // its label property.
    std::size_t dot = head.rfind('.');
    if (dot != std::string_view::npos) {
        prop.group = std::string(head.substr(0, dot));
        head = head.substr(dot + 1);
    }
    if (head.empty()) {
        error = "content line without a property name";
        return false;
    }
    for (char c : head) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
            error = "bad character in property name \"" + std::string(head) + "\"";
            return false;
        }
    }
    prop.name = upper(head);
    while (i < line.size() && line[i] == ';') {
        // The increment steps over the ';', so start is the first character of the parameter.
        std::size_t start = ++i;
        bool quoted = false;
        // Inside quotes ';' and ':' are plain characters. A quote that is never closed runs to the
        // end of the line and is reported as a missing colon.
        while (i < line.size() && (quoted || (line[i] != ';' && line[i] != ':'))) {
            if (line[i] == '"') quoted = !quoted;
            ++i;
        }
        if (i == line.size()) {
            error = "content line without a colon";
            return false;
        }
        // An empty parameter, as in "TEL;;HOME:1", is passed over and is no error.
        if (i > start) prop.params.push_back(parseParam(std::string_view(line).substr(start, i - start)));
    }
    // Here i stands on the colon: both loops above stop there, and the end of the line was refused
    // before.
    prop.value = line.substr(i + 1);
    return true;
}

// Days of a date value "YYYY-MM-DD", "YYYYMMDD" (a time after 'T' ignored); false without a year.
bool parseDate(std::string_view v, DATE& date)
{
    std::size_t t = v.find('T');
    // The time is cut off first, because its letters and colons would fail the digit test below.
    if (t != std::string_view::npos) v = v.substr(0, t);
    std::string digits;
    for (char c : v) {
        if (c == '-') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        digits += c;
    }
    // "--0517" is a day without a year and is refused, as are shortened forms such as "1980-05".
    // "1980-05-17" leaves the eight digits 19800517.
    if (v.rfind("--", 0) == 0 || digits.size() != 8) return false;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(std::stoi(digits.substr(0, 4)));
    st.wMonth = static_cast<WORD>(std::stoi(digits.substr(4, 2)));
    st.wDay = static_cast<WORD>(std::stoi(digits.substr(6, 2)));
    // Only the form was checked so far; whether month and day make a real date is decided by this
    // conversion.
    return SystemTimeToVariantTime(&st, &date) != 0;
}

std::u16string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string r;
    for (const auto& p : parts) {
        // The parts arrive still escaped and are unescaped only after splitting, so an escaped
        // comma stays in its item.
        std::string v = vcardUnescape(p);
        // Empty items leave no doubled separator: "a", "" and "b" give "a, b".
        if (v.empty()) continue;
        if (!r.empty()) r += separator;
        r += v;
    }
    return utf16(r);
}

// A component of a structured value, its list items joined by blanks.
std::u16string component(const std::vector<std::string>& parts, std::size_t index, std::string_view separator = " ")
{
    // Trailing components may be left out of a card, so a missing one counts as empty.
    if (index >= parts.size()) return {};
    return joined(vcardSplit(parts[index], ','), separator);
}

// The order of the slots is their priority. When all of them are taken the value is dropped, and a
// filled slot is never overwritten, so callers must offer the preferred value first.
void setFirstEmpty(ItemRecord& c, std::initializer_list<ContactText> slots, const std::u16string& value)
{
    for (ContactText t : slots) {
        if (c.text(t).empty()) {
            c.text(t) = value;
            return;
        }
    }
}

void appendText(std::u16string& to, const std::u16string& value, std::u16string_view separator)
{
    if (value.empty()) return;
    // The separator goes between texts only, so a first text is stored without one.
    if (!to.empty()) to += separator;
    to += value;
}

std::u16string telephoneValue(const VcardProperty& p)
{
    std::string v = vcardUnescape(p.value);
    // Version 4.0 cards may write the number as a "tel:" URI; the contact field takes what follows
    // the scheme.
    if (v.rfind("tel:", 0) == 0) v = v.substr(4);
    return utf16(v);
}

void mapTelephone(ItemRecord& c, const VcardProperty& p)
{
    std::u16string v = telephoneValue(p);
    if (v.empty()) return;
    using T = ContactText;
    bool home = p.hasType("home"), work = p.hasType("work");
    // The kind of device is tested before the place, because "TYPE=work,fax" carries both and must
    // not end up among the voice numbers.
    if (p.hasType("fax")) {
        if (home) {
            setFirstEmpty(c, {T::HomeFaxNumber}, v);
        } else {
            // A fax without a home type is taken as a business fax and falls back to the home slot
            // if that one is filled.
            setFirstEmpty(c, {T::BusinessFaxNumber, T::HomeFaxNumber}, v);
        }
    } else if (p.hasType("pager")) {
        setFirstEmpty(c, {T::PagerNumber}, v);
    } else if (p.hasType("cell")) {
        // Place is ignored for a mobile number, so "TYPE=work,cell" goes here too.
        setFirstEmpty(c, {T::MobileTelephoneNumber}, v);
    } else if (p.hasType("car")) {
        setFirstEmpty(c, {T::CarTelephoneNumber}, v);
    } else if (p.hasType("x-radio") || p.hasType("radio")) {
        setFirstEmpty(c, {T::RadioTelephoneNumber}, v);
    } else if (work) {
        setFirstEmpty(c, {T::BusinessTelephoneNumber, T::Business2TelephoneNumber}, v);
    } else {
        // Numbers with no type, or with types not handled above such as "voice", count as home
        // numbers.
        setFirstEmpty(c, {T::HomeTelephoneNumber, T::Home2TelephoneNumber}, v);
    }
}

bool hasAnyType(const VcardProperty& p)
{
    for (const auto& param : p.params) {
        if (param.name == "TYPE") return true;
    }
    return false;
}

// The types a label property of the group gives an untyped telephone: an "X-...LABEL" property whose text
// (such as "mobile" or "work fax") names a kind.
std::vector<std::string> typesFromLabel(const VcardCard& card, const std::string& group)
{
    for (const auto& p : card.properties) {
        // Seven is the length of "X-" and "LABEL" together. The length test also keeps the
        // subtraction in the compare below from wrapping around for short names.
        if (p.group != group || p.name.rfind("X-", 0) != 0 || p.name.size() < 7 ||
            p.name.compare(p.name.size() - 5, 5, "LABEL") != 0)
            continue;
        std::string label;
        for (char ch : vcardUnescape(p.value)) {
            // Keeping letters and blanks alone strips decoration, so a label such as "<Mobile>" is
            // matched as "mobile".
            if (std::isalpha(static_cast<unsigned char>(ch)) || ch == ' ')
                label += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        auto has = [&](const char* word) { return label.find(word) != std::string::npos; };
        // Fax comes first because "work fax" also contains "work"; a fax label that does not say
        // home counts as work.
        if (has("fax")) return {"fax", has("home") ? "home" : "work"};
        if (has("pager")) return {"pager"};
        if (has("mobile") || has("cell")) return {"cell"};
        if (has("car")) return {"car"};
        if (has("work") || has("office")) return {"work"};
        if (has("home")) return {"home"};
        // The first label of the group decides, even when its text names no known kind.
        return {};
    }
    return {};
}

// The three flags belong to vcardToContact and last for one card, so an address kind is filled
// once and a later address cannot mix with it.
void mapAddress(ItemRecord& c, const VcardProperty& p, bool& homeTaken, bool& workTaken, bool& otherTaken)
{
    using T = ContactText;
    auto parts = vcardSplit(p.value, ';');
    T street, city, state, code, country;
    if (p.hasType("work") && !workTaken) {
        workTaken = true;
        street = T::BusinessAddressStreet;
    } else if ((p.hasType("home") || (!p.hasType("work") && !p.hasType("other"))) && !homeTaken) {
        homeTaken = true;
        street = T::HomeAddressStreet;
    } else if (!otherTaken) {
        otherTaken = true;
        street = T::OtherAddressStreet;
    } else {
        // With the fitting kind and the other address both taken, the address is dropped.
        return;
    }
    // The five parts of each address kind follow its street in ContactText.
    auto at = [street](int k) { return static_cast<T>(static_cast<int>(street) + k); };
    // The offsets rely on the enumerators running street, city, state, code, country for each
    // kind; reordering ContactText would send these values to the wrong fields.
    city = at(1);
    state = at(2);
    code = at(3);
    country = at(4);
    // The value's order is box, extended address, street, city, region, code, country. The street
    // goes first here and the other two after it: ";Apt 4;12 Elm St" becomes "12 Elm St, Apt 4".
    std::u16string streetText = component(parts, 2, ", ");
    std::u16string extended = component(parts, 1, ", ");
    std::u16string box = component(parts, 0, ", ");
    appendText(streetText, extended, u", ");
    appendText(streetText, box, u", ");
    c.text(street) = streetText;
    c.text(city) = component(parts, 3);
    c.text(state) = component(parts, 4);
    c.text(code) = component(parts, 5);
    c.text(country) = component(parts, 6);
}

bool isRelatedText(const VcardProperty& p)
{
    for (const auto& param : p.params) {
        // An explicit VALUE parameter settles the question, and the guess from the text below is
        // not made.
        if (param.name == "VALUE") return !param.values.empty() && equalsNoCase(param.values[0], "text");
    }
    // A value without a URI scheme is a name.
    std::size_t colon = p.value.find(':');
    // A scheme holds no blank, so a blank before the colon marks plain text: "Ann Lee: sister" is
    // a name, "urn:uuid:1" is not. With no blank at all, find gives npos, which is not less than
    // the colon's position.
    return colon == std::string::npos || p.value.find(' ') < colon;
}

}  // namespace

// The type must be passed in lower case, since parseParam stores types that way. All TYPE
// parameters are searched because a card may repeat the parameter or list several values in one.
bool VcardProperty::hasType(std::string_view type) const
{
    for (const auto& p : params) {
        if (p.name != "TYPE") continue;
        for (const auto& v : p.values) {
            if (v == type) return true;
        }
    }
    return false;
}

int VcardProperty::preference() const
{
    // The older "pref" type ranks the same as PREF=1, so cards of all versions sort by one scale,
    // lower first.
    if (hasType("pref")) return 1;
    for (const auto& p : params) {
        if (p.name == "PREF" && !p.values.empty()) {
            const std::string& v = p.values[0];
            // Three digits at most keep stoi within range; other text is skipped and counts as no
            // preference.
            if (!v.empty() && v.size() <= 3 &&
                std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return std::stoi(v);
        }
    }
    // One more than 100, the largest PREF of version 4.0, so unranked entries come after ranked
    // ones.
    return 101;
}

std::string vcardUnescape(std::string_view value)
{
    std::string r;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The escaped character is consumed with its backslash, so an escaped backslash followed
        // by "n" does not become a line break. Other escaped characters stand for themselves, and
        // a lone backslash at the end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            char n = value[++i];
            r += (n == 'n' || n == 'N') ? '\n' : n;
        } else {
            r += value[i];
        }
    }
    return r;
}

std::vector<std::string> vcardSplit(std::string_view value, char separator)
{
    // The list starts with one empty part, so even an empty value gives one part; the ORG mapping
    // reads parts[0] on that ground.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The escape is copied whole and not resolved, so a part can be split again at another
            // separator and unescaped last, as component does with ';' and then ','.
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == separator) {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    return parts;
}

namespace {

// The 2.1 encodings of a value: quoted-printable, and a character set other than UTF-8.
void decodeValue(VcardProperty& prop)
{
    std::string charset;
    bool qp = false;
    for (const auto& p : prop.params) {
        for (const auto& v : p.values) {
            // The comparison ignores case because only TYPE values were lowered by parseParam.
            if ((p.name == "ENCODING" || p.name == "TYPE") && equalsNoCase(v, "QUOTED-PRINTABLE")) qp = true;
            if (p.name == "CHARSET") charset = v;
        }
    }
    // Quoted-printable must go first: the bytes it yields are the ones written in the named
    // character set.
    if (qp) prop.value = quotedPrintableDecode(prop.value);
    if (!charset.empty()) prop.value = toUtf8From(charset, prop.value);
}

}  // namespace

namespace {

// Reads the card whose BEGIN:VCARD is line `i`; `i` ends past its END:VCARD (or at the end of the lines).
bool parseCardAt(const std::vector<Line>& lines, std::size_t& i, VcardCard& card, std::string& error)
{
    // Whatever the caller's card held is discarded, also when the reading then fails.
    card = VcardCard{};
    // The BEGIN line at i is already counted, so its matching END brings the depth to zero.
    int depth = 1;
    for (++i; i < lines.size(); ++i) {
        const std::string& line = lines[i].text;
        if (line.empty()) continue;
        VcardProperty prop;
        // Lines of an embedded card are parsed as well, so a malformed one there refuses the outer
        // card. On this return i stays at the bad line and the caller has to find the next card
        // itself.
        if (!parseLine(line, prop, error)) {
            error = "line " + std::to_string(lines[i].number) + ": " + error;
            return false;
        }
        decodeValue(prop);
        if (prop.name == "BEGIN") {
            ++depth;  // an embedded card (2.1 AGENT) is passed over
            continue;
        }
        if (prop.name == "END") {
            if (--depth == 0) {
                // The break skips the loop's own increment, so i is moved past the END line here.
                ++i;
                break;
            }
            continue;
        }
        // This comes after BEGIN and END are counted and before VERSION is read, so an embedded
        // card adds no properties and cannot change the outer version.
        if (depth > 1) continue;
        if (prop.name == "VERSION") card.version = vcardUnescape(prop.value);
        // The property is moved from, so this has to stay after the last use of prop.
        card.properties.push_back(std::move(prop));
    }
    if (depth != 0) {
        error = "no END:VCARD";
        return false;
    }
    if (card.version != "2.1" && card.version != "3.0" && card.version != "4.0") {
        error = card.version.empty() ? "no VERSION" : "unsupported VERSION " + card.version;
        return false;
    }
    return true;
}

std::vector<Line> cardLines(std::string_view text)
{
    // The UTF-8 byte order mark has to go, or the first line would not equal "BEGIN:VCARD".
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    auto lines = unfold(text);
    // Soft breaks are joined on unfolded lines, because a folded head may show its
    // QUOTED-PRINTABLE only once it is whole.
    joinSoftBreaks(lines);
    return lines;
}

bool blank(const Line& line) { return line.text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// Reads the first card alone; text after its END:VCARD is not looked at. Blank lines may come
// before the card, but other text refuses it.
bool vcardParse(std::string_view text, VcardCard& card, std::string& error)
{
    const auto lines = cardLines(text);
    std::size_t i = 0;
    while (i < lines.size() && blank(lines[i])) ++i;
    if (i == lines.size() || !equalsNoCase(lines[i].text, "BEGIN:VCARD")) {
        error = "no BEGIN:VCARD at the start";
        return false;
    }
    return parseCardAt(lines, i, card, error);
}

// Good cards are returned and the failures are added to errors, so one bad card does not lose the
// rest. Both can be filled by one call.
std::vector<VcardCard> vcardParseAll(std::string_view text, std::vector<std::string>& errors)
{
    std::vector<VcardCard> cards;
    const auto lines = cardLines(text);
    std::size_t i = 0;
    while (i < lines.size() && blank(lines[i])) ++i;
    if (i == lines.size() || !equalsNoCase(lines[i].text, "BEGIN:VCARD")) {
        errors.push_back("no BEGIN:VCARD at the start");
        return cards;
    }
    const std::size_t firstCard = i;
    while (i < lines.size()) {
        if (!equalsNoCase(lines[i].text, "BEGIN:VCARD")) {
            // Such text is passed over silently, but not ahead of the first card, where it was
            // refused above.
            ++i;  // text between cards
            continue;
        }
        const std::size_t begin = i;
        VcardCard card;
        std::string error;
        // On success i is already past the card's END, so the loop goes on without moving it.
        if (parseCardAt(lines, i, card, error)) {
            cards.push_back(std::move(card));
            continue;
        }
        // The file's only or first card is named by the file alone.
        errors.push_back(begin == firstCard ? error
                                            : "card at line " + std::to_string(lines[begin].number) + ": " + error);
        // A card that cannot be read is passed over up to the next card.
        for (i = begin + 1; i < lines.size() && !equalsNoCase(lines[i].text, "BEGIN:VCARD"); ++i) {}
    }
    return cards;
}

bool vcardToContact(const VcardCard& card, ItemRecord& c, std::string& error)
{
    using T = ContactText;
    c.kind = PimKind::Contact;
    // The pointers refer into card.properties, which stays unchanged here. Telephones and
    // addresses wait until all are collected, since slots are given out by preference and not by
    // file order.
    std::vector<const VcardProperty*> tels, emails;
    bool homeTaken = false, workTaken = false, otherTaken = false;
    bool haveN = false;
    std::u16string fn;
    for (const auto& p : card.properties) {
        const std::string& n = p.name;
        if (n == "N") {
            auto parts = vcardSplit(p.value, ';');
            // These are assignments, so a repeated N replaces the earlier one as a whole.
            c.text(T::LastName) = component(parts, 0);
            c.text(T::FirstName) = component(parts, 1);
            c.text(T::MiddleName) = component(parts, 2);
            c.text(T::Title) = component(parts, 3);
            c.text(T::Suffix) = component(parts, 4);
            haveN = true;
        } else if (n == "FN") {
            fn = utf16(vcardUnescape(p.value));
            c.text(T::FileAs) = fn;
        } else if (n == "ORG") {
            auto parts = vcardSplit(p.value, ';');
            c.text(T::CompanyName) = utf16(vcardUnescape(parts[0]));
            // The first part is the company and the remaining units form the department:
            // "Acme;Sales;East" gives "Acme" and "Sales, East".
            parts.erase(parts.begin());
            c.text(T::Department) = joined(parts, ", ");
        } else if (n == "TITLE") {
            c.text(T::JobTitle) = utf16(vcardUnescape(p.value));
        } else if (n == "TEL") {
            tels.push_back(&p);
        } else if (n == "EMAIL") {
            emails.push_back(&p);
        } else if (n == "URL") {
            // The first URL is kept, unlike FN or TITLE, where a later property replaces an
            // earlier one.
            if (c.text(T::WebPage).empty()) c.text(T::WebPage) = utf16(vcardUnescape(p.value));
        } else if (n == "ADR") {
            mapAddress(c, p, homeTaken, workTaken, otherTaken);
        } else if (n == "BDAY") {
            // The result is ignored on purpose of the mapping: a date that cannot be read does not
            // refuse the contact.
            parseDate(p.value, c.birthday);
        } else if (n == "ANNIVERSARY" || n == "X-ANNIVERSARY") {
            parseDate(p.value, c.anniversary);
        } else if (n == "NOTE") {
            // Several notes are gathered in one body, each on a new line.
            appendText(c.text(T::Body), utf16(vcardUnescape(p.value)), u"\r\n");
        } else if (n == "CATEGORIES") {
            appendText(c.text(T::Categories), joined(vcardSplit(p.value, ','), ", "), u", ");
        } else if (n == "X-SPOUSE" || (n == "RELATED" && p.hasType("spouse") && isRelatedText(p))) {
            // A RELATED value that is a URI is passed over, since the field holds a name.
            c.text(T::Spouse) = utf16(vcardUnescape(p.value));
        } else if (n == "X-CHILDREN" || n == "X-CHILD" || (n == "RELATED" && p.hasType("child") && isRelatedText(p))) {
            appendText(c.text(T::Children), joined(vcardSplit(p.value, ','), ", "), u", ");
        } else if (n == "X-ASSISTANT" || (n == "RELATED" && p.hasType("assistant") && isRelatedText(p))) {
            c.text(T::AssistantName) = utf16(vcardUnescape(p.value));
        } else if (n == "UID") {
            c.uid = vcardUnescape(p.value);
        }
    }
    auto byPreference = [](const VcardProperty* a, const VcardProperty* b) {
        return a->preference() < b->preference();
    };
    // The stable sort keeps file order among equal preferences, so unranked numbers fill the slots
    // as they are listed.
    std::stable_sort(tels.begin(), tels.end(), byPreference);
    std::stable_sort(emails.begin(), emails.end(), byPreference);
    std::vector<VcardProperty> labeled;
    // The reserve is required: tels will hold pointers into labeled, and a reallocation would
    // leave them dangling. One entry at most is added per telephone, so this size is enough.
    labeled.reserve(tels.size());
    // The loop variable is a reference to the pointer, so assigning it below changes the entry in
    // tels.
    for (auto*& t : tels) {
        // Types on the telephone itself take precedence over a label, and without a group there is
        // no label to look for.
        if (t->group.empty() || hasAnyType(*t)) continue;
        std::vector<std::string> types = typesFromLabel(card, t->group);
        if (types.empty()) continue;
        // The card is const, so the added type goes on a copy. The sort is done by then and the
        // copy takes the same position.
        labeled.push_back(*t);
        labeled.back().params.push_back({"TYPE", types});
        t = &labeled.back();
    }
    for (const auto* p : tels) mapTelephone(c, *p);
    for (const auto* p : emails) {
        std::string v = vcardUnescape(p->value);
        if (v.rfind("mailto:", 0) == 0) v = v.substr(7);
        // An empty address must not use up a slot; a fourth address is dropped.
        if (!v.empty()) setFirstEmpty(c, {T::Email1Address, T::Email2Address, T::Email3Address}, utf16(v));
    }
    // A 4.0 card may have only its formatted name: the words before the last blank are the first name.
    if (!haveN && !fn.empty()) {
        std::size_t blank = fn.rfind(u' ');
        if (blank == std::u16string::npos) {
            c.text(T::FirstName) = fn;
        } else {
            c.text(T::FirstName) = fn.substr(0, blank);
            c.text(T::LastName) = fn.substr(blank + 1);
        }
    }
    // A formatted name or a company is enough. A title or suffix alone is not, and c keeps the
    // fields already set when the card is refused.
    if (c.text(T::FirstName).empty() && c.text(T::LastName).empty() && c.text(T::MiddleName).empty() &&
        c.text(T::CompanyName).empty() && fn.empty()) {
        error = "card without a name or organisation";
        return false;
    }
    return true;
}

}  // namespace ce::pim
