// The romanizer factory: operations, the module object, and a language manager driving a real component.
#include <gtest/gtest.h>

#include <string>

#include "tts/romanizer/romanizer_component.h"
#include "tts/components/romanizer_factory.h"
#include "tts/runtime/rule_engine.h"

namespace {

TEST(RomanizerFactory, OperationsAndModule)
{
    // A non-null start value makes it visible that the factory clears out even for an operation it
    // does not know.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(romanizerFactory(4, &out, 0, nullptr), 0);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(romanizerFactory(3, &out, 0, nullptr), 1);
    EXPECT_EQ(static_cast<ComponentModule*>(out)->creationAllowed, 1u);
    ASSERT_EQ(romanizerFactory(2, &out, 0, "/opt/program/"), 1);
    auto* c = static_cast<RomanizerComponent*>(out);
    // The count of 1 shows that the caller gets exactly one reference, so a single release brings
    // it to 0.
    EXPECT_EQ(c->referenceCount(), 1u);
    EXPECT_EQ(c->release(), 0u);
}

// Collects what the manager sends to the engine and ignores option changes. It is declared before
// the manager, so it outlives it.
struct NoOwner final : LanguageManagerOwner {
    void sendToEngine(const char* text, std::size_t length) override { sent.append(text, length); }
    void componentOptionChanged(std::int32_t, std::int32_t, std::int32_t) override {}
    std::string sent;
};

TEST(RomanizerFactory, LanguageManagerDrivesARealComponent)
{
    installRomanizerComponents();
    NoOwner owner;
    {
        // The inner block destroys the manager, and with it its use of the component, before the
        // factory is taken away below.
        LanguageManager m(&owner);
        ASSERT_GE(m.setParam(2, 0x60801), 0);
        ASSERT_NE(m.current(), nullptr);
        // The value set on the manager must read back from the component itself as its option 2.
        EXPECT_EQ(m.current()->getOption(2), 0x60801);
        const char text[] = "hello world.";
        EXPECT_EQ(m.addText(text, sizeof text - 1, 0), 1);
        std::string all;
        const char* out = nullptr;
        // Output may come in several pieces, so they are joined before the search; the bound of 8
        // keeps a manager that never returns 0 from looping for ever.
        for (int i = 0; i < 8; ++i) {
            const std::size_t n = m.getOutput(&out, 1);
            if (n == 0) break;
            all.append(out, n);
        }
        EXPECT_NE(all.find("hello"), std::string::npos) << all;
    }
    // The factory setting is shared by the process, so it is cleared for the tests that follow.
    setLanguageComponentFactory(nullptr);
}

}  // namespace
