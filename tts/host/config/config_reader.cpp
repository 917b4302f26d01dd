// ConfigReader: line search, sections and key values of the configuration text.
#include "tts/host/config_reader.h"

#include <cstring>

// Finds sections and key values in a configuration text by scanning it in place, line by line. A
// section is a "[name]" line and the "key=value" lines after it, up to an empty line; a byte 0xFF
// ends the whole text. firstSection() and nextSection() share the cursor position_, while
// getValue() and valueText() search from the start and leave the cursor alone, so values can be
// read in the middle of a section walk.
ConfigReader::ConfigReader() { loadDefault(); }

// A null text gets length 0, so each search ends before it reads a byte.
ConfigReader::ConfigReader(const char* text, std::size_t length) : text_(text), length_(text ? length : 0) {}

void ConfigReader::loadDefault()
{
    text_ = kBuiltinConfigText;
    length_ = kBuiltinConfigLength;
    position_ = 0;
}

bool ConfigReader::lineEnd(std::size_t p) const { return p >= length_ || text_[p] == '\n' || text_[p] == '\0'; }

std::size_t ConfigReader::nextLine(std::size_t p) const
{
    while (!lineEnd(p)) ++p;
    return p < length_ ? p + 1 : length_;
}

// Returns the bound `to` when nothing matches, so callers compare the result with the bound they
// passed. `from` must be the start of a line.
std::size_t ConfigReader::findLine(const char* pattern, std::size_t from, std::size_t to) const
{
    if (to > length_) to = length_;
    const std::size_t n = std::strlen(pattern);
    const bool anySection = std::strcmp(pattern, "[") == 0;
    for (std::size_t p = from; p < to; p = nextLine(p)) {
        if (static_cast<unsigned char>(text_[p]) == 0xFF) return to;
        if (p + n > length_ || std::strncmp(text_ + p, pattern, n) != 0) continue;
        // A key must be followed by '=' or the line end, so "Voice1" does not match the line
        // "Voice10=5".
        if (anySection || lineEnd(p + n) || text_[p + n] == '=') return p;
    }
    return to;
}

std::size_t ConfigReader::sectionEnd(std::size_t p) const
{
    while (p < length_) {
        if (static_cast<unsigned char>(text_[p]) == 0xFF) return p;
        if (lineEnd(p)) return p;  // an empty line: two line ends in a row
        p = nextLine(p);
    }
    return length_;
}

const char* ConfigReader::firstSection()
{
    position_ = findLine("[", 0, length_);
    return position_ < length_ ? text_ + position_ : nullptr;
}

const char* ConfigReader::nextSection()
{
    if (position_ >= length_) return nullptr;
    // The search resumes at the end of the current section, so a '[' line inside its body does not
    // count as a section.
    const std::size_t end = sectionEnd(nextLine(position_));
    position_ = findLine("[", end, length_);
    return position_ < length_ ? text_ + position_ : nullptr;
}

const char* ConfigReader::getValue(const char* section, const char* key) const
{
    if (!text_ || !section || !key) return nullptr;
    const std::string name = std::string("[") + section + "]";
    const std::size_t at = findLine(name.c_str(), 0, length_);
    if (at >= length_) return nullptr;
    const std::size_t body = nextLine(at);
    const std::size_t end = sectionEnd(body);
    const std::size_t line = findLine(key, body, end);
    if (line >= end || lineEnd(line)) return nullptr;
    std::size_t p = line;
    while (!lineEnd(p) && text_[p] != '=') ++p;
    if (lineEnd(p)) return nullptr;
    ++p;
    if (p >= length_ || static_cast<unsigned char>(text_[p]) == 0xFF) return nullptr;
    // Points into the text itself: the value runs to the line end and has no terminator of its
    // own, which is why valueText() measures and copies it.
    return text_ + p;
}

bool ConfigReader::valueText(const char* section, const char* key, std::string* out) const
{
    const char* v = getValue(section, key);
    if (!v) return false;
    std::size_t p = static_cast<std::size_t>(v - text_);
    const std::size_t from = p;
    while (!lineEnd(p) && static_cast<unsigned char>(text_[p]) != 0xFF) ++p;
    out->assign(text_ + from, p - from);
    return true;
}

std::string ConfigReader::sectionName(const char* sectionLine)
{
    std::string name;
    if (!sectionLine || *sectionLine != '[') return name;
    for (const char* p = sectionLine + 1; *p && *p != ']' && *p != '\n'; ++p) name.push_back(*p);
    return name;
}
