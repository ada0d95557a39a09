#pragma once

// How the start-up benchmarks end: once the window has been painted for the
// first time and the events that were waiting are done, the moment a user sees
// it ready. Every start-up program ends the same way, so they compare fairly.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace tavolin::bench {

class QuitWhenShown : public QObject {
public:
    explicit QuitWhenShown(QWidget& window) : QObject(&window)
    {
        window.installEventFilter(this);
        // A window that is never painted would leave the benchmark waiting.
        QTimer::singleShot(10000, this, [] { std::_Exit(3); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Queued behind what is already waiting, the children's paints included.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_painted = false;
};

} // namespace tavolin::bench
