// Windows only: what the file service does with Windows' own rules (file
// attributes, sharing modes, wide-character and long names, hard links), on a
// full disk and in a folder that may not be written.
#include "../editor/test_support.h"
#include "file_support.h"
#include "../gridfile/grid_files.h"
#include "files/file_service.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tavolin;
namespace fs = std::filesystem;
using test::readBytes;
using test::utf8;

namespace {

struct Handle {
    HANDLE h;
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};


class WindowsFiles : public ::testing::Test, protected test::EditorFixture {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("tavolin-win-" + std::to_string(::GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = dir / "old.tvl";
        std::ofstream(old, std::ios::binary) << "old";
        editor.setCurrentCode("(Y)");
        editor.fillBlanks();
    }
    void TearDown() override
    {
        ::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::current_path(fs::temp_directory_path()); // a folder in use cannot be removed
        fs::remove_all(dir);
    }

    // Saving over the old file fails with `number`.
    void expectSaveRefused(int number, const char* description)
    {
        EXPECT_FALSE(test::saveGrid(editor, old.string(), warnings));
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_EQ(warnings.texts[0], warningText(number, literals::kSaveFile, description));
        warnings.texts.clear();
    }

    // The old file and its folder are as they were.
    void expectOldFileKept()
    {
        EXPECT_EQ(readBytes(old), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "no temporary file is left";
    }

    fs::path dir;
    fs::path old;
};

} // namespace

TEST(WindowsErrors, EachCodeHasItsFailureNumber)
{
    const std::pair<DWORD, int> table[] = {
        {ERROR_FILE_NOT_FOUND, 53},     {ERROR_PATH_NOT_FOUND, 76},     {ERROR_INVALID_NAME, 76},
        {ERROR_DIRECTORY, 76},          {ERROR_ACCESS_DENIED, 70},      {ERROR_SHARING_VIOLATION, 70},
        {ERROR_LOCK_VIOLATION, 70},     {ERROR_WRITE_PROTECT, 70},      {ERROR_UNABLE_TO_REMOVE_REPLACED, 70},
        {ERROR_DISK_FULL, 61},          {ERROR_HANDLE_DISK_FULL, 61},   {ERROR_NOT_ENOUGH_MEMORY, 7},
        {ERROR_CRC, 57},                {ERROR_GEN_FAILURE, 57},
    };
    for (const auto& [code, number] : table)
        EXPECT_EQ(errorNumberForWindowsError(code), number) << code;
}

TEST_F(WindowsFiles, ReadOnlyFileIsRefused)
{
    ASSERT_TRUE(::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));
    expectSaveRefused(70, "Permission denied");
    expectOldFileKept();
}

TEST_F(WindowsFiles, FileHeldWithoutSharingIsRefusedThenSavedOnceFree)
{
    HANDLE held = ::CreateFileW(old.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    expectSaveRefused(70, "Permission denied");
    EXPECT_FALSE(test::loadGrid(editor, old.string(), warnings));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], warningText(70, literals::kLoadFile, "Permission denied"));
    ::CloseHandle(held);
    expectOldFileKept();

    warnings.texts.clear();
    ASSERT_TRUE(test::saveGrid(editor, old.string(), warnings));
    EXPECT_EQ(readBytes(old).substr(0, 8), "0\r\n(Y)\r\n");
}

TEST_F(WindowsFiles, WideCharacterNamesRoundTrip)
{
    const fs::path path = dir / u8"Größe ☺ 表情.tvl";
    ASSERT_TRUE(test::saveGrid(editor, utf8(path), warnings));
    EXPECT_TRUE(fs::is_regular_file(path)) << "the name is stored as the wide characters it stands for";
    EXPECT_EQ(readBytes(path).size(), 3u + 120 * 5);
    test::EditorFixture other;
    ASSERT_TRUE(test::loadGrid(other.editor, utf8(path), other.warnings));
    EXPECT_EQ(other.editor.outputText(), editor.outputText());
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(WindowsFiles, HardLinkedFileIsRewrittenInPlace)
{
    const fs::path second = dir / "second name.tvl";
    ASSERT_TRUE(::CreateHardLinkW(second.c_str(), old.c_str(), nullptr));
    ASSERT_TRUE(test::saveGrid(editor, old.string(), warnings));
    EXPECT_EQ(readBytes(second), readBytes(old)) << "both names still show one file";
    EXPECT_EQ(readBytes(old).size(), 3u + 120 * 5);
}

TEST_F(WindowsFiles, RelativeSlashedAndLongPathsWork)
{
    // Longer than MAX_PATH (260): two folders of 120 characters each.
    std::wstring deep = L"\\\\?\\" + dir.wstring();
    for (wchar_t c : {L'a', L'b'}) {
        deep += L"\\" + std::wstring(120, c);
        ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr));
    }
    const std::string longPath =
        dir.string() + "\\" + std::string(120, 'a') + "\\" + std::string(120, 'b') + "\\grid.tvl";
    ASSERT_GT(longPath.size(), size_t{MAX_PATH});

    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    for (const std::string& path : {std::string("relative.tvl"), dir.generic_string() + "/slashed.tvl", longPath}) {
        ASSERT_TRUE(test::saveGrid(editor, path, warnings)) << path;
        test::EditorFixture other;
        ASSERT_TRUE(test::loadGrid(other.editor, path, other.warnings)) << path;
        EXPECT_EQ(other.editor.outputText(), editor.outputText()) << path;
    }
    fs::current_path(cwd);
    EXPECT_EQ(readBytes(dir / "relative.tvl").size(), 3u + 120 * 5);
    EXPECT_EQ(readBytes(dir / "slashed.tvl").size(), 3u + 120 * 5);
    EXPECT_TRUE(warnings.texts.empty());
    ::DeleteFileW((deep + L"\\grid.tvl").c_str());
    ::RemoveDirectoryW(deep.c_str());
    ::RemoveDirectoryW(deep.substr(0, deep.size() - 121).c_str());
}

