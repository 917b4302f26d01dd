// The language an instance starts with: an explicit code, or the configuration's sections in order.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "second_level/synth_params.h"

namespace {

// Turns the configuration's section names into language codes and offers them to a caller-supplied
// switch until one is accepted. The sections are read once into a list, and both the pick by text
// order and the numeric retries search that list. The block's language is set before each attempt,
// so when they all fail it still holds the last one tried.
struct Section {
    std::string name;
    double number;
    LanguageDialectCode code;
};

std::vector<Section> sectionsOf(const ConfigReader& config)
{
    ConfigReader reader = config;
    std::vector<Section> out;
    for (const char* line = reader.firstSection(); line; line = reader.nextSection()) {
        const std::string name = ConfigReader::sectionName(line);
        unsigned n = 0;
        unsigned m = 0;
        const bool numbered = std::sscanf(name.c_str(), "%u.%u", &n, &m) == 2;
        // A name such as "1.2" gives 0x10002; one that does not start with two dotted numbers
        // gives 0.
        out.push_back({name, std::strtod(name.c_str(), nullptr), numbered ? (((n % 256) << 16) | (m % 256)) : 0});
    }
    return out;
}

}  // namespace

std::int32_t chooseInitialLanguage(SynthParams& block, const ConfigReader& config,
                                   const std::function<std::int32_t(const LanguageRecord&)>& select,
                                   LanguageDialectCode code)
{
    if (!select) return kSecondLevelNoMemory;
    if (code != 0) {
        block.setLanguage(makeLanguageRecord(code));
        return select(block.language());
    }
    const std::vector<Section> sections = sectionsOf(config);
    const Section* first = nullptr;
    for (const Section& s : sections) {
        // The names compare as text, so "10.1" comes before "9.1".
        if (!first || s.name < first->name) first = &s;
    }
    if (!first) return kSecondLevelNoEngine;
    block.setLanguage(makeLanguageRecord(first->code));
    std::int32_t status = select(block.language());
    double last = 0.0;
    while (status != 0) {
        const Section* next = nullptr;
        for (const Section& s : sections) {
            // The strict comparison with last moves the search upward each round, which guarantees
            // that the loop ends.
            if (s.number > last && s.number < 10.0 && (!next || s.number < next->number)) next = &s;
        }
        if (!next) break;
        last = next->number;
        block.setLanguage(makeLanguageRecord(next->code));
        status = select(block.language());
    }
    return status;
}
