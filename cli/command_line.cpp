/*
 * Turns the argument bytes into one CommandLine, or into a usage error telling the first mistake
 * met. parseCommandLine carries the bytes into QStrings with fromArgument, lets QCommandLineParser
 * sort them, settles the command and the options that may go with it, then fills `line`; the
 * window and --text return early, and the commands that read a file go on to the end. Text values
 * leave the parser through toArgument, so file names end as the bytes that were given. Later steps
 * lean on earlier ones: readMosaicChoices needs the command and the --palette choice already in
 * `line`.
 */
#include "cli/command_line.h"
#include "cli/options.h"

#include "chat/targets.h"
#include "editor/editor.h"
#include "editor/pixel_font.h"
#include "base/utf8.h"
#include "gridfile/grid_format.h"
#include "emoji/emoji_kinds.h"
#include "emoji/emoji_table.h"
#include "editor/palette.h"

#include <QCommandLineParser>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace tavolin::cli {

namespace {

// A byte that is no part of valid UTF-8 (always 0x80 or above) is carried as
// this lone low surrogate plus the byte.
constexpr char16_t kEscapeBase = 0xDC00;

// A result that carries nothing but its command and perhaps an error; all other fields keep their
// defaults.
CommandLine only(Command command, std::string error = {})
{
    CommandLine line;
    line.command = command;
    line.error = std::move(error);
    return line;
}

// Starts from a fresh CommandLine, so whatever was read before the mistake is dropped and callers
// see only the command and the message.
CommandLine usageError(std::string message)
{
    return only(Command::UsageError, std::move(message));
}

// How many times an option was given, under any of its names.
qsizetype timesGiven(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    // optionNames() holds an entry for each time an option was met, under the name used there, so
    // two uses under different names still add up to 2.
    qsizetype n = 0;
    for (const QString& given : parser.optionNames())
        n += option.names().contains(given) ? 1 : 0;
    return n;
}

std::string dashed(const QCommandLineOption& option)
{
    // Messages call an option by the last of its names, with two dashes: the long name has to come
    // last where the option is declared, and the list of names must not be empty.
    return "--" + option.names().constLast().toStdString();
}

// A whole number from `low` to `high`, written in decimal digits (after a
// "-" for one below 0), nothing else: no spaces, no "+".
std::optional<int> numberIn(const QString& text, int low, int high)
{
    // The "-" is stepped over before the digits are tested; an empty text and a lone "-" both have
    // size equal to `start` and are refused.
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Twelve characters at most keep the number below 10^12, so toLongLong cannot overflow and its
    // result needs no check for failure.
    if (text.size() == start || text.size() > 12 ||
        !std::all_of(text.begin() + start, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const long long n = text.toLongLong();
    if (n < low || n > high)
        return std::nullopt;
    // Both limits are ints, so a number that passed them fits one too.
    return static_cast<int>(n);
}

// The kinds the palette's pictures are of, by their emoji.
std::uint32_t paletteKinds()
{
    // Each kind is a bit: the result has a bit set when at least one picture is of that kind, and
    // slots without an emoji add nothing.
    std::uint32_t kinds = 0;
    for (const PaletteSlot& slot : paletteTable())
        if (!slot.emoji.empty())
            kinds |= emojiKinds(findEmoji(slot.emoji));
    return kinds;
}

// The mosaic's choices into `line`: an error's text when one is wrong.
std::optional<std::string> readMosaicChoices(const QCommandLineParser& parser, const Options& o, CommandLine& line)
{
    line.mosaic.solid = parser.isSet(o.preferSolid) ? kPreferSolid : 0;
    if (parser.isSet(o.without)) {
        // Names are looked up just as split: nothing is trimmed, so "a, b" asks for "a" and for "
        // b" with its space.
        for (const QString& name : parser.value(o.without).split(QLatin1Char(','))) {
            // A kind of no value means an unknown name; the message then lists the known ones,
            // joined with commas.
            const std::optional<std::uint32_t> kind = emojiKindNamed(toArgument(name));
            if (!kind) {
                std::string names;
                for (const std::string& known : emojiKindNames())
                    names += (names.empty() ? "" : ", ") + known;
                return "--without takes groups from " + names + ", not '" + toArgument(name) + "'.";
            }
            // Without every emoji, the mosaic chooses among the palette's
            // pictures (and custom emoji, of no group): a group none of them
            // is of leaves out nothing.
            if (!line.everyEmoji && (*kind & paletteKinds()) == 0)
                return "--without " + toArgument(name) + " leaves out nothing: none of the 47 palette pictures is of "
                       "it. Add --palette all to choose among every emoji.";
            // Groups add up bit by bit, so naming one twice is the same as naming it once.
            line.mosaic.without |= *kind;
        }
    }
    if (parser.isSet(o.crop)) {
        const QString value = parser.value(o.crop);
        const QStringList parts = value.split(QLatin1Char(','));
        // All four start without a value. With any other count of parts the loop never runs, so
        // the single test after it catches a wrong count and a wrong number alike.
        std::array<std::optional<int>, 4> n;
        // The corner may be 0 but the size may not: "10, 20,300,200" is read, "10,20,0,200" is
        // refused at its third number. The upper limit keeps corner plus size at 2,000,000,000 or
        // less, which still fits a 32-bit int.
        for (size_t k = 0; k < n.size() && parts.size() == 4; ++k)
            n[k] = numberIn(parts[int(k)].trimmed(), k < 2 ? 0 : 1, 1'000'000'000);
        if (!std::all_of(n.begin(), n.end(), [](const std::optional<int>& v) { return v.has_value(); }))
            return "--crop takes X,Y,W,H, the part's corner (0 or more) and size (1 or more) in pixels, not '" +
                   toArgument(value) + "'.";
        // Only the numbers' own ranges are known to hold here; whether the part lies inside the
        // picture is not tested, as the picture has not been read.
        line.mosaic.crop = Crop{*n[0], *n[1], *n[2], *n[3]};
    }
    // Pairs each option with the field it fills, so both share one range and one message; an
    // option not given leaves its field at the default.
    for (const auto& [option, into] : {std::pair{&o.brightness, &line.mosaic.brightness},
                                       std::pair{&o.contrast, &line.mosaic.contrast}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<int> n = numberIn(parser.value(*option), -100, 100);
        if (!n)
            return dashed(*option) + " takes a whole number from -100 to 100, not '" +
                   toArgument(parser.value(*option)) + "'.";
        *into = *n;
    }
    // With --print the same option gives a blank cell's code instead of a colour, and
    // parseCommandLine reads it there. --render comes through here too, for this colour alone.
    if (parser.isSet(o.background) && line.command != Command::Print) {
        const std::optional<std::uint32_t> colour = backgroundNamed(toArgument(parser.value(o.background)));
        if (!colour)
            return "--background takes light, dark or a colour #RRGGBB, not '" +
                   toArgument(parser.value(o.background)) + "'.";
        line.chatBackground = *colour;
    }
    // No value is the good outcome here: it means there is no error to tell.
    return std::nullopt;
}

// A code given for a cell: one code of one line, not empty.
bool oneCode(const std::string& code)
{
    return !code.empty() && isAllowedCode(code);
}

// --text TEXT --foreground CODE [--background CODE] [--font NAME] [--size CxR] -o OUT.
CommandLine readText(const QCommandLineParser& parser, const Options& o, CommandLine line)
{
    // `line` arrives with the command and --keep-blanks already set; the rest that --text uses is
    // filled in here, as parseCommandLine returns this result as it is.
    if (!parser.positionalArguments().isEmpty())
        return usageError("--text reads no file; the text is the option's value.");
    // The output field starts as "-", but that default serves --print only: here standard output
    // has to be asked for by name.
    if (!parser.isSet(o.output))
        return usageError("Name the file to write with -o (or -o - for standard output).");
    line.output = toArgument(parser.value(o.output));
    // Composed, so that a letter typed as a base and its accent (as some
    // keyboards and systems write them) is the font's accented letter.
    line.text = toArgument(parser.value(o.text).normalized(QString::NormalizationForm_C));
    // Catches both an empty text and one of spaces only, since neither holds a character other
    // than a space.
    if (line.text.find_first_not_of(' ') == std::string::npos)
        return usageError("--text takes a line of text to draw.");
    // toArgument gives back bytes that were not UTF-8 as they came, so they show up here, before
    // the text is drawn letter by letter.
    if (!isValidUtf8(line.text))
        return usageError("--text takes text in UTF-8; some of its bytes are not UTF-8.");
    // Counted in bytes after composing, not in letters: an "é" takes 2.
    if (line.text.size() > kMaxCodeBytes)
        return usageError("--text takes at most " + std::to_string(kMaxCodeBytes) + " bytes of text, not " +
                          std::to_string(line.text.size()) + ".");
    // The tab is refused by a test of its own, which the codes for --foreground and --background
    // do not have.
    if (!isAllowedCode(line.text) || line.text.find('\t') != std::string::npos)
        return usageError("--text takes one line of text, not '" + line.text + "'.");
    if (!parser.isSet(o.foreground))
        return usageError("--text needs --foreground CODE, the code of the text's cells.");
    line.foreground = toArgument(parser.value(o.foreground));
    if (!oneCode(line.foreground))
        return usageError("--foreground takes one code of one line, not '" + line.foreground + "'.");
    if (parser.isSet(o.background)) {
        line.background = toArgument(parser.value(o.background));
        if (!oneCode(line.background))
            return usageError("--background takes one code of one line, not '" + line.background + "'.");
    }
    if (parser.isSet(o.font))
        line.font = toArgument(parser.value(o.font));
    // The default font goes through the same lookup as a given one; a null pointer means there is
    // no font of that name.
    const PixelFont* font = builtInFont(line.font);
    if (!font) {
        std::string names;
        for (const std::string& name : builtInFontNames())
            names += (names.empty() ? "" : " or ") + name;
        return usageError("--font takes " + names + ", not '" + line.font + "'.");
    }
    // The drawing serves to find letters the font lacks and to measure the text. The picture
    // itself is not kept: `line` carries the text and font name on.
    std::vector<char32_t> missing;
    const TextPicture picture = drawText(*font, line.text, &missing);
    if (!missing.empty()) {
        std::string told;
        for (const char32_t c : missing) {
            // Each letter gets its own quotes, with a comma before all but the first: 'x', 'y'.
            told += told.empty() ? "'" : ", '";
            appendUtf8(told, c);
            told += "'";
        }
        return usageError("The font " + line.font + " has no letter for " + told + ".");
    }
    if (parser.isSet(o.size)) {
        const std::string value = toArgument(parser.value(o.size));
        // Two tests in one: sizeLine has no value for text that is not a size, and valid() refuses
        // a size out of range. The value may be used only after both.
        const std::optional<GridSize> size = sizeLine(value);
        if (!size || !size->valid())
            return usageError("--size takes columns x rows, each 1 to 100 (such as 30x30), not '" + value + "'.");
        line.size = *size;
        // Tells a chosen size from a measured one. The text's width is not held against a chosen
        // size, so a longer text is accepted and cut.
        line.sized = true;
    } else {
        // Without --size the grid is exactly as large as the drawn text, and a text too wide for a
        // grid is an error rather than silently cut.
        line.size = GridSize{picture.columns, picture.rows};
        if (!line.size.valid())
            return usageError("The text is " + std::to_string(picture.columns) + " cells wide; a grid holds " +
                              std::to_string(kMaxGridSide) + " at most (give --size to cut it, or a shorter text).");
    }
    return line;
}

} // namespace

QString fromArgument(std::string_view bytes)
{
    QString text;
    // Enough for any input: a character of 1 to 3 bytes becomes one UTF-16 unit, one of 4 bytes
    // becomes two, and an escaped byte becomes one.
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        // The loop has no step of its own: decodeUtf8 moves `i` on. `start` remembers where it
        // began, because a byte that does not decode is fetched again from there.
        const size_t start = i;
        const char32_t c = decodeUtf8(bytes, i);
        // A stray byte 0xE9 becomes 0xDC00 + 0xE9 = 0xDCE9. The cast to unsigned char matters:
        // where char is signed the byte would count as -23 and give 0xDBE9, which toArgument would
        // not turn back.
        if (c != kNotUtf8)
            text += QString::fromUcs4(&c, 1);
        else
            text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[start])));
    }
    return text;
}

