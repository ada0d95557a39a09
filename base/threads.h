#pragma once

// Every thread the program starts, it starts here, in one of two shapes:
// runJobs (and onAllProcessors over it) shares work among threads and waits
// for them; LatestJobWorker runs work in the background while the window
// goes on: on one thread, the latest of the jobs the window asks for, each
// result handed back to the window's thread. Each runs its work on the
// calling thread when no thread can be started.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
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

// Runs job(0) to job(count - 1) and returns once every job has ended. A job
// that no thread could be started for (the system has no room for another
// thread's stack, or no memory for its record) runs on the calling thread
// instead, after the caller's own job; unstarted(t) is called for each such
// job t, on the calling thread, before any job runs there, so that jobs that
// wait for one another can count on fewer. An exception from a job never ends
// the process: the first one is thrown again here, on the calling thread,
// once every job has ended.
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

// Work that the owner (a window) wants done off its thread, where only the
// latest request counts: one worker thread runs one job at a time, and the
// job's result is handed back to the owner's thread. A request made while a
// job is under way waits, and a later request replaces it: the job is made
// (on the owner's thread, from the state as it then stands) only once the
// worker is free, so that changes in quick succession cost one job, not one
// each. The owner's thread is reached through `handBack`, which must run the
// call it is given later on that thread (a window's event loop); a result is
// never delivered after the worker is gone, nor twice.
//
// Everything but the job runs on the owner's thread: make, deliver, and the
// calls below. Where no thread can be started (memory short), the job runs
// on the owner's thread instead, within start(), and its result is handed
// back as any other, never delivered within the start() that ran it. A job
// gives its failures in its result; an exception that escapes it anyway
// never ends the process: it is thrown again on the owner's thread, where
// the result would have been delivered.
template<typename Result>
class LatestJobWorker {
public:
    using Job = std::function<Result()>;
    // Runs `call` on the owner's thread, later; it may throw (memory short),
    // and the result is then delivered at the next start() or wait().
    using HandBack = std::function<void(std::function<void()> call)>;

    LatestJobWorker(HandBack handBack, std::function<void(Result)> deliver)
        : m_shared(std::make_shared<Shared>()), m_handBack(std::move(handBack)), m_deliver(std::move(deliver))
    {
        m_shared->owner = this;
    }
    // Waits for the job under way; its result, and any still to be handed
    // back, is dropped.
    ~LatestJobWorker()
    {
        {
            const std::lock_guard lock(m_shared->guard);
            m_shared->owner = nullptr;
            m_shared->stop = true;
        }
        m_shared->changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    LatestJobWorker(const LatestJobWorker&) = delete;
    LatestJobWorker& operator=(const LatestJobWorker&) = delete;

    // Asks for a job: `make` gives it (or an empty Job: nothing to do), on
    // this thread, at once when the worker is free, else once the job under
    // way is delivered, unless a later start() replaced it. The result of a
    // job already done whose hand-back has not come yet is delivered first,
    // here.
    void start(std::function<Job()> make)
    {
        if (m_running)
            deliverNow(); // done already, its hand-back lost
        if (m_running) {
            m_waiting = std::move(make);
            return;
        }
        launch(std::move(make));
    }
    // Waits for the job under way, if any, and delivers its result now; a
    // job asked for meanwhile is never made.
    void wait()
    {
        m_waiting = nullptr;
        if (!m_running)
            return;
        {
            std::unique_lock lock(m_shared->guard);
            m_shared->changed.wait(lock, [&] { return m_shared->outcome.has_value(); });
        }
        deliverNow();
    }
    // Whether a job is under way or asked for, its result not yet delivered.
    bool busy() const { return m_running || m_waiting; }

private:
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    // What the worker thread and the hand-backs share; a hand-back that
    // comes after the worker is gone finds no owner.
    struct Shared {
        std::mutex guard;
        std::condition_variable changed;
        LatestJobWorker* owner = nullptr; // null once the worker is gone
        bool stop = false;
        std::optional<Job> job;         // to run
        std::optional<Outcome> outcome; // to deliver
    };

    void launch(std::function<Job()> make)
    {
        Job job = make();
        if (!job)
            return;
        if (!startThread()) {
            Outcome out = outcomeOf(job); // here, now; delivered later
            {
                const std::lock_guard lock(m_shared->guard);
                m_shared->outcome = std::move(out);
            }
            m_running = true;
            handBackOutcome(m_shared, m_handBack);
            return;
        }
        {
            const std::lock_guard lock(m_shared->guard);
            m_shared->job = std::move(job);
        }
        m_running = true;
        m_shared->changed.notify_all();
    }
    bool startThread()
    {
        if (m_thread.joinable())
            return true;
        try {
            m_thread = std::thread(&LatestJobWorker::work, m_shared, m_handBack);
            return true;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        return false;
    }
    // The worker thread: each job run, its outcome kept and handed back.
    static void work(std::shared_ptr<Shared> shared, HandBack handBack) noexcept
    {
        std::unique_lock lock(shared->guard);
        for (;;) {
            shared->changed.wait(lock, [&] { return shared->job || shared->stop; });
            if (shared->stop)
                return;
            Job job = std::move(*shared->job);
            shared->job.reset();
            lock.unlock();
            Outcome out = outcomeOf(job);
            lock.lock();
            shared->outcome = std::move(out);
            shared->changed.notify_all();
            lock.unlock();
            handBackOutcome(shared, handBack);
            lock.lock();
        }
    }
    // Runs the job; what it holds goes with it, on the thread that ran it.
    static Outcome outcomeOf(Job& job) noexcept
    {
        Outcome out;
        try {
            out.value.emplace(job());
        } catch (...) {
            out.failure = std::current_exception();
        }
        job = nullptr;
        return out;
    }
    // Asks for the outcome kept to be delivered on the owner's thread.
    static void handBackOutcome(const std::shared_ptr<Shared>& shared, const HandBack& handBack) noexcept
    {
        try {
            handBack([shared] {
                if (LatestJobWorker* owner = shared->owner) // read on the owner's thread
                    owner->deliverNow();
            });
        } catch (...) {
            // Delivered at the owner's next start() or wait().
        }
    }
    // On the owner's thread: the finished job's result delivered, then the
    // job asked for meanwhile started.
    void deliverNow()
    {
        std::optional<Outcome> out;
        {
            const std::lock_guard lock(m_shared->guard);
            out.swap(m_shared->outcome);
        }
        if (!out)
            return;
        m_running = false;
        if (out->failure) {
            m_waiting = nullptr;
            std::rethrow_exception(out->failure);
        }
        m_deliver(std::move(*out->value));
        if (!m_running && m_waiting)
            launch(std::exchange(m_waiting, nullptr));
    }

    std::shared_ptr<Shared> m_shared;
    HandBack m_handBack;
    std::function<void(Result)> m_deliver;
    std::thread m_thread;
    bool m_running = false;               // a job handed to the worker, not yet delivered
    std::function<Job()> m_waiting;       // the latest job asked for meanwhile
};

} // namespace tavolin
