// Scanning and parsing of grammar sources.
#include "bnf_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code_page.h"
#include "error_trap.h"
#include "tags.h"

namespace grammar {
namespace {

// Reads a grammar source into memory and parses it by recursive descent into the rules of a
// GrammarRuleSet and a list of roots. ParseGrammar makes the rule set and runs ParseBnfStatements,
// which hands rule bodies to ParseRuleBody and so to ParseAlternative; a bracketed group goes back
// into ParseRuleBody as a rule of its own. Characters come decoded from peekAt, where kQuoted
// marks an escaped one so that it matches no delimiter or literal. Parsers test with peek before
// they take, since takeIntoToken drops that mark. An included file gets its own reader but fills
// the same rule set.
constexpr uint32_t kQuoted = 0x80000000u;
constexpr int32_t kMaxIncludeDepth = 32;
// Groups, "( ... )" and "{ ... }", nest at most this deep; the parser recurses once per level.
constexpr int32_t kMaxGroupDepth = 200;
// A source (with each included file counted on its own) is at most this long: far beyond what a grammar
// of 64K words needs, and a bound on what a runaway input can make the reader hold.
constexpr size_t kMaxSourceBytes = size_t(64) << 20;
int32_t gAnonymousRules = 0;  // counts over the whole process

struct FileCloser {
    void operator()(std::FILE* f) const
    {
        if (f) std::fclose(f);
    }
};

// An escaped blank carries kQuoted and matches none of these, so it stays part of a word.
bool isBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Zero is ruled out because strchr would find the set's terminator. Escaped and double-byte
// characters are 0x100 or more, so they match no set.
bool isOneOf(uint32_t c, const char* set) { return c != 0 && c < 0x100 && std::strchr(set, static_cast<int>(c)); }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

BnfReader::BnfReader(const char* path, const char* defaultExtension)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    std::string opened = path;
    // Kept before the second open can overwrite errno: the message gives the reason for the path
    // as written.
    int error = errno;
    if (!file && defaultExtension) {
        std::string withExtension = std::string(path) + "." + defaultExtension;
        file.reset(std::fopen(withExtension.c_str(), "rb"));
        if (file) opened = withExtension;
    }
    if (!file) CompilerFatalError("can't open '%s' (%s)", path, std::strerror(error));
    fileName_ = opened;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text_.append(buffer, n);
        // Tested after each chunk, so text_ passes the limit by at most one buffer before reading
        // stops.
        if (text_.size() > kMaxSourceBytes)
            CompilerFatalError("can't read '%s' (longer than %d MiB)", opened.c_str(),
                               static_cast<int>(kMaxSourceBytes >> 20));
    }
    if (std::ferror(file.get())) CompilerFatalError("can't read '%s' (%s)", opened.c_str(), std::strerror(errno));
    // The text ends at the first zero byte, as the terminated buffer does.
    text_.resize(std::strlen(text_.c_str()));
}

BnfReader::~BnfReader() = default;

// Counts on from where the last call stopped, so repeated calls do not rescan the text. A
// double-byte character counts as one column.
void BnfReader::position(int32_t& line, int32_t& column)
{
    const char* base = text_.c_str();
    while (scanPos_ < pos_) {
        if (base[scanPos_] == '\n') {
            ++line_;
            // The increment below makes this 1 for the first character of the new line.
            column_ = 0;
            if (verbosityLevel() >= 1 && line_ % 10000 == 0) std::printf("line %d\n", line_);
        }
        ++column_;
        size_t step = static_cast<size_t>(NextChar(base + scanPos_) - (base + scanPos_));
        scanPos_ += step ? step : 1;
    }
    line = line_;
    column = column_;
}

// Reports the place of pos_. Callers depend on the fatal error not returning: a loop that meets
// the end of the text would otherwise never finish.
void BnfReader::positionedError(const char* message)
{
    int32_t line, column;
    position(line, column);
    CompilerFatalError("%s in \"%s\", line %d, column %d", message, fileName_.c_str(), line, column);
}