std::string toArgument(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Pairs must be tested before escapes, because the second half of a pair can look like
        // one: U+1F480 is 0xD83D 0xDC80, and 0xDC80 alone stands for the byte 0x80.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            // Steps over the second half, which has been written as part of the pair.
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            // Undoes the escape: 0xDCE9 - 0xDC00 gives the byte 0xE9 again.
            bytes += static_cast<char>(u - kEscapeBase);
        } else {
            appendUtf8(bytes, u);
        }
    }
    return bytes;
}

CommandLine parseCommandLine(int argc, const char* const* argv)
{
    // The parser takes the first entry as the program's name and skips it, so a fixed one stands
    // in for argv[0], which is never read.
    QStringList arguments{QStringLiteral("tavolin")};
    for (int i = 1; i < argc; ++i)
        arguments << fromArgument(argv[i]);

    QCommandLineParser parser;
    Options o;
    describe(parser, o);
    // parse() only reports a failure, where process() would print a message and end the program
    // itself.
    if (!parser.parse(arguments))
        return usageError(parser.errorText().toStdString());
    // Asked before the checks below, so --help wins over --version, repeated options and clashing
    // commands; an option the parser does not know has already failed above.
    if (parser.isSet(o.help))
        return only(Command::Help);
    if (parser.isSet(o.version))
        return only(Command::Version);

    // value() gives only the last of several values, so without this check the earlier ones would
    // be lost without a word. The toolkit's options are not listed and may be repeated.
    for (const QCommandLineOption* option :
         {&o.mosaic, &o.render, &o.print, &o.output, &o.columns, &o.size, &o.diffuse, &o.keepBlanks, &o.palette, &o.preferSolid,
          &o.without, &o.crop, &o.brightness, &o.contrast, &o.scale, &o.emoji, &o.target, &o.part, &o.background, &o.text,
          &o.foreground, &o.font}) {
        if (timesGiven(parser, *option) > 1)
            return usageError(dashed(*option) + " is given more than once.");
    }

    CommandLine line;
    const QStringList files = parser.positionalArguments();
    const int commands = int(parser.isSet(o.mosaic)) + int(parser.isSet(o.render)) + int(parser.isSet(o.print)) +
                         int(parser.isSet(o.text));
    if (commands > 1)
        return usageError("Choose one of --mosaic, --render, --print and --text.");
    // At most one of the four is set by now, so the order of the tests decides nothing; with none
    // set it is the window.
    line.command = parser.isSet(o.mosaic)   ? Command::Mosaic
                   : parser.isSet(o.render) ? Command::Render
                   : parser.isSet(o.print)  ? Command::Print
                   : parser.isSet(o.text)   ? Command::Text
                                            : Command::Window;

    // Each option belongs to the commands it may go with.
    struct Belonging {
        const QCommandLineOption* option;
        std::initializer_list<Command> commands;
        const char* with;
    };
    // The window is in none of these lists, so an option from this table given without a command
    // is refused here, and the window's branch below need not look for it. A new option belongs
    // here and in the list of those given once; left out of this table, it would be accepted with
    // every command and ignored by some.
    for (const Belonging& b : {Belonging{&o.output, {Command::Mosaic, Command::Render, Command::Print, Command::Text},
                                         "--mosaic, --render, --print or --text"},
                               Belonging{&o.columns, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.size, {Command::Mosaic, Command::Text}, "--mosaic or --text"},
                               Belonging{&o.diffuse, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.keepBlanks, {Command::Mosaic, Command::Text}, "--mosaic or --text"},
                               Belonging{&o.palette, {Command::Mosaic, Command::Render}, "--mosaic or --render"},
                               Belonging{&o.preferSolid, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.without, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.crop, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.brightness, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.contrast, {Command::Mosaic}, "--mosaic"},
                               Belonging{&o.scale, {Command::Render}, "--render"},
                               Belonging{&o.emoji, {Command::Print}, "--print"},
                               Belonging{&o.target, {Command::Print}, "--print"},
                               Belonging{&o.part, {Command::Print}, "--print"},
                               Belonging{&o.foreground, {Command::Text}, "--text"},
                               Belonging{&o.font, {Command::Text}, "--text"},
                               Belonging{&o.background, {Command::Print, Command::Mosaic, Command::Render, Command::Text},
                                         "--print, --mosaic, --render or --text"}}) {
        if (parser.isSet(*b.option) && std::find(b.commands.begin(), b.commands.end(), line.command) == b.commands.end())
            return usageError(dashed(*b.option) + " goes only with " + b.with + ".");
    }

    if (line.command == Command::Window) {
        if (files.size() > 1)
            return usageError("Only one grid file can be opened at a time.");
        // No file leaves `input` empty, which for the window means no grid to load.
        if (!files.isEmpty())
            line.input = toArgument(files.front());
        // Option and value go in as two entries, "-style" then "fusion", with repeated ones all
        // kept. They come in the order of the table, not of the command line.
        for (const char* name : kToolkitOptionsWithValue) {
            for (const QString& value : parser.values(QString::fromLatin1(name))) {
                line.toolkitArguments.push_back(std::string("-") + name);
                line.toolkitArguments.push_back(toArgument(value));
            }
        }
        for (const char* name : kToolkitFlags) {
            if (parser.isSet(QString::fromLatin1(name)))
                line.toolkitArguments.push_back(std::string("-") + name);
        }
        return line;
    }

    // The batch commands make no window, so the window's options would do
    // nothing there: a mistake to point out, not to pass over.
    for (const char* name : kToolkitOptionsWithValue) {
        if (parser.isSet(QString::fromLatin1(name)))
            return usageError(std::string("-") + name + " is an option of the window; --mosaic, --render, "
                                                        "--print and --text make none.");
    }
    for (const char* name : kToolkitFlags) {
        if (parser.isSet(QString::fromLatin1(name)))
            return usageError(std::string("-") + name + " is an option of the window; --mosaic, --render, "
                                                        "--print and --text make none.");
    }
    // Set before the branch below, because --text takes this option too and readText does not read
    // it.
    line.keepBlanks = parser.isSet(o.keepBlanks);
    if (line.command == Command::Text)
        return readText(parser, o, std::move(line));

    const char* what = line.command == Command::Mosaic ? "a picture" : "a grid file";
    // Only --mosaic, --render and --print get this far, and each reads exactly one input; standard
    // input too has to be named, with "-".
    if (files.size() != 1)
        return usageError("Name " + std::string(what) + " to read (or - for standard input), and no other file.");
    line.input = toArgument(files.front());
    if (parser.isSet(o.output))
        line.output = toArgument(parser.value(o.output));
    else if (line.command != Command::Print)
        return usageError("Name the file to write with -o (or -o - for standard output).");

    // Both write `line.size`, so with the two together the one read later would win unnoticed.
    if (parser.isSet(o.columns) && parser.isSet(o.size))
        return usageError("Give --columns or --size, not both.");
    if (parser.isSet(o.columns)) {
        const QString value = parser.value(o.columns);
        // Compared as text, so "012" is refused although it is the same number.
        if (value != QLatin1String("12") && value != QLatin1String("15"))
            return usageError("--columns takes 12 or 15, not '" + toArgument(value) + "'.");
        line.size = value == QLatin1String("15") ? kWideSize : kDesignedSize;
    }
    if (parser.isSet(o.size)) {
        const std::string value = toArgument(parser.value(o.size));
        const std::optional<GridSize> size = sizeLine(value);
        if (!size || !size->valid())
            return usageError("--size takes columns x rows, each 1 to 100 (such as 30x30), not '" + value + "'.");
        line.size = *size;
    }
    if (parser.isSet(o.palette)) {
        const QString value = parser.value(o.palette);
        // An empty folder name could not be told from no folder at all, since `customFolder` is ""
        // in both cases.
        if (value.isEmpty())
            return usageError("--palette takes classic, all or a folder of custom emoji.");
        // Has to be settled before readMosaicChoices, which judges --without by it. "classic"
        // changes neither field, as it is the default; a folder that is itself called "all" can be
        // given as "./all".
        line.everyEmoji = value == QLatin1String("all");
        if (value != QLatin1String("classic") && value != QLatin1String("all"))
            line.customFolder = toArgument(value);
        // A picture is drawn with every emoji and the palette's pictures
        // whatever the mosaic chose from: only a folder adds to them.
        else if (line.command == Command::Render)
            return usageError("--render draws every code whatever the palette; its --palette takes a folder of "
                              "custom emoji, not '" + toArgument(value) + "'.");
    }
    if (parser.isSet(o.scale)) {
        const QString value = parser.value(o.scale);
        if (value != QLatin1String("1") && value != QLatin1String("2") && value != QLatin1String("4"))
            return usageError("--scale takes 1, 2 or 4, not '" + toArgument(value) + "'.");
        // Cannot fail: the text is one of the three just compared.
        line.scale = value.toInt();
    }
    line.diffuse = parser.isSet(o.diffuse);
    line.emoji = parser.isSet(o.emoji);
    if (parser.isSet(o.target)) {
        line.target = toArgument(parser.value(o.target));
        if (!chatTargetNamed(line.target)) {
            std::string names;
            for (const ChatTargetInfo& t : chatTargets())
                names += (names.empty() ? "" : ", ") + std::string(t.name);
            return usageError("--target takes one of " + names + ", not '" + line.target + "'.");
        }
        // Asked only when --target is given; --emoji alone is fine.
        if (line.emoji)
            return usageError("--emoji is the output text's; choose it or --target, not both.");
    }
    // Tells the two meanings of --background apart: true only where it is a cell's code, not the
    // colour of --mosaic and --render.
    const bool blankCode = line.command == Command::Print && parser.isSet(o.background);
    // When both options lack their --target, the message names --part.
    if ((parser.isSet(o.part) || blankCode) && !parser.isSet(o.target))
        return usageError(dashed(parser.isSet(o.part) ? o.part : o.background) + " goes only with --target.");
    if (parser.isSet(o.part)) {
        const QString value = parser.value(o.part);
        // 0 is refused because in `line.part` it means every part. There is no upper limit but
        // int's own; how many parts the text has is not known here.
        const std::optional<int> part = numberIn(value, 1, std::numeric_limits<int>::max());
        if (!part)
            return usageError("--part takes a number from 1 on, not '" + toArgument(value) + "'.");
        line.part = *part;
    }
    // The output text has no blank cell's code to choose: a blank is written
    // as it always is.
    if (blankCode && line.target == "classic")
        return usageError("--background CODE chooses a blank cell's code in a chat's text; --target classic "
                          "writes the output text, which keeps its own. Choose a chat with --target, or leave "
                          "--background out.");
    if (blankCode) {
        line.background = toArgument(parser.value(o.background));
        if (line.background.empty() || !isAllowedCode(line.background))
            return usageError("--background takes one code of one line, not '" + line.background + "'.");
    }
    // Every command that reads a file passes here, but options of other commands were refused
    // above: --print finds nothing to read, and --render at most its background colour.
    if (std::optional<std::string> error = readMosaicChoices(parser, o, line))
        return usageError(*error);
    return line;
}

} // namespace tavolin::cli
