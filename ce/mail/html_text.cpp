// HTML mail bodies as plain text: tags dropped, block ends as line breaks, character references decoded.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ce/utf.h"
#include "mail_internal.h"

namespace ce::mail {

namespace {

// Named references that mail programs write into text; any other name stays as written.
struct Entity {
    // Points into string literals, so the table owns no memory. Names are compared exactly:
    // "&AMP;" is not found and stays as written.
    std::string_view name;
    char32_t code;
};
constexpr Entity kEntities[] = {
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},        {"apos", U'\''},
    {"nbsp", U' '},        {"copy", U'\u00A9'},   {"reg", U'\u00AE'},    {"trade", U'\u2122'},  {"hellip", U'\u2026'},
    {"ndash", U'\u2013'},  {"mdash", U'\u2014'},  {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},  {"ldquo", U'\u201C'},
    {"rdquo", U'\u201D'},  {"bull", U'\u2022'},   {"middot", U'\u00B7'}, {"euro", U'\u20AC'},   {"pound", U'\u00A3'},
    {"yen", U'\u00A5'},    {"cent", U'\u00A2'},   {"deg", U'\u00B0'},    {"eacute", U'\u00E9'}, {"egrave", U'\u00E8'},
    {"aacute", U'\u00E1'}, {"agrave", U'\u00E0'}, {"ouml", U'\u00F6'},   {"uuml", U'\u00FC'},   {"auml", U'\u00E4'},
    {"szlig", U'\u00DF'},  {"ccedil", U'\u00E7'}, {"ntilde", U'\u00F1'},
};

// Changes ASCII letters only ('A' is 65, 'a' is 97) and ignores the locale, so bytes of UTF-8
// sequences pass unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The lower-cased name of the tag that starts at `html[at]` ('<' already passed), without a leading '/'.
std::string tagName(std::string_view html, std::size_t at)
{
    // The callers may pass the position of the '/' or of the first letter. At the end of the
    // input, or before a character such as the '!' of a doctype, the name comes out empty.
    if (at < html.size() && html[at] == '/') ++at;
    std::string name;
    while (at < html.size() && (std::isalnum(static_cast<unsigned char>(html[at])) != 0)) name += lower(html[at++]);
    return name;
}

bool breaksLine(const std::string& tag)
{
    // Since tagName drops the '/', a start tag and an end tag both break the line.
    static constexpr std::string_view kBlocks[] = {"br", "p",  "div", "tr", "li",    "h1",         "h2", "h3", "h4",
                                                   "h5", "h6", "ul",  "ol", "table", "blockquote", "hr", "pre"};
    for (std::string_view b : kBlocks)
        if (tag == b) return true;
    return false;
}

// Removes the blanks at the end of `out` and ends it with a line break, unless it ends with one already.
void endLine(std::string& out)
{
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Does nothing on empty output, so the text never starts with a break from a tag, and several
    // <br> in a row give a single one.
    if (!out.empty() && out.back() != '\n') out += '\n';
}

}  // namespace

std::string htmlToText(std::string_view html)
{
    std::string out;
    // A blank is held back until the next visible character. That folds runs of white space into
    // one blank and keeps blanks away from the start of a line.
    bool pendingBlank = false;
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            // Tested before ordinary tags because a comment may contain '>', which would end a
            // tag. An unclosed comment swallows the rest.
            if (html.substr(i, 4) == "<!--") {
                std::size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            const bool closing = i + 1 < html.size() && html[i + 1] == '/';
            const std::string tag = tagName(html, i + 1);
            std::size_t end = html.find('>', i + 1);
            // A tag that never closes ends the text: "a<b" gives "a".
            if (end == std::string_view::npos) break;
            i = end + 1;
            // The text of scripts, styles and the head is not part of what the message says.
            if (!closing && (tag == "script" || tag == "style" || tag == "head" || tag == "title")) {
                std::string close = "</" + tag;
                std::size_t at = i;
                // Steps over end tags of other names, so a "</b>" inside a script does not end it.
                // Names are compared whole and in lower case: "</SCRIPT >" matches script, but
                // "</header>" does not close head. Without a matching end tag the rest of the
                // input is dropped.
                for (;;) {
                    std::size_t found = html.find("</", at);
                    if (found == std::string_view::npos) {
                        i = html.size();
                        break;
                    }
                    if (tagName(html, found + 1) == tag) {
                        std::size_t stop = html.find('>', found);
                        i = stop == std::string_view::npos ? html.size() : stop + 1;
                        break;
                    }
                    at = found + 2;
                }
                continue;
            }
            if (breaksLine(tag)) {
                endLine(out);
                // These blocks also get an empty line, but never a second one: "<p>a</p><p>b</p>"
                // gives "a", an empty line and "b", because the second <p> finds two breaks
                // already there.
                if (tag == "p" || tag == "div" || tag == "table" || tag == "blockquote") {
                    if (!out.empty() && out.back() == '\n' && !(out.size() >= 2 && out[out.size() - 2] == '\n'))
                        out += '\n';
                }
                pendingBlank = false;
            } else if (tag == "td" || tag == "th") {
                // Neighbouring cells are kept apart by a blank: "<td>a</td><td>b</td>" gives "a
                // b".
                pendingBlank = !out.empty() && out.back() != '\n';
            }
            continue;
        }
        if (isSpace(c)) {
            pendingBlank = !out.empty() && out.back() != '\n';
            ++i;
            continue;
        }
        if (pendingBlank) {
            out += ' ';
            pendingBlank = false;
        }
        if (c == '&') {
            std::size_t semi = html.find(';', i + 1);
            // Looks for the ';' only close by, so a stray '&' in running text stays literal. The
            // longest forms needed still fit: "&#x10FFFF;" has its ';' 9 characters on.
            if (semi != std::string_view::npos && semi - i <= 10) {
                std::string_view name = html.substr(i + 1, semi - i - 1);
                char32_t code = 0;
                if (!name.empty() && name[0] == '#') {
                    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
                    // Copied because strtoul needs a terminated string, which a view does not
                    // give.
                    std::string digits(name.substr(hex ? 2 : 1));
                    char* stop = nullptr;
                    unsigned long v = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
                    // Accepted only when the whole string was read: "&#x41;" gives 65, 'A', while
                    // "&#12z;" leaves code at 0 and stays as written. Values past the last code
                    // point become U+FFFD.
                    if (!digits.empty() && stop && *stop == 0) code = v > 0x10FFFF ? 0xFFFD : static_cast<char32_t>(v);
                } else {
                    for (const Entity& e : kEntities)
                        if (e.name == name) code = e.code;
                }
                if (code != 0) {
                    // Treated as white space, so it adds nothing at the start of a line. The
                    // numeric form "&#160;" is not caught here and is appended as U+00A0.
                    if (code == U' ' && name == "nbsp") {
                        pendingBlank = !out.empty() && out.back() != '\n';
                    } else {
                        ce::appendUtf8(out, code);
                    }
                    i = semi + 1;
                    continue;
                }
            }
        }
        // Ordinary bytes are copied one at a time, so UTF-8 sequences arrive intact. An '&' that
        // began no known reference also ends up here.
        out += c;
        ++i;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // Input of nothing but tags and white space gives an empty string.
    return out;
}

}  // namespace ce::mail
