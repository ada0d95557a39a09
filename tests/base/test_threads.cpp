#include "base/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>
#if defined(__linux__)
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tavolin;

namespace {

using Worker = LatestJobWorker<int>;

// The owner's thread as the test plays it: what the worker hands back waits
// here until the test runs it. With `refusing`, each hand-back throws instead,
// as when there is no memory for it.
struct Owner {
    std::mutex guard;
    std::condition_variable came;
    std::deque<std::function<void()>> calls;
    bool refusing = false;
    int refused = 0;

    Worker::HandBack handBack()
    {
        return [this](std::function<void()> call) {
            const std::lock_guard lock(guard);
            came.notify_all();
            if (refusing) {
                ++refused;
                throw std::bad_alloc();
            }
            calls.push_back(std::move(call));
        };
    }
    // Waits for the next call handed back and runs it here.
    void runNext()
    {
        std::function<void()> call;
        {
            std::unique_lock lock(guard);
            came.wait(lock, [&] { return !calls.empty(); });
            call = std::move(calls.front());
            calls.pop_front();
        }
        call();
    }
    void waitForCall()
    {
        std::unique_lock lock(guard);
        came.wait(lock, [&] { return !calls.empty(); });
    }
    void waitForRefusals(int n)
    {
        std::unique_lock lock(guard);
        came.wait(lock, [&] { return refused >= n; });
    }
};

// Jobs that give `result`, after `gate` opens where one is given; `made`
// lists the jobs made, in order.
struct Jobs {
    std::vector<int> made;
    std::function<Worker::Job()> giving(int result, std::shared_future<void> gate = {})
    {
        return [this, result, gate]() -> Worker::Job {
            made.push_back(result);
            return [result, gate] {
                if (gate.valid())
                    gate.wait();
                return result;
            };
        };
    }
};

TEST(LatestJobWorker, RequestsWhileAJobRunsCostOneJobTheLatest)
{
    Owner owner;
    Jobs jobs;
    std::vector<int> delivered;
    const std::thread::id here = std::this_thread::get_id();
    std::atomic<bool> ranElsewhere = false;
    bool deliveredHere = true;
    Worker worker(owner.handBack(), [&](int r) {
        deliveredHere = deliveredHere && std::this_thread::get_id() == here;
        delivered.push_back(r);
    });
    std::promise<void> open;
    worker.start([&]() -> Worker::Job {
        jobs.made.push_back(1);
        return [&, gate = open.get_future().share()] {
            ranElsewhere = std::this_thread::get_id() != here;
            gate.wait();
            return 1;
        };
    });
    worker.start(jobs.giving(2));
    worker.start(jobs.giving(3));
    EXPECT_EQ(jobs.made, std::vector<int>{1}); // the others wait for the worker
    EXPECT_TRUE(worker.busy());
    open.set_value();
    owner.runNext(); // 1 delivered; 3, the latest, made now and started
    EXPECT_EQ(delivered, std::vector<int>{1});
    EXPECT_EQ(jobs.made, (std::vector<int>{1, 3}));
    owner.runNext();
    EXPECT_EQ(delivered, (std::vector<int>{1, 3}));
    EXPECT_FALSE(worker.busy());
    EXPECT_TRUE(ranElsewhere);
    EXPECT_TRUE(deliveredHere);
}

TEST(LatestJobWorker, NothingIsDeliveredOnceTheWorkerIsGone)
{
    Owner owner;
    Jobs jobs;
    int delivered = 0;
    // A result handed back, its call still waiting when the worker goes.
    {
        Worker worker(owner.handBack(), [&](int) { ++delivered; });
        worker.start(jobs.giving(1));
        owner.waitForCall();
    }
    owner.runNext();
    // A job under way when the worker goes: it is waited for, and its
    // result dropped.
    std::atomic<bool> finished = false;
    std::promise<void> started, open;
    std::thread opener;
    {
        Worker worker(owner.handBack(), [&](int) { ++delivered; });
        worker.start([&]() -> Worker::Job {
            return [&, gate = open.get_future().share()] {
                started.set_value();
                gate.wait();
                finished = true;
                return 2;
            };
        });
        started.get_future().wait();
        opener = std::thread([&] { open.set_value(); }); // before or while the worker goes
    }
    EXPECT_TRUE(finished);
    opener.join();
    {
        std::lock_guard lock(owner.guard);
        while (!owner.calls.empty()) {
            auto call = std::move(owner.calls.front());
            owner.calls.pop_front();
            call();
        }
    }
    EXPECT_EQ(delivered, 0);
}

TEST(LatestJobWorker, WaitDeliversNowDropsWhatWaitedAndNeverDeliversTwice)
{
    Owner owner;
    Jobs jobs;
    std::vector<int> delivered;
    Worker worker(owner.handBack(), [&](int r) { delivered.push_back(r); });
    std::promise<void> open;
    worker.start(jobs.giving(1, open.get_future().share()));
    worker.start(jobs.giving(2));
    open.set_value();
    worker.wait();
    EXPECT_EQ(delivered, std::vector<int>{1});
    EXPECT_FALSE(worker.busy());
    owner.runNext(); // the hand-back of 1, already delivered
    EXPECT_EQ(delivered, std::vector<int>{1});
    EXPECT_EQ(jobs.made, std::vector<int>{1});
    worker.wait(); // nothing under way
    EXPECT_EQ(delivered, std::vector<int>{1});
}

TEST(LatestJobWorker, AResultNotHandedBackIsDeliveredAtTheNextCall)
{
    Owner owner;
    Jobs jobs;
    std::vector<int> delivered;
    Worker worker(owner.handBack(), [&](int r) { delivered.push_back(r); });
    owner.refusing = true;
    worker.start(jobs.giving(1));
    owner.waitForRefusals(1);
    worker.start(jobs.giving(2)); // 1 delivered, 2 started
    EXPECT_EQ(delivered, std::vector<int>{1});
    worker.wait();
    EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
}

TEST(LatestJobWorker, AJobsExceptionIsThrownOnTheOwnersThread)
{
    Owner owner;
    Jobs jobs;
    std::vector<int> delivered;
    Worker worker(owner.handBack(), [&](int r) { delivered.push_back(r); });
    worker.start([]() -> Worker::Job { return []() -> int { throw std::runtime_error("no"); }; });
    worker.start(jobs.giving(2));
    EXPECT_THROW(worker.wait(), std::runtime_error);
    EXPECT_FALSE(worker.busy());
    worker.start(jobs.giving(3)); // the worker goes on
    worker.wait();
    EXPECT_EQ(delivered, std::vector<int>{3});
    EXPECT_EQ(jobs.made, std::vector<int>{3});
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// With no room in the address space for another thread's stack (its size
// set by the stack limit when the program starts): this test runs itself
// again so, and there the job runs at once on the owner's thread, and is
// handed back and delivered as a worker's is, never within start().
TEST(LatestJobWorker, RunsOnTheOwnersThreadWhereNoThreadCanStart)
{
    if (std::getenv("TAVOLIN_NO_THREAD_CHILD")) {
        Owner owner;
        const std::thread::id here = std::this_thread::get_id();
        std::vector<int> delivered;
        std::thread::id ran;
        Worker worker(owner.handBack(), [&](int r) { delivered.push_back(r); });
        worker.start([&]() -> Worker::Job {
            return [&] {
                ran = std::this_thread::get_id();
                return 1;
            };
        });
        EXPECT_EQ(ran, here);
        EXPECT_TRUE(delivered.empty());
        owner.runNext();
        EXPECT_EQ(delivered, std::vector<int>{1});
        worker.start([]() -> Worker::Job { return [] { return 2; }; });
        worker.wait();
        EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
        owner.runNext(); // its hand-back, delivered already
        EXPECT_EQ(delivered, (std::vector<int>{1, 2}));
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr rlim_t kGiB = rlim_t(1) << 30;
        const rlimit space{2 * kGiB, 2 * kGiB}, stack{2 * kGiB, 2 * kGiB};
        ::setrlimit(RLIMIT_STACK, &stack);
        ::setrlimit(RLIMIT_AS, &space);
        ::setenv("TAVOLIN_NO_THREAD_CHILD", "1", 1);
        char filter[] = "--gtest_filter=LatestJobWorker.RunsOnTheOwnersThreadWhereNoThreadCanStart";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter, nullptr};
        ::execv(self, argv);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
}
#endif

} // namespace
