#include "ui/frmmain.h"

// The window's picture features: copy as emoji, the composition saved as a
// PNG, mosaics made from pictures, and the context menus that offer them.

#include "dialogs/file_commands.h"
#include "editor/paste.h"
#include "gridfile/textfile.h"
#include "ui/composition.h"
#include "ui/picture_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>

namespace tavolin {

void frmMAIN::buildMenus()
{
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
    QAction* save = m_gridMenu->addAction(QStringLiteral("Save picture..."), this, &frmMAIN::savePicture);
    save->setObjectName(QStringLiteral("actSavePicture"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* copy = m_gridMenu->addAction(QStringLiteral("Copy as picture"), this, &frmMAIN::copyAsPicture);
    copy->setObjectName(QStringLiteral("actCopyAsPicture"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    QAction* make = m_gridMenu->addAction(QStringLiteral("Make from picture..."), this, &frmMAIN::makeFromPicture);
    make->setObjectName(QStringLiteral("actMakeFromPicture"));
    make->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m_gridMenu->addSeparator();
    m_diffusion = m_gridMenu->addAction(QStringLiteral("Smooth gradients (error diffusion)"));
    m_diffusion->setObjectName(QStringLiteral("actErrorDiffusion"));
    m_diffusion->setCheckable(true);
    addEmojiEntries(m_gridMenu);
    return m_gridMenu;
}

void frmMAIN::showOutputMenu(const QPoint& position)
{
    QMenu* menu = txtOUT->createStandardContextMenu(position);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* emoji = new QAction(QStringLiteral("Copy as emoji"), menu);
    emoji->setObjectName(QStringLiteral("actCopyAsEmoji"));
    emoji->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(emoji, &QAction::triggered, this, &frmMAIN::copyAsEmoji);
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

void frmMAIN::savePicture()
{
    CDLG dlg(*m_dialogs);
    std::string Filename;
    std::int32_t FilterIndex = 1;
    try {
        std::string Filter = "PNG picture, 1x (*.png)|*.png|PNG picture, 2x (*.png)|*.png|PNG picture, 4x (*.png)|*.png";
        std::uint32_t flags = OFN_NOCHANGEDIR;
        dlg.VBGetSaveFileName(Filename, nullptr, true, &Filter, &FilterIndex, m_savePictureFolder.startFolder(),
                              "Save Picture", "png", this, &flags);
    } catch (const std::exception&) {
        Filename.clear();
    }
    if (Filename.empty())
        return;
    m_savePictureFolder.remember(Filename);
    const int scale = FilterIndex == 3 ? 4 : FilterIndex == 2 ? 2 : 1;
    const QByteArray png = pngBytes(renderComposition(*m_editor, scale, QColor::fromRgb(kPictureBackground)));
    if (png.isEmpty()) {
        m_warnings->show(Failure::of(kErrOutOfMemory), literals::kSavePicture);
        return;
    }
    if (auto failure = writeFileAtomically(Filename, std::string_view(png.constData(), size_t(png.size()))))
        m_warnings->show(*failure, literals::kSavePicture);
}

void frmMAIN::copyAsPicture()
{
    QGuiApplication::clipboard()->setImage(renderComposition(*m_editor, 2, QColor::fromRgb(kPictureBackground)));
}

void frmMAIN::makeFromPicture()
{
    CDLG dlg(*m_dialogs);
    std::string Filename;
    try {
        std::string Filter = "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.webp"
                             "|All Files (*.*)|*.*";
        std::int32_t FilterIndex = 1;
        std::uint32_t flags = OFN_NOCHANGEDIR;
        dlg.VBGetOpenFileName(Filename, nullptr, true, false, nullptr, true, &Filter, &FilterIndex,
                              m_makePictureFolder.startFolder(), "Make from Picture", "", this, &flags);
    } catch (const std::exception&) {
        Filename.clear();
    }
    if (Filename.empty())
        return;
    m_makePictureFolder.remember(Filename);
    makeMosaicFrom(QString::fromStdString(Filename));
}

void frmMAIN::makeMosaicFrom(const QString& path)
{
    Failure failure;
    std::optional<QImage> image = readMosaicImage(path, failure);
    if (!image) {
        m_warnings->show(failure, literals::kMakeMosaic);
        return;
    }
    makeMosaicOf(std::move(*image), "mosaic");
}

void frmMAIN::makeMosaicOf(QImage image, std::string_view label)
{
    if (image.isNull())
        return;
    if (qint64(image.width()) * image.height() > kMaxMosaicPixels) {
        m_warnings->show(mosaicTooLarge(image.size()), literals::kMakeMosaic);
        return;
    }
    if (!m_mosaics)
        m_mosaics.emplace(m_palette, &m_emojiPictures);
    m_mosaics->setEveryEmoji(everyEmoji());
    const int columns = GridLayout::columnsFor(m_editor->SizeMode());
    m_editor->pasteCodes(m_mosaics->codesOf(m_mosaics->fromImage(image, columns, errorDiffusion())), label);
}

} // namespace tavolin
