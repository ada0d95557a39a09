// What the window itself makes, for the command-line test to compare with:
// the real main window on the offscreen platform, its commands run as a user
// runs them (Copy, Copy as emoji, Save picture..., Make from picture... and
// Save this macro.), the file dialogs answered with the file to use. Each job
// writes what the window made to OUT, and the warnings the window showed, one
// line each, to WARNINGS.
//
// usage: cli_reference JOB...
//   print GRID OUT WARNINGS | emoji GRID OUT WARNINGS
//   render GRID SCALE OUT WARNINGS | mosaic PICTURE COLUMNS DIFFUSE(0|1) OUT WARNINGS
//     (COLUMNS: 12, 15, or a size CxR such as 30x30)
//   | mosaicall PICTURE COLUMNS DIFFUSE(0|1) OUT WARNINGS (with "Use every emoji")
//   | makefrom PICTURE OUT WARNINGS (Make from picture..., its dialog answered
//     with PICTURE's bytes, OK in its preview, then Save this macro. unless a
//     failure was shown)
//   | makefromat PICTURE CxR CROP OUT WARNINGS (the same, the preview opened
//     at the window's 12 by 10, then set to C by R and, unless CROP is "-",
//     its frame to CROP, X,Y,W,H in the picture's own pixels)
//   picture OUT (the test picture) | jpeg OUT (the same as a JPEG)
//   | photojpeg OUT (a 4001 by 3001 JPEG: the test picture, scaled to 120 by
//     80, in its top left corner, yellow around it)
//   | bigjpeg OUT (a 3200 by 2400 JPEG with detail at every scale)
//   | jpegpart JPEG X Y W H OUT (that part of the JPEG decoded at full size, as a PNG)
#include "../qt_support.h"
#include "ui/mosaic/crop_view.h"
#include "ui/mosaic/mosaic_choices.h"
#include "ui/window/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <cstring>

using namespace tavolin;

namespace {

void writeFile(const char* path, const QByteArray& bytes)
{
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", path);
}

// A picture with colour in every part, so a mosaic of it uses many emoticons.
QImage testPicture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x + y) % 256));
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QPoint(150, 100), 60, 60);
    return image;
}

