#include "ui/frmmain.h"

// The window's picture features: copy as emoji, the composition saved as a
// PNG, mosaics made from pictures, and the context menus that offer them.

#include "editor/paste.h"
#include "files/file_service.h"
#include "picture/picture_reading.h"
#include "picture/render.h"
#include "ui/chat_copy.h"
#include "ui/clipboard.h"
#include "ui/custom_emoji.h"
#include "ui/file_commands.h"
#include "ui/picture_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

namespace tavolin {

void frmMAIN::buildMenus()
{
    buildCommands();
    // Ctrl+Shift+C copies for the chat last chosen in "Copy for" (a command
    // of the table); for the classic output text (the default) that is Copy
    // as emoji, which has no keys of its own.
    m_actCopyAsEmoji = new QAction(QStringLiteral("Copy as emoji"), this);
    m_actCopyAsEmoji->setObjectName(QStringLiteral("actCopyAsEmoji"));
    connect(m_actCopyAsEmoji, &QAction::triggered, this, asCommand(literals::kCopyAsEmoji, [this] { copyAsEmoji(); }));
    const auto run = [this](std::string_view literal, const std::function<void()>& work) { this->command(literal, work); };
    m_chatCopy = new ChatCopy(this, *m_editor, run, [this] { copyAsEmoji(); });

    // The menus themselves are made when first asked for, not at start-up;
    // a grid box asks for its menu through its action signal.
    txtOUT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtOUT, &QWidget::customContextMenuRequested, this, &frmMAIN::showOutputMenu);
}

QMenu* frmMAIN::gridMenu()
{
    if (m_gridMenu)
        return m_gridMenu;
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("gridMenu"));
    addEditEntries(m_gridMenu);
    addDrawingEntries(m_gridMenu);
    m_gridMenu->addActions({m_actSavePicture, m_actCopyAsPicture, m_actMakeFromPicture});
    m_gridMenu->addSeparator();
    m_diffusion = m_gridMenu->addAction(QStringLiteral("Smooth gradients (error diffusion)"));
    m_diffusion->setObjectName(QStringLiteral("actErrorDiffusion"));
    m_diffusion->setCheckable(true);
    addEmojiEntries(m_gridMenu);
    m_customEmoji->addEntries(m_gridMenu);
    m_chatCopy->addEntries(m_gridMenu);
    addKeptGridEntries(m_gridMenu);
    return m_gridMenu;
}

void frmMAIN::showOutputMenu(const QPoint& position)
{
    QMenu* menu = txtOUT->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* emoji = m_actCopyAsEmoji;
    // Right after the standard Copy entry.
    const QList<QAction*> actions = menu->actions();
    QAction* before = nullptr;
    for (qsizetype i = 0; i + 1 < actions.size(); ++i) {
        if (actions[i]->objectName() == QLatin1String("edit-copy"))
            before = actions[i + 1];
    }
    menu->insertAction(before, emoji);
    menu->popup(txtOUT->viewport()->mapToGlobal(position));
}

bool frmMAIN::errorDiffusion() const
{
    return m_diffusion && m_diffusion->isChecked();
}

void frmMAIN::copyAsEmoji()
{
    setClipboardText(QString::fromStdString(toEmojiText(outputBoxText().toStdString(), m_palette)));
}

void frmMAIN::copyForLastTarget()
{
    m_chatCopy->copyForLastTarget();
}

void frmMAIN::savePicture()
{
    const FileAnswer file = askForFile(
        *m_dialogs, this,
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
    m_savePictureFolder.remember(Filename);
    const int scale = FilterIndex == 3 ? 4 : FilterIndex == 2 ? 2 : 1;
    const QByteArray png = pngBytes(renderComposition(*m_editor, scale, QColor::fromRgb(kPictureBackground)));
    if (png.isEmpty()) {
        m_warnings->show(Failure::of(kErrOutOfMemory), literals::kSavePicture);
        return;
    }
    if (const Status s = writeFileAtomically(Filename, std::string_view(png.constData(), size_t(png.size())));
        failed(s))
        m_warnings->show(failureOf(s), literals::kSavePicture);
}

void frmMAIN::copyAsPicture()
{
    QGuiApplication::clipboard()->setImage(renderComposition(*m_editor, 2, QColor::fromRgb(kPictureBackground)));
}

void frmMAIN::makeFromPicture()
{
    const FileAnswer file = askForFile(*m_dialogs, this,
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
    makeMosaicFrom(QString::fromStdString(Filename));
}

void frmMAIN::makeMosaicFrom(const QString& path)
{
    makeMosaicOf(readMosaicImage(path), "mosaic", literals::kMakeMosaic);
}

void frmMAIN::makeMosaicOf(Result<MosaicPicture> picture, std::string_view label, std::string_view literal)
{
    if (failed(picture)) {
        m_warnings->show(failureOf(picture), literal);
        return;
    }
    MosaicPicture& read = std::get<MosaicPicture>(picture);
    makeMosaicOf(std::move(read.image), label);
    // Told once the mosaic stands, so the grid behind the box shows it.
    if (read.damaged)
        m_warnings->show(damagedPicture(), literal);
}

void frmMAIN::pastePicture(const QMimeData& mime)
{
    // The encoded bytes, where the clipboard offers them, go through the
    // reader of picture files: the size is checked from the header, before
    // anything is decoded, and the same limits hold.
    QStringList formats;
    for (const char* preferred : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/webp"})
        formats << QString::fromLatin1(preferred);
    for (const QString& format : mime.formats()) {
        if (format.startsWith(QLatin1String("image/")) && !formats.contains(format))
            formats << format;
    }
    for (const QString& format : formats) {
        if (!mime.hasFormat(format))
            continue;
        const QByteArray bytes = mime.data(format);
        if (bytes.isEmpty())
            continue;
        makeMosaicOf(readMosaicImage(bytes), "paste picture", literals::kPaste);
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
    makeMosaicOf(std::move(image), "paste picture");
}

void frmMAIN::makeMosaicOf(QImage image, std::string_view label)
{
    if (image.isNull())
        return;
    if (!m_mosaics)
        m_mosaics.emplace(m_palette, &m_emojiPictures);
    m_mosaics->setEveryEmoji(everyEmoji());
    m_mosaics->setCustomEmoji(m_customEmoji->useInMosaics() ? &m_customEmoji->pictures() : nullptr);
    if (const Status made = m_mosaics->makeOn(*m_editor, image, errorDiffusion(), label); failed(made))
        m_warnings->show(failureOf(made), literals::kMakeMosaic);
}

} // namespace tavolin