// Decodes the character at `at`, with zero for the end of the text. The length covers the whole
// source stretch, with any line continuations and the escape, so adding it to the position reaches
// the next character.
uint32_t BnfReader::peekAt(size_t at, size_t* length)
{
    const char* t = text_.c_str();
    size_t start = at;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(t[at]);
        if (c == 0) {
            if (length) *length = at - start;
            return 0;
        }
        if (c != '\\') {
            uint32_t value = c;
            size_t n = 1;
            // A lead byte just before the end counts alone, so the position cannot step over the
            // terminating zero.
            if (IsLeadByte(c) && t[at + 1] != 0) {
                value = c * 256u + static_cast<unsigned char>(t[at + 1]);
                n = 2;
            }
            if (length) *length = at + n - start;
            return value;
        }
        char n1 = t[at + 1];
        if (n1 == '\n') {  // a backslash before a line feed continues the line
            at += 2;
            continue;
        }
        uint32_t value = 0;
        size_t n = 0;
        if (n1 == '0' && (t[at + 2] == 'x' || t[at + 2] == 'X')) {
            // Takes as many hex digits as follow and keeps the low byte: \0x41 is 'A', but \0x41b
            // is the single byte 0x1B.
            size_t k = at + 3;
            while (hexValue(t[k]) >= 0) value = (value * 16 + static_cast<uint32_t>(hexValue(t[k++]))) & 0xFFFFu;
            value &= 0xFF;
            n = k - at;
        } else if (n1 >= '0' && n1 <= '7') {
            size_t k = at + 1;
            while (t[k] >= '0' && t[k] <= '7') value = (value * 8 + static_cast<uint32_t>(t[k++] - '0')) & 0xFFFu;
            value &= 0xFF;
            n = k - at;
            // Zero would mean the end of the text, so the first digit stands for itself: \0 is an
            // escaped '0', and \400, whose low byte is 0, is an escaped '4' followed by "00".
            if (value == 0) {
                value = static_cast<unsigned char>(n1);
                n = 2;
            }
        } else if (n1 != 0) {
            unsigned char c1 = static_cast<unsigned char>(n1);
            value = c1;
            n = 2;
            if (IsLeadByte(c1) && t[at + 2] != 0) {
                value = c1 * 256u + static_cast<unsigned char>(t[at + 2]);
                n = 3;
            }
        }
        // Reached by a hex escape whose low byte is 0, by \0x without digits and by a backslash at
        // the end of the text.
        if (value == 0) {
            // Moved to the escape so that the error names its place, even when the caller was
            // looking ahead.
            pos_ = at;
            positionedError("invalid escape sequence");
        }
        if (length) *length = at + n - start;
        return value | kQuoted;
    }
}

uint32_t BnfReader::take()
{
    size_t n = 0;
    uint32_t c = peek(&n);
    pos_ += n;
    return c;
}

void BnfReader::takeIntoToken() { token_.append(take() & ~kQuoted); }

// Compares decoded characters, so an escaped one does not match. Nothing is taken on a mismatch,
// which lets callers try one literal after another.
bool BnfReader::matchLiteral(const char* literal, bool takeIt)
{
    size_t at = pos_;
    for (const char* l = literal; *l; ++l) {
        size_t n = 0;
        uint32_t c = peekAt(at, &n);
        if (c != static_cast<unsigned char>(*l)) return false;
        at += n;
    }
    if (takeIt) pos_ = at;
    return true;
}

// Comments begin only where blanks are skipped, between tokens: in a//b or a;b the marks belong to
// the word.
void BnfReader::skipBlanks()
{
    for (;;) {
        size_t n = 0;
        uint32_t c = peek(&n);
        if (isBlank(c)) {
            pos_ += n;
            continue;
        }
        if (c == ';' || (c == '/' && peekAt(pos_ + n, nullptr) == '/')) {
            // Runs over raw bytes, so a backslash inside a comment neither raises an escape error
            // nor continues the comment on the next line.
            const char* t = text_.c_str();
            while (t[pos_] && t[pos_] != '\n') ++pos_;
            continue;
        }
        return;
    }
}

