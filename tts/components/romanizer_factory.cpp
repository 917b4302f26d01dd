// The romanizer component factory with its module object, and the adapter through which a language manager
// drives a RomanizerComponent's operation table.
#include "tts/components/romanizer_factory.h"

#include <new>

#include "tts/romanizer/romanizer_component.h"
#include "tts/runtime/rule_engine.h"

namespace {

// The module object is built at the first call and lives until the process ends. Operation 3 hands
// out this same object, so a change to its creationAllowed is seen by the next creation.
ComponentModule& romanizerModule()
{
    static ComponentModule module = rtStaticComponentModule();
    return module;
}

// Holds one reference to the component and forwards each slot.
class RomanizerLanguageComponent final : public LanguageComponent {
public:
    explicit RomanizerLanguageComponent(RomanizerComponent* c) : c_(c) {}
    // The adapter keeps no count of its own: one call drops its component reference and deletes
    // the adapter, and the pointer must not be used afterwards.
    std::uint32_t release() override
    {
        c_->release();
        delete this;
        return 0;
    }
    int addText(const char* text, std::int32_t length, std::int32_t mode) override
    {
        return c_->addText(text, length, mode);
    }
    // The host's slot has no parameter, so the component is given a constant 0.
    int insertIndex() override { return c_->insertIndex(0); }
    int processSentence(char** out, int processRemaining) override
    {
        return c_->processSentence(out, processRemaining);
    }
    int stop() override { return c_->stop(); }
    int reset() override { return c_->reset(); }
    int unicodeToMultibyte(const char16_t* text, char** out) override { return c_->unicodeToMultibyte(text, out); }
    std::int32_t setOption(std::int32_t option, std::int32_t value) override { return c_->setOption(option, value); }
    std::int32_t getOption(std::int32_t option) override { return c_->getOption(option); }
    int insertText(const char* text, std::int32_t length) override { return c_->insertText(text, length); }

private:
    // Being private, the destructor keeps code that holds this type from deleting it directly;
    // release() is the way out, so the component reference is dropped too.
    ~RomanizerLanguageComponent() override = default;
    RomanizerComponent* c_;
};

}  // namespace

int romanizerFactory(int operation, void** out, std::uintptr_t, const char* folder)
{
    if (!out) return 0;
    *out = nullptr;
    ComponentModule& module = romanizerModule();
    if (operation == 1 || operation == 2) {
        if (!module.creationAllowed) return 0;
        auto* c = new (std::nothrow) RomanizerComponent(folder);
        if (!c) return 0;
        RomanizerComponent* got = nullptr;
        // A query that reports success but leaves the pointer null counts as a failure as well.
        if (!c->queryInterface(static_cast<std::uint32_t>(operation), &got) || !got) {
            // Never handed out: one reference taken and dropped destroys it.
            c->addRef();
            c->release();
            return 0;
        }
        *out = got;
        return 1;
    }
    if (operation == 3) return module.query(&module, 3, out);
    return 0;
}

int romanizerLanguageFactory(int operation, LanguageComponent** out, std::uintptr_t reserved, const char* folder)
{
    if (!out) return 0;
    *out = nullptr;
    void* made = nullptr;
    // Operation 3 is refused here because it yields a ComponentModule, which the cast below would
    // wrongly treat as a RomanizerComponent.
    if (operation != 1 && operation != 2) return 0;
    if (!romanizerFactory(operation, &made, reserved, folder) || !made) return 0;
    // The cast must name the exact type that romanizerFactory stored in the void pointer, which is
    // RomanizerComponent.
    auto* component = static_cast<RomanizerComponent*>(made);
    // The adapter takes over the reference that came with the component, so no addRef is needed.
    auto* adapter = new (std::nothrow) RomanizerLanguageComponent(component);
    if (!adapter) {
        // Without an adapter nobody else holds that reference; dropping it here keeps the
        // component from leaking.
        component->release();
        return 0;
    }
    *out = adapter;
    return 1;
}

void installRomanizerComponents() { setLanguageComponentFactory(romanizerLanguageFactory); }
