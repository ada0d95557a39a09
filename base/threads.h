#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tavolin {

// Keeps the first exception that any of several threads throws, so that it
// is thrown again on the thread that started them instead of ending the
// process.
class FirstException {
public:
    // Runs `work`; an exception from it is kept, not thrown. False when it threw.
    template<typename Work>
    bool run(const Work& work) noexcept
    {
        try {
            work();
            return true;
        } catch (...) {
            const std::lock_guard lock(m_guard);
            if (!m_first)
                m_first = std::current_exception();
            return false;
        }
    }
    // Throws the kept exception, if any; call once every thread has ended.
    void rethrow() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    std::mutex m_guard;
    std::exception_ptr m_first;
};

// Runs job(0) to job(count - 1), on threads when `threads` is set; a job no
// thread could be started for runs on the calling thread. Every job has ended
// when this returns. An exception from a job never ends the process: the
// first one thrown is thrown again here, on the calling thread, once all the
// jobs are done.
template<typename Job>
void runJobs(std::size_t count, bool threads, const Job& job)
{
    FirstException failure;
    const auto run = [&](std::size_t t) noexcept { failure.run([&] { job(t); }); };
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
    failure.rethrow();
}

} // namespace tavolin
