// The property behind every save: random edit scripts over every way a code
// enters, then Save and Load through real files. Either the codes and size
// come back equal, or the input was refused before it reached a cell (the
// code rule) or before anything was written (a cell holding "0" or "1").
#include "../editor/test_support.h"
#include "edit_script.h"
#include "grid_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace tavolin;
namespace fs = std::filesystem;

namespace {

void expectRoundTrip(const Editor& editor, const fs::path& path, const std::string& what)
{
    SCOPED_TRACE(what);
    for (const GridCell& c : editor.cells())
        ASSERT_TRUE(isAllowedCode(c.code)) << "a code broke the rule on its way into a cell";
    ASSERT_TRUE(isAllowedCode(editor.currentCode()));

    test::RecordingWarnings saving;
    fs::remove(path);
    if (!test::saveGrid(editor, path.string(), saving)) {
        ASSERT_TRUE(test::holdsSizeLineCode(editor.state())) << (saving.texts.empty() ? "" : saving.texts[0]);
        EXPECT_FALSE(fs::exists(path)) << "a refused save writes nothing";
        return;
    }
    ASSERT_LE(fs::file_size(path), kMaxGridFileBytes);
    test::EditorFixture loaded;
    loaded.editor.SetGridSize(1 - editor.SizeMode());
    ASSERT_TRUE(test::loadGrid(loaded.editor, path.string(), loaded.warnings))
        << (loaded.warnings.texts.empty() ? "" : loaded.warnings.texts[0]);
    EXPECT_EQ(loaded.editor.SizeMode(), editor.SizeMode());
    std::vector<std::string> codes;
    for (const GridCell& c : loaded.editor.cells())
        codes.push_back(c.code);
    EXPECT_TRUE(codes == test::savedCodes(editor.state())) << "the codes came back changed";
}

class EditScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tavolin-scripts-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

} // namespace

TEST_F(EditScripts, RandomScriptsSaveAndLoadBackTheSame)
{
    std::mt19937 random(20261222);
    for (int script = 0; script < 300; ++script) {
        std::string bytes(std::uniform_int_distribution<size_t>(1, 200)(random), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        test::EditorFixture f;
        test::EditScript(f.editor, bytes).run();
        expectRoundTrip(f.editor, dir / "script.tvl", "script " + std::to_string(script));
        if (HasFatalFailure() || HasNonfatalFailure())
            return;
    }
}

TEST_F(EditScripts, TheLargestGridSavesAndLoadsBack)
{
    // Every cell at the longest code, in characters of every UTF-8 length.
    test::EditorFixture f;
    f.editor.SetGridSize(1);
    f.editor.setCurrentCode(std::string(kMaxCodeBytes + 100, 'x'));
    f.editor.fillBlanks();
    std::string mixed;
    while (mixed.size() + 10 <= kMaxCodeBytes)
        mixed += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82";
    f.editor.setCurrentCode(mixed + "\r\nsecond line");
    f.editor.paintCell(7);
    EXPECT_EQ(f.editor.cell(0).code.size(), kMaxCodeBytes);
    expectRoundTrip(f.editor, dir / "largest.tvl", "largest");
}
