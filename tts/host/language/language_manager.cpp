// The language manager: text components per language and dialect, text handed to them or escaped for the
// rule engine, component options, and the conversion of Chinese public text.
#include "tts/host/language_manager.h"

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "char_translation.h"

namespace {

// Sends text down one of two paths: to the component selected for the language, or, when there is
// none, through escapeForEngine to the rule engine. setParam with parameter 2 chooses the path by
// setting current_; addText then hands text to the component or keeps a pointer to it, and
// getOutput collects the result of either. stop drops kept text and blocks the escaping path until
// resume. Selection runs under the recursive mutex_, so the locking methods can call each other.
LanguageComponentFactory gFactory = nullptr;

// The program file's folder with its trailing separator; empty when it cannot be found.
std::string programFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminator, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string p(path, static_cast<std::size_t>(n));
    const std::size_t cut = p.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

}  // namespace

void setLanguageComponentFactory(LanguageComponentFactory factory) { gFactory = factory; }
LanguageComponentFactory languageComponentFactory() { return gFactory; }

void* LibraryHandle::getProc(const char*) const { return nullptr; }
void LibraryHandle::release() { module_ = nullptr; }

void translateForEngine(char* text, std::size_t length)
{
    for (std::size_t i = 0; text && i < length; ++i) {
        text[i] = static_cast<char>(translatedChar(static_cast<unsigned char>(text[i])));
    }
}

bool isSupportedLanguage(int language, int dialect)
{
    return (language == 6 && (dialect == 0 || dialect == 1)) || (language == 8 && dialect == 0) ||
        (language == 10 && dialect == 0);
}

LanguageManager::LanguageManager(LanguageManagerOwner* owner) : owner_(owner) {}

LanguageManager::~LanguageManager()
{
    releaseAllBut(nullptr);
    for (auto& row : libraries_) {
        for (LibraryHandle& h : row) h.release();
    }
}

// Emptied slots are set to null so that getComponent makes those components afresh; a null keep
// releases them all.
void LanguageManager::releaseAllBut(LanguageComponent* keep)
{
    for (auto& row : components_) {
        for (LanguageComponent*& c : row) {
            if (c && c != keep) {
                if (c == current_) current_ = nullptr;
                c->release();
                c = nullptr;
            }
        }
    }
}

LanguageComponent* LanguageManager::getComponent(int language, int dialect)
{
    tts::host::MutexGuard guard(mutex_);
    if (!isSupportedLanguage(language, dialect)) return nullptr;
    LanguageComponent*& slot = components_[language - 1][dialect];
    if (slot) return slot;
    // The library named by the pair is "found" without loading anything: the handle stays empty.
    libraries_[language - 1][dialect] = LibraryHandle{};
    factory_ = gFactory;
    if (!factory_) return nullptr;
    const std::string folder = programFolder();
    LanguageComponent* made = nullptr;
    // A failed creation leaves the slot null, so the next call tries the factory again.
    if (!factory_(2, &made, 0, folder.empty() ? nullptr : folder.c_str())) made = nullptr;
    slot = made;
    return slot;
}

// Returns 1 with the component, 0 when the pair is unsupported or no factory is installed, -1 when
// the factory made none. For a supported pair the components of other languages are released
// first, so at most one remains.
int LanguageManager::selectLanguage(int language, int dialect, LanguageComponent** out)
{
    // The application thread selects through romanize while the synthesis thread switches through setParam.
    tts::host::MutexGuard guard(mutex_);
    if (out) *out = nullptr;
    if (!isSupportedLanguage(language, dialect)) return 0;
    LanguageComponent* wanted = components_[language - 1][dialect];
    releaseAllBut(wanted);
    // current_ belongs to the pair last set through setParam; selecting another pair, as romanize
    // may, must not leave it in use.
    if (language != language_ || dialect != dialect_) current_ = nullptr;
    // Without an installed factory no language has a component: its text goes to the engine as it is.
    if (!languageComponentFactory()) return 0;
    LanguageComponent* c = getComponent(language, dialect);
    if (out) *out = c;
    return c ? 1 : -1;
}

std::int32_t LanguageManager::setParam(std::int32_t parameter, std::int32_t value)
{
    tts::host::MutexGuard guard(mutex_);
    std::int32_t old = 0;
    if (current_) {
        old = current_->getOption(parameter);
        if (old != value && owner_) owner_->componentOptionChanged(parameter, old, value);
    }
    switch (parameter) {
    case 0: textMode_ = value; return current_ ? current_->setOption(0, value) : old;
    case 2: {
        LanguageComponent* c = nullptr;
        // For value 0x60801 this gives language 6 and dialect 1; the byte between them, 8, is not
        // looked at here.
        const int language = (value >> 16) & 0xFF;
        const int dialect = value & 0xFF;
        const int selected = selectLanguage(language, dialect, &c);
        if (selected == -1) return -1;
        language_ = language;
        dialect_ = dialect;
        current_ = c;
        // A language without a component is selected too; its text is escaped for the engine.
        return current_ ? current_->setOption(2, value) : 0;
    }
    case 3:
    case 14:
    case 15: return current_ ? current_->setOption(parameter, value) : old;
    default: return old;
    }
}

