#include "ui/window/frmmain.h"

// The window's commands that have keys of their own, in one table. Each is
// one action, made once: its keys work anywhere in the window, the menus
// that show it take its text, keys and tooltip from it, and it runs within
// the boundary of a command.

#include "editor/drawing.h"
#include "ui/chat/chat_copy.h"

#include <QAction>

namespace tavolin {

void frmMAIN::buildCommands()
{
    struct Command {
        const char* objectName;
        std::string_view text;
        QKeySequence keys;
        std::string_view literal; // what its warning names when memory runs short
        void (*run)(frmMAIN& window);
        QAction* frmMAIN::*kept; // where the window keeps it, or none
        bool move = false;       // a flip or shift, which the grid menu shows together
        bool zoom = false;       // a zoom of the grid, which the grid menu shows together
    };
    // The flips and shifts hold Alt+Shift, which no text box and no other
    // command of the window takes.
    using R = Rearrangement;
    const auto move = [](R r) { return rearrangementName(r); };
    const Command commands[] = {
        {"actSavePicture", "Save picture...", QKeySequence(Qt::CTRL | Qt::Key_E), literals::kSavePicture,
         [](frmMAIN& w) { w.savePicture(); }, &frmMAIN::m_actSavePicture},
        {"actCopyAsPicture", "Copy as picture", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
         literals::kSavePicture, [](frmMAIN& w) { w.copyAsPicture(); }, &frmMAIN::m_actCopyAsPicture},
        {"actMakeFromPicture", "Make from picture...", QKeySequence(Qt::CTRL | Qt::Key_M), literals::kMakeMosaic,
         [](frmMAIN& w) { w.makeFromPicture(); }, &frmMAIN::m_actMakeFromPicture},
        {"actCopyForLastTarget", "Copy for the last chat", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         kCopyForChatLiteral, [](frmMAIN& w) { w.copyForLastTarget(); }, nullptr},
        {"actMoreEmoji", "More emoji...", QKeySequence(Qt::CTRL | Qt::Key_Period), literals::kEmoji,
         [](frmMAIN& w) { w.openEmojiPicker(); }, &frmMAIN::m_actMoreEmoji},
        {"actFlipLeftRight", move(R::FlipLeftRight), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_H),
         literals::kRearrange, [](frmMAIN& w) { rearrange(*w.m_editor, R::FlipLeftRight); }, nullptr, true},
        {"actFlipTopBottom", move(R::FlipTopBottom), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_V),
         literals::kRearrange, [](frmMAIN& w) { rearrange(*w.m_editor, R::FlipTopBottom); }, nullptr, true},
        {"actShiftLeft", move(R::ShiftLeft), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left), literals::kRearrange,
         [](frmMAIN& w) { rearrange(*w.m_editor, R::ShiftLeft); }, nullptr, true},
        {"actShiftRight", move(R::ShiftRight), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
         literals::kRearrange, [](frmMAIN& w) { rearrange(*w.m_editor, R::ShiftRight); }, nullptr, true},
        {"actShiftUp", move(R::ShiftUp), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up), literals::kRearrange,
         [](frmMAIN& w) { rearrange(*w.m_editor, R::ShiftUp); }, nullptr, true},
        {"actShiftDown", move(R::ShiftDown), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down), literals::kRearrange,
         [](frmMAIN& w) { rearrange(*w.m_editor, R::ShiftDown); }, nullptr, true},
        {"actZoomIn", "Zoom in", QKeySequence(QKeySequence::ZoomIn), literals::kZoom, [](frmMAIN& w) { w.zoomIn(); },
         nullptr, false, true},
        {"actZoomOut", "Zoom out", QKeySequence(QKeySequence::ZoomOut), literals::kZoom,
         [](frmMAIN& w) { w.zoomOut(); }, nullptr, false, true},
        {"actActualSize", "Actual size", QKeySequence(Qt::CTRL | Qt::Key_0), literals::kZoom,
         [](frmMAIN& w) { w.zoomToActualSize(); }, nullptr, false, true},
        {"actFitToWindow", "Fit to window", QKeySequence(), literals::kZoom,
         [](frmMAIN& w) { w.zoomToFit(); }, nullptr, false, true},
    };
    size_t moves = 0;
    for (const Command& c : commands) {
        const QString text = QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(c.objectName));
        if (c.keys == QKeySequence(QKeySequence::ZoomIn))
            // Ctrl and the key that holds plus, with or without the Shift it needs on many keyboards.
            action->setShortcuts({c.keys, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        else
            action->setShortcut(c.keys);
        action->setToolTip(c.keys.isEmpty() ? QString(text)
                                            : QString(text).remove(QStringLiteral("...")) + QStringLiteral(" (") +
                                                  c.keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        addAction(action);
        connect(action, &QAction::triggered, this, asCommand(c.literal, [this, run = c.run] { run(*this); }));
        if (c.kept)
            this->*c.kept = action;
        if (c.move)
            m_moveActions[moves++] = action;
        if (c.zoom)
            m_zoomActions.push_back(action);
    }
}

} // namespace tavolin
