// A test session of the engine core: the test module factory installed and the engine opened, closed
// again (with everything of its instance) at the end.
#pragma once

#include <gtest/gtest.h>

#include "engine/ese.h"
#include "engine/module_manager.h"
#include "support/engine_fixture.h"
#include "support/test_modules.h"

namespace reco_test {

class EngineSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        CEseModuleManager::SetModuleFactory(&factory);
        record = items.Record();
        instance = eseOpen(record.data());
        ASSERT_EQ(instance, 1);
    }
    void TearDown() override
    {
        if (instance > 0) {
            EXPECT_EQ(eseClose(instance), 0);
        }
        CEseModuleManager::SetModuleFactory(nullptr);
    }

    TestModuleFactory factory;
    EngineItems items;
    Bytes record;
    int32_t instance = 0;
};

}  // namespace reco_test
