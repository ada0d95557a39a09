// Every system call of a save and of a load, failed in turn with each chosen
// error, and (POSIX) the process stopped before each in turn: the user is told
// exactly when the work did not fully succeed, with the warning the error
// gives; the old file stays byte for byte or the new one is complete (and,
// where the save said so, durable); nothing is left behind but what the
// README says can be.
#include "../editor/test_support.h"
#include "faulty_calls.h"
#include "file_support.h"
#include "gridfile/grid_format.h"
#include "../gridfile/grid_files.h"
#include "files/system_calls.h"
#include "files/file_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tavolin;
namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;
using test::processId;
using test::utf8;

namespace {



std::vector<std::string> namesIn(const fs::path& d)
{
    std::vector<std::string> names;
    if (fs::exists(d))
        for (const auto& e : fs::directory_iterator(d))
            names.push_back(utf8(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
constexpr unsigned long kAccessDenied = ERROR_ACCESS_DENIED;
constexpr const char* kOpen = "CreateFileW";
#else
constexpr unsigned long kAccessDenied = EACCES;
constexpr unsigned long kIoError = EIO;
constexpr const char* kOpen = "open";
#endif

int expectedNumber(unsigned long code, bool creating)
{
#ifdef _WIN32
    (void)creating;
    return errorNumberForWindowsError(code);
#else
    return errorNumberForErrno(static_cast<int>(code), creating);
#endif
}

// The grid bytes a grid file's content stands for, once loaded ("" when it
// does not load).
std::string loaded(const fs::path& file)
{
    test::EditorFixture f;
    if (!test::loadGrid(f.editor, utf8(file), f.warnings))
        return "";
    return writeGridFile(f.editor.state());
}

// How a save finds the file it replaces.
enum class Layout {
    NewFile,         // no file yet
    Rename,          // a file, replaced by a renamed temporary one
    InPlaceShrinks,  // a file with another hard link, written in place, getting shorter
    InPlaceGrows,    // the same, getting longer: room is taken first
};

struct SaveScenario {
    const char* name;
    Layout layout;
};

const SaveScenario kSaveScenarios[] = {
    {"new_file", Layout::NewFile},
    {"replace_by_rename", Layout::Rename},
    {"in_place_shrinking", Layout::InPlaceShrinks},
    {"in_place_growing", Layout::InPlaceGrows},
};

class FaultLoops : public ::testing::Test, protected test::EditorFixture {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("tavolin-faults-" + std::to_string(processId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder = root / "grids";
        state = root / "state";
        target = folder / "grid.tvl";
        // Where copies of files written in place are kept meanwhile.
#ifdef _WIN32
        // A save the stop loop runs in a process of its own works in the
        // loop's folders, and leaves nothing of its own (it is stopped).
        inLoop = ::GetEnvironmentVariableW(L"TAVOLIN_STOP_SAVE", nullptr, 0) != 0;
        if (!inLoop) {
            fs::remove_all(root);
            fs::create_directories(root);
            ::SetEnvironmentVariableW(L"LOCALAPPDATA", state.c_str());
        }
#else
        fs::remove_all(root);
        fs::create_directories(root);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
#endif
        // The old grid: long codes; the new one: a few cells, shorter.
        test::EditorFixture old;
        old.editor.setCurrentCode("(an old code, long enough to make the old file the longer one)");
        old.editor.fillBlanks();
        longGrid = writeGridFile(old.editor.state());
        editor.SetGridSize(1);
        editor.choosePaletteEntry(42);
        editor.paintCell(0);
        editor.setCurrentCode("(typed)");
        editor.paintCell(8);
        shortGrid = writeGridFile(editor.state());
    }
    void TearDown() override
    {
        if (!inLoop)
            fs::remove_all(root);
    }

    // Lays out a fresh folder for one run; gives the old bytes ("" for none).
    std::string layOut(Layout layout)
    {
        fs::remove_all(folder);
        fs::remove_all(state);
        fs::create_directories(folder);
        if (layout == Layout::NewFile)
            return "";
        const std::string old = layout == Layout::InPlaceGrows ? shortGrid : longGrid;
        writeBytes(target, old);
        if (layout == Layout::InPlaceShrinks || layout == Layout::InPlaceGrows)
            fs::create_hard_link(target, folder / "other.tvl");
        return old;
    }

    // The grid a save in `layout` writes.
    void chooseNewGrid(Layout layout)
    {
        editor.clearAll();
        if (layout == Layout::InPlaceGrows) {
            editor.setCurrentCode("(an old code, long enough to make the old file the longer one)");
            editor.fillBlanks();
        } else {
            editor.SetGridSize(1);
            editor.choosePaletteEntry(42);
            editor.paintCell(0);
            editor.setCurrentCode("(typed)");
            editor.paintCell(8);
        }
        newBytes = writeGridFile(editor.state());
    }

    // The names a run may leave in the folder: the file and its other link.
    std::vector<std::string> expectedNames(Layout layout, bool fileThere) const
    {
        std::vector<std::string> names;
        if (fileThere)
            names.push_back("grid.tvl");
        if (layout == Layout::InPlaceShrinks || layout == Layout::InPlaceGrows)
            names.push_back("other.tvl");
        return names;
    }

    long countCalls(Layout layout)
    {
        layOut(layout);
        test::FaultPlan plan;
        test::RecordingWarnings w;
        {
            test::FaultyCalls calls(plan);
            EXPECT_TRUE(test::saveGrid(editor, utf8(target), w));
        }
        return static_cast<long>(plan.calls.size());
    }

    fs::path root, folder, state, target;
    bool inLoop = false;
    std::string longGrid, shortGrid, newBytes;
};

} // namespace

TEST_F(FaultLoops, EveryFailedCallOfASaveIsToldAndLosesNothing)
{
    for (const SaveScenario& scenario : kSaveScenarios) {
        chooseNewGrid(scenario.layout);
        const long count = countCalls(scenario.layout);
        ASSERT_GT(count, 3) << scenario.name;
        for (const test::ChosenError& error : test::chosenErrors()) {
            for (long n = 0; n < count; ++n) {
                const std::string old = layOut(scenario.layout);
                test::FaultPlan plan = test::FaultPlan::failing(n, error.code);
                test::RecordingWarnings w;
                bool ok = false;
                std::string notDurable;
                {
                    test::FaultyCalls calls(plan);
                    ok = test::saveGrid(editor, utf8(target), w);
                    notDurable = calls.notDurable(utf8(target));
                }
                const std::string run = std::string(scenario.name) + ", " + error.name + " at call " +
                                        std::to_string(n) + " (" + plan.failed + ")";
                SCOPED_TRACE(run);
                ASSERT_FALSE(plan.failed.empty()) << "the call was never made";
                const std::string now = fs::exists(target) ? readBytes(target) : "";
                if (w.texts.empty()) {
                    // Not told: then the save fully succeeded.
                    EXPECT_TRUE(ok);
                    EXPECT_TRUE(now == newBytes) << "the new file is complete";
                    // A file the process may not read has no copy kept: that
                    // is what a refused open for reading makes of it.
                    if (!(error.code == kAccessDenied && plan.failed == kOpen &&
                          notDurable.starts_with("bytes were overwritten with no"))) {
                        EXPECT_EQ(notDurable, "") << "what the save said is done is durable";
                    }
                } else {
                    EXPECT_FALSE(ok);
                    const int number = expectedNumber(error.code, true);
                    // A failure of keeping the copy says so, and where: the
                    // file itself is then untouched.
                    const std::string copyNotKept = warningText(
                        number, literals::kSaveFile,
                        "The copy of the old file could not be kept in " + utf8(state / "tavolin") + " (" +
                            std::string(errorDescription(number)) + "); grid.tvl is unchanged");
                    if (w.texts == std::vector<std::string>{copyNotKept}) {
                        EXPECT_TRUE(now == old) << "the file is unchanged, as the warning says";
                    } else {
                        EXPECT_EQ(w.texts, std::vector<std::string>{warningText(
                                               number, literals::kSaveFile, errorDescription(number))});
                    }
                    EXPECT_TRUE(now == old || now == newBytes) << "the old file byte for byte, or the new one";
                }
                if (scenario.layout == Layout::InPlaceShrinks || scenario.layout == Layout::InPlaceGrows) {
                    EXPECT_TRUE(readBytes(folder / "other.tvl") == now) << "still one file";
                }
                // Only a failed removal leaves a temporary file or a copy behind.
                const bool removalFailed = plan.failed == "unlink" || plan.failed == "DeleteFileW";
                if (!removalFailed) {
                    EXPECT_EQ(namesIn(folder), expectedNames(scenario.layout, !now.empty()));
                    EXPECT_EQ(namesIn(state / "tavolin"), std::vector<std::string>{});
                }
                // The next save of the same file takes away what a failed
                // removal left next to it.
                if (removalFailed) {
                    test::RecordingWarnings again;
                    EXPECT_TRUE(test::saveGrid(editor, utf8(target), again));
                    EXPECT_EQ(namesIn(folder), expectedNames(scenario.layout, true));
                }
            }
        }
    }
}

#ifndef _WIN32
// Where no sync of the file written in place ever succeeds, its new bytes
// are never durable: the save is told as failed and the copy of the old
// bytes stays, to put back by hand.
TEST_F(FaultLoops, TheCopyStaysWhileTheNewBytesAreNotDurable)
{
    for (const Layout layout : {Layout::InPlaceShrinks, Layout::InPlaceGrows}) {
        chooseNewGrid(layout);
        const std::string old = layOut(layout);
        test::FaultPlan plan;
        plan.failFileSyncs = true;
        plan.error = kIoError;
        test::RecordingWarnings w;
        {
            test::FaultyCalls calls(plan);
            EXPECT_FALSE(test::saveGrid(editor, utf8(target), w));
        }
        EXPECT_EQ(w.texts.size(), 1u);
        bool kept = false;
        for (const std::string& copy : namesIn(state / "tavolin"))
            kept = kept || readBytes(state / "tavolin" / fs::path(std::u8string(copy.begin(), copy.end()))) == old;
        EXPECT_TRUE(kept) << "no copy of the old bytes";
    }
}
#endif

TEST_F(FaultLoops, EveryFailedCallOfALoadIsToldAndChangesNothing)
{
    fs::create_directories(folder);
    writeBytes(target, longGrid);
    long count = 0;
    {
        test::FaultPlan plan;
        test::FaultyCalls calls(plan);
        test::EditorFixture f;
        ASSERT_TRUE(test::loadGrid(f.editor, utf8(target), f.warnings));
        count = static_cast<long>(plan.calls.size());
    }
    ASSERT_GE(count, 3);
    for (const test::ChosenError& error : test::chosenErrors()) {
        for (long n = 0; n < count; ++n) {
            test::FaultPlan plan = test::FaultPlan::failing(n, error.code);
            test::EditorFixture f;
            f.editor.SetGridSize(1);
            f.editor.choosePaletteEntry(42);
            f.editor.paintCell(0);
            const std::string mine = writeGridFile(f.editor.state());
            bool ok = false;
            {
                test::FaultyCalls calls(plan);
                ok = test::loadGrid(f.editor, utf8(target), f.warnings);
            }
            SCOPED_TRACE(std::string(error.name) + " at call " + std::to_string(n) + " (" + plan.failed + ")");
            ASSERT_FALSE(plan.failed.empty());
            if (f.warnings.texts.empty()) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(writeGridFile(f.editor.state()), loaded(target));
            } else {
                EXPECT_FALSE(ok);
                const int number = expectedNumber(error.code, false);
                EXPECT_EQ(f.warnings.texts, std::vector<std::string>{warningText(number, literals::kLoadFile,
                                                                                 errorDescription(number))});
                EXPECT_EQ(writeGridFile(f.editor.state()), mine) << "nothing changed";
            }
        }
    }
    EXPECT_EQ(readBytes(target), longGrid);
}

namespace {

// Saves in a process of its own, stopped before call `n`; gives its exit
// status (test::kStopped when it was stopped).
#ifdef _WIN32
// The test program itself runs the save, as the test below that only the
// loop starts (through the variables it sets).
int saveInAnotherProcess(Layout layout, long n, const fs::path& target)
{
    ::SetEnvironmentVariableW(L"TAVOLIN_STOP_SAVE",
                              (std::to_wstring(static_cast<int>(layout)) + L" " + std::to_wstring(n)).c_str());
    ::SetEnvironmentVariableW(L"TAVOLIN_STOP_TARGET", target.c_str());
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=FaultLoops.SaveThatStops";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process))
        return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::SetEnvironmentVariableW(L"TAVOLIN_STOP_SAVE", nullptr);
    return static_cast<int>(status);
}
#endif

} // namespace

#ifdef _WIN32
// The save of the loop below, in a process of its own; skipped when the test
// program runs on its own.
TEST_F(FaultLoops, SaveThatStops)
{
    wchar_t plan[64];
    wchar_t path[MAX_PATH * 2];
    if (::GetEnvironmentVariableW(L"TAVOLIN_STOP_SAVE", plan, 64) == 0 ||
        ::GetEnvironmentVariableW(L"TAVOLIN_STOP_TARGET", path, MAX_PATH * 2) == 0)
        GTEST_SKIP() << "run by the loop of ASaveStoppedAtAnyCallLeavesTheOldGridOrTheNew";
    int layout = 0;
    long n = 0;
    ASSERT_EQ(::swscanf(plan, L"%d %ld", &layout, &n), 2);
    chooseNewGrid(static_cast<Layout>(layout));
    test::FaultPlan stop = test::FaultPlan::stopping(n);
    test::FaultyCalls calls(stop);
    test::RecordingWarnings w;
    ::ExitProcess(test::saveGrid(editor, utf8(fs::path(path)), w) ? 0 : 1);
}
#endif

#ifndef _WIN32
// Another process saving the same file while a save is under way does not
// make it fail: neither before its temporary file is renamed, nor between
// the temporary file's create and its lock (where the other save's clean-up
// takes it for a leftover, and this one makes another).
TEST_F(FaultLoops, TwoSavesOfTheSameFileAtOnceBothGoThrough)
{
    for (const char* call : {"flock", "rename"}) {
        SCOPED_TRACE(std::string("the other save before ") + call);
        chooseNewGrid(Layout::Rename);
        layOut(Layout::Rename);
        test::FaultPlan plan;
        {
            test::FaultyCalls calls(plan);
            test::RecordingWarnings w;
            ASSERT_TRUE(test::saveGrid(editor, utf8(target), w));
        }
        const auto at = std::find(plan.calls.begin(), plan.calls.end(), call);
        ASSERT_NE(at, plan.calls.end());
        test::FaultPlan paused;
        paused.pauseAt = at - plan.calls.begin();
        int otherStatus = -1;
        paused.pause = [&] {
            const pid_t other = ::fork();
            if (other == 0) {
                systemCalls = realSystemCalls();
                test::RecordingWarnings w;
                ::_exit(test::saveGrid(editor, utf8(target), w) ? 0 : 1);
            }
            ::waitpid(other, &otherStatus, 0);
        };
        test::RecordingWarnings w;
        {
            test::FaultyCalls calls(paused);
            EXPECT_TRUE(test::saveGrid(editor, utf8(target), w));
        }
        EXPECT_EQ(w.texts, std::vector<std::string>{});
        ASSERT_TRUE(WIFEXITED(otherStatus));
        EXPECT_EQ(WEXITSTATUS(otherStatus), 0);
        EXPECT_TRUE(readBytes(target) == newBytes);
        EXPECT_EQ(namesIn(folder), expectedNames(Layout::Rename, true));
    }
}
#endif

// A process stopped before each call of a save in turn; a fresh process then
// loads the file: the old grid or the new one, never neither, or where a
// write in place was stopped partway, the old grid recoverable from its copy.
TEST_F(FaultLoops, ASaveStoppedAtAnyCallLeavesTheOldGridOrTheNew)
{
    for (const SaveScenario& scenario : kSaveScenarios) {
        chooseNewGrid(scenario.layout);
        const long count = countCalls(scenario.layout);
        for (long n = 0; n <= count; ++n) {
            const std::string old = layOut(scenario.layout);
            SCOPED_TRACE(std::string(scenario.name) + ", stopped before call " + std::to_string(n));
#ifdef _WIN32
            const int status = saveInAnotherProcess(scenario.layout, n, target);
            // A fresh process: this one, which never held the stopped one's state.
            const std::string grid = loaded(target);
#else
            const pid_t saver = ::fork();
            ASSERT_GE(saver, 0);
            if (saver == 0) {
                test::FaultPlan plan = test::FaultPlan::stopping(n);
                test::FaultyCalls calls(plan);
                test::RecordingWarnings w;
                ::_exit(test::saveGrid(editor, utf8(target), w) ? 0 : 1);
            }
            int waited = 0;
            ASSERT_EQ(::waitpid(saver, &waited, 0), saver);
            ASSERT_TRUE(WIFEXITED(waited));
            const int status = WEXITSTATUS(waited);

            // A fresh process loads what is there.
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            const pid_t loader = ::fork();
            ASSERT_GE(loader, 0);
            if (loader == 0) {
                ::close(fds[0]);
                const std::string bytes = loaded(target);
                (void)!::write(fds[1], bytes.data(), bytes.size());
                ::_exit(0);
            }
            ::close(fds[1]);
            std::string grid;
            char buffer[4096];
            for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
                grid.append(buffer, static_cast<size_t>(got));
            ::close(fds[0]);
            ASSERT_EQ(::waitpid(loader, &waited, 0), loader);
#endif
            EXPECT_EQ(status, n < count ? test::kStopped : 0);
            const bool isNew = grid == newBytes;
            const bool isOld = old.empty() ? !fs::exists(target) || grid.empty() : grid == old;
            if (n == count) {
                EXPECT_TRUE(isNew) << "a save that ran to its end wrote the new grid";
            }
            // A copy under its own name (without the marker of a temporary
            // file) is always the whole old file.
            for (const std::string& copy : namesIn(state / "tavolin"))
                if (copy.find(".tavolin-tmp.") == std::string::npos) {
                    EXPECT_TRUE(readBytes(state / "tavolin" / fs::path(std::u8string(copy.begin(), copy.end()))) == old)
                        << "a kept copy that is not the old file: " << copy;
                }
            if (!isNew && !isOld) {
                // Only a write in place stopped partway; the old bytes are kept.
                EXPECT_NE(scenario.layout, Layout::Rename);
                bool recoverable = false;
                for (const std::string& copy : namesIn(state / "tavolin"))
                    recoverable = recoverable || readBytes(state / "tavolin" / fs::path(std::u8string(copy.begin(), copy.end()))) == old;
                EXPECT_TRUE(recoverable) << "neither grid, and no copy of the old one";
            }
            // The next save of the file goes through and takes away a
            // temporary file the stopped one left.
            test::RecordingWarnings w;
            EXPECT_TRUE(test::saveGrid(editor, utf8(target), w));
            EXPECT_EQ(namesIn(folder), expectedNames(scenario.layout, true));
            // And what a copy stopped partway left in the state folder.
            for (const std::string& copy : namesIn(state / "tavolin"))
                EXPECT_EQ(copy.find(".tavolin-tmp."), std::string::npos) << copy;
        }
    }
}
