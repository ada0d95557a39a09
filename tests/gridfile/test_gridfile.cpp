#include "../editor/test_support.h"
#include "editor/output_text.h"
#include "gridfile/gridfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace tavolin;
namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name)
{
    return std::string(TAVOLIN_TEST_DATA) + "/gridfiles/" + name;
}

std::string readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// A fresh temporary folder per test.
class GridFiles : public ::testing::Test, protected test::EditorFixture {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("tavolin-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        editor.setCurrentCode("(typed)");
        editor.paintCell(8);
    }

    std::vector<std::string> filesIn(const fs::path& d) const
    {
        std::vector<std::string> names;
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
    ASSERT_TRUE(SaveFile(editor, (dir / "fresh.tvl").string(), warnings));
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
        ASSERT_TRUE(SaveFile(editor, path, warnings));

        test::EditorFixture other;
        other.editor.SetGridSize(1 - mode);
        ASSERT_TRUE(LoadFile(other.editor, path, other.warnings));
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

TEST_F(GridFiles, CodeThatLooksLikeASizeLineShiftsTheRest)
{
    editor.setCurrentCode("(Y)");
    editor.fillBlanks();
    editor.setCurrentCode("1");
    editor.paintCell(3);
    const std::string path = (dir / "one.tvl").string();
    ASSERT_TRUE(SaveFile(editor, path, warnings));
    editor.setCurrentCode("(last)");
    editor.paintCell(119);
    ASSERT_TRUE(LoadFile(editor, path, warnings));
    EXPECT_EQ(editor.SizeMode(), 1) << "the code \"1\" was read as a size line";
    EXPECT_EQ(editor.cell(3).code, "(Y)");
    EXPECT_EQ(editor.cell(119).code, "(last)") << "the last cell keeps what it had";
}

struct GoodFile {
    const char* file;
    std::vector<std::string> firstCodes; // cells 0.. after loading
    int sizeMode;
    friend void PrintTo(const GoodFile& g, std::ostream* os) { *os << g.file; }
};

class GoodFiles : public GridFiles, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(GoodFiles, Load)
{
    compose();
    const GridState before = editor.state();
    const GoodFile& g = GetParam();
    ASSERT_TRUE(LoadFile(editor, fixture(g.file), warnings));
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
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST_F(GridFiles, UnknownCodeKeepsThePictureAndShowsInTheText)
{
    editor.choosePaletteEntry(40);
    editor.paintCell(1);
    writeBytes(dir / "u.tvl", "0\r\n(Y)\r\n(nope)\r\n");
    ASSERT_TRUE(LoadFile(editor, (dir / "u.tvl").string(), warnings));
    EXPECT_EQ(editor.cell(1).code, "(nope)");
    EXPECT_EQ(editor.cell(1).picture, pictureOf(40));
    EXPECT_EQ(editor.outputText().substr(0, 9), "(Y)(nope)");
}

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
            writeBytes(dir / "plain", "x");
            return (dir / "plain" / "grid.tvl").string();
        }
        if (name == "lines_10000") {
            std::string s = "0\r\n";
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
    EXPECT_FALSE(LoadFile(editor, pathFor(b.name), warnings));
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
        EXPECT_FALSE(SaveFile(editor, c.path.string(), warnings)) << c.path;
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_EQ(warnings.texts[0], saveWarning(c.number, c.description));
    }
    EXPECT_EQ(readBytes(dir / "plain"), "x");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"plain", "sub"}));
    EXPECT_TRUE(fs::is_empty(dir / "sub"));
}

// POSIX only from here: file size limits, umask, symbolic links.
#ifndef _WIN32
TEST_F(GridFiles, FileSizeLimitHalfWayKeepsTheOldFileIntact)
{
    const fs::path path = dir / "work.tvl";
    editor.SetGridSize(0);
    ASSERT_TRUE(SaveFile(editor, path.string(), warnings));
    const std::string old = readBytes(path);
    compose();
    editor.setCurrentCode("(a longer code than before)");
    editor.fillBlanks();

    // Writes past 200 bytes fail with EFBIG instead of killing the process.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool saved_ok = SaveFile(editor, path.string(), warnings);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], saveWarning(61, "Disk full"));
    EXPECT_EQ(readBytes(path), old) << "the old file survives byte for byte";
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"work.tvl"}) << "no temporary file is left";
}

TEST_F(GridFiles, SavingKeepsLinksAndPermissions)
{
    const fs::path real = dir / "real.tvl";
    writeBytes(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.tvl", dir / "link.tvl");
    ASSERT_TRUE(SaveFile(editor, (dir / "link.tvl").string(), warnings));
    EXPECT_TRUE(fs::is_symlink(dir / "link.tvl"));
    EXPECT_EQ(readBytes(real).size(), 483u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A new file gets the usual permissions of new files, not those of a temporary one.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(SaveFile(editor, (dir / "new.tvl").string(), warnings));
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "new.tvl").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}
#endif // _WIN32
