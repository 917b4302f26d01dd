// A parallel loop over indexes for the trainer's independent per-utterance work.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace amtrain {

template<class F> void parallelFor(size_t n, int32_t threads, F f)
{
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t i = next++; i < n; i = next++) f(i);
    };
    std::vector<std::thread> pool;
    const auto count = static_cast<size_t>(std::max(1, threads));
    for (size_t t = 1; t < count; ++t) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}

}  // namespace amtrain
