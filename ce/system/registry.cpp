// Registry of the stand-in: the text file of CE_REGISTRY, parsed on every call and rewritten atomically.
#include "ce/registry.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "ce/byte_order.h"

#include "settings.h"
#include "text_utf.h"

namespace {

using ce::sys::equalNoCase;
using ce::sys::toUtf16;
using ce::sys::toUtf8;

constexpr const char16_t* kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE",
                                          u"HKEY_USERS"};
constexpr int kRootCount = 4;

// One line of the registry file. `root` and `path` are valid for sections; `name`, `type` and `data` for
// values (`data` of a REG_SZ value holds the UTF-16 text with its terminator, as bytes).
struct Line {
    enum Kind { Other, Section, Value, Bad } kind = Other;
    std::string text;
    int root = -1;
    std::u16string path;
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// An open key. Handles are the addresses of live KeyHandle objects, checked against `liveKeys`.
struct KeyHandle {
    int root;
    std::u16string path;  // components joined by '\', no leading or trailing separator
};

std::mutex& registryLock()
{
    static std::mutex m;
    return m;
}

std::unordered_set<KeyHandle*>& liveKeys()
{
    static std::unordered_set<KeyHandle*> keys;
    return keys;
}

std::u16string trimmed(std::u16string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t' || s[e - 1] == u'\r')) --e;
    return std::u16string(s.substr(b, e - b));
}

// Joins the components of `sub` (separated by '\') to `base`, dropping empty components.
std::u16string joinPath(std::u16string_view base, std::u16string_view sub)
{
    std::u16string out(base);
    std::size_t i = 0;
    while (i <= sub.size()) {
        std::size_t j = sub.find(u'\\', i);
        if (j == std::u16string_view::npos) j = sub.size();
        std::u16string part = trimmed(sub.substr(i, j - i));
        if (!part.empty()) {
            if (!out.empty()) out.push_back(u'\\');
            out += part;
        }
        i = j + 1;
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at s[i] == '"'; leaves i after the closing quote.
bool readQuoted(const std::string& s, std::size_t& i, std::string& out)
{
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    out.clear();
    while (i < s.size()) {
        char c = s[i++];
        if (c == '"') return true;
        if (c == '\\') {
            if (i >= s.size()) return false;
            char e = s[i++];
            if (e == 'n')
                out.push_back('\n');
            else if (e == '\\' || e == '"')
                out.push_back(e);
            else
                return false;
        } else {
            out.push_back(c);
        }
    }
    return false;
}

std::vector<BYTE> textBytes(std::u16string_view text)
{
    std::vector<BYTE> data;
    data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) ce::appendLe16(data, c);
    ce::appendLe16(data, 0);
    return data;
}

bool parseValue(const std::string& s, std::size_t i, Line& line)
{
    if (s.compare(i, 1, "\"") == 0) {
        std::string text;
        if (!readQuoted(s, i, text)) return false;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        if (i != s.size()) return false;
        line.type = REG_SZ;
        line.data = textBytes(toUtf16(text));
        return true;
    }
    if (s.compare(i, 6, "dword:") == 0) {
        i += 6;
        DWORD v = 0;
        int digits = 0;
        while (i < s.size() && hexDigit(s[i]) >= 0 && digits < 8) {
            v = (v << 4) | static_cast<DWORD>(hexDigit(s[i++]));
            ++digits;
        }
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        if (digits == 0 || i != s.size()) return false;
        line.type = REG_DWORD;
        line.data.clear();
        ce::appendLe32(line.data, static_cast<std::uint32_t>(v));
        return true;
    }
    if (s.compare(i, 3, "hex") != 0) return false;
    i += 3;
    DWORD type = REG_BINARY;
    if (i < s.size() && s[i] == '(') {
        ++i;
        type = 0;
        int digits = 0;
        while (i < s.size() && hexDigit(s[i]) >= 0 && digits < 8) {
            type = (type << 4) | static_cast<DWORD>(hexDigit(s[i++]));
            ++digits;
        }
        if (digits == 0 || i >= s.size() || s[i] != ')') return false;
        ++i;
    }
    if (i >= s.size() || s[i] != ':') return false;
    ++i;
    std::vector<BYTE> data;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        if (i >= s.size()) break;
        if (i + 1 >= s.size() || hexDigit(s[i]) < 0 || hexDigit(s[i + 1]) < 0) return false;
        data.push_back(static_cast<BYTE>(hexDigit(s[i]) * 16 + hexDigit(s[i + 1])));
        i += 2;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        if (i < s.size()) {
            if (s[i] != ',') return false;
            ++i;
        }
    }
    line.type = type;
    line.data = std::move(data);
    return true;
}

Line parseLine(const std::string& raw, bool inSection)
{
    Line line;
    line.text = raw;
    std::size_t b = 0;
    while (b < raw.size() && (raw[b] == ' ' || raw[b] == '\t')) ++b;
    std::string s = raw.substr(b);
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    if (s.empty() || s[0] == ';' || s[0] == '#') return line;
    if (s[0] == '[') {
        line.kind = Line::Bad;
        if (s.back() != ']') return line;
        std::u16string full = toUtf16(s.substr(1, s.size() - 2));
        std::u16string path = joinPath(u"", full);
        std::size_t sep = path.find(u'\\');
        std::u16string rootName = path.substr(0, sep);
        for (int r = 0; r < kRootCount; ++r) {
            if (equalNoCase(rootName, kRootNames[r])) {
                line.kind = Line::Section;
                line.root = r;
                line.path = sep == std::u16string::npos ? std::u16string() : path.substr(sep + 1);
            }
        }
        return line;
    }
    line.kind = Line::Bad;
    if (!inSection) return line;
    std::size_t i = 0;
    std::string name;
    if (s[0] == '@') {
        i = 1;
    } else if (!readQuoted(s, i, name)) {
        return line;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size() || s[i] != '=') return line;
    ++i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (!parseValue(s, i, line)) return line;
    line.kind = Line::Value;
    line.name = toUtf16(name);
    return line;
}

// The file's lines; a missing file gives none. Value lines carry the root and path of their section.
std::vector<Line> loadLines()
{
    std::vector<Line> lines;
    std::ifstream in(ce::sys::registryFile(), std::ios::binary);
    if (!in) return lines;
    std::string raw;
    int root = -1;
    std::u16string path;
    while (std::getline(in, raw)) {
        Line line = parseLine(raw, root >= 0);
        if (line.kind == Line::Section) {
            root = line.root;
            path = line.path;
        } else if (line.kind == Line::Bad && !raw.empty() && raw[raw.find_first_not_of(" \t")] == '[') {
            root = -1;  // values under a section we cannot read belong to no key
        } else if (line.kind == Line::Value) {
            line.root = root;
            line.path = path;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool keyExists(const std::vector<Line>& lines, int root, const std::u16string& path)
{
    if (path.empty()) return true;
    for (const Line& l : lines) {
        if (l.kind != Line::Section || l.root != root) continue;
        if (equalNoCase(l.path, path)) return true;
        if (l.path.size() > path.size() && l.path[path.size()] == u'\\' &&
            equalNoCase(std::u16string_view(l.path).substr(0, path.size()), path))
            return true;
    }
    return false;
}

std::string quote(std::u16string_view text)
{
    std::string out = "\"";
    for (char c : toUtf8(text)) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

std::string formatValue(std::u16string_view name, DWORD type, const std::vector<BYTE>& data)
{
    std::string out = name.empty() ? std::string("@") : quote(name);
    out.push_back('=');
    char buf[16];
    if (type == REG_SZ) {
        std::u16string text;
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            char16_t c = ce::readLe16(&data[i]);
            if (c == 0) break;
            text.push_back(c);
        }
        out += quote(text);
    } else if (type == REG_DWORD && data.size() == 4) {
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(ce::readLe32(data.data())));
        out += buf;
    } else {
        if (type == REG_BINARY) {
            out += "hex:";
        } else {
            std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(type));
            out += buf;
        }
        for (std::size_t i = 0; i < data.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", data[i]);
            out += buf;
        }
    }
    return out;
}

std::u16string sectionHeader(int root, const std::u16string& path)
{
    std::u16string h = u"[";
    h += kRootNames[root];
    if (!path.empty()) {
        h += u"\\";
        h += path;
    }
    h += u"]";
    return h;
}

LONG writeLines(const std::vector<Line>& lines)
{
    std::string file = ce::sys::registryFile();
    std::string tmp = file + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return static_cast<LONG>(ERROR_ACCESS_DENIED);
        for (const Line& l : lines) out << l.text << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        }
    }
    if (std::rename(tmp.c_str(), file.c_str()) != 0) {
        std::remove(tmp.c_str());
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    }
    return ERROR_SUCCESS;
}