bool BnfReader::isDelimiter(uint32_t c) const { return isOneOf(c, ":<|.*+?=(){}\""); }

std::string BnfReader::takeToken()
{
    std::string out;
    for (uint32_t v : token_) AppendChar(out, v);
    token_.clear();
    return out;
}

// The token no longer tells escaped characters apart, so an escaped blank at its end goes too.
void BnfReader::stripToken()
{
    while (token_.count() > 0 && isBlank(token_[token_.count() - 1])) token_.truncate(token_.count() - 1);
}

// The name keeps its brackets, which makes <a> and <<a>> different rules. Returns false, with only
// blanks skipped, when no '<' follows.
bool BnfReader::parseRuleName(std::string& name)
{
    skipBlanks();
    if (peek() != '<') return false;
    // A name opened with "<<" closes only at ">>"; a single '>' inside belongs to it.
    bool dbl = matchLiteral("<<", false);
    const char* close = dbl ? ">>" : ">";
    takeIntoToken();
    if (dbl) takeIntoToken();
    for (;;) {
        if (matchLiteral(close, false)) {
            takeIntoToken();
            if (dbl) takeIntoToken();
            break;
        }
        uint32_t c = peek();
        if (c == 0 || c == '\n') positionedError("syntax error");
        takeIntoToken();
    }
    name = takeToken();
    return true;
}

// A quoted word returns true even when empty; an unquoted one returns false when nothing was read,
// which tells ParseAlternative that the items have ended.
bool BnfReader::parseWord(std::string& word, bool& quoted)
{
    skipBlanks();
    quoted = false;
    if (peek() == '"') {
        quoted = true;
        take();
        for (;;) {
            uint32_t c = peek();
            if (c == '"') {
                take();
                break;
            }
            if (c == 0 || c == '\n') positionedError("syntax error");
            takeIntoToken();
        }
        word = takeToken();
        return true;
    }
    for (;;) {
        uint32_t c = peek();
        // "->" is tested apart because '-' alone is no delimiter: x-ray stays one word.
        if (c == 0 || isBlank(c) || isDelimiter(c) || matchLiteral("->", false)) break;
        takeIntoToken();
    }
    word = takeToken();
    return !word.empty();
}

// Unlike parseWord, this keeps the double quotes in the text, so "" gives two characters and
// counts as an annotation.
bool BnfReader::parseAnnotation(std::string& annotation)
{
    skipBlanks();
    bool quoted = false;
    if (peek() == '"') {
        quoted = true;
        takeIntoToken();
        for (;;) {
            uint32_t c = peek();
            if (c == 0) positionedError("syntax error");
            if (c == '\n') {
                int32_t line, column;
                position(line, column);
                CompilerWarning("newline in annotation at line %d, col %d", line, column);
            }
            takeIntoToken();
            // c was read before it was taken, so the closing quote is already in the token.
            if (c == '"') break;
        }
    } else {
        for (;;) {
            uint32_t c = peek();
            if (c == 0 || isBlank(c) || isDelimiter(c) || matchLiteral("->", false)) break;
            if (numericAnnotationsOnly && !isOneOf(c, "0123456789")) positionedError("non-numeric annotation");
            takeIntoToken();
        }
    }
    if (quoted && numericAnnotationsOnly) positionedError("non-numeric annotation");
    annotation = takeToken();
    return !annotation.empty();
}

