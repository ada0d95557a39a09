/*
 * Carries out the window's picture commands, leaving the reading, drawing and editing itself to
 * the session and its editor. A file, encoded clipboard bytes or a decoded image each become a
 * PictureSource, and all three meet in makeMosaicOf, which reads the picture and opens a preview
 * without blocking. For a picture the grid changes only later, when the preview is accepted and
 * previewAccepted pastes its codes as one edit. Pasted text skips the preview and goes straight to
 * the editor.
 */
#include "ui/mosaic/picture_commands.h"

#include "editor/paste.h"
#include "gridfile/grid_format.h"
#include "picture/paste_text.h"
#include "picture/render.h"
#include "ui/common/window_command.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace tavolin {

// The editor, palette and warnings are the session's own and held by pointer or reference, so the
// session must outlive this object. Both callbacks may be empty; each is tested before it is
// called.
PictureCommands::PictureCommands(QWidget* window, Session& session, std::function<void()> customEmojiRead,
                                 FileDialogBackend& dialogs, std::function<void(std::uint32_t)> backgroundChosen)
    : m_window(window), m_session(&session), m_editor(&session.editor()), m_palette(session.palette()),
      m_customEmojiRead(std::move(customEmojiRead)), m_warnings(&session.warnings()), m_dialogs(&dialogs),
      m_backgroundChosen(std::move(backgroundChosen))
{
}

// The preview's accepted handler captures this object, so a preview left open must not outlive it.
// The QPointer is null once the preview has deleted itself, and deleting null does nothing.
PictureCommands::~PictureCommands()
{
    // An open preview goes first: its mosaic under way uses the session's maker.
    delete m_preview.data();
}

void PictureCommands::savePicture()
{
    const FileAnswer file = askForFile(
        *m_dialogs, m_window,
        {.save = true,
         .title = "Save Picture",
         .filter = "PNG picture, 1x (*.png)|*.png|PNG picture, 2x (*.png)|*.png|PNG picture, 4x (*.png)|*.png",
         .extension = "png",
         .startFolder = m_savePictureFolder.startFolder(),
         .keepCurrentDirectory = true});
    const std::string& Filename = file.name;
    const std::int32_t FilterIndex = file.filterIndex;
    if (Filename.empty())
        return;
    // Reached only with a name chosen, so a cancelled dialog leaves the remembered folder as it
    // was.
    m_savePictureFolder.remember(Filename);
    // The filter index counts from 1 in the order of the filter string above: 3 gives 4x, 2 gives
    // 2x, and 1 or anything else gives 1x. Reordering the filters means changing this line too.
    const int scale = FilterIndex == 3 ? 4 : FilterIndex == 2 ? 2 : 1;
    if (m_session->savePicture(OutputTarget::file(Filename), scale, chatBackgroundColour(keptChatBackground())) &&
        m_tell)
        m_tell(QStringLiteral("Saved ") + fileNameOf(Filename));
}

void PictureCommands::copyAsPicture()
{
    // Takes the same background as savePicture, at a fixed scale of 2, so the size told below is
    // in pixels of the doubled picture.
    const QImage picture = m_session->picture(2, chatBackgroundColour(keptChatBackground()));
    QGuiApplication::clipboard()->setImage(picture);
    if (m_tell)
        m_tell(QStringLiteral("Copied the picture, %1 by %2 pixels").arg(picture.width()).arg(picture.height()));
}

void PictureCommands::makeFromPicture()
{
    const FileAnswer file = askForFile(*m_dialogs, m_window,
                                       {.title = "Make from Picture",
                                        .filter = "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"
                                                  "|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.webp|All Files (*.*)|*.*",
                                        .startFolder = m_makePictureFolder.startFolder(),
                                        .keepCurrentDirectory = true,
                                        .hideReadOnly = true});
    const std::string& Filename = file.name;
    if (Filename.empty())
        return;
    m_makePictureFolder.remember(Filename);
    // The name as the dialog gave its bytes, as Load takes them.
    makeMosaicOf(FileSource::file(Filename), "mosaic", literals::kMakeMosaic);
}

