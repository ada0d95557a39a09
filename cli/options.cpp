// The command line's help and usage texts and its options declared to the
// parser.
#include "cli/command_line.h"
#include "cli/options.h"

#include "emoji/emoji_kinds.h"

#include <initializer_list>
#include <string>

namespace tavolin::cli {

namespace {

// describe reads this as Latin-1, so a character outside that set would come out garbled. Qt adds
// the newline after it. The synopses are repeated in kUsage, so a changed option has to be altered
// in both.
constexpr const char* kDescription =
    "Tavolin composes pictures out of chat emoticons. Without a command option\n"
    "it starts its window, with the grid file FILE loaded when one is named.\n"
    "The commands below need no window and no display:\n"
    "\n"
    "  tavolin --mosaic PICTURE -o OUT.tvl [--columns 12|15 | --size CxR]\n"
    "                 [--diffuse] [--palette classic|all|FOLDER] [--prefer-solid]\n"
    "                 [--without GROUP[,GROUP...]] [--crop X,Y,W,H]\n"
    "                 [--brightness N] [--contrast N]\n"
    "                 [--background light|dark|#RRGGBB] [--keep-blanks]\n"
    "      makes the mosaic that \"Make from picture...\" makes of PICTURE on\n"
    "      an empty grid (12 by 10, 15 by 8, or C columns by R rows, each 1 to\n"
    "      100), and saves it as a grid file.\n"
    "  tavolin --render GRID.tvl -o OUT.png [--scale 1|2|4] [--palette FOLDER]\n"
    "                 [--background light|dark|#RRGGBB]\n"
    "      writes the picture of the grid that \"Save picture...\" saves.\n"
    "  tavolin --print GRID.tvl [--emoji] [-o OUT]\n"
    "      writes the grid's output text, what \"Copy to Clipboard.\" (or\n"
    "      \"Copy as emoji\") puts on the clipboard: the codes row by row,\n"
    "      each row ended by CR LF.\n"
    "  tavolin --print GRID.tvl --target NAME [--part N] [--background CODE]\n"
    "      writes the text for one chat, as \"Copy for\" copies it: classic,\n"
    "      discord, slack, telegram, whatsapp, matrix or github. A text over\n"
    "      the chat's limit is split on row boundaries; the parts are printed\n"
    "      in order, one empty line between them, or only part N.\n"
    "  tavolin --text TEXT --foreground CODE [--background CODE]\n"
    "                 [--font 5x7|3x5] [--size CxR] [--keep-blanks] -o OUT.tvl\n"
    "      draws the line TEXT in a pixel font, as \"Text...\" does: each lit\n"
    "      pixel a cell holding CODE, the others blank (or CODE of\n"
    "      --background), on a grid just large enough for it, or on a grid\n"
    "      of C columns by R rows with the text in its middle. With -o - the\n"
    "      grid file goes to standard output, for tavolin --print - to read:\n"
    "      tavolin --text HI --foreground \"(Y)\" -o - | tavolin --print -\n"
    "\n"
    "A FILE of - is standard input and an OUT of - standard output. -- ends\n"
    "the options, so that a file whose name begins with - can be named:\n"
    "tavolin --print -- -old.tvl. Options also take one leading dash\n"
    "(-print) and their values after = (--columns=15).";

// Qt's help text already ends in a newline, so the leading one here leaves an empty line before
// the exit statuses. It is kept apart from kDescription because Qt prints that before the options.
constexpr const char* kEpilogue =
    "\n"
    "Exit status:\n"
    "  0  the work is done (a mosaic of a damaged picture too: the window's\n"
    "     note of it goes to standard error).\n"
    "  1  it failed: the message the window's warning box would show (such as\n"
    "     \"53:Error in LoadFile.  Error Message: File not found\") is written\n"
    "     to standard error, and nothing is written to the output; a file\n"
    "     already there stays as it was.\n"
    "  2  the command line is wrong: the error and the usage go to standard\n"
    "     error.\n";

// The final newline matters: usageText appends its hint directly, which would otherwise run on
// from the last synopsis.
constexpr const char* kUsage =
    "Usage: tavolin [FILE.tvl]\n"
    "       tavolin --mosaic PICTURE -o OUT.tvl [--columns 12|15 | --size CxR]\n"
    "                      [--diffuse] [--palette classic|all|FOLDER] [--prefer-solid]\n"
    "                      [--without GROUP[,GROUP...]] [--crop X,Y,W,H]\n"
    "                      [--brightness N] [--contrast N]\n"
    "                      [--background light|dark|#RRGGBB] [--keep-blanks]\n"
    "       tavolin --render GRID.tvl -o OUT.png [--scale 1|2|4] [--palette FOLDER]\n"
    "                      [--background light|dark|#RRGGBB]\n"
    "       tavolin --print GRID.tvl [--emoji] [-o OUT]\n"
    "       tavolin --print GRID.tvl --target NAME [--part N] [--background CODE]\n"
    "                      [-o OUT]\n"
    "       tavolin --text TEXT --foreground CODE [--background CODE]\n"
    "                      [--font 5x7|3x5] [--size CxR] [--keep-blanks] -o OUT.tvl\n"
    "       tavolin --help | --version\n";

} // namespace

// Names a, skin-tones and b give "Leave out the emoji of these groups: a, b, and skin-tones for
// the skin-toned forms." It runs whenever an Options is constructed, so the table is read each
// time.
QString withoutDescription()
{
    std::string text = "Leave out the emoji of these groups: ";
    // skin-tones is passed over wherever it stands in the table, because the fixed ending names
    // it.
    for (const std::string& name : emojiKindNames())
        if (name != "skin-tones")
            text += name + ", ";
    return QString::fromStdString(text + "and skin-tones for the skin-toned forms.");
}

// The parser keeps its own copies of the options, so `o` is only read. Call this once per parser,
// before parsing. Qt refuses an option whose name is taken and the result of addOption is not
// looked at, so a new name must differ from the toolkit's names too.
void describe(QCommandLineParser& parser, Options& o)
{
    // Makes -print mean --print; by default Qt would read it as the short options p, r, i, n and
    // t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // A member of Options left out of this list would be rejected on the command line as unknown.
    // The order here is the order in the help.
    for (const QCommandLineOption* option :
         {&o.mosaic, &o.render, &o.print, &o.output, &o.columns, &o.size, &o.diffuse, &o.keepBlanks, &o.palette, &o.preferSolid,
          &o.without, &o.crop, &o.brightness, &o.contrast, &o.scale, &o.emoji, &o.target, &o.part, &o.background, &o.text,
          &o.foreground, &o.font, &o.help, &o.version})
        parser.addOption(*option);
    // This only feeds the help: Qt neither requires FILE nor limits how many positional arguments
    // are given, so the code reading them has to count them.
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The grid file to open or read, or the picture of a mosaic."),
                                 QStringLiteral("[FILE]"));
    for (const char* name : kToolkitOptionsWithValue) {
        // The value name makes the option consume the next argument. Without it, the second word
        // of "-platform offscreen" would be taken for FILE.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Needs no parsed arguments: it declares everything to a parser of its own and asks that one for
// the text.
std::string helpText()
{
    QCommandLineParser parser;
    Options options;
    describe(parser, options);
    QString text = parser.helpText();
    // Qt names the program by how it was started; the help names it as a
    // user types it, so that it reads the same everywhere (and in the manual).
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    // Only the text before the first newline is replaced. If that newline is at index 30,
    // characters 0 to 29 go and it stays, so with the one in the replacement an empty line follows
    // the usage.
    text.replace(0, end, QStringLiteral("Usage: tavolin [options] [FILE]\n"));
    return text.toStdString() + kEpilogue;
}

std::string versionText()
{
    // The literals are joined at compile time, so TAVOLIN_VERSION has to be a macro that expands
    // to a string literal.
    return "tavolin " TAVOLIN_VERSION "\n";
}

std::string usageText()
{
    return std::string(kUsage) + "Try 'tavolin --help' for more information.\n";
}

} // namespace tavolin::cli
