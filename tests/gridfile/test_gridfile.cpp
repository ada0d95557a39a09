#include "../editor/test_support.h"
#include "editor/output_text.h"
#include "../files/file_support.h"
#include "gridfile/grid_format.h"
#include "grid_files.h"
#include "files/file_service.h"
#include "files/system_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <csignal>
#include <climits>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tavolin;
namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

namespace {

std::string fixture(const std::string& name)
{
    return std::string(TAVOLIN_TEST_DATA) + "/gridfiles/" + name;
}



// A fresh temporary folder per test.
class GridFiles : public ::testing::Test, protected test::EditorFixture {
protected:
    // The folder name joins the process id and the test name, so runs side by side do not share
    // files. Parameterized tests have a slash in their name, which makes this a nested path, hence
    // create_directories and not create_directory.
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("tavolin-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that was killed is cleared
        // before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Something worth losing: a few painted cells at 15 columns.
    void compose()
    {
        editor.SetGridSize(1);
        editor.choosePaletteEntry(42);
        editor.paintCell(0);
        editor.choosePaletteEntry(40);
        editor.paintCell(7);
        // Cell 8 gets a code that was typed, where cells 0 and 7 take theirs from palette entries,
        // so both ways of filling a cell are at stake in a failed load.
        editor.setCurrentCode("(typed)");
        editor.paintCell(8);
    }

    // Names come back sorted because directory_iterator promises no order, so callers can compare
    // against a sorted list. A folder that does not exist gives an empty list, which lets a test
    // ask for "no files" without knowing whether the folder was ever made.
    std::vector<std::string> filesIn(const fs::path& d) const
    {
        std::vector<std::string> names;
        if (!fs::exists(d))
            return names;
        for (const auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

std::string loadWarning(int number, const std::string& description)
{
    return warningText(number, literals::kLoadFile, description);
}

std::string saveWarning(int number, const std::string& description)
{
    return warningText(number, literals::kSaveFile, description);
}

} // namespace

TEST_F(GridFiles, FreshGridSavesAs483Bytes)
{
    editor.SetGridSize(0);
    ASSERT_TRUE(test::saveGrid(editor, (dir / "fresh.tvl").string(), warnings));
    std::string expected = "0\r\n";
    for (int i = 0; i < kCellCount; ++i)
        expected += ":)\r\n";
    EXPECT_EQ(readBytes(dir / "fresh.tvl"), expected);
    EXPECT_EQ(expected.size(), 483u);
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(GridFiles, RoundTripOfEveryCodeInBothSizes)
{
    for (int mode : {0, 1}) {
        editor.clearAll();
        editor.SetGridSize(mode);
        for (int k = 0; k < kPaletteSize; ++k) {
            editor.choosePaletteEntry(k);
            editor.paintCell(k);
        }
        editor.setCurrentCode("Größe ☺");
        editor.paintCell(100);
        const std::string path = (dir / "all.tvl").string();
        ASSERT_TRUE(test::saveGrid(editor, path, warnings));

        test::EditorFixture other;
        other.editor.SetGridSize(1 - mode);
        ASSERT_TRUE(test::loadGrid(other.editor, path, other.warnings));
        EXPECT_EQ(other.editor.SizeMode(), mode);
        for (int i = 0; i < kCellCount; ++i) {
            const std::string& code = editor.cell(i).code;
            // A blank cell comes back as a ":)" cell showing the ":)" picture.
            EXPECT_EQ(other.editor.cell(i).code, code.empty() ? ":)" : code) << i;
        }
        EXPECT_EQ(other.editor.cell(42).picture, other.pictureOf(42));
        EXPECT_EQ(other.editor.cell(110).picture, other.pictureOf(34));
        EXPECT_EQ(other.editor.outputText(), editor.outputText());
        EXPECT_EQ(other.editor.layout(), editor.layout());
    }
}

// Every other size saves as "CxR" and its codes, a blank cell as an empty
// line, and loads back the same, whatever size the grid had before.
TEST_F(GridFiles, RoundTripAtAnySize)
{
    for (const GridSize size : {GridSize{1, 1}, GridSize{1, 100}, GridSize{100, 1}, GridSize{30, 30}, GridSize{100, 100}}) {
        const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows);
        editor.clearAll();
        editor.setGridSize(size);
        const int last = size.cellCount() - 1;
        editor.choosePaletteEntry(42);
        editor.paintCell(last);
        editor.setCurrentCode("0"); // a code of its own in a sized file
        editor.paintCell(0);
        const std::string path = (dir / (name + ".tvl")).string();
        ASSERT_TRUE(test::saveGrid(editor, path, warnings)) << name;

        std::string expected = name + "\r\n0\r\n";
        for (int i = 1; i < last; ++i)
            expected += "\r\n";
        if (last > 0)
            expected += "(Y)\r\n";
        EXPECT_EQ(readBytes(path), expected) << name;

        test::EditorFixture other;
        other.editor.SetGridSize(1);
        ASSERT_TRUE(test::loadGrid(other.editor, path, other.warnings)) << name;
        EXPECT_EQ(other.editor.gridSize(), size) << name;
        EXPECT_EQ(other.editor.cell(0).code, "0");
        EXPECT_EQ(other.editor.cell(last).picture, last > 0 ? other.pictureOf(42) : nullptr);
        if (last > 1) {
            EXPECT_EQ(other.editor.cell(1).code, "") << name << ": a blank cell comes back blank";
            EXPECT_EQ(other.editor.cell(1).picture, nullptr) << name;
        }
        EXPECT_EQ(other.editor.outputText(), editor.outputText()) << name;
        EXPECT_EQ(other.editor.layout(), editor.layout()) << name;
        // And saved again, the same bytes.
        ASSERT_TRUE(test::saveGrid(other.editor, path, other.warnings));
        EXPECT_EQ(readBytes(path), expected) << name;
    }
    EXPECT_TRUE(warnings.texts.empty());

    // A file of another size written with ":)" for its blanks, as such files
    // were, loads as it always did: those cells are smiles.
    const fs::path old = dir / "old.tvl";
    writeBytes(old, "2x1\r\n:)\r\n\r\n");
    ASSERT_TRUE(test::loadGrid(editor, old.string(), warnings));
    EXPECT_EQ(editor.cell(0).code, ":)");
    EXPECT_EQ(editor.cell(0).picture, pictureOf(34));
    EXPECT_EQ(editor.cell(1).code, "");
}

// Saved as "blank cells kept", a grid of the designed sizes comes back as it
// was: blanks blank (Fill blanks then fills them), "0" and "1" as codes.
TEST_F(GridFiles, BlankCellsKeptRoundTrip)
{
    for (int mode : {0, 1}) {
        for (const bool sizeLikeCode : {false, true}) {
            editor.clearAll();
            editor.SetGridSize(mode);
            editor.choosePaletteEntry(42);
            editor.paintCell(3);
            if (sizeLikeCode) {
                editor.setCurrentCode("1");
                editor.paintCell(4);
                editor.setCurrentCode("0");
                editor.paintCell(119);
            }
            const std::string path = (dir / "kept.tvl").string();
            ASSERT_TRUE(test::saveGrid(editor, path, warnings, GridFileType::BlanksKept));
            EXPECT_EQ(readBytes(path).substr(0, 3), sizeLikeCode ? (mode ? "15x" : "12x") : (mode ? "1\r\n" : "0\r\n"));

            test::EditorFixture other;
            other.editor.SetGridSize(1 - mode);
            ASSERT_TRUE(test::loadGrid(other.editor, path, other.warnings));
            EXPECT_EQ(other.editor.gridSize(), editor.gridSize());
            for (int i = 0; i < kCellCount; ++i)
                EXPECT_EQ(other.editor.cell(i).code, editor.cell(i).code) << mode << sizeLikeCode << i;
            EXPECT_EQ(other.editor.cell(0).code, "");
            other.editor.choosePaletteEntry(40);
            other.editor.fillBlanks();
            EXPECT_EQ(other.editor.cell(0).code, ":D");
        }
    }
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(GridFiles, SizedFileWithMoreCodesThanItsSizeIsRefused)
{
    compose();
    const GridState before = editor.state();
    const std::string text = editor.outputText();
    const fs::path path = dir / "over.tvl";
    writeBytes(path, "2x2\r\na\r\nb\r\nc\r\nd\r\ne\r\n");
    EXPECT_FALSE(test::loadGrid(editor, path.string(), warnings));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], warningText(9, literals::kLoadFile, "Subscript out of range"));
    EXPECT_TRUE(editor.state() == before);
    EXPECT_EQ(editor.outputText(), text);
}

TEST_F(GridFiles, CodeThatLooksLikeASizeLineIsNotSavedButReadAsOne)
{
    // A cell holding "1" would come back as a size line, so Save refuses the
    // grid, says which cell, and leaves the old file alone.
    const fs::path path = dir / "one.tvl";
    writeBytes(path, "old");
    editor.setCurrentCode("(Y)");
    editor.fillBlanks();
    editor.setCurrentCode("1");
    editor.paintCell(14);
    EXPECT_FALSE(test::saveGrid(editor, path.string(), warnings));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0],
              saveWarning(5, "The code \"1\" in row 2, column 3 would load back as a size line; save as \"Tavolin "
                             "grid, blank cells kept\" to keep it, or change that cell"));
    EXPECT_EQ(readBytes(path), "old");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"one.tvl"});

    // A file from elsewhere with such a line mid-way: the line sets the size,
    // the following codes land one cell earlier, the last cell keeps its own.
    editor.setCurrentCode("(last)");
    editor.paintCell(119);
    std::string file = "0\r\n";
    for (int i = 0; i < kCellCount; ++i)
        file += i == 3 ? "1\r\n" : "(Y)\r\n";
    writeBytes(path, file);
    warnings.texts.clear();
    ASSERT_TRUE(test::loadGrid(editor, path.string(), warnings));
    EXPECT_EQ(editor.SizeMode(), 1) << "the line \"1\" was read as a size line";
    EXPECT_EQ(editor.cell(3).code, "(Y)");
    EXPECT_EQ(editor.cell(118).code, "(Y)");
    EXPECT_EQ(editor.cell(119).code, "(last)") << "the last cell keeps what it had";
}

