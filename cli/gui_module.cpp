// The program's part that needs Qt Gui and Widgets, in a library of its own
// that the program loads only when it is needed: the window, and the batch
// commands that draw (--mosaic and --render). The output text (--print), the
// help and the usage need neither, and start without loading them.
#include "cli/batch_support.h"
#include "cli/gui_module.h"

#include "gridfile/grid_format.h"
#include "ui/basmain.h"
#include "ui/composition.h"
#include "ui/frmmain.h"
#include "ui/services.h"

#include <QApplication>
#include <QGuiApplication>

#include <limits>
#include <vector>

namespace tavolin::cli {

namespace {

// Pictures need a QGuiApplication; this one draws into memory only and never
// asks for a display. "offscreen" has fonts, for text; "minimal" has none
// and starts sooner.
class HeadlessApplication {
public:
    explicit HeadlessApplication(std::string platform) : m_platform(std::move(platform)), m_app(m_argc, m_argv) {}

private:
    std::string m_name = "tavolin";
    std::string m_platformOption = "-platform";
    std::string m_platform;
    char* m_argv[4] = {m_name.data(), m_platformOption.data(), m_platform.data(), nullptr};
    int m_argc = 3;
    QGuiApplication m_app;
};

// Whether a command draws text (typed codes without a picture) or pictures only.
enum class Text { None, Drawn };

// The window's model without the window: the palette with its pictures, on
// an application that never asks for a display, and a grid as the window's
// Load event leaves it. When the pictures cannot be decoded, the failure is
// reported and there is no editor.
class Model {
public:
    Model(WarningBox& warnings, Text text) : m_app(text == Text::Drawn ? "offscreen" : "minimal")
    {
        auto palette = loadPalette();
        if (const Failure* f = std::get_if<Failure>(&palette)) {
            warnings.show(*f, literals::kMain);
            return;
        }
        m_palette.emplace(std::get<Palette>(std::move(palette)));
        m_editor.emplace(*m_palette, warnings);
        startGrid(*m_editor);
    }
    Editor* editor() { return m_editor ? &*m_editor : nullptr; }
    const Palette& palette() const { return *m_palette; }

private:
    HeadlessApplication m_app; // outlives the pictures
    std::optional<Palette> m_palette;
    std::optional<Editor> m_editor;
};

Made mosaic(const CommandLine& line, WarningBox& warnings)
{
    Model model(warnings, Text::None);
    Editor* editor = model.editor();
    if (!editor)
        return std::nullopt;
    if (line.columns == 15)
        editor->SetGridSize(1);
    InputFile picture;
    // No limit of its own here: the mosaic's reader judges the picture.
    if (auto failure = picture.open(line.input, std::numeric_limits<qint64>::max(), true)) {
        warnings.show(*failure, literals::kMakeMosaic);
        return std::nullopt;
    }
    MosaicMaker maker(model.palette());
    Failure failure;
    const auto entries = maker.fromFile(picture.path(), line.columns, line.diffuse, failure);
    if (!entries) {
        warnings.show(failure, literals::kMakeMosaic);
        return std::nullopt;
    }
    editor->pasteCodes(maker.codesOf(*entries), "mosaic");
    return writeGridFile(editor->state());
}

Made render(const CommandLine& line, WarningBox& warnings)
{
    Model model(warnings, Text::Drawn);
    Editor* editor = model.editor();
    if (!editor || !loadGrid(*editor, line.input, warnings))
        return std::nullopt;
    const QByteArray png = pngBytes(renderComposition(*editor, line.scale, QColor::fromRgb(kPictureBackground)));
    if (png.isEmpty()) {
        warnings.show(Failure::of(kErrOutOfMemory), literals::kSavePicture);
        return std::nullopt;
    }
    return png.toStdString();
}

// The window: the toolkit gets its own options only, so that a file named
// like one of them ("tavolin -- -reverse") stays a file.
int startWindow(const CommandLine& line, char* program)
{
    std::vector<std::string> arguments = line.toolkitArguments;
    std::vector<char*> argv{program};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(argv.size()) - 1;
    QApplication app(argc, argv.data());
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    const auto window = basMAIN::Main(line.input);
    if (!window)
        return 1;
    return QApplication::exec();
}

} // namespace

} // namespace tavolin::cli

extern "C" TAVOLIN_GUI_EXPORT int tavolin_gui_main(const tavolin::cli::CommandLine* line, char* program)
{
    using namespace tavolin;
    using namespace tavolin::cli;
    switch (line->command) {
    case Command::Mosaic:
        return runBatch(*line, [line](WarningBox& w) { return mosaic(*line, w); }, literals::kSaveFile);
    case Command::Render:
        return runBatch(*line, [line](WarningBox& w) { return render(*line, w); }, literals::kSavePicture);
    default:
        return startWindow(*line, program);
    }
}