void PictureCommands::makeMosaicFrom(const QString& path)
{
    // encodeName turns the path into the bytes the file system uses, the form in which
    // makeFromPicture passes on the dialog's name.
    makeMosaicOf(FileSource::file(QFile::encodeName(path).toStdString()), "mosaic", literals::kMakeMosaic);
}

void PictureCommands::pasteIntoGrid()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // Text first: a program that offers a picture of its text beside the
    // text itself means the text.
    const QString text = mime->hasText() ? mime->text() : QString();
    const QStringList formats = mime->formats();
    // Encoded image data counts as a picture under any image/ type, even where Qt itself reports
    // no image.
    const bool picture = mime->hasImage() || std::any_of(formats.begin(), formats.end(), [](const QString& f) {
                             return f.startsWith(QLatin1String("image/"));
                         });
    // Text that is present but empty does not hold back a picture. With neither text nor picture,
    // the empty text runs on to pastedCodes.
    if (text.isEmpty() && picture) {
        pastePicture(*mime);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // The limit is on UTF-8 bytes, not characters: a letter such as é counts as two. Text of
    // exactly the limit still passes.
    if (utf8.size() > qsizetype(kMaxGridFileBytes)) {
        m_warnings->show({kErrInvalidProcedureCall, "Text too long to paste: it is " + std::to_string(utf8.size()) +
                                                        " bytes, over the " + std::to_string(kMaxGridFileBytes) +
                                                        " a grid can take; nothing pasted"},
                         literals::kPaste);
        return;
    }
    const std::string background = m_chatBackground ? m_chatBackground() : std::string(kWhiteBackground);
    const CustomEmojiPictures& custom = m_session->customEmoji();
    // The callback lets a custom emoji's code be recognised only when the session holds a picture
    // for it.
    const auto codes = pastedCodes(std::string_view(utf8.constData(), size_t(utf8.size())), m_editor->gridSize(),
                                   m_palette, background,
                                   [&custom](std::string_view code) { return custom.customPicture(code) != nullptr; });
    // No codes means no call to the editor, so the grid stays as it is.
    if (!codes.empty())
        m_editor->pasteCodes(codes);
}

void PictureCommands::pastePicture(const QMimeData& mime)
{
    // The encoded bytes, where the clipboard offers them, go through the
    // reader of picture files: the size is checked from the header, before
    // anything is decoded, and the same limits hold.
    QStringList formats;
    for (const char* preferred : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/webp"})
        formats << QString::fromLatin1(preferred);
    // Other image types follow the five preferred ones in the clipboard's own order; the contains
    // test keeps a type from being listed twice.
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QLatin1String("image/")) && !formats.contains(format))
            formats << format;
    }
    for (const QString& format : formats) {
        if (!mime.hasFormat(format))
            continue;
        const QByteArray bytes = mime.data(format);
        // A format can be offered and still deliver no bytes; the next one is tried then. The
        // first with bytes settles it: if those cannot be read, makeMosaicOf warns and no other
        // format is tried.
        if (bytes.isEmpty())
            continue;
        makeMosaicOf(bytes, "paste picture", literals::kPaste);
        return;
    }
    // An image this program put there itself is held decoded already.
    QImage image = qvariant_cast<QImage>(mime.imageData());
    if (image.isNull()) {
        m_warnings->show({kErrInvalidPicture, std::string(errorDescription(kErrInvalidPicture)) +
                                                  ": the picture on the clipboard gives no image"},
                         literals::kPaste);
        return;
    }
    makeMosaicOf(std::move(image), "paste picture", literals::kPaste);
}