// Saves the mosaic made (Save this macro.) unless a failure was shown. A
// damaged picture is told, and its mosaic stands all the same.
void saveMosaic(frmMAIN& window, const test::RecordingWarnings& warnings)
{
    const std::string damaged =
        warningText(damagedPicture().number, literals::kMakeMosaic, damagedPicture().description);
    if (warnings.texts.empty() || warnings.texts == std::vector<std::string>{damaged})
        window.cmdSAVE->click();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const Palette palette = test::realPalette();
    // The window's mosaics from the command line's choices (the palette's
    // pictures, nothing preferred or left out) unless a job sets one.
    keepMosaicChoices(MosaicChoices{});
    for (int i = 1; i < argc;) {
        const std::string job = argv[i];
        auto arg = [&](int k) -> const char* {
            if (i + k >= argc)
                qFatal("job %s needs more arguments", job.c_str());
            return argv[i + k];
        };
        test::RecordingWarnings warnings;
        test::ScriptedDialogs dialogs;
        frmMAIN window(palette, &warnings, &dialogs);
        window.show();
        const char* out = nullptr;
        const char* warningsPath = nullptr;
        QByteArray made;
        if (job == "picture") {
            out = arg(1);
            testPicture().save(QFile::decodeName(out), "PNG");
            i += 2;
            continue;
        } else if (job == "jpeg") {
            out = arg(1);
            testPicture().save(QFile::decodeName(out), "JPEG", 90);
            i += 2;
            continue;
        } else if (job == "photojpeg") {
            QImage photo(4001, 3001, QImage::Format_RGB32);
            photo.fill(qRgb(250, 210, 40));
            QPainter(&photo).drawImage(0, 0, testPicture().scaled(120, 80));
            photo.save(QFile::decodeName(arg(1)), "JPEG", 90);
            i += 2;
            continue;
        } else if (job == "bigjpeg") {
            QImage photo(3200, 2400, QImage::Format_RGB32);
            for (int y = 0; y < photo.height(); ++y)
                for (int x = 0; x < photo.width(); ++x)
                    photo.setPixel(x, y, qRgb(x * 255 / 3199, y * 255 / 2399, ((x / 3) ^ (y / 5)) & 255));
            photo.save(QFile::decodeName(arg(1)), "JPEG", 90);
            i += 2;
            continue;
        } else if (job == "jpegpart") {
            const QImage photo(QFile::decodeName(arg(1)), "JPEG");
            photo.copy(std::atoi(arg(2)), std::atoi(arg(3)), std::atoi(arg(4)), std::atoi(arg(5)))
                .save(QFile::decodeName(arg(6)), "PNG");
            i += 7;
            continue;
        } else if (job == "print" || job == "emoji") {
            window.loadFile(std::string(arg(1)));
            out = arg(2);
            warningsPath = arg(3);
            if (warnings.texts.empty()) {
                job == "print" ? window.copyToClipboard() : window.copyAsEmoji();
                made = QGuiApplication::clipboard()->text().toUtf8();
            }
            i += 4;
        } else if (job == "render") {
            window.loadFile(std::string(arg(1)));
            const int scale = std::atoi(arg(2));
            out = arg(3);
            warningsPath = arg(4);
            dialogs.path = out;
            dialogs.filterIndex = scale == 4 ? 3 : scale;
            if (warnings.texts.empty())
                window.savePicture();
            i += 5;
        } else if (job == "mosaic" || job == "mosaicall") {
            if (std::strcmp(arg(2), "15") == 0) {
                window.cmdTOGGLE->click();
            } else if (std::strchr(arg(2), 'x')) {
                int columns = 0, rows = 0;
                if (std::sscanf(arg(2), "%dx%d", &columns, &rows) != 2)
                    qFatal("bad size %s", arg(2));
                window.editor().setGridSize({columns, rows});
            }
            test::actionIn(window.gridMenu(), QStringLiteral("actEveryEmoji"))->setChecked(job == "mosaicall");
            test::actionIn(window.gridMenu(), QStringLiteral("actErrorDiffusion"))
                ->setChecked(std::strcmp(arg(3), "1") == 0);
            window.makeMosaicFrom(QString::fromLocal8Bit(arg(1)));
            test::acceptMosaicPreview(window);
            out = arg(4);
            warningsPath = arg(5);
            dialogs.path = out;
            saveMosaic(window, warnings);
            i += 6;
        } else if (job == "makefrom" || job == "makefromat") {
            const int at = job == "makefromat" ? 2 : 0; // the size and crop, before OUT
            dialogs.path = arg(1);
            window.makeFromPicture();
            if (MosaicPreview* preview = window.mosaicPreview(); preview && at) {
                int columns = 0, rows = 0, x = 0, y = 0, w = 0, h = 0;
                if (std::sscanf(arg(2), "%dx%d", &columns, &rows) != 2)
                    qFatal("bad size %s", arg(2));
                preview->setGridSize({columns, rows});
                if (std::strcmp(arg(3), "-") != 0) {
                    if (std::sscanf(arg(3), "%d,%d,%d,%d", &x, &y, &w, &h) != 4)
                        qFatal("bad crop %s", arg(3));
                    const int k = preview->reduced();
                    preview->cropView()->setFrame(QRect(x / k, y / k, w / k, h / k));
                }
            }
            test::acceptMosaicPreview(window);
            out = arg(2 + at);
            warningsPath = arg(3 + at);
            dialogs.path = out;
            saveMosaic(window, warnings);
            i += 4 + at;
        } else {
            qFatal("unknown job %s", job.c_str());
        }
        if (!made.isEmpty())
            writeFile(out, made);
        QByteArray texts;
        for (const std::string& text : warnings.texts)
            texts += QByteArray::fromStdString(text) + '\n';
        writeFile(warningsPath, texts);
    }
    return 0;
}
