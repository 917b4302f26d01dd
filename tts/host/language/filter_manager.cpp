// The filter manager: numbered text filters named by the configuration text. No filter library is ever
// loaded in this system, so every configured filter fails to load and text passes unfiltered.
#include <cstdio>
#include <string>

#include "../core/host_trace.h"
#include "tts/host/language_manager.h"

// Keeps filters and their library handles in two vectors indexed by filter number, with highest_
// as the last usable index. loadFilter grows both together, releaseFilter empties a slot without
// shrinking them, and apply runs text through the active filters in ascending order. autoFilter_
// points at a filter held in one of the slots and owns nothing itself.
FilterManager::FilterManager() = default;

FilterManager::~FilterManager()
{
    for (int n = 0; n <= highest_; ++n) releaseFilter(n);
    for (LibraryHandle& h : libraries_) h.release();
}

void FilterManager::releaseFilter(int number)
{
    if (number < 0 || number > highest_) return;
    TextFilter*& f = filters_[static_cast<std::size_t>(number)];
    // Cleared before the release, so autoFilter_ is not left pointing at a filter given back.
    if (f == autoFilter_) autoFilter_ = nullptr;
    if (f) f->release();
    f = nullptr;
}

void FilterManager::autoLoadFilter(const LanguageRecord& record)
{
    // The previous automatic filter goes first, so it does not stay active when the new record
    // names none.
    for (int n = 0; n <= highest_; ++n) {
        if (filters_[static_cast<std::size_t>(n)] && filters_[static_cast<std::size_t>(n)] == autoFilter_) {
            releaseFilter(n);
        }
    }
    std::string value;
    if (!config_.valueText(record.text, "autoLoadFilter", &value)) {
        tts::host::hostTrace("FilterManager::autoLoadFilter(): no filter to auto load");
        return;
    }
    tts::host::hostTrace("FilterManager::autoLoadFilter(): auto loading filter number %s", value.c_str());
    TextFilter* f = nullptr;
    int number = 0;
    if (std::sscanf(value.c_str(), "%d", &number) != 1) return;
    if (loadFilter(record.code, number, &f) == 1 && f) {
        autoFilter_ = f;
        f->enable();
    }
}

int FilterManager::loadFilter(LanguageDialectCode code, int number, TextFilter** out)
{
    if (out) *out = nullptr;
    if (number < 0) return 0;
    const LanguageRecord record = makeLanguageRecord(code);
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", "Path_Filter", number);
    std::string path;
    if (!config_.valueText(record.text, key, &path)) return 0;
    // With number 5 and highest_ at 2, both vectors grow to 6 slots; slots 3 and 4 stay null,
    // hence the null tests in the other methods.
    if (number > highest_) {
        filters_.resize(static_cast<std::size_t>(number) + 1, nullptr);
        libraries_.resize(static_cast<std::size_t>(number) + 1);
        highest_ = number;
    }
    releaseFilter(number);
    // Taken after the resize above, which may move the elements and leave earlier references
    // dangling.
    LibraryHandle& library = libraries_[static_cast<std::size_t>(number)];
    library = LibraryHandle{};
    lastEntry_ = library.getProc("getObject");
    if (!lastEntry_) {
        // No library: the filter cannot be made (object kind 7 is never obtained).
        library.release();
        // Distinct from the 0 above, which means a negative number or no path in the
        // configuration.
        return -1;
    }
    return -1;
}

void FilterManager::enable(int number)
{
    if (number >= 0 && number <= highest_ && filters_[static_cast<std::size_t>(number)]) {
        filters_[static_cast<std::size_t>(number)]->enable();
    }
}

void FilterManager::disable(int number)
{
    if (number >= 0 && number <= highest_ && filters_[static_cast<std::size_t>(number)]) {
        filters_[static_cast<std::size_t>(number)]->disable();
    }
}

void FilterManager::disableAll()
{
    for (int n = 0; n <= highest_; ++n) disable(n);
}

const char* FilterManager::apply(const char* text)
{
    const char* result = text;
    for (int n = 0; n <= highest_; ++n) {
        TextFilter* f = filters_[static_cast<std::size_t>(n)];
        if (!f || !f->isActive()) continue;
        const char* out = nullptr;
        f->process(result, &out, 0);
        // A filter that sets no output leaves the text so far for the next one.
        if (out) result = out;
    }
    return result;
}