// On a drive with no room left (tests/wine.sh mounts a small one as T:), a
// save fails with "61 Disk full" and leaves the old file byte for byte, both
// when it would be replaced and when it is written in place.
TEST(WindowsFullDisk, SaveFailsAndKeepsTheOldFile)
{
    const char* drive = std::getenv("TAVOLIN_SMALL_DRIVE");
    if (!drive)
        GTEST_SKIP() << "no small drive to fill (tests/wine.sh mounts one)";
    const fs::path folder = fs::path(std::string(drive) + "\\") / ("tavolin-" + std::to_string(::GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    struct Cleanup {
        fs::path folder;
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup{folder};

    const fs::path plain = folder / "plain.tvl", linked = folder / "linked.tvl";
    for (const fs::path& p : {plain, linked})
        std::ofstream(p, std::ios::binary) << "old";
    ASSERT_TRUE(::CreateHardLinkW((folder / "other name.tvl").c_str(), linked.c_str(), nullptr));

    HANDLE filler = ::CreateFileW((folder / "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(filler, INVALID_HANDLE_VALUE);
    const std::string chunk(4096, 'f');
    DWORD written = 0;
    while (::WriteFile(filler, chunk.data(), DWORD(chunk.size()), &written, nullptr) && written == chunk.size()) {
    }
    ::CloseHandle(filler);

    const std::string big(64 * 1024, 'x');
    for (const fs::path& p : {plain, linked}) {
        const Status status = writeFileAtomically(p.string(), big);
        ASSERT_TRUE(failed(status)) << p;
        EXPECT_EQ(failureOf(status).number, 61) << p;
        EXPECT_EQ(failureOf(status).description, "Disk full");
        EXPECT_EQ(readBytes(p), "old") << p;
    }
    EXPECT_EQ(readBytes(folder / "other name.tvl"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4)
        << "no temporary file is left";
}

// As a user other than root, with files that tests/wine.sh lays out in the
// folder TAVOLIN_AS_NOBODY before it runs these tests as "nobody":
// closed/grid.tvl, nobody's file in a folder nobody may not write, and
// open/theirs.tvl, root's file (rw-r--r--) in nobody's own folder.
class WindowsAsNobody : public ::testing::Test, protected test::EditorFixture {
protected:
    void SetUp() override
    {
        const char* root = std::getenv("TAVOLIN_AS_NOBODY");
        if (!root)
            GTEST_SKIP() << "needs the files tests/wine.sh lays out";
        base = root;
        editor.setCurrentCode("(Y)");
        editor.fillBlanks();
    }
    static size_t entries(const fs::path& folder)
    {
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path base;
};

// In a folder this user may not write, the existing file is rewritten in
// place, still the same file, with nothing added to the folder; a new file
// cannot be made there.
TEST_F(WindowsAsNobody, FolderClosedToTheUserRewritesInPlace)
{
    const fs::path folder = base / "closed", grid = folder / "grid.tvl";
    const HANDLE probe =
        ::CreateFileW((folder / "probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << "the folder must be closed to this user";
    auto fileId = [&] {
        Handle h{::CreateFileW(grid.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)};
        BY_HANDLE_FILE_INFORMATION info{};
        EXPECT_TRUE(::GetFileInformationByHandle(h.h, &info));
        return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    };
    const std::uint64_t before = fileId();

    ASSERT_TRUE(test::saveGrid(editor, grid.string(), warnings));
    EXPECT_EQ(readBytes(grid).substr(0, 8), "0\r\n(Y)\r\n");
    EXPECT_EQ(readBytes(grid).size(), 3u + 120 * 5);
    EXPECT_EQ(fileId(), before) << "the same file, rewritten in place";
    EXPECT_EQ(entries(folder), 1u);

    EXPECT_FALSE(test::saveGrid(editor, (folder / "new.tvl").string(), warnings));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], warningText(70, literals::kSaveFile, "Permission denied"));
}

// Another user's file that this one may not write is refused, though the
// folder would let it be replaced.
TEST_F(WindowsAsNobody, FileTheUserMayNotWriteIsRefused)
{
    const fs::path folder = base / "open", theirs = folder / "theirs.tvl";
    EXPECT_FALSE(test::saveGrid(editor, theirs.string(), warnings));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], warningText(70, literals::kSaveFile, "Permission denied"));
    EXPECT_EQ(readBytes(theirs), "old\r\n");
    EXPECT_EQ(entries(folder), 1u) << "no temporary file is left";
}