bool resolve(HKEY key, int& root, std::u16string& path)
{
    auto v = reinterpret_cast<std::uintptr_t>(key);
    if (v >= 0x80000000u && v < 0x80000000u + kRootCount) {
        root = static_cast<int>(v - 0x80000000u);
        path.clear();
        return true;
    }
    auto* h = reinterpret_cast<KeyHandle*>(key);
    if (!liveKeys().count(h)) return false;
    root = h->root;
    path = h->path;
    return true;
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    std::lock_guard<std::mutex> lk(registryLock());
    int root;
    std::u16string path;
    if (!resolve(key, root, path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    path = joinPath(path, ce::sys::view16(subKey));
    if (!keyExists(loadLines(), root, path)) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    auto* h = new KeyHandle{root, path};
    liveKeys().insert(h);
    *result = reinterpret_cast<HKEY>(h);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize)
{
    if (data && !dataSize) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lk(registryLock());
    int root;
    std::u16string path;
    if (!resolve(key, root, path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    std::u16string_view name = ce::sys::view16(valueName);
    std::vector<Line> lines = loadLines();
    const Line* found = nullptr;
    for (const Line& l : lines)
        if (l.kind == Line::Value && l.root == root && equalNoCase(l.path, path) && equalNoCase(l.name, name))
            found = &l;  // a later definition overrides an earlier one
    if (!found) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (type) *type = found->type;
    DWORD size = static_cast<DWORD>(found->data.size());
    if (data) {
        if (*dataSize < size) {
            *dataSize = size;
            return static_cast<LONG>(ERROR_MORE_DATA);
        }
        std::copy(found->data.begin(), found->data.end(), data);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (!data && size) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lk(registryLock());
    int root;
    std::u16string path;
    if (!resolve(key, root, path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    if (path.empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);  // no values on the roots themselves
    std::vector<Line> lines = loadLines();
    for (const Line& l : lines)
        if (l.kind == Line::Bad) return static_cast<LONG>(ERROR_INVALID_DATA);

    std::vector<BYTE> bytes;
    if (type == REG_SZ) {
        std::u16string text;
        for (DWORD i = 0; i + 1 < size; i += 2) {
            char16_t c = ce::readLe16(&data[i]);
            if (c == 0) break;
            text.push_back(c);
        }
        bytes = textBytes(text);
    } else {
        bytes.assign(data, data + size);
    }
    std::u16string name(ce::sys::view16(valueName));
    Line value;
    value.kind = Line::Value;
    value.root = root;
    value.path = path;
    value.name = name;
    value.type = type;
    value.data = bytes;
    value.text = formatValue(name, type, bytes);

    // Replace the last definition of the value, else add it at the end of the key's last section, else
    // add a section for the key.
    std::ptrdiff_t replace = -1, sectionEnd = -1;
    bool inKey = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind == Line::Section) {
            inKey = l.root == root && equalNoCase(l.path, path);
            if (inKey) sectionEnd = static_cast<std::ptrdiff_t>(i);
        } else if (inKey && l.kind == Line::Value) {
            sectionEnd = static_cast<std::ptrdiff_t>(i);
            if (equalNoCase(l.name, name)) replace = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (replace >= 0) {
        lines[static_cast<std::size_t>(replace)] = std::move(value);
    } else if (sectionEnd >= 0) {
        lines.insert(lines.begin() + sectionEnd + 1, std::move(value));
    } else {
        if (!lines.empty() && !lines.back().text.empty()) lines.push_back(Line{});
        Line header;
        header.kind = Line::Section;
        header.root = root;
        header.path = path;
        header.text = toUtf8(sectionHeader(root, path));
        lines.push_back(std::move(header));
        lines.push_back(std::move(value));
    }
    return writeLines(lines);
}

LONG RegCloseKey(HKEY key)
{
    std::lock_guard<std::mutex> lk(registryLock());
    auto v = reinterpret_cast<std::uintptr_t>(key);
    if (v >= 0x80000000u && v < 0x80000000u + kRootCount) return ERROR_SUCCESS;
    auto* h = reinterpret_cast<KeyHandle*>(key);
    if (!liveKeys().erase(h)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    delete h;
    return ERROR_SUCCESS;
}