// One file that must load without a warning. Cells past the end of firstCodes are expected to keep
// their earlier contents, so a short list is itself part of the check.
struct GoodFile {
    const char* file;
    std::vector<std::string> firstCodes; // cells 0.. after loading
    // 0 means 12 columns and 1 means 15.
    int sizeMode;
    // GoogleTest picks this up when it prints a parameter, so a failure shows the file name and
    // not the raw bytes of the struct.
    friend void PrintTo(const GoodFile& g, std::ostream* os) { *os << g.file; }
};

class GoodFiles : public GridFiles, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(GoodFiles, Load)
{
    compose();
    const GridState before = editor.state();
    const GoodFile& g = GetParam();
    ASSERT_TRUE(test::loadGrid(editor, fixture(g.file), warnings));
    EXPECT_TRUE(warnings.texts.empty());
    EXPECT_EQ(editor.SizeMode(), g.sizeMode);
    for (size_t i = 0; i < g.firstCodes.size(); ++i)
        EXPECT_EQ(editor.cell(static_cast<int>(i)).code, g.firstCodes[i]) << i;
    for (size_t i = g.firstCodes.size(); i < kCellCount; ++i)
        EXPECT_EQ(editor.cells()[i], before.cells[i]) << "cell " << i << " keeps what it had";
    // Pictures follow codes where a palette entry carries them; the text is rebuilt.
    for (size_t i = 0; i < g.firstCodes.size(); ++i) {
        if (const PaletteEntry* e = palette.find(g.firstCodes[i])) {
            EXPECT_EQ(editor.cells()[i].picture, e->picture) << i;
        }
    }
    EXPECT_EQ(editor.outputText(), buildOutputText(editor.cells(), g.sizeMode));
    EXPECT_EQ(editor.layout().windowWidth, g.sizeMode ? 8085.0f : 7140.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, GoodFiles,
    ::testing::Values(GoodFile{"fifteen.tvl",
                               [] {
                                   // The full 120 codes are listed, so every cell is compared and
                                   // none falls under the rule of keeping what it had.
                                   std::vector<std::string> v(120, ":)");
                                   v[0] = "(Y)", v[1] = ":D", v[2] = "(H)";
                                   return v;
                               }(),
                               1},
                      // 121 lines after a byte-order mark, as some editors save
                      GoodFile{"bom.tvl",
                               [] {
                                   std::vector<std::string> v(120, ":)");
                                   v[0] = "(Y)", v[1] = ":D", v[2] = "(H)";
                                   return v;
                               }(),
                               1},
                      GoodFile{"lf_only.tvl", {"(Y)", ":D", "(H)"}, 0},
                      GoodFile{"cr_only.tvl", {"(Y)", ":D", "(H)"}, 0},
                      GoodFile{"mixed_ends.tvl", {"(Y)", ":D", "(H)"}, 0},
                      GoodFile{"no_final_end.tvl", {"(Y)", ":D", "(H)"}, 0},
                      GoodFile{"fifty_codes.tvl", std::vector<std::string>(50, "(Y)"), 0},
                      // no size line: laid out at 12 columns
                      GoodFile{"empty.tvl", {}, 0},
                      GoodFile{"many_size_lines.tvl", {"(Y)", ":D", "(H)"}, 1},
                      GoodFile{"cp1252.tvl", {"café", "€uro"}, 0},
                      GoodFile{"utf8.tvl", {"café", "€uro"}, 0},
                      // an empty line is a blank cell with no picture
                      GoodFile{"empty_line.tvl", {"(Y)", "", "(H)"}, 0}),
    [](const auto& info) {
        // Test names may not contain a dot, so the name is cut there: "lf_only.tvl" becomes
        // "lf_only".
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST_F(GridFiles, UnknownCodeKeepsThePictureAndShowsInTheText)
{
    editor.choosePaletteEntry(40);
    editor.paintCell(1);
    writeBytes(dir / "u.tvl", "0\r\n(Y)\r\n(nope)\r\n");
    ASSERT_TRUE(test::loadGrid(editor, (dir / "u.tvl").string(), warnings));
    EXPECT_EQ(editor.cell(1).code, "(nope)");
    EXPECT_EQ(editor.cell(1).picture, pictureOf(40));
    EXPECT_EQ(editor.outputText().substr(0, 9), "(Y)(nope)");
}

// One path that must fail to load, with the exact number and description of its warning. The name
// does double duty: pathFor turns it into a path, and it becomes the test's name, so it may hold
// just letters, digits and underscores.
struct BadFile {
    const char* name;
    int number;
    const char* description;
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
};

class BadFiles : public GridFiles, public ::testing::WithParamInterface<BadFile> {
protected:
    // Makes the bad path for a case.
    std::string pathFor(const std::string& name)
    {
        if (name == "missing")
            return (dir / "missing.tvl").string();
        if (name == "folder")
            return dir.string();
        if (name == "under_regular_file") {
            // The path goes on through a regular file as if it were a folder, which must be told
            // as a missing path (76) and not a missing file (53).
            writeBytes(dir / "plain", "x");
            return (dir / "plain" / "grid.tvl").string();
        }
        if (name == "lines_10000") {
            std::string s = "0\r\n";
            // The file comes to 3 + 10000 * 5 = 50003 bytes, well under 1 MiB, so it has to be
            // refused for its number of codes and not for its size.
            for (int i = 0; i < 10000; ++i)
                s += "(Y)\r\n";
            writeBytes(dir / "big.tvl", s);
            return (dir / "big.tvl").string();
        }
        if (name == "two_mib") {
            writeBytes(dir / "huge.tvl", std::string(2 * 1024 * 1024, 'a'));
            return (dir / "huge.tvl").string();
        }
        if (name == "random_bytes")
            return fixture("random_bytes.bin");
        // The remaining names are those of prepared files in the test data, without their
        // extension.
        return fixture(name + ".tvl");
    }
};

TEST_P(BadFiles, MessageAndNothingChanges)
{
    compose();
    const GridState before = editor.state();
    const GridLayout layout = editor.layout();
    const std::string text = editor.outputText();
    const BadFile& b = GetParam();
    EXPECT_FALSE(test::loadGrid(editor, pathFor(b.name), warnings));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], loadWarning(b.number, b.description));
    EXPECT_EQ(editor.state(), before);
    EXPECT_EQ(editor.layout(), layout);
    EXPECT_EQ(editor.outputText(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BadFiles,
    ::testing::Values(BadFile{"missing", 53, "File not found"},
                      BadFile{"folder", 75, "Path/File access error"},
                      BadFile{"under_regular_file", 76, "Path not found"},
                      BadFile{"random_bytes", 321, "Invalid file format"},
                      BadFile{"nul_bytes", 321, "Invalid file format"},
                      BadFile{"code_lines_121", 9, "Subscript out of range"},
                      BadFile{"lines_10000", 9, "Subscript out of range"},
                      BadFile{"two_mib", 321, "File is larger than 1 MiB and cannot be a grid file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridFiles, SaveFailuresKeepTheOldFile)
{
    compose();
    writeBytes(dir / "plain", "x");
    fs::create_directory(dir / "sub");
    struct Case {
        fs::path path;
        int number;
        const char* description;
    } cases[] = {
        {dir / "no" / "such" / "folder.tvl", 76, "Path not found"},
        {dir / "plain" / "grid.tvl", 76, "Path not found"},
        {dir / "sub", 75, "Path/File access error"},
    };
    for (const Case& c : cases) {
        warnings.texts.clear();
        EXPECT_FALSE(test::saveGrid(editor, c.path.string(), warnings)) << c.path;
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_EQ(warnings.texts[0], saveWarning(c.number, c.description));
    }
    EXPECT_EQ(readBytes(dir / "plain"), "x");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"plain", "sub"}));
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

// Pictures are opened only as regular files, and never waited on.
TEST_F(GridFiles, OnlyRegularFilesAreOpened)
{
    writeBytes(dir / "plain", "x");
    const auto opened = openRegularFile((dir / "plain").string());
    ASSERT_TRUE(std::holds_alternative<int>(opened));
    closeFile(std::get<int>(opened));
    EXPECT_EQ(std::get<NotRegular>(openRegularFile(dir.string())), NotRegular::Folder);
    EXPECT_EQ(std::get<Failure>(openRegularFile((dir / "missing").string())).number, kErrFileNotFound);
#ifdef _WIN32
    EXPECT_EQ(std::get<NotRegular>(openRegularFile("NUL")), NotRegular::Special);
#else
    // A pipe with no writer: a blocking open would never return.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(std::get<NotRegular>(openRegularFile((dir / "pipe").string())), NotRegular::Special);
    EXPECT_EQ(std::get<NotRegular>(openRegularFile("/dev/null")), NotRegular::Special);
#endif
}

// POSIX only from here: file-size limits, owners, permissions, umask, symbolic links.
#ifndef _WIN32
// A save takes away the temporary files a stopped save of the same file
// left (its own name, the program's marker and six random characters), and
// nothing else: not the user's own files of a like name, nor another user's,
// nor a named pipe.
TEST_F(GridFiles, LeftoversOfTheSameFileAndOnlyThoseAreRemoved)
{
    const std::vector<std::string> others = {
        ".grid.tvl.backup",               // the user's own, six letters
        ".grid.tvl.Notes1",               // six letters and digits
        ".grid.tvl.tavolin-tmp.keep",     // not six random characters
        ".grid.tvl.tavolin-tmp.Ab3xYz7",  // seven
        ".other.tvl.tavolin-tmp.Ab3xYz",  // another file's
        ".grid.tvl.tavolin-tmp.link12",   // a symbolic link, not a file
        ".grid.tvl.tavolin-tmp.fifo12",   // a named pipe
        ".grid.tvl.tavolin-tmp.Others",   // another user's (as root)
        "grid.tvl.tavolin-tmp.Ab3xYz",    // not hidden
    };
    for (const std::string& n : others)
        if (n != ".grid.tvl.tavolin-tmp.link12" && n != ".grid.tvl.tavolin-tmp.fifo12")
            writeBytes(dir / n, "keep");
    fs::create_symlink("grid.tvl.tavolin-tmp.Ab3xYz", dir / ".grid.tvl.tavolin-tmp.link12");
    ASSERT_EQ(::mkfifo((dir / ".grid.tvl.tavolin-tmp.fifo12").c_str(), 0600), 0);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown((dir / ".grid.tvl.tavolin-tmp.Others").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    writeBytes(dir / ".grid.tvl.tavolin-tmp.Ab3xYz", "left by a stopped save");
    writeBytes(dir / ".grid.tvl.tavolin-tmp.000000", "and another");
    // One that a save under way holds.
    writeBytes(dir / ".grid.tvl.tavolin-tmp.Held01", "being written");
    const int held = ::open((dir / ".grid.tvl.tavolin-tmp.Held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(test::saveGrid(editor, (dir / "grid.tvl").string(), warnings));
    ::close(held);
    std::vector<std::string> expected = others;
    expected.push_back(".grid.tvl.tavolin-tmp.Held01");
    expected.push_back("grid.tvl");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(dir), expected);
}

// The hard cases of a save, each over real files and in a child process of
// its own: as root (as in CI) the child saves as "nobody", so that the
// permissions are real; a file-size limit meets the signal at its default.
struct SaveCase {
    // Picks the branch in layOut. A name without a branch there, such as "file_size_limit", gets
    // the plain writable file and folder.
    const char* name;
    bool asUser;           // save as "nobody" when running as root
    rlim_t fileSizeLimit;  // 0 for none
    int number;            // 0: the save succeeds
    bool sameFile;         // the old file itself must hold the result
    bool needsRoot;        // the case needs another user's files
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SaveCases : public GridFiles, public ::testing::WithParamInterface<SaveCase> {
protected:
    // The user and group that own the laid-out files and do the saving. They start as the current
    // ones and become those of "nobody" in SetUp when running as root, so layOut need not care
    // which it is.
    uid_t userId = ::getuid();
    gid_t groupId = ::getgid();
    bool root = ::geteuid() == 0;

    void SetUp() override
    {
        GridFiles::SetUp();
        if (root) {
            const passwd* nobody = ::getpwnam("nobody");
            ASSERT_NE(nobody, nullptr);
            userId = nobody->pw_uid;
            groupId = nobody->pw_gid;
        }
    }
    // Gives a path to the user who saves (nobody, when running as root).
    void own(const fs::path& p) { ASSERT_EQ(::lchown(p.c_str(), userId, groupId), 0) << p; }

    // Lays out the case's files in `folder`; returns the path to save to.
    fs::path layOut(const std::string& name, const fs::path& folder)
    {
        fs::create_directory(folder);
        own(folder);
        const fs::path grid = folder / "grid.tvl";
        writeBytes(grid, "old\r\n");
        own(grid);
        if (name == "read_only_file") {
            // The folder stays writable, so a replacement by renaming would go through; the save
            // must refuse because of the file's own permissions.
            fs::permissions(grid, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        } else if (name == "folder_not_writable" || name == "new_file_in_folder_not_writable") {
            // The file has to go before the folder loses its write permission, since removing a
            // name is a write to the folder.
            if (name == "new_file_in_folder_not_writable")
                fs::remove(grid);
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        } else if (name == "hard_link" || name == "hard_link_and_size_limit" ||
                   name == "unreadable_hard_link_and_size_limit") {
            // With a second name, putting a new file under the first one would leave the other
            // name showing the old bytes. So the save has to write into the existing file.
            fs::create_hard_link(grid, folder / "other-name.tvl");
            // Written in place with no copy of its old bytes: only into room taken first.
            if (name == "unreadable_hard_link_and_size_limit")
                fs::permissions(grid, fs::perms::owner_write);
        } else if (name == "longest_name" || name == "longest_name_in_two_byte_characters") {
            std::string n;
            if (name == "longest_name") {
                // The name fills NAME_MAX exactly, so a temporary name made by adding to it would
                // be too long for the file system.
                n = std::string(NAME_MAX - 4, 'a') + ".tvl";
            } else {
                // The limit counts bytes, not characters. With NAME_MAX at 255 this makes (255 -
                // 4) / 2 = 125 characters of two bytes, and 254 bytes with the extension.
                for (int i = 0; i < (NAME_MAX - 4) / 2; ++i)
                    n += "é";
                n += ".tvl";
            }
            fs::rename(grid, folder / n);
            return folder / n;
        } else if (name == "longest_path") {
            // folders nested until the file's path is as long as a path may be
            fs::path deep = folder;
            // Each round adds a slash and 200 letters. Stopping at 250 or less leaves between 50
            // and 250 bytes for the file name, which is within NAME_MAX and long enough for the
            // extension.
            while (PATH_MAX - 2 - deep.string().size() > 250) {
                deep /= std::string(200, 'd');
                fs::create_directory(deep);
                own(deep);
            }
            // PATH_MAX counts the closing zero byte, so the longest path has PATH_MAX - 1
            // characters. With PATH_MAX at 4096 and a folder path of 100, 19 nested folders bring
            // it to 3919; a slash and a name of 175 then make 4095.
            const fs::path p = deep / (std::string(PATH_MAX - 2 - deep.string().size() - 4, 'p') + ".tvl");
            EXPECT_EQ(p.string().size(), size_t(PATH_MAX - 1));
            fs::rename(grid, p);
            return p;
        } else if (name == "another_users_file_as_root") {
            // root saves over nobody's file in root's folder
            ::lchown(folder.c_str(), 0, 0);
        } else if (name == "another_users_file_it_may_write") {
            // nobody saves over root's writable file in nobody's folder
            ::lchown(grid.c_str(), 0, 0);
            // The file now belongs to root, so "nobody" may write it through the permissions for
            // others. A new file made by "nobody" could not be given back to root, which is why
            // this case expects the same file to be written in place.
            fs::permissions(grid, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        }
        return grid;
    }
};

TEST_P(SaveCases, OldBytesKeptOrNewOnesWrittenAndNoTemporaryFile)
{
    const SaveCase& c = GetParam();
    if (c.needsRoot && !root)
        GTEST_SKIP() << "needs root to lay out another user's files";
    compose();
    editor.setCurrentCode("(a code long enough to pass a small file-size limit)");
    editor.fillBlanks();
    const std::string expected = writeGridFile(editor.state());
    ASSERT_GT(expected.size(), 1000u);

    const fs::path folder = dir / "case";
    const fs::path path = layOut(c.name, folder);
    // Where copies of files written in place are kept meanwhile.
    const fs::path state = dir / "state";
    fs::create_directory(state);
    own(state);
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    const std::string old = existed ? readBytes(path) : "";

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_DFL);
        prepareProcessForFiles();
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (c.asUser && root && (::setgroups(0, nullptr) != 0 || ::setgid(groupId) != 0 || ::setuid(userId) != 0))
            ::_exit(3);
        if (c.fileSizeLimit) {
            const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(4);
        }
        test::RecordingWarnings childWarnings;
        const bool ok = test::saveGrid(editor, path.string(), childWarnings);
        for (const std::string& t : childWarnings.texts)
            (void)!::write(pipeFds[1], t.data(), t.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the saving process was killed by signal " << WTERMSIG(status);

    if (c.number == 0) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
        EXPECT_EQ(said, "");
        EXPECT_TRUE(readBytes(path) == expected) << "the new bytes are written";
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(said, saveWarning(c.number, errorDescription(c.number).data()));
        if (existed) {
            EXPECT_EQ(readBytes(path), old) << "the old file survives byte for byte";
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
    }
    struct stat after {};
    if (existed) {
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid) << "the owner is kept";
        EXPECT_EQ(after.st_gid, before.st_gid) << "the group is kept";
        EXPECT_EQ(after.st_mode, before.st_mode) << "the permissions are kept";
        if (c.sameFile) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
            EXPECT_EQ(after.st_nlink, before.st_nlink);
        }
        if (before.st_nlink > 1) {
            EXPECT_TRUE(readBytes(folder / "other-name.tvl") == readBytes(path)) << "the other link sees the same";
        }
    }
    for (const fs::path& f : {folder, path.parent_path()})
        for (const std::string& n : filesIn(f))
            EXPECT_NE(n.front(), '.') << "a temporary file stayed: " << n;
    EXPECT_EQ(filesIn(state / "tavolin"), std::vector<std::string>{}) << "no copy of the old bytes stays";
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}

// After the name, a row reads: save as "nobody", size limit in bytes, expected number, same file
// kept, root needed. The two folder_not_writable rows belong together: an existing file can still
// be rewritten there and succeeds, while a new one cannot be created and gives 70.
INSTANTIATE_TEST_SUITE_P(
    RealFiles, SaveCases,
    ::testing::Values(
        SaveCase{"read_only_file", true, 0, 70, true, false},
        SaveCase{"folder_not_writable", true, 0, 0, true, false},
        SaveCase{"new_file_in_folder_not_writable", true, 0, 70, false, false},
        SaveCase{"hard_link", true, 0, 0, true, false},
        SaveCase{"longest_name", true, 0, 0, false, false},
        SaveCase{"longest_name_in_two_byte_characters", true, 0, 0, false, false},
        SaveCase{"longest_path", true, 0, 0, false, false},
        SaveCase{"file_size_limit", true, 200, 61, false, false},
        SaveCase{"hard_link_and_size_limit", true, 200, 61, true, false},
        SaveCase{"unreadable_hard_link_and_size_limit", true, 200, 61, true, true},
        SaveCase{"another_users_file_as_root", false, 0, 0, false, true},
        SaveCase{"another_users_file_it_may_write", true, 0, 0, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridFiles, SavingKeepsLinksAndPermissions)
{
    const fs::path real = dir / "real.tvl";
    writeBytes(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.tvl", dir / "link.tvl");
    ASSERT_TRUE(test::saveGrid(editor, (dir / "link.tvl").string(), warnings));
    EXPECT_TRUE(fs::is_symlink(dir / "link.tvl"));
    EXPECT_EQ(readBytes(real).size(), 483u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file gets the usual permissions of new files, not those of a temporary one.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(test::saveGrid(editor, (dir / "new.tvl").string(), warnings));
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "new.tvl").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

// A copy folder that cannot hold the copy (a file where the folder would be,
// no state folder at all) fails a write in place with nothing changed, and
// the warning says it is the copy that could not be kept, and where.
TEST_F(GridFiles, ACopyThatCannotBeKeptIsToldAsSuch)
{
    compose();
    const fs::path grid = dir / "grid.tvl";
    writeBytes(grid, "old\r\n");
    fs::create_hard_link(grid, dir / "other.tvl"); // written in place, with a copy
    writeBytes(dir / "plain", "a file, no folder");
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    struct Case {
        std::string stateHome, home, message;
    } const cases[] = {
        {(dir / "plain").string(), home,
         "76:Error in SaveFile.  Error Message: The copy of the old file could not be kept in " +
             (dir / "plain" / "tavolin").string() + " (Path not found); grid.tvl is unchanged"},
        {"", "", "76:Error in SaveFile.  Error Message: The copy of the old file could not be kept: no state "
                 "folder (neither XDG_STATE_HOME nor HOME is an absolute path); grid.tvl is unchanged"},
    };
    for (const Case& c : cases) {
        ::setenv("XDG_STATE_HOME", c.stateHome.c_str(), 1);
        ::setenv("HOME", c.home.c_str(), 1);
        test::RecordingWarnings w;
        EXPECT_FALSE(test::saveGrid(editor, grid.string(), w));
        EXPECT_EQ(w.texts, std::vector<std::string>{c.message});
        EXPECT_EQ(readBytes(grid), "old\r\n");
    }
    ::setenv("HOME", home.c_str(), 1);
    if (state.empty())
        ::unsetenv("XDG_STATE_HOME");
    else
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
}

namespace {

// Whether `bytes` are valid UTF-8: no byte out of place, no sequence cut.
bool validUtf8(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > bytes.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

std::vector<std::string>* g_created = nullptr;
int (*g_open)(const char*, int, mode_t) = nullptr;

// Records the name of every file the file service creates.
int recordingOpen(const char* path, int flags, mode_t mode)
{
    if ((flags & O_CREAT) && g_created)
        g_created->push_back(fs::path(path).filename().string());
    return g_open(path, flags, mode);
}

} // namespace

// A name at the length limit, in two- and three-byte characters, its cut
// falling on every byte of a character: the temporary files of its save (the
// hidden one beside it; with a hard link, the copy of its old bytes) are cut
// at a character's boundary, valid UTF-8 and within the limit.
TEST_F(GridFiles, TemporaryNamesCutAtTheLimitStayUtf8)
{
    compose();
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    std::vector<std::string> created;
    g_created = &created;
    g_open = systemCalls.open;
    systemCalls.open = recordingOpen;
    for (const std::string character : {"\u00E9", "\u20AC"}) {
        for (const std::string lead : {"", "a", "aa"}) {
            for (const bool linked : {false, true}) {
                std::string name = lead;
                while (name.size() + character.size() + 4 <= NAME_MAX)
                    name += character;
                name += ".tvl";
                const fs::path grid = dir / name;
                writeBytes(grid, "old\r\n");
                if (linked)
                    fs::create_hard_link(grid, dir / "other.tvl");
                created.clear();
                test::RecordingWarnings w;
                EXPECT_TRUE(test::saveGrid(editor, grid.string(), w)) << name.size();
                EXPECT_TRUE(w.texts.empty());
                EXPECT_FALSE(created.empty());
                for (const std::string& made : created) {
                    EXPECT_TRUE(validUtf8(made)) << "cut from " << name.size() << " bytes: " << made;
                    EXPECT_LE(made.size(), size_t(NAME_MAX));
                }
                fs::remove(grid);
                fs::remove(dir / "other.tvl");
            }
        }
    }
    systemCalls.open = g_open;
    g_created = nullptr;
    if (state.empty())
        ::unsetenv("XDG_STATE_HOME");
    else
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
}
#endif // _WIN32
