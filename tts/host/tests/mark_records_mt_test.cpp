// Mark records taken on one thread and reached on others, released at a stop, and the dispatch of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "worker/mark_records.h"

namespace {

struct Recorder final : MarkSink {
    std::vector<std::pair<std::int32_t, std::uintptr_t>> notes;
    int drains = 0;
    void notify(std::int32_t type, std::uintptr_t value) override { notes.emplace_back(type, value); }
    void drained() override { ++drains; }
};

TEST(MarkRecords, DispatchByKind)
{
    PhonemeRegistry registry;
    const LanguageRecord language = makeLanguageRecord(0x60801);
    Recorder r;
    dispatchMark({kMarkIndex, 42}, &registry, language, r);
    dispatchMark({kMarkValue, 7}, &registry, language, r);
    dispatchMark({kMarkDrain, 0}, &registry, language, r);
    dispatchMark({kMarkPhoneme, packPhonemeName("A")}, &registry, language, r);
    dispatchMark({kMarkPhoneme, packPhonemeName("QQ")}, &registry, language, r);  // not in the table: nothing
    ASSERT_EQ(r.notes.size(), 3u);
    EXPECT_EQ(r.notes[0], (std::pair<std::int32_t, std::uintptr_t>{kNotifyIndexMark, 42}));
    EXPECT_EQ(r.notes[1], (std::pair<std::int32_t, std::uintptr_t>{kNotifyValueMark, 7}));
    EXPECT_EQ(r.notes[2].first, kNotifyPhonemeMark);
    EXPECT_EQ(reinterpret_cast<const PhonemeRecord*>(r.notes[2].second), phonemeLookup(&registry, language, "A"));
    EXPECT_EQ(r.drains, 1);
}

TEST(MarkRecords, TakenHereReachedThereAndFreedOnce)
{
    MarkRecords records;
    constexpr int kMarks = 2000;
    std::vector<RecordPool::Handle> handles;
    for (int i = 0; i < kMarks; ++i) {
        const RecordPool::Handle h = records.take(kMarkIndex, static_cast<std::uintptr_t>(i));
        ASSERT_NE(h, 0u);
        handles.push_back(h);
    }
    EXPECT_EQ(records.inUse(), static_cast<std::uint32_t>(kMarks));
    // Two threads reach alternate marks while the worker takes more.
    std::vector<std::uintptr_t> seen[2];
    std::thread reporters[2];
    for (int t = 0; t < 2; ++t) {
        reporters[t] = std::thread([&, t] {
            for (int i = t; i < kMarks; i += 2) {
                MarkPayload p{};
                if (records.reached(handles[static_cast<std::size_t>(i)], &p)) seen[t].push_back(p.value);
            }
        });
    }
    std::vector<RecordPool::Handle> more;
    for (int i = 0; i < 100; ++i) more.push_back(records.take(kMarkValue, 1));
    for (std::thread& t : reporters) t.join();
    EXPECT_EQ(seen[0].size() + seen[1].size(), static_cast<std::size_t>(kMarks));
    for (int t = 0; t < 2; ++t) {
        for (std::size_t k = 0; k < seen[t].size(); ++k) EXPECT_EQ(seen[t][k], 2 * k + static_cast<std::size_t>(t));
    }
    MarkPayload p{};
    // A reached mark is freed: its handle reaches nothing more (unless the pool gave its slot to a new mark).
    const auto notReused = std::find_if(handles.begin(), handles.end(), [&](RecordPool::Handle h) {
        return std::find(more.begin(), more.end(), h) == more.end();
    });
    ASSERT_NE(notReused, handles.end());
    EXPECT_FALSE(records.reached(*notReused, &p));
    EXPECT_FALSE(records.reached(0, &p));
    EXPECT_EQ(records.inUse(), 100u);
    // A stop frees the marks in flight: no growth from stop to stop.
    const std::uint32_t before = records.inUse();
    records.releaseAll();
    EXPECT_EQ(records.inUse(), 0u);
    EXPECT_FALSE(records.reached(more[0], &p));
    EXPECT_GT(before, 0u);
}

}  // namespace
