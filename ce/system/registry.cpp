// Registry of the stand-in: the text file of CE_REGISTRY, parsed again only when it changed and rewritten
// atomically in its own place (through symbolic links), with its mode, byte-order mark and line endings.
#include "ce/registry.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "ce/byte_order.h"

#include "registry_internal.h"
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
// values (`data` of a REG_SZ value holds the UTF-16 text with its terminator, as bytes). `text` is the line
// without its line ending (nor, on the first line, the byte-order mark).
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

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The parsed file: its lines and how it writes them. Valid while `stamp` matches the file.
struct ParsedFile {
    std::vector<Line> lines;
    bool byteOrderMark = false;  // the file starts with the UTF-8 byte-order mark
    bool crlf = false;  // its first line ends with CR LF: lines are written so
    bool valid = false;
    std::string path;
    struct stat stamp {};
};

ParsedFile& parsedFile()
{
    static ParsedFile cache;
    return cache;
}

std::uint64_t gParses = 0;
// A file changed less than this long before it was parsed is parsed again at the next call.
constexpr long long kRacyChangeNs = 100000000;

bool sameStamp(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
        a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
        a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Parses the file; a missing file gives no lines. Value lines carry the root and path of their section.
void parseFile(ParsedFile& f, std::istream& in)
{
    ++gParses;
    f.lines.clear();
    f.byteOrderMark = false;
    f.crlf = false;
    std::string raw;
    int root = -1;
    std::u16string path;
    bool first = true;
    while (std::getline(in, raw)) {
        if (first) {
            if (raw.compare(0, 3, kByteOrderMark) == 0) {
                f.byteOrderMark = true;
                raw.erase(0, 3);
            }
            f.crlf = !raw.empty() && raw.back() == '\r';
            first = false;
        }
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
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
        f.lines.push_back(std::move(line));
    }
}

// The file as it is now: parsed again only when its identity, size or times changed since the last parse.
const ParsedFile& loadFile()
{
    ParsedFile& f = parsedFile();
    const std::string path = ce::sys::registryFile();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        f = ParsedFile{};  // missing: empty, and nothing to keep
        f.path = path;
        return f;
    }
    if (f.valid && f.path == path && sameStamp(f.stamp, st)) return f;
    std::ifstream in(path, std::ios::binary);
    f.valid = false;
    f.path = path;
    if (!in) {
        f.lines.clear();
        return f;
    }
    parseFile(f, in);
    // File times advance in ticks of some milliseconds: a file changed shortly before it was read could change
    // again within the same tick, keeping its stamp. Such a parse serves this call only.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ageNs =
        (static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec) * 1000000000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
    f.stamp = st;
    f.valid = ageNs > kRacyChangeNs;
    return f;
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

// The file a write replaces: the registry file, or the file its chain of symbolic links ends at.
std::string writeTarget(const std::string& file)
{
    std::string path = file;
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) return path;  // not a link (or not there)
        target[n] = 0;
        if (target[0] == '/') {
            path = target;
        } else {
            std::size_t slash = path.find_last_of('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
    }
    return path;
}

// Writes all of the text to the descriptor; false on any failure.
bool writeAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The settings go to a new file of a name no other writer uses (created exclusively, readable by its owner
// only, the mode of the file it replaces given back), which reaches the disk, with its folder's entry, before
// and after it takes the registry file's place: a crash leaves the old settings or the new ones, never a
// part, and another user never reads the settings of a new file.
LONG writeLines(const std::vector<Line>& lines, bool byteOrderMark, bool crlf)
{
    const std::string file = writeTarget(ce::sys::registryFile());
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    std::string tmp = file + ".tmp.XXXXXX";
    struct stat old {};
    const bool existed = ::stat(file.c_str(), &old) == 0;
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    std::string text = byteOrderMark ? kByteOrderMark : "";
    for (const Line& l : lines) text += l.text + (crlf ? "\r\n" : "\n");
    // The new file keeps the permissions of the one it replaces (a private file stays private).
    const bool written = writeAll(fd, text) && (!existed || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(tmp.c_str(), file.c_str()) != 0) {
        std::remove(tmp.c_str());
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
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

std::uint64_t ce::sys::registryParseCount()
{
    std::lock_guard<std::mutex> lk(registryLock());
    return gParses;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    std::lock_guard<std::mutex> lk(registryLock());
    int root;
    std::u16string path;
    if (!resolve(key, root, path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
    path = joinPath(path, ce::sys::view16(subKey));
    if (!keyExists(loadFile().lines, root, path)) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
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
    const std::vector<Line>& lines = loadFile().lines;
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
    const ParsedFile& parsed = loadFile();
    for (const Line& l : parsed.lines)
        if (l.kind == Line::Bad) return static_cast<LONG>(ERROR_INVALID_DATA);
    std::vector<Line> lines = parsed.lines;
    const bool byteOrderMark = parsed.byteOrderMark, crlf = parsed.crlf;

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
    LONG rc = writeLines(lines, byteOrderMark, crlf);
    // The next call parses the file as written: a change by someone else in the same tick of the file's
    // clock would keep the stamp of this write.
    parsedFile().valid = false;
    return rc;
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
