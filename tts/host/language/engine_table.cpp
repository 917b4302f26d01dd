// The engine table: one started rule engine per language and dialect that has a static engine.
#include "tts/host/language_manager.h"

#include <atomic>
#include <new>

namespace {

// Creates, finds and drops rule engines in a DialectTable that the caller supplies.
// getStaticEngine makes and starts an engine on the first request for a code, engineOf and
// callbackFlagOf only look entries up, and releaseEngine removes one. The default factory is
// atomic process-wide state, read when a call brings no factory of its own.
std::atomic<ComponentFactory> gDefaultFactory{nullptr};

}  // namespace

void setDefaultEngineFactory(ComponentFactory factory) { gDefaultFactory.store(factory); }
ComponentFactory defaultEngineFactory() { return gDefaultFactory.load(); }

StaticEngine::~StaticEngine()
{
    if (engine) {
        engine->shutdown();
        engine->release();
    }
    library.release();
}

const char* staticEngineName(LanguageDialectCode code)
{
    const std::uint32_t form = codeTextForm(code);
    if (codeLanguage(code) == 6 && codeDialect(code) == 1 && (form <= 2 || form == 8)) return "Static Engine CHT";
    return nullptr;
}

StaticEngine* getStaticEngine(DialectTable& table, LanguageDialectCode code, ComponentFactory factory)
{
    const LanguageRecord record = makeLanguageRecord(code);
    if (auto* existing = dynamic_cast<StaticEngine*>(table.get(record))) return existing;
    if (!staticEngineName(code)) return nullptr;
    auto* entry = new (std::nothrow) StaticEngine;
    if (!entry) return nullptr;
    if (!factory) factory = defaultEngineFactory();
    entry->factory = factory;
    void* out = nullptr;
    // When the factory refuses or start returns nonzero, the entry is still stored, with a null
    // engine, so a returned entry does not by itself mean a running engine.
    if (factory && factory(2, &out, 0, nullptr) && out) {
        entry->engine = static_cast<RuleEngine*>(out);
        if (entry->engine->start() != 0) {
            entry->engine->shutdown();
            entry->engine->release();
            entry->engine = nullptr;
        }
    }
    // When the table refuses the entry it is still owned here, and deleting it also shuts the
    // engine down.
    if (!table.put(record, entry)) {
        delete entry;
        return nullptr;
    }
    return entry;
}

RuleEngine* engineOf(DialectTable& table, LanguageDialectCode code)
{
    auto* entry = dynamic_cast<StaticEngine*>(table.get(makeLanguageRecord(code)));
    return entry ? entry->engine : nullptr;
}

std::uint32_t callbackFlagOf(DialectTable& table, LanguageDialectCode code)
{
    DialectEntry* entry = table.get(makeLanguageRecord(code));
    return entry ? entry->callbackFlag : 0x3f;
}

void releaseEngine(DialectTable& table, LanguageDialectCode code) { table.remove(makeLanguageRecord(code)); }
