// A data folder for the store access tests (the sample store, or small files written by a test), a fixed
// clock and the store connection opened for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "poom/poom.h"
#include "ce/clock.h"
#include "ce_testing/temp_env.h"

class PoomFixture : public ::testing::Test {
protected:
    // With `sample` the sample store is copied into the data folder; without it the folder starts empty
    // (with empty Contacts/, Calendar/ and Tasks/).
    explicit PoomFixture(bool sample = true) : sample_(sample) {}

    void SetUp() override
    {
        if (sample_) {
            for (const char* kind : {"Contacts", "Calendar", "Tasks"}) {
                std::filesystem::copy(std::string(QX_TEST_DATA_DIR) + "/../samples/assistant/" + kind,
                                      dir.path() + "/" + kind, std::filesystem::copy_options::recursive);
            }
        } else {
            for (const char* kind : {"Contacts", "Calendar", "Tasks"}) {
                std::filesystem::create_directories(dir.path() + "/" + kind);
            }
        }
        ASSERT_EQ(InitPoomba(nullptr), 0);
    }
    void TearDown() override { ClosePoomba(); }

    static DATE date(int y, int m, int d, int hh = 0, int mm = 0)
    {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(y);
        st.wMonth = static_cast<WORD>(m);
        st.wDay = static_cast<WORD>(d);
        st.wHour = static_cast<WORD>(hh);
        st.wMinute = static_cast<WORD>(mm);
        DATE r = 0;
        SystemTimeToVariantTime(&st, &r);
        return r;
    }

    ce::test::TempDir dir;
    ce::test::ScopedEnv data{"CE_DATA", dir.path().c_str()};
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T15:00:00"};
    std::string registryFile = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registry{"CE_REGISTRY", registryFile.c_str()};

private:
    bool sample_;
};