void BnfReader::ParseBnfStatements()
{
    for (;;) {
        skipBlanks();
        if (atEnd()) break;
        if (matchLiteral("extern", true) || matchLiteral("EXTERN", true)) {
            for (;;) {
                std::string name;
                if (!parseRuleName(name)) positionedError("syntax error");
                ruleSet_->AddExtern(name.c_str());
                skipBlanks();
                if (!matchLiteral(",", true)) break;
            }
            skipBlanks();
            // The full stop after an extern list may be left out.
            matchLiteral(".", true);
            continue;
        }
        if (matchLiteral("include", true) || matchLiteral("INCLUDE", true)) {
            std::string name;
            bool quoted = false;
            // An unquoted name ends at a full stop, so a name with an extension needs quotes.
            // `include sub.` tries "sub" and then "sub.bnf".
            if (!parseWord(name, quoted) || name.empty()) positionedError("syntax error");
            skipBlanks();
            matchLiteral(".", true);
            includeFile(name);
            continue;
        }
        std::string name;
        if (!parseRuleName(name)) positionedError("syntax error");
        skipBlanks();
        if (!matchLiteral("=", true)) positionedError("syntax error");
        // A rule that is known but not yet defined passes, so a rule can be named before its
        // definition.
        if (GrammarRule* r = ruleSet_->findRule(name.c_str()); r && r->defined)
            CompilerFatalError("%s is multiply defined", name.c_str());
        bool hasMarks = false;
        if (!ParseRuleBody(name, hasMarks)) positionedError("syntax error");
        skipBlanks();
        if (!matchLiteral(".", true)) positionedError("syntax error");
    }
    if (hasAnnotations && usesTranslations) CompilerFatalError("cannot use both annotations and translations");
}

void BnfReader::includeFile(const std::string& name)
{
    // Also ends the recursion when a file includes itself.
    if (includeDepth_ >= kMaxIncludeDepth) CompilerFatalError("includes nested more than %d deep", kMaxIncludeDepth);
    std::string path;
    if (const char* slash = LastIndexOf(fileName_.c_str(), '/')) path.assign(fileName_.c_str(), slash + 1);
    // The backslash counts only when it lies after the last slash. Included names are relative to
    // the including file: "dir/main.bnf" with "sub" opens "dir/sub".
    if (const char* back = LastIndexOf(fileName_.c_str(), '\\');
        back && static_cast<size_t>(back - fileName_.c_str() + 1) > path.size())
        path.assign(fileName_.c_str(), back + 1);
    path += name;
    BnfReader included(path.c_str(), "bnf");
    included.ruleSet_ = ruleSet_;
    included.includeDepth_ = includeDepth_ + 1;
    included.ParseBnfStatements();
    if (included.hasAnnotations) hasAnnotations = 1;
    // Roots are passed up but the first rule is not, so a main file made only of includes needs a
    // <<name>> root in one of them.
    for (int32_t i = 0; i < included.roots_.count(); ++i) roots_.push(included.roots_[i]);
}

bool BnfReader::ParseRuleBody(const std::string& name, bool& hasMarks)
{
    // Set before any group is parsed, so a group's made-up name cannot become the first rule of
    // the file.
    if (firstRule_.empty()) firstRule_ = name;
    if (name.compare(0, 2, "<<") == 0) roots_.push(name.c_str());
    hasMarks = false;
    for (;;) {
        bool marks = false;
        std::unique_ptr<GrammarAlternative> alternative = ParseAlternative(marks);
        if (!alternative) return false;
        if (marks) hasMarks = true;
        ruleSet_->AddAlternative(name.c_str(), std::move(alternative));
        skipBlanks();
        // The character that ends the body is left for the caller, which knows whether it must be
        // '.', ')' or '}'.
        if (!matchLiteral("|", true)) return true;
    }
}

