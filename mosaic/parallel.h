#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tavolin {

// Runs job(0) to job(count - 1), on threads when `threads` is set; a job no
// thread could be started for runs on the calling thread. Every job has ended
// when this returns. An exception from a job never ends the process: the
// first one thrown is thrown again here, on the calling thread, once all the
// jobs are done.
template<typename Job>
void runJobs(std::size_t count, bool threads, const Job& job)
{
    std::mutex guard;
    std::exception_ptr first;
    const auto run = [&](std::size_t t) noexcept {
        try {
            job(t);
        } catch (...) {
            const std::lock_guard lock(guard);
            if (!first)
                first = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        std::size_t started = 1;
        if (threads && count > 1) {
            try {
                workers.reserve(count - 1);
                for (; started < count; ++started)
                    workers.emplace_back(run, started);
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        for (std::size_t t = 0; t < count; ++t)
            if (t == 0 || t >= started)
                run(t);
    } // the workers are joined here
    if (first)
        std::rethrow_exception(first);
}

} // namespace tavolin
