/*
 * Gives each command-line option one object holding its names, help text and value name, so that
 * parsing, help and lookups share a single definition. An Options is constructed first, then
 * describe copies its members and the toolkit's names into a QCommandLineParser, and only then can
 * arguments be parsed. Afterwards the same member is handed to the parser to ask whether the
 * option was given and with what value. The parser checks only that names are known and that
 * values are present or absent as declared; ranges, allowed words and which options go together
 * are left to the code that reads them.
 */
#pragma once
// The command line's options as the parser declares them, with their help,
// and the toolkit's options the window takes; the help and usage texts are
// in options.cpp, the reading of the arguments in command_line.cpp.

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <array>

namespace tavolin::cli {

// The toolkit's options that the window has always taken (QApplication
// reads and removes them); hidden from the help.
inline constexpr std::array kToolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "title", "style", "stylesheet", "session", "name",
};
// These must stay apart from the options with a value: if sync were in the list above, "-sync
// grid.tvl" would swallow the file name as its value.
inline constexpr std::array kToolkitFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// The groups --without takes, as the emoji table has them, so that the
// help never lists one the table lacks.
QString withoutDescription();

// A third argument, the value name, is what makes an option take a value; members without one are
// plain switches. No member sets a default value, so asking the parser for an absent option's
// value gives an empty string, and the defaults named in the help texts have to be applied by the
// reader. A new member must also be added to the list in describe.
struct Options {
    // A switch, not an option with a value: in "--mosaic cat.png -o out.tvl" the picture is the
    // positional FILE and only out.tvl is an option's value. "--mosaic=cat.png" is a parse error.
    QCommandLineOption mosaic{QStringLiteral("mosaic"),
                              QStringLiteral("Make a mosaic of the picture FILE (PNG, JPEG, BMP, GIF, WebP or any "
                                             "other picture Qt reads) and save it as a grid file to OUT.")};
    QCommandLineOption render{QStringLiteral("render"),
                              QStringLiteral("Write the picture of the grid file FILE to OUT as a PNG (or as the "
                                             "picture format OUT's ending names: .jpg, .bmp, ...): each cell's "
                                             "emoticon in a 22 by 22 pixel cell on white.")};
    QCommandLineOption print{QStringLiteral("print"),
                             QStringLiteral("Write the output text of the grid file FILE to standard output (or to "
                                            "OUT).")};
    // Both names lead to the same value, whichever was typed. Qt takes the next argument as the
    // value even when it begins with a dash, which is what lets "-o -" work.
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write to OUT; - is standard output, the default of --print. An "
                                             "existing file is replaced only once the whole output is written."),
                              QStringLiteral("OUT")};
    QCommandLineOption columns{QStringLiteral("columns"),
                               QStringLiteral("Lay the mosaic out as 12 columns by 10 rows (the default) or 15 "
                                              "columns by 8 rows."),
                               QStringLiteral("12|15")};
    // The limit of 100 repeats kMaxGridSide in editor/cell.h, and the two named grids are its
    // kDesignedSize and kWideSize, of 120 cells each. The text has to be changed by hand if those
    // change.
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("Lay the mosaic out as C columns by R rows, each 1 to 100 (30x30: 30 "
                                           "by 30); 12x10 and 15x8 are the grids --columns makes."),
                            QStringLiteral("CxR")};
    QCommandLineOption diffuse{QStringLiteral("diffuse"),
                               QStringLiteral("Make the mosaic as \"Smooth gradients\" does: also search from an "
                                              "error-diffused start, and keep the closer mosaic.")};
    // One option with different accepted values for each command: "all" suits --mosaic but not
    // --render. The parser accepts either, so the check belongs to the reader.
    QCommandLineOption palette{QStringLiteral("palette"),
                               QStringLiteral("Make the mosaic from the 47 palette pictures (classic, the default), "
                                              "from every emoji (all, as \"Use every emoji\" does), or from the "
                                              "palette and the custom emoji of a FOLDER (each name.png as :name:). With --render "
                                              "(which draws every emoji), a FOLDER only: its pictures are drawn for its "
                                              ":name: codes."),
                               QStringLiteral("classic|all|FOLDER")};
    QCommandLineOption keepBlanks{QStringLiteral("keep-blanks"),
                                  QStringLiteral("Save the grid file with its blank cells kept, as the Save "
                                                 "dialog's \"Tavolin grid, blank cells kept\" does: at 12 by 10 "
                                                 "and 15 by 8 a blank cell is written as an empty line, which "
                                                 "loads back blank, rather than as :), which loads back as a "
                                                 "smile. Other sizes always keep them.")};
    QCommandLineOption preferSolid{QStringLiteral("prefer-solid"),
                                   QStringLiteral("Make the mosaic as \"Prefer solid emoji\" does: pictures of "
                                                  "one colour are chosen over pictures of many.")};
    // The one description computed at run time. The parser does not split the list: "--without
    // a,b" arrives as the single string "a,b".
    QCommandLineOption without{QStringLiteral("without"), withoutDescription(), QStringLiteral("GROUP[,GROUP...]")};
    // Four numbers in one string: 10,20,30,40 means pixel columns 10 to 39 and rows 20 to 59.
    QCommandLineOption crop{QStringLiteral("crop"),
                            QStringLiteral("Make the mosaic of this part of the picture only: X,Y its top left "
                                           "corner, W,H its width and height, in the picture's pixels."),
                            QStringLiteral("X,Y,W,H")};
    // A negative number needs no special form: "--brightness -20" and "--brightness=-20" both give
    // the value "-20", because the argument after an option with a value is never read as an
    // option.
    QCommandLineOption brightness{QStringLiteral("brightness"),
                                  QStringLiteral("Make the picture lighter (up to 100) or darker (down to -100) "
                                                 "before the emoji are chosen; 0, the default, as it is."),
                                  QStringLiteral("N")};
    QCommandLineOption contrast{QStringLiteral("contrast"),
                                QStringLiteral("Raise (up to 100: twice) or lower (down to -100: none left) the "
                                               "picture's contrast before the emoji are chosen; 0, the default, "
                                               "as it is."),
                                QStringLiteral("N")};
    // Applies to the 22 by 22 pixel cells of --render: a cell is 44 pixels wide at 2 and 88 at 4.
    QCommandLineOption scale{QStringLiteral("scale"),
                             QStringLiteral("Scale the picture 1 (the default), 2 or 4 times, pixels kept crisp."),
                             QStringLiteral("1|2|4")};
    QCommandLineOption emoji{QStringLiteral("emoji"),
                             QStringLiteral("Print every emoticon code as its Unicode emoji, as \"Copy as emoji\" "
                                            "does.")};
    QCommandLineOption target{QStringLiteral("target"),
                              QStringLiteral("Print the text for one chat: classic (the output text, the default), "
                                             "discord, slack, telegram, whatsapp, matrix or github."),
                              QStringLiteral("NAME")};
    QCommandLineOption part{QStringLiteral("part"),
                            QStringLiteral("Print only part N (1 on) of a text that needs several messages."),
                            QStringLiteral("N")};
    // The meaning depends on the command: "dark" is a backdrop for --mosaic and --render, but
    // stands where a cell's code is expected with --text. The value can therefore be judged only
    // once the command is known.
    QCommandLineOption background{QStringLiteral("background"),
                                  QStringLiteral("With --print --target and a chat (not classic): write a blank "
                                                 "cell as CODE (an emoji or an emoticon code) instead of the white "
                                                 "square. With --text: the code of the cells around the letters. With "
                                                 "--mosaic and --render: the chat's background the pictures are "
                                                 "seen on, light (white, the default), dark, or a colour #RRGGBB; "
                                                 "a mosaic is made for it, a picture is drawn on it."),
                                  QStringLiteral("CODE|light|dark|#RRGGBB")};
    // Unlike the other commands, this one carries its input as its own value, so "--text HI"
    // leaves no positional argument. A text such as "-5" is taken as it is.
    QCommandLineOption text{QStringLiteral("text"),
                            QStringLiteral("Draw TEXT, one line, in a pixel font and save the grid to OUT."),
                            QStringLiteral("TEXT")};
    QCommandLineOption foreground{QStringLiteral("foreground"),
                                  QStringLiteral("With --text: the code (an emoticon code or an emoji) of the "
                                                 "text's lit pixels."),
                                  QStringLiteral("CODE")};
    QCommandLineOption font{QStringLiteral("font"),
                            QStringLiteral("With --text: the pixel font, 5x7 (letters five cells wide and seven "
                                           "high, the default) or 3x5 (capitals, for small grids)."),
                            QStringLiteral("NAME")};
    // Declared as an ordinary option rather than through Qt's addHelpOption, so the parser does
    // not print and exit by itself. The reader has to test for it, and can then show helpText with
    // its own usage line and exit statuses.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    // Likewise not Qt's addVersionOption: nothing is printed until the reader finds it set.
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
};

// The options, the positional argument and the hidden toolkit options
// declared to `parser`.
void describe(QCommandLineParser& parser, Options& o);

} // namespace tavolin::cli
