// Reading the command line: which command, which file (as bytes), and which
// of the toolkit's own options the window passes on.
#include "cli/command_line.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <random>

using namespace tavolin::cli;

namespace {

// Runs parseCommandLine on args as main would receive them, with a program name put first. The
// argv pointers borrow from args, which is held by value and so outlives the call.
CommandLine parse(std::vector<std::string> args)
{
    std::vector<const char*> argv{"tavolin"};
    // By reference, since c_str() of a loop copy would dangle after each pass.
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// One command line without its program name, the input expected from it (empty when it names no
// file), and the expected toolkit arguments in order.
struct WindowCase {
    std::vector<std::string> args;
    std::string file;
    std::vector<std::string> toolkit;
};

class WindowStart : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowStart, TakesTheFileAndPassesTheToolkitItsOwnOptions)
{
    const CommandLine line = parse(GetParam().args);
    EXPECT_EQ(line.command, Command::Window) << line.error;
    EXPECT_EQ(line.input, GetParam().file);
    EXPECT_EQ(line.toolkitArguments, GetParam().toolkit);
}

// "-style" takes the next argument as its value, so "fusion" is not mistaken for the file, while
// "-reverse" takes none. "--platform=offscreen" reaches the toolkit as two arguments with a single
// dash.
INSTANTIATE_TEST_SUITE_P(
    Forms, WindowStart,
    testing::Values(WindowCase{{}, "", {}}, WindowCase{{"a.tvl"}, "a.tvl", {}},
                    WindowCase{{"\xff\xfe.tvl"}, "\xff\xfe.tvl", {}},
                    WindowCase{{"-style", "fusion", "a.tvl"}, "a.tvl", {"-style", "fusion"}},
                    WindowCase{{"a.tvl", "-reverse"}, "a.tvl", {"-reverse"}},
                    WindowCase{{"--platform=offscreen"}, "", {"-platform", "offscreen"}},
                    // After "--" everything is a file, the toolkit's names too.
                    WindowCase{{"--", "-reverse"}, "-reverse", {}},
                    WindowCase{{"--", "-"}, "-", {}}));

TEST(CommandLine, BatchCommandsKeepTheirSettings)
{
    // Options may come in any order before the file, and the output name is a lone byte that is
    // not valid UTF-8.
    CommandLine m = parse({"-o", "\xe9.tvl", "--diffuse", "--mosaic", "--columns=15", "p.jpg"});
    EXPECT_EQ(m.command, Command::Mosaic);
    EXPECT_EQ(m.input, "p.jpg");
    EXPECT_EQ(m.output, "\xe9.tvl");
    EXPECT_EQ(m.size, tavolin::kWideSize);
    EXPECT_TRUE(m.diffuse);

    // Leaves three file arguments and no output option.
    CommandLine r = parse({"--render", "--", "-g.tvl", "-o", "x"}); // -o after "--" is a file
    EXPECT_EQ(r.command, Command::UsageError);
    r = parse({"--render", "-o", "-", "--scale", "4", "--", "-g.tvl"});
    EXPECT_EQ(r.command, Command::Render) << r.error;
    EXPECT_EQ(r.input, "-g.tvl");
    EXPECT_EQ(r.output, "-");
    EXPECT_EQ(r.scale, 4);

    // "-" is taken as the input, not as an option, and without -o the output is "-" too.
    CommandLine p = parse({"--print", "-", "--emoji"});
    EXPECT_EQ(p.command, Command::Print);
    EXPECT_EQ(p.input, "-");
    EXPECT_EQ(p.output, "-");
    EXPECT_TRUE(p.emoji);

    EXPECT_EQ(parse({"--help", "--print"}).command, Command::Help);
    EXPECT_EQ(parse({"-v"}).command, Command::Version);
}

// Every byte string survives the trip through a QString, and valid UTF-8
// becomes the text it encodes.
TEST(CommandLine, ArgumentsRoundTripThroughQString)
{
    // A fixed seed, so a failure can be repeated.
    std::mt19937 random(16);
    // The last six are malformed alone, but joined pieces can become valid: "\xe2\x82" followed by
    // "\x80" is one whole character.
    const std::vector<std::string> pieces{"a", "-", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xf0\x90\x82\x80",
                                          "\xed\xa0\x80", "\xc0\xaf", "\xff", "\x80", "\xe2\x82", "\xf4\x90\x80\x80"};
    for (int n = 0; n < 20000; ++n) {
        std::string bytes;
        // Zero pieces tests the empty argument.
        for (int k = std::uniform_int_distribution<int>(0, 6)(random); k > 0; --k) {
            if (random() % 3 == 0)
                bytes += static_cast<char>(random() % 256);
            else
                bytes += pieces[random() % pieces.size()];
        }
        const QString text = fromArgument(bytes);
        ASSERT_EQ(toArgument(text), bytes);
        // Qt decodes malformed bytes to replacement characters, which encode back to different
        // bytes, so only valid input comes back equal.
        const bool valid = QString::fromUtf8(bytes).toUtf8().toStdString() == bytes;
        ASSERT_EQ(tavolin::isValidUtf8(bytes), valid) << testing::PrintToString(bytes);
        if (valid) {
            ASSERT_EQ(text, QString::fromUtf8(bytes));
        }
    }
}

} // namespace
