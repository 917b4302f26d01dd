// The language manager (text components per language and dialect, escaping of text for the rule engine), the
// filter manager, and the engine table of started rule engines per language and dialect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tts/host/config_reader.h"
#include "tts/host/dialect_table.h"
#include "tts/host/mutex.h"
#include "tts/runtime/rule_engine.h"

// A text component as the language manager drives it: the slots it uses of the romanizer component's operation
// table (the slot number follows each operation).
class LanguageComponent {
public:
    virtual std::uint32_t release() = 0;  // 2
    virtual int addText(const char* text, std::int32_t length, std::int32_t mode) = 0;  // 3
    virtual int insertIndex() = 0;  // 4
    virtual int processSentence(char** out, int processRemaining) = 0;  // 5: 2 = output
    virtual int stop() = 0;  // 6: non-zero ok
    virtual int reset() = 0;  // 7
    virtual int unicodeToMultibyte(const char16_t* text, char** out) = 0;  // 8: 0 ok
    virtual std::int32_t setOption(std::int32_t option, std::int32_t value) = 0;  // 10
    virtual std::int32_t getOption(std::int32_t option) = 0;  // 11
    virtual int insertText(const char* text, std::int32_t length) = 0;  // 27

protected:
    virtual ~LanguageComponent() = default;
};

// Operation 2 makes a component for the program folder (ending with a separator, or none); 1 when out got one.
using LanguageComponentFactory = int (*)(int operation, LanguageComponent** out, std::uintptr_t reserved,
                                         const char* folder);
// The factory the language managers use (the romanizer's, installed by the program that links it); none until
// installed, and then no language has a component.
void setLanguageComponentFactory(LanguageComponentFactory factory);
LanguageComponentFactory languageComponentFactory();
// The rule engine factory the host uses where none is given (the runtime's, installed by the program's
// component wiring); none until installed, and then no engine is made.
void setDefaultEngineFactory(ComponentFactory factory);
ComponentFactory defaultEngineFactory();

// A library named for a language or a filter. This system loads none: the handle stays empty.
class LibraryHandle {
public:
    void* getProc(const char* name) const;
    void release();
    void* module() const { return module_; }

private:
    void* module_ = nullptr;
};

// What the manager needs of its worker.
class LanguageManagerOwner {
public:
    // Text that goes to the worker's rule engine unchanged.
    virtual void sendToEngine(const char* text, std::size_t length) = 0;
    // The component's option for a second-level parameter differs from the value being set.
    virtual void componentOptionChanged(std::int32_t parameter, std::int32_t oldValue, std::int32_t newValue) = 0;

protected:
    ~LanguageManagerOwner() = default;
};

// Characters every text handed on is translated through: controls and a few 8-bit codes become blanks, 145 and
// 146 apostrophes.
void translateForEngine(char* text, std::size_t length);
// Whether (language, dialect) can have a component: (6, 0), (6, 1), (8, 0), (10, 0).
bool isSupportedLanguage(int language, int dialect);

// Invariant: components_[l - 1][d] is the component made for (l, d) or none; current_ is one of them or none.
class LanguageManager {
public:
    explicit LanguageManager(LanguageManagerOwner* owner);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // 0 with *out none for an unsupported pair; 1 with the component; -1 when it cannot be made.
    int selectLanguage(int language, int dialect, LanguageComponent** out);
    LanguageComponent* getComponent(int language, int dialect);
    std::int32_t setParam(std::int32_t parameter, std::int32_t value);
    // Text of `length` bytes in annotation mode `mode`, passed to the component's addText unchanged.
    int addText(const char* text, std::int32_t length, std::int32_t mode);
    // Length of the text ready for the engine in *out (0 when none).
    std::size_t getOutput(const char** out, int processRemaining = 0);
    // An index point: the component's insertIndex, else "`ui" to the engine.
    int flush();
    int passThrough(const char* text, std::int32_t length);
    int stop();
    int resume();
    // Chinese public text (text form 8) into the component's code set: the component's answer (0 done), -1
    // without a component, 0 with out unchanged for another text form.
    int romanize(LanguageDialectCode code, const char16_t* text, char** out, std::uintptr_t extra);

    // Escapes text for the rule engine into the escape buffer (the text is translated in place first).
    const std::string& escapeForEngine(char* text, std::size_t length, bool annotations);

    LanguageComponent* current() const { return current_; }
    std::int32_t textMode() const { return textMode_; }
    int language() const { return language_; }
    int dialect() const { return dialect_; }

private:
    void releaseAllBut(LanguageComponent* keep);

    Mutex mutex_;
    ConfigReader config_;
    LibraryHandle libraries_[16][2];
    LanguageComponentFactory factory_ = nullptr;
    LanguageComponent* current_ = nullptr;
    std::int32_t textMode_ = 0;
    bool stopped_ = false;
    LanguageComponent* components_[16][2] = {};
    LanguageManagerOwner* owner_;
    int language_ = 0;
    int dialect_ = 0;
    char* pending_ = nullptr;  // not owned
    std::size_t pendingLength_ = 0;
    std::string escape_;
    bool hasPending_ = false;
};

// A text filter: operations 0 process, 1 enable, 2 disable, 3 release, 4 is active.
class TextFilter {
public:
    virtual const char* process(const char* text, const char** out, int reserved) = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual void release() = 0;
    virtual std::uint8_t isActive() = 0;

protected:
    virtual ~TextFilter() = default;
};

class FilterManager {
public:
    FilterManager();
    ~FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    void autoLoadFilter(const LanguageRecord& record);
    // 0 with *out none when the section names no such filter; -1 when it cannot be loaded.
    int loadFilter(LanguageDialectCode code, int number, TextFilter** out);
    void enable(int number);
    void disable(int number);
    void disableAll();
    // The text through every active filter in turn; the text itself without one.
    const char* apply(const char* text);
    int highestFilter() const { return highest_; }

private:
    void releaseFilter(int number);

    ConfigReader config_;
    TextFilter* autoFilter_ = nullptr;
    void* lastEntry_ = nullptr;
    std::vector<TextFilter*> filters_;
    int highest_ = -1;
    std::vector<LibraryHandle> libraries_;
};

// One started rule engine for a language and dialect.
class StaticEngine : public DialectEntry {
public:
    ~StaticEngine() override;
    LibraryHandle library;
    RuleEngine* engine = nullptr;
    ComponentFactory factory = nullptr;
};

// "Static Engine CHT" for language 6, dialect 1 and text form 0, 1, 2 or 8; none for every other code.
const char* staticEngineName(LanguageDialectCode code);
// The entry of the code, made (engine created with the factory, the default one when none, and started) when the
// code has a static engine; none when it has none or the table has no place for it.
StaticEngine* getStaticEngine(DialectTable& table, LanguageDialectCode code, ComponentFactory factory = nullptr);
RuleEngine* engineOf(DialectTable& table, LanguageDialectCode code);
std::uint32_t callbackFlagOf(DialectTable& table, LanguageDialectCode code);
void releaseEngine(DialectTable& table, LanguageDialectCode code);
