// Scheduler: choice of the next module by priority and input load, idle and step listener calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "engine/scheduler.h"
#include "support/engine_fixture.h"

using namespace reco_test;

namespace {

std::string g_log;

// A module with a fixed input load that logs its steps and stops being runnable after one.
class ScriptedModule : public CEseModule {
public:
    ScriptedModule(int32_t owner, char name, int32_t priority, int32_t load)
        : CEseModule(owner, kEseModSpeechDetector), name_(name), load_(load)
    {
        SetPriority(priority);
        SetRunnable(1);
    }
    int32_t InputLoad() override { return load_; }
    int32_t Process() override
    {
        g_log += name_;
        SetRunnable(0);
        return 0;
    }

private:
    char name_;
    int32_t load_;
};

int32_t g_instance = 0;
void onStep(int32_t handle) { g_log += handle == g_instance ? "s" : "?"; }
void onIdle(int32_t handle)
{
    g_log += handle == g_instance ? "i" : "?";
    eseStop(handle);
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        record = EngineItems().Record();
        g_instance = eseOpen(record.data());
        ASSERT_EQ(g_instance, 1);
        ASSERT_EQ(eseRegisterStepListener(g_instance, onStep), 0);
        ASSERT_EQ(eseRegisterIdleListener(g_instance, onIdle), 0);
    }
    void TearDown() override
    {
        CEsePairList& list = CEseModuleManager::Existing()->ProcessingModules();
        for (ScriptedModule* m : modules) list.RemoveBySecond(static_cast<CEseModuleConnection*>(m));
        for (ScriptedModule* m : modules) delete m;
        EXPECT_EQ(eseClose(g_instance), 0);
    }
    void add(char name, int32_t priority, int32_t load, int32_t owner = 0)
    {
        modules.push_back(new ScriptedModule(owner == 0 ? g_instance : owner, name, priority, load));
        ASSERT_EQ(CEseModuleManager::Existing()->ProcessingModules().Add(
                      &dummyService, static_cast<CEseModuleConnection*>(modules.back())),
                  0);
    }
    Bytes record;
    int dummyService = 0;
    std::vector<ScriptedModule*> modules;
};

}  // namespace

TEST_F(SchedulerTest, NothingRunnableCallsOnlyTheIdleListener)
{
    ASSERT_EQ(eseStart(g_instance), 0);
    EXPECT_EQ(g_log, "i");
}

TEST_F(SchedulerTest, HigherPriorityFirstThenFullerInputThenListOrder)
{
    add('a', 998, 30);
    add('b', 998, 60);
    add('c', 999, 0);
    add('d', 998, 60);
    ASSERT_EQ(eseStart(g_instance), 0);
    // A step listener call follows every step; the idle listener only comes when nothing is runnable.
    EXPECT_EQ(g_log, "csbsdsasi");
}

TEST_F(SchedulerTest, ModulesOfInstancesNotStartedAreNeverChosen)
{
    add('x', 999, 90, g_instance + 7);
    add('y', 998, 10);
    ASSERT_EQ(eseStart(g_instance), 0);
    EXPECT_EQ(g_log, "ysi");
    EXPECT_EQ(modules[0]->IsRunnable(), 1);
}

TEST_F(SchedulerTest, PickNextSkipsModulesThatAreNotRunnable)
{
    add('a', 999, 0);
    modules[0]->SetRunnable(0);
    add('b', 998, 0);
    ASSERT_EQ(eseStart(g_instance), 0);
    EXPECT_EQ(g_log, "bsi");
}
