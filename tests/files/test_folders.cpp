// The program's own files in a folder, on real files in a temporary folder:
// folders made with those above them, the regular files a folder holds, a
// file's time, removal, and the move aside that never replaces a file; and
// every system call of each failed in turn, the failure told, never thrown.
#include "faulty_calls.h"
#include "file_support.h"
#include "files/file_service.h"
#include "files/system_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>

using namespace tavolin;
namespace fs = std::filesystem;
using test::readBytes;
using test::utf8;
using test::writeBytes;

namespace {

class Folders : public ::testing::Test {
public:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("tavolin-folders-" + std::to_string(test::processId()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    static fs::path named(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }
    std::string at(const std::string& name) const { return utf8(root / named(name)); }

    fs::path root;
};

std::vector<std::string> sorted(const Result<std::vector<std::string>>& names)
{
    if (failed(names))
        return {"<failed: " + failureOf(names).description + ">"};
    std::vector<std::string> s = std::get<std::vector<std::string>>(names);
    std::sort(s.begin(), s.end());
    return s;
}

int numberOf(const Status& status)
{
    return failed(status) ? failureOf(status).number : 0;
}

} // namespace

TEST_F(Folders, MakeFoldersMakesTheMissingOnesAndRefusesAFile)
{
    const std::string deep = at("a/b/c");
    EXPECT_FALSE(failed(makeFolders(deep)));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_FALSE(failed(makeFolders(deep))); // there already
    writeBytes(root / "file", "x");
    EXPECT_EQ(numberOf(makeFolders(at("file"))), kErrPathNotFound);
    EXPECT_EQ(readBytes(root / "file"), "x");
    EXPECT_TRUE(failed(makeFolders(at("file/below"))));
}

// Only regular files whose names match; a folder or a dangling link of
// such a name is none, a link to a regular file is one; names as bytes.
TEST_F(Folders, RegularFilesInListsTheMatchingRegularFiles)
{
    for (const char* name : {"unsaved-1.tvl", "unsaved.tvl", "unsaved-\xc3\xa9.tvl", "unsaved-1.tvl.tmp",
                             "other.tvl", "unsaved"})
        writeBytes(root / named(name), "x");
    fs::create_directory(root / "unsaved-folder.tvl");
    std::vector<std::string> expected{"unsaved-1.tvl", "unsaved-\xc3\xa9.tvl", "unsaved.tvl"};
#ifndef _WIN32
    fs::create_symlink(root / "other.tvl", root / "unsaved-link.tvl");
    fs::create_symlink(root / "none", root / "unsaved-dangling.tvl");
    expected.push_back("unsaved-link.tvl");
#endif
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted(regularFilesIn(utf8(root), "unsaved", ".tvl")), expected);
    EXPECT_TRUE(failed(regularFilesIn(at("missing"), "unsaved", ".tvl")));
}

TEST_F(Folders, ModificationTimeIsTheLastWrite)
{
    writeBytes(root / "grid.tvl", "x");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(root / "grid.tvl", hourAgo);
    const Result<std::chrono::system_clock::time_point> written = modificationTime(at("grid.tvl"));
    ASSERT_FALSE(failed(written));
    const auto expected = std::chrono::file_clock::to_sys(hourAgo);
    EXPECT_LT(std::chrono::abs(std::get<std::chrono::system_clock::time_point>(written) - expected),
              std::chrono::seconds(1));
    EXPECT_TRUE(failed(modificationTime(at("missing.tvl"))));
    EXPECT_TRUE(failed(modificationTime(utf8(root)))); // a folder
}

TEST_F(Folders, RemoveFileRemovesOnlyTheNameGiven)
{
    writeBytes(root / "grid.tvl", "x");
    EXPECT_FALSE(failed(removeFile(at("grid.tvl"))));
    EXPECT_FALSE(fs::exists(root / "grid.tvl"));
    EXPECT_FALSE(failed(removeFile(at("grid.tvl")))); // none: done all the same
#ifndef _WIN32
    writeBytes(root / "target.tvl", "kept");
    fs::create_symlink(root / "target.tvl", root / "link.tvl");
    EXPECT_FALSE(failed(removeFile(at("link.tvl"))));
    EXPECT_FALSE(fs::is_symlink(root / "link.tvl"));
    EXPECT_EQ(readBytes(root / "target.tvl"), "kept");
#endif
}

// A free name is taken; a taken one is refused with both files as they
// were, also where the file system cannot rename without replacing (the
// second name made, then the first taken away).
TEST_F(Folders, MoveWithoutReplacingNeverReplaces)
{
    const std::string from = at("unsaved.tvl"), to = at("unsaved-unreadable.tvl");
    auto moves = [&](const char* how) {
        fs::remove(root / "unsaved-unreadable.tvl");
        writeBytes(root / "unsaved.tvl", "mine");
        EXPECT_FALSE(failed(moveWithoutReplacing(from, to))) << how;
        EXPECT_FALSE(fs::exists(root / "unsaved.tvl")) << how;
        EXPECT_EQ(readBytes(root / "unsaved-unreadable.tvl"), "mine") << how;

        writeBytes(root / "unsaved.tvl", "next");
        EXPECT_EQ(numberOf(moveWithoutReplacing(from, to)), kErrFileAlreadyExists) << how;
        EXPECT_EQ(readBytes(root / "unsaved.tvl"), "next") << how;
        EXPECT_EQ(readBytes(root / "unsaved-unreadable.tvl"), "mine") << how;
    };
    moves("as the system renames");
#ifndef _WIN32
    const SystemCalls real = realSystemCalls();
    systemCalls.renameat2 = [](int, const char*, int, const char*, unsigned) {
        errno = EINVAL;
        return -1;
    };
    moves("with a second name");
    systemCalls = real;
#endif
    EXPECT_TRUE(failed(moveWithoutReplacing(at("missing.tvl"), at("elsewhere.tvl"))));
    EXPECT_FALSE(fs::exists(root / "elsewhere.tvl"));
}

// Each operation with each of its system calls failed in turn: the failure
// comes back as the error's number, nothing is thrown, and a move or a
// removal that failed left the file where it was.
TEST_F(Folders, EveryFailedCallIsToldNotThrown)
{
    const test::ChosenError error = test::chosenErrors().front(); // an I/O error
#ifdef _WIN32
    const int expected = errorNumberForWindowsError(error.code);
#else
    const int expected = errorNumberForErrno(static_cast<int>(error.code), false);
#endif
    struct Case {
        const char* name;
        std::function<Status(Folders&)> run;
        std::function<bool(Folders&)> unchanged; // after a failure
    };
    auto prepare = [](Folders& f) {
        fs::remove_all(f.root);
        fs::create_directories(f.root);
        writeBytes(f.root / "unsaved-1.tvl", "one");
        writeBytes(f.root / "unsaved-2.tvl", "two");
    };
    auto statusOf = [](const auto& result) -> Status {
        if (failed(result))
            return failureOf(result);
        return Done{};
    };
    const Case cases[] = {
        {"makeFolders", [](Folders& f) { return makeFolders(f.at("new/deeper")); },
         [](Folders&) { return true; }},
        {"regularFilesIn", [&](Folders& f) { return statusOf(regularFilesIn(utf8(f.root), "unsaved", ".tvl")); },
         [](Folders&) { return true; }},
        {"modificationTime", [&](Folders& f) { return statusOf(modificationTime(f.at("unsaved-1.tvl"))); },
         [](Folders&) { return true; }},
        {"removeFile", [](Folders& f) { return removeFile(f.at("unsaved-1.tvl")); },
         [](Folders& f) { return readBytes(f.root / "unsaved-1.tvl") == "one"; }},
        {"moveWithoutReplacing",
         [](Folders& f) { return moveWithoutReplacing(f.at("unsaved-1.tvl"), f.at("aside.tvl")); },
         [](Folders& f) { return readBytes(f.root / "unsaved-1.tvl") == "one" && !fs::exists(f.root / "aside.tvl"); }},
    };
    for (const Case& c : cases) {
        prepare(*this);
        test::FaultPlan counting;
        {
            test::FaultyCalls calls(counting);
            ASSERT_FALSE(failed(c.run(*this))) << c.name;
        }
        ASSERT_FALSE(counting.calls.empty()) << c.name << " makes no call through the table";
        for (long n = 0; n < static_cast<long>(counting.calls.size()); ++n) {
            prepare(*this);
            test::FaultPlan plan = test::FaultPlan::failing(n, error.code);
            Status status = Done{};
            {
                test::FaultyCalls calls(plan);
                EXPECT_NO_THROW(status = c.run(*this)) << c.name << " " << counting.calls[size_t(n)];
            }
            const std::string call = c.name + std::string(", ") + plan.failed + " failed";
            // Closing what was only read (a folder, its listing, a file
            // asked of) loses nothing.
            if (plan.failed == "close" || plan.failed == "closedir" || plan.failed == "FindClose" ||
                plan.failed == "CloseHandle") {
                EXPECT_FALSE(failed(status)) << call;
                continue;
            }
            ASSERT_TRUE(failed(status)) << call;
            EXPECT_EQ(failureOf(status).number, expected) << call;
            EXPECT_TRUE(c.unchanged(*this)) << call;
        }
    }
}