// Reads an optional weight, the items and an optional translation. Null means a syntax error,
// which ParseBnfStatements reports at the place reached.
std::unique_ptr<GrammarAlternative> BnfReader::ParseAlternative(bool& hasMarks)
{
    skipBlanks();
    auto alt = std::make_unique<GrammarAlternative>();
    position(alt->line, alt->column);
    if (peek() == '+') {
        take();
        std::string number;
        for (uint32_t c = peek(); c != 0 && !isBlank(c); c = peek()) {
            takeIntoToken();
        }
        number = takeToken();
        char* end = nullptr;
        double w = number.empty() ? 0 : std::strtod(number.c_str(), &end);
        // Written this way round so that NaN is refused along with zero, negative numbers and text
        // that is no number.
        if (!(w > 0)) positionedError("syntax error");
        alt->weight = static_cast<float>(w);
    }
    for (;;) {
        skipBlanks();
        uint32_t c = peek();
        auto item = std::make_unique<GrammarItem>();
        if (c == '{' || c == '(') {
            bool braces = c == '{';
            if (groupDepth_ >= kMaxGroupDepth) {
                char message[64];
                std::snprintf(message, sizeof message, "groups nested more than %d deep", kMaxGroupDepth);
                positionedError(message);
            }
            take();
            // The destructor lowers the depth on the early returns below as well.
            struct Level {
                int32_t& depth;
                explicit Level(int32_t& d) : depth(d) { ++depth; }
                ~Level() { --depth; }
            } level(groupDepth_);
            char anonymous[32];
            // The counter is not reset per reader, so groups from included files get different
            // names in the shared rule set.
            std::snprintf(anonymous, sizeof anonymous, "<_rule%d>", gAnonymousRules++);
            bool marks = false;
            if (!ParseRuleBody(anonymous, marks)) return nullptr;
            skipBlanks();
            if (!matchLiteral(braces ? "}" : ")", true)) return nullptr;
            item->text = copyText(anonymous);
            item->flags = kRuleItem;
            // Braces mark the item themselves; parentheses take a mark from inside: ({a} b) is
            // marked, (a b) is not.
            if (braces || marks) {
                item->setMark(1);
                hasMarks = true;
            }
            if (braces && emitAnnotations) usesTranslations = 1;
        } else if (c == '<') {
            std::string name;
            parseRuleName(name);
            item->text = copyText(name.c_str());
            item->flags = kRuleItem;
        } else {
            std::string word;
            bool quoted = false;
            // An empty quoted word is still an item; an empty unquoted one ends the list.
            if (!parseWord(word, quoted) && !quoted) break;
            item->text = copyText(word.c_str());
            item->flags = kWordItem;
            skipBlanks();
            if (matchLiteral(":", true)) {
                std::string annotation;
                if (!parseAnnotation(annotation)) return nullptr;
                hasAnnotations = 1;
                // The annotation is parsed and noted in hasAnnotations even when its text is not
                // kept.
                if (emitAnnotations) item->annotation = copyText(annotation.c_str());
            }
        }
        skipBlanks();
        uint32_t op = peek();
        uint32_t rep = op == '?' ? kRepOptional : op == '+' ? kRepPlus : op == '*' ? kRepStar : kRepNone;
        if (rep != kRepNone) {
            take();
            // The repetition goes in from bit 16 up, beside the item kind already in the flags.
            item->flags |= rep << 16;
        }
        alt->items.append(std::move(item));
    }
    skipBlanks();
    if (matchLiteral("->", true)) {
        if (!parseTranslation(alt.get())) return nullptr;
        return alt;
    }
    // The end mark is only looked at, not taken. An alternative without items passes, so the
    // second one in (a|) is empty.
    if (isOneOf(peek(), "|.})")) return alt;
    return nullptr;
}

// Copies a double-quoted stretch, its quotes included, as it is.
void BnfReader::copyQuoted()
{
    takeIntoToken();
    for (uint32_t q = peek(); q != '"'; q = peek()) {
        if (q == 0) positionedError("syntax error");
        takeIntoToken();
    }
    takeIntoToken();
}

// Copies "$d" (one digit) as the tag "{d}".
void BnfReader::copyDollarTag()
{
    take();
    uint32_t d = peek();
    // One digit is read: $12 becomes "{1}2", and $0 becomes "{0}", which checkTags refuses.
    if (d < '0' || d > '9') positionedError("syntax error");
    take();
    for (uint32_t v : {uint32_t('{'), d, uint32_t('}')}) token_.append(v);
}

// Inside a group or a translation's parenthesised part: the end of the text is an error, a double-quoted
// stretch is copied as it is and "$d" as "{d}" (setting `dollar`). Whether c was one of those.
bool BnfReader::copyQuotedOrDollar(uint32_t c, bool& dollar)
{
    // Comes first because the callers' loops have no other exit at the end of the text.
    if (c == 0) positionedError("syntax error");
    if (c == '"') {
        copyQuoted();
        return true;
    }
    if (c == '$') {
        copyDollarTag();
        dollar = true;
        return true;
    }
    return false;
}

