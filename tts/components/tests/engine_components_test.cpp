// The host's engine wiring: no rule engine until the component wiring installs the runtime's factory.
#include <gtest/gtest.h>

#include "tts/components/engine_components.h"
#include "tts/host/language_manager.h"
#include "tts/runtime/rule_engine.h"

namespace {

TEST(EngineComponents, HostMakesEnginesOnlyOnceInstalled)
{
    setDefaultEngineFactory(nullptr);
    {
        DialectTable table;
        StaticEngine* e = getStaticEngine(table, 0x60801);
        ASSERT_NE(e, nullptr);  // the entry is made, with no engine in it
        EXPECT_EQ(e->engine, nullptr);
        EXPECT_EQ(e->factory, nullptr);
    }
    installRuleEngineComponents();
    EXPECT_EQ(defaultEngineFactory(), &ruleEngineFactory);
    DialectTable table;
    StaticEngine* e = getStaticEngine(table, 0x60801);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->engine, nullptr);
    EXPECT_EQ(e->factory, &ruleEngineFactory);
}

}  // namespace