int LanguageManager::addText(const char* text, std::int32_t length, std::int32_t mode)
{
    // Kept text must be escaped under the mode it came with, so it is sent before textMode_
    // changes.
    if (mode != textMode_) {
        const char* ready = nullptr;
        const std::size_t n = getOutput(&ready);
        if (n > 0 && owner_) owner_->sendToEngine(ready, n);
    }
    // Only the pointer is kept, and without a component escapeForEngine later translates the text
    // in place, so the buffer must stay alive and writable until getOutput or stop has run.
    pending_ = const_cast<char*>(text);
    pendingLength_ = text && length > 0 ? static_cast<std::size_t>(length) : 0;
    hasPending_ = true;
    int result = 1;
    if (current_) {
        result = current_->addText(text, length, mode);
        hasPending_ = false;
    }
    textMode_ = mode;
    return result;
}

std::size_t LanguageManager::getOutput(const char** out, int processRemaining)
{
    if (out) *out = nullptr;
    if (current_) {
        char* text = nullptr;
        if (current_->processSentence(&text, processRemaining) != 2 || !text) return 0;
        const std::size_t n = std::strlen(text);
        translateForEngine(text, n);
        if (out) *out = text;
        return n;
    }
    if (stopped_ || !hasPending_ || !pending_) return 0;
    // Cleared first, so each text is given out once; the pointer returned stays good only until
    // escape_ is rebuilt.
    hasPending_ = false;
    escapeForEngine(pending_, pendingLength_, textMode_ != 0);
    if (out) *out = escape_.c_str();
    return escape_.size();
}

int LanguageManager::flush()
{
    if (current_) {
        current_->insertIndex();
    } else if (owner_) {
        // Sent straight to the owner, since escapeForEngine would put backslashes before this very
        // sequence.
        owner_->sendToEngine("`ui", 3);
    }
    return 1;
}

int LanguageManager::passThrough(const char* text, std::int32_t length)
{
    if (current_) return current_->insertText(text, length);
    if (owner_ && text && length > 0) owner_->sendToEngine(text, static_cast<std::size_t>(length));
    return 1;
}

int LanguageManager::stop()
{
    pending_ = nullptr;
    pendingLength_ = 0;
    hasPending_ = false;
    // Tested by escapeForEngine before every character, so escaping under way ends early with an
    // empty result.
    stopped_ = true;
    if (current_ && current_->stop() == 0) return 0;
    return 1;
}

int LanguageManager::resume()
{
    int result = 1;
    if (current_) result = current_->reset();
    stopped_ = false;
    return result;
}

int LanguageManager::romanize(LanguageDialectCode code, const char16_t* text, char** out, std::uintptr_t)
{
    // The lock is held through the conversion, so setParam on another thread cannot release the
    // component in use.
    tts::host::MutexGuard guard(mutex_);
    LanguageComponent* c = nullptr;
    if (selectLanguage(static_cast<int>(codeLanguage(code)), static_cast<int>(codeDialect(code)), &c) != 1 || !c) {
        return -1;
    }
    if (codeTextForm(code) != 8) return 0;
    return c->unicodeToMultibyte(text, out);
}

const std::string& LanguageManager::escapeForEngine(char* text, std::size_t length, bool annotations)
{
    escape_.clear();
    if (!text) return escape_;
    translateForEngine(text, length);
    escape_.reserve(length * 2 + 8);
    for (std::size_t i = 0; i < length; ++i) {
        if (stopped_) {
            escape_.clear();
            return escape_;
        }
        const char c = text[i];
        const char next = i + 1 < length ? text[i + 1] : '\0';
        switch (c) {
        case '\n':
            // A newline becomes a blank unless one precedes it; since the text is already
            // translated, a tab before it counts as a blank too.
            if (i == 0 || text[i - 1] != ' ') escape_ += ' ';
            break;
        case '|': escape_ += "\\|"; break;
        case '^': escape_ += "\\\\^"; break;
        case '\\':
            // The character after a backslash is consumed here and skips the switch: backslash and
            // bar give four backslashes, a blank and a plain bar.
            escape_ += "\\\\\\\\ ";
            if (i + 1 < length) {
                if (next == '`') escape_ += "\\\\";
                escape_ += next;
                ++i;
            }
            break;
        case '`': {
            bool escapeIt = !annotations;
            if (annotations) {
                // Even in annotated text, a backquote followed by g, i or ui is escaped; other
                // backquotes pass as they are.
                escapeIt = next == 'g' || next == 'i' || (next == 'u' && i + 2 < length && text[i + 2] == 'i');
            }
            if (escapeIt) escape_ += "\\\\";
            escape_ += '`';
            break;
        }
        default: escape_ += c; break;
        }
    }
    return escape_;
}
