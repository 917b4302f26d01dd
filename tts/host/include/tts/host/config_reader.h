// ConfigReader: reads the host's INI-like configuration text in place (the built-in block by default).
//
// Text: lines separated by NUL or newline; "[N.M]" starts the section of language N, dialect M; "key=value"
// lines; a section ends at an empty line (two line ends in a row) or at the end mark 0xFF (followed by NUL).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The built-in configuration block and its length in bytes.
extern const char kBuiltinConfigText[];
extern const std::size_t kBuiltinConfigLength;

class ConfigReader {
public:
    // Loads the built-in block (loadDefault).
    ConfigReader();
    ConfigReader(const char* text, std::size_t length);
    void loadDefault();

    // The first section line ("[6.1]" as a pointer into the text, brackets included) or none; nextSection moves
    // past the end of the current section and returns the next one, or none.
    const char* firstSection();
    const char* nextSection();
    // The value text of `key` in section `section` (no brackets), up to its line end (not NUL-terminated in
    // general: use valueText for a copy), or none.
    const char* getValue(const char* section, const char* key) const;
    // The value as a string; false when missing.
    bool valueText(const char* section, const char* key, std::string* out) const;
    // The name of a section line without brackets ("6.1").
    static std::string sectionName(const char* sectionLine);

    const char* text() const { return text_; }
    std::size_t length() const { return length_; }

    // Position of the first line in [from, to) that matches the pattern: it begins with the pattern and the next
    // character is '=', a line end or NUL, or the pattern is "[" alone. `to` when none.
    std::size_t findLine(const char* pattern, std::size_t from, std::size_t to) const;

private:
    bool lineEnd(std::size_t p) const;
    std::size_t nextLine(std::size_t p) const;
    // Position just past the end of the section whose body starts at p.
    std::size_t sectionEnd(std::size_t p) const;

    const char* text_ = nullptr;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
};