// Copies a bracketed group with its brackets; double-quoted stretches inside are copied as they are.
bool BnfReader::copyGroup()
{
    // Callers enter at an opening bracket, so the depth is 1 before it is first compared with 0.
    int32_t depth = 0;
    bool dollar = false;
    for (;;) {
        uint32_t c = peek();
        if (copyQuotedOrDollar(c, dollar)) continue;
        // Both kinds of bracket share one count; which kind closes a group is not compared.
        if (c == '{' || c == '(') ++depth;
        if (c == '}' || c == ')') --depth;
        takeIntoToken();
        if (depth == 0) return dollar;
    }
}

// Every tag of a translation is "{}" or "{N}" with N a decimal number from 1: the evaluator reads other
// characters inside the braces as nothing, so "{-1}" and "{a1}" would name item 1 and "{0}" a missing one.
void BnfReader::checkTags(const std::string& text)
{
    for (const char* p = text.c_str(); *p;) {
        const char* q = p;
        int32_t number = 0;
        if (!ParseTag(q, number)) {
            // Steps by whole characters, so a trail byte equal to '{' is not taken for a tag.
            p = NextChar(p);
            continue;
        }
        bool digits = true;
        for (const char* d = p + 1; d + 1 < q; ++d)
            if (*d < '0' || *d > '9') digits = false;
        if (!digits || number < 1) {
            std::string message =
                "bad tag " + std::string(p, static_cast<size_t>(q - p)) + " (tags are {} or {1}, {2}, ...)";
            positionedError(message.c_str());
        }
        p = q;
    }
}

bool BnfReader::parseTranslation(GrammarAlternative* alt)
{
    skipBlanks();
    token_.clear();
    bool dollar = false;
    // A leading parenthesised part loses its outer parentheses and may hold end marks: `-> (a.b|c)
    // d.` gives "a.b|c d".
    if (peek() == '(') {
        take();
        int32_t depth = 1;
        for (;;) {
            uint32_t c = peek();
            if (copyQuotedOrDollar(c, dollar)) continue;
            if (c == '(') ++depth;
            // The depth falls only at ')': an inner one is copied below, the outermost is taken
            // and dropped.
            if (c == ')' && --depth == 0) {
                take();
                break;
            }
            takeIntoToken();
        }
    }
    for (;;) {
        uint32_t c = peek();
        // Outside brackets these end the translation even between double quotes; an escaped one is
        // copied.
        if (isOneOf(c, "|.})")) break;
        if (c == 0) positionedError("syntax error");
        if (c == '{' || c == '(') {
            if (copyGroup()) dollar = true;
            continue;
        }
        if (c == '$') {
            copyDollarTag();
            dollar = true;
            continue;
        }
        takeIntoToken();
    }
    stripToken();
    std::string text = takeToken();
    checkTags(text);
    if (dollar) alt->usesDollar = 1;
    // Without emitAnnotations the translation has still been parsed and its tags checked, but it
    // is not stored.
    if (emitAnnotations) {
        usesTranslations = 1;
        alt->translation = copyText(text.c_str());
    }
    return true;
}

void BnfReader::ParseGrammar(GrowableArray<std::unique_ptr<GrammarRoot>>& roots)
{
    GrammarRuleSet* ruleSet = new GrammarRuleSet("global");
    // Gives up this function's reference on return, so a root used later relies on a reference of
    // its own.
    struct Release {
        GrammarRuleSet* rs;
        ~Release() { rs->release(); }
    } release{ruleSet};
    ruleSet_ = ruleSet;
    ParseBnfStatements();
    // Without a <<name>> rule the first rule of the main file becomes the single root.
    if (roots_.count() == 0) {
        if (!firstRule()) CompilerFatalError("no rule defined in \"%s\"", fileName_.c_str());
        roots_.push(firstRule());
    }
    // Roots are made after parsing, when usesTranslations has its final value.
    for (int32_t i = 0; i < roots_.count(); ++i)
        roots.append(std::make_unique<GrammarRoot>(ruleSet, roots_[i], usesTranslations));
}

}  // namespace grammar
