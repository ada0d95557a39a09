#pragma once

// A test double for the file service's system calls: every call is counted
// and named; the Nth may fail with a chosen error, or the process may end just
// before it, as a crash would end it there. It also keeps a ledger of what a
// power cut would lose: bytes written and not yet synced, new or renamed
// folder entries whose folder was not synced, and files whose sync or close
// failed.

#include <functional>
#include <string>
#include <vector>

namespace tavolin::test {

// The exit status of a process stopped by the double.
constexpr int kStopped = 86;

struct FaultPlan {
    long failAt = -1;  // the call (counted from 0) that fails
    unsigned long error = 0; // with this errno (POSIX) or Windows error code
    long stopAt = -1;  // the call before which the process ends (kStopped)
    long pauseAt = -1; // the call before which `pause` runs (another process's work)
    bool failFileSyncs = false; // every sync of a file's bytes (not a folder's) fails, with `error`
    std::function<void()> pause;

    // What the run made.
    std::vector<std::string> calls;  // each call's name
    std::string failed;              // the failed call's name, once it failed

    static FaultPlan failing(long n, unsigned long error)
    {
        FaultPlan p;
        p.failAt = n;
        p.error = error;
        return p;
    }
    static FaultPlan stopping(long n)
    {
        FaultPlan p;
        p.stopAt = n;
        return p;
    }
};

// Installs the double for its lifetime; the system's own calls come back after.
class FaultyCalls {
public:
    explicit FaultyCalls(FaultPlan& plan);
    ~FaultyCalls();
    FaultyCalls(const FaultyCalls&) = delete;
    FaultyCalls& operator=(const FaultyCalls&) = delete;

    // What a power cut now would lose of the file at `path` (UTF-8): empty
    // when its bytes and its name are durable, else why not.
    std::string notDurable(const std::string& path) const;
};

// The errors each loop fails a call with, by name, in this platform's codes.
struct ChosenError {
    const char* name;
    unsigned long code;
};
std::vector<ChosenError> chosenErrors();

} // namespace tavolin::test
