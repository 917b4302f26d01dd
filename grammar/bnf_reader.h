// Reader of grammar sources: scanner with escapes and double-byte characters, and the recursive-descent parser
// that fills a rule set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "containers.h"
#include "rule_set.h"

namespace grammar {

class BnfReader {
public:
    // Reads the whole file; when it cannot be opened and a default extension is given, tries the path with
    // "." and the extension appended.
    BnfReader(const char* path, const char* defaultExtension);
    ~BnfReader();
    BnfReader(const BnfReader&) = delete;
    BnfReader& operator=(const BnfReader&) = delete;

    int32_t emitAnnotations = 1;
    int32_t hasAnnotations = 0;
    int32_t numericAnnotationsOnly = 0;
    int32_t usesTranslations = 0;

    const char* fileName() const { return fileName_.c_str(); }
    const char* firstRule() const { return firstRule_.empty() ? nullptr : firstRule_.c_str(); }

    // Parses the file into a new rule set "global" and makes one root per root rule.
    void ParseGrammar(GrowableArray<std::unique_ptr<GrammarRoot>>& roots);

private:
    friend class BnfParser;
    void ParseBnfStatements();
    [[noreturn]] void positionedError(const char* message);
    void position(int32_t& line, int32_t& column);

    // Scanner.
    uint32_t peekAt(size_t at, size_t* length);
    uint32_t peek(size_t* length = nullptr) { return peekAt(pos_, length); }
    uint32_t take();
    void takeIntoToken();
    bool matchLiteral(const char* literal, bool takeIt);
    bool atEnd() { return peek() == 0; }
    void skipBlanks();
    bool isDelimiter(uint32_t c) const;
    std::string takeToken();
    void stripToken();

    // Parser.
    bool parseRuleName(std::string& name);
    bool parseWord(std::string& word, bool& quoted);
    bool parseAnnotation(std::string& annotation);
    bool ParseRuleBody(const std::string& name, bool& hasMarks);
    std::unique_ptr<GrammarAlternative> ParseAlternative(bool& hasMarks);
    bool parseTranslation(GrammarAlternative* alternative);
    void checkTags(const std::string& text);
    bool copyGroup();
    bool copyQuotedOrDollar(uint32_t c, bool& dollar);
    void copyQuoted();
    void copyDollarTag();
    void includeFile(const std::string& name);

    std::string fileName_;
    std::string text_;
    size_t pos_ = 0;
    GrowableArray<uint32_t> token_;
    int32_t line_ = 1;
    int32_t column_ = 1;
    size_t scanPos_ = 0;
    std::string firstRule_;
    StringList roots_;
    GrammarRuleSet* ruleSet_ = nullptr;  // not owned
    int32_t includeDepth_ = 0;
    int32_t groupDepth_ = 0;  // groups open around the parse position
};

}  // namespace grammar
