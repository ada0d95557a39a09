// The window's part in keeping the grid: the grid menu's "Restore unsaved
// grid", which brings back what a past session kept.
#include "ui/frmmain.h"

#include <QAction>
#include <QMenu>

namespace tavolin {

void frmMAIN::addKeptGridEntries(QMenu* menu)
{
    menu->addSeparator();
    QAction* restore = menu->addAction(QStringLiteral("Restore unsaved grid"), this,
                                       asCommand(literals::kLoadFile, [this] {
                                           if (m_kept)
                                               m_kept->restore(*m_warnings);
                                       }));
    restore->setObjectName(QStringLiteral("actRestoreUnsaved"));
    restore->setToolTip(QStringLiteral("Brings back the grid the last session had not saved when it ended"));
    connect(menu, &QMenu::aboutToShow, restore, [this, restore] { restore->setVisible(m_kept && m_kept->canRestore()); });
    restore->setVisible(m_kept && m_kept->canRestore());
}

} // namespace tavolin
