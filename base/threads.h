#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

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

// Where the jobs of runJobs run.
enum class JobThreads {
    Caller,     // all on the calling thread, one after another
    WithCaller, // job 0 on the calling thread, every other one on a thread of its own
    Own,        // each on a thread of its own (what a job keeps per thread goes
                // when it ends); the calling thread waits
};

// The one way the program starts threads. Runs job(0) to job(count - 1) and
// returns once every job has ended. A job that no thread could be started for
// (the system has no room for another thread's stack, or no memory for its
// record) runs on the calling thread instead, after the caller's own job;
// unstarted(t) is called for each such job t, on the calling thread, before
// any job runs there, so that jobs that wait for one another can count on
// fewer. An exception from a job never ends the process: the first one is
// thrown again here, on the calling thread, once every job has ended.
template<typename Job, typename Unstarted>
void runJobs(std::size_t count, JobThreads where, const Job& job, const Unstarted& unstarted)
{
    FirstException failure;
    const auto run = [&](std::size_t t) noexcept { failure.run([&] { job(t); }); };
    const std::size_t first = where == JobThreads::WithCaller ? 1 : 0;
    {
        std::vector<std::jthread> workers;
        std::size_t started = first; // jobs from `first` up to here have threads
        if (where != JobThreads::Caller && count > first) {
            try {
                workers.reserve(count - first);
                for (; started < count; ++started)
                    workers.emplace_back(run, started);
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
            for (std::size_t t = started; t < count; ++t)
                unstarted(t);
        }
        for (std::size_t t = 0; t < count; ++t)
            if (t < first || t >= started)
                run(t);
    } // the workers are joined here
    failure.rethrow();
}

template<typename Job>
void runJobs(std::size_t count, JobThreads where, const Job& job)
{
    runJobs(count, where, job, [](std::size_t) {});
}

// Work that runs in the background, on a thread of its own, while the
// calling thread goes on: the one way the program does so. `finished` is
// called once the work has ended (or thrown), on the work's thread, so it
// must only hand the news on (post it to the thread that waits for it). When
// no thread can be started, the work and then `finished` run at once on the
// calling thread, inside the constructor. wait() waits for the work to end
// and throws its exception, if any, on the caller's thread; the destructor
// waits too (and drops the exception).
class BackgroundJob {
public:
    template<typename Work, typename Finished>
    BackgroundJob(Work work, Finished finished)
    {
        // Shared, so that a thread that fails to start leaves it whole.
        const auto run = std::make_shared<std::function<void()>>(
            [this, work = std::move(work), finished = std::move(finished)]() mutable noexcept {
                m_failure.run(work);
                m_failure.run(finished);
            });
        try {
            m_thread = std::jthread([run] { (*run)(); });
            return;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        (*run)();
    }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void wait()
    {
        if (m_thread.joinable())
            m_thread.join();
        m_failure.rethrow();
    }

private:
    FirstException m_failure;
    std::jthread m_thread;
};

// The processors this process may run on: those of its affinity mask where
// the system tells it (`taskset`, a container's CPU set), otherwise all the
// machine has; at least one.
inline unsigned processorCount()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// How many threads `work` is worth sharing among when a thread pays for its
// start and its share only past `grain` units of it: one for each whole
// `grain`, at least one, at most `most` and one a processor. Work under two
// grains runs on the calling thread alone.
inline std::size_t threadsWorthStarting(std::size_t work, std::size_t grain, std::size_t most)
{
    const std::size_t wanted = std::max<std::size_t>(1, work / std::max<std::size_t>(1, grain));
    return std::min({wanted, std::max<std::size_t>(1, most),
                     std::size_t(processorCount())});
}

// Runs work(i) for every i below `count`, shared among the processors (at
// most 16 threads, and none past one for each `grain` items), each share on
// a thread of its own as runJobs' JobThreads::Own runs it; returns once all
// are done.
template<typename Work>
void onAllProcessors(std::size_t count, std::size_t grain, const Work& work)
{
    const std::size_t shares = threadsWorthStarting(count, grain, 16);
    runJobs(shares, JobThreads::Own, [&](std::size_t from) {
        for (std::size_t i = from; i < count; i += shares)
            work(i);
    });
}

} // namespace tavolin
