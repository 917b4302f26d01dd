// The store used from two threads at once (the name loader and the dialog thread share one connection),
// while a sync tool changes a file: every query sees a whole store.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "ce/pim.h"
#include "ce_testing/temp_env.h"

namespace {

// Runs two worker threads against one shared application object while the main thread rewrites a
// contact file in the store's folder. One worker walks the appointments of a fixed day, the other
// reads every contact by position and again by its id. The workers tally faults in one atomic
// counter, which is checked after both have been joined. The counts hold only because the data
// folder is a private copy and the clock is fixed.
TEST(PimStoreThreads, QueriesFromTwoThreadsWhileFilesChange)
{
    ce::test::TempDir dir;
    std::filesystem::copy(std::string(QX_TEST_DATA_DIR) + "/tests/fixtures", dir.path(),
                          std::filesystem::copy_options::recursive);
    ce::test::ScopedEnv data("CE_DATA", dir.path().c_str());
    // Set, like CE_DATA, before Logon and before the threads start, so the environment is not
    // changed while they read it.
    ce::test::ScopedEnv clock("CE_CLOCK", "2002-03-13T15:00:00");
    ASSERT_EQ(CoInitializeEx(nullptr, 0), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_Application, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IPOutlookApp* app = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPOutlookApp, reinterpret_cast<void**>(&app)), S_OK);
    ASSERT_EQ(app->Logon(0), S_OK);

    // Atomic because both threads add to it; the lambdas report here instead of using ASSERT,
    // which would only leave the lambda.
    std::atomic<int> failures{0};
    auto calendar = [&] {
        for (int i = 0; i < 40; ++i) {
            IFolder* f = nullptr;
            IPOutlookItemCollection* c = nullptr;
            if (FAILED(app->GetDefaultFolder(olFolderCalendar, &f)) || FAILED(f->get_Items(&c))) {
                ++failures;
                return;
            }
            c->put_IncludeRecurrences(VARIANT_TRUE);
            c->Sort(u"[Start]", VARIANT_FALSE);
            int found = 0;
            IPimItem* item = nullptr;
            c->Find(u"[Start] = 3/13/2002", &item);
            while (item) {
                ++found;
                item->Release();
                c->FindNext(&item);
            }
            // The fixture has three appointments on that day, one of them an occurrence of a
            // series. Changes to Contacts must not alter this number.
            if (found != 3) ++failures;
            c->Release();
            f->Release();
        }
    };
    auto contacts = [&] {
        for (int i = 0; i < 40; ++i) {
            IFolder* f = nullptr;
            IPOutlookItemCollection* c = nullptr;
            if (FAILED(app->GetDefaultFolder(olFolderContacts, &f)) || FAILED(f->get_Items(&c))) {
                ++failures;
                return;
            }
            c->Sort(u"LastName, FirstName, MiddleName, CompanyName", VARIANT_FALSE);
            int count = 0;
            c->get_Count(&count);
            // Positions run from 1 to count. The extra contact may appear during the run, so no
            // fixed count is expected here.
            for (int k = 1; k <= count; ++k) {
                IPimItem* item = nullptr;
                if (FAILED(c->Item(k, &item))) ++failures;
                LONG oid = 0;
                item->get_Oid(&oid);
                IPimItem* again = nullptr;
                if (FAILED(app->GetItemFromOid(static_cast<CEOID>(oid), &again))) ++failures;
                if (again) again->Release();
                item->Release();
            }
            c->Release();
            f->Release();
        }
    };
    std::thread a(calendar), b(contacts);
    // Written as vdir tools write: a hidden temporary file renamed over the item.
    for (int i = 0; i < 20; ++i) {
        dir.write("Contacts/.extra.tmp",
                  "BEGIN:VCARD\nVERSION:4.0\nUID:extra\nN:Extra;Eve;;;\nNOTE:" + std::to_string(i) + "\nEND:VCARD\n");
        // The rename puts a complete card in place in one step, so a reader cannot meet a
        // half-written extra.vcf.
        std::filesystem::rename(dir.path() + "/Contacts/.extra.tmp", dir.path() + "/Contacts/extra.vcf");
    }
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    app->Logoff();
    app->Release();
    CoUninitialize();
}

}  // namespace
