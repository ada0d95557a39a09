#pragma once

#include "base/threads.h"

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace tavolin {

// Runs work(i) for every i below `count`, shared among the processors (at
// most 16 threads, and none past one for each `grain` items); returns once
// all are done. The work runs on threads of its own, never the caller's, so
// what it keeps per thread goes when it is done. An exception from the work
// never ends the process: the first one is thrown again here once every
// thread has ended.
template <typename Work>
void onAllProcessors(size_t count, size_t grain, const Work& work)
{
    const size_t wanted = std::max<size_t>(1, count / std::max<size_t>(1, grain));
    const size_t threads = std::min({wanted, size_t(16), size_t(std::max(1u, std::thread::hardware_concurrency()))});
    FirstException failure;
    auto share = [&](size_t from) noexcept {
        failure.run([&] {
            for (size_t i = from; i < count; i += threads)
                work(i);
        });
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(threads);
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back(share, t);
    } // joined here
    failure.rethrow();
}

} // namespace tavolin