void PictureCommands::makeMosaicOf(const PictureSource& source, std::string_view label, std::string_view literal)
{
    // The first read asks for the detail the current grid's size needs; the preview asks again
    // through reread if that changes.
    Result<MosaicPicture> picture = m_session->readPicture(source, {m_editor->gridSize(), std::nullopt});
    if (failed(picture)) {
        m_warnings->show(failureOf(picture), literal);
        return;
    }
    MosaicPicture& read = std::get<MosaicPicture>(picture);
    if (read.image.isNull())
        return;
    if (!m_session->fitsMosaic(read))
        return;
    // Done only after the new picture has been read and found to fit, so a failed read leaves the
    // open preview alone. Rejecting it does not emit accepted, so its mosaic never reaches the
    // grid.
    if (m_preview) // one picture at a time
        m_preview->reject();
    if (m_customEmojiRead)
        m_customEmojiRead(); // the preview offers every custom emoji
    // Read again, as the command line reads it, when the preview's size or
    // crop calls for more or less detail.
    auto reread = [session = m_session, warnings = m_warnings, source,
                   literal = std::string(literal)](const MosaicNeed& need) -> std::optional<MosaicPicture> {
        // Runs while the preview is open, after makeMosaicOf has returned, so the source and the
        // literal are captured as copies. No value tells the preview there is no new picture.
        Result<MosaicPicture> again = session->readPicture(source, need);
        if (failed(again)) {
            warnings->show(failureOf(again), literal);
            return std::nullopt;
        }
        if (!session->fitsMosaic(std::get<MosaicPicture>(again)))
            return std::nullopt;
        return std::get<MosaicPicture>(std::move(again));
    };
    // Taken now because read is moved into the preview on the next line.
    const bool damaged = read.damaged;
    auto* preview = new MosaicPreview(m_window, std::move(read), *m_session, keptMosaicChoices(), std::move(reread));
    m_preview = preview;
    // Its name, when it is a file, for the word once the mosaic stands.
    const FileSource* file = std::get_if<FileSource>(&source);
    // Stays empty for clipboard pictures and standard input; the message then leaves out the "of"
    // part.
    const QString name = file && !file->standardInput ? fileNameOf(file->path) : QString();
    // With the preview as context, the connection ends when the preview is destroyed. The label is
    // copied into a string because the view may be gone by the time OK is pressed.
    QObject::connect(preview, &QDialog::accepted, preview, [this, preview, name, label = std::string(label)] {
        const Status ran = runWithinBoundary(*m_editor, [&] {
            if (previewAccepted(*preview, label) && m_tell)
                m_tell(QStringLiteral("Made a mosaic%1: %2 by %3")
                           .arg(name.isEmpty() ? QString() : QStringLiteral(" of ") + name)
                           .arg(m_editor->gridSize().columns)
                           .arg(m_editor->gridSize().rows));
        });
        if (failed(ran))
            m_warnings->show(failureOf(ran), literals::kMakeMosaic);
    });
    // deleteLater waits for the event loop, so the accepted handler can still read the preview's
    // codes and choices.
    QObject::connect(preview, &QDialog::finished, preview, &QObject::deleteLater);
    // Returns at once; the outcome arrives through the signals connected above, which is why they
    // are connected first.
    preview->open();
    // Told once the preview shows, so that what shows behind the warning is it.
    if (damaged)
        m_warnings->note(damagedPicture(), literal);
}

bool PictureCommands::previewAccepted(MosaicPreview& preview, std::string_view label)
{
    const std::vector<std::pair<int, std::string>> codes = preview.codes();
    if (codes.empty())
        return false; // told when it was made
    // The choices are kept and the background passed on before the grid is touched, and an undo of
    // the edit does not run through here to take them back.
    const MosaicChoices choices = preview.choices();
    keepMosaicChoices(choices);
    if (m_backgroundChosen)
        m_backgroundChosen(choices.background);
    // Last, as one edit: a failure before leaves the grid as it was.
    Editor::Edit edit(*m_editor, label);
    // The preview may have been set to another size than the grid, so the grid takes that size
    // before the codes made for it are pasted. The enclosing edit joins both into one undo step.
    if (preview.gridSize() != m_editor->gridSize())
        m_editor->setGridSize(preview.gridSize(), label);
    m_editor->pasteCodes(codes, label);
    return true;
}

} // namespace tavolin
