// Runs the event loop until a widget has painted once more, so a benchmark times what the user
// waits for (layout and paint), not just the calls that schedule it.
//
//     PaintWait wait(view->viewport());
//     model->reset(rows);
//     wait.run();  // returns after the next paint (or the time-out)
#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>

class PaintWait : public QObject {
public:
    explicit PaintWait(QWidget* widget, int timeoutMs = 10000) : m_widget(widget), m_timeoutMs(timeoutMs) {
        widget->installEventFilter(this);
    }

    // `askForPaint` schedules a paint of the widget first; without it the wait is for a paint
    // something else has scheduled (a first show).
    void run(bool askForPaint = true) {
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
        if (askForPaint) m_widget->update();
        loop.exec();
        m_loop = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Quits once this paint is done: the queued call runs after the event is handled.
        if (watched == m_widget && event->type() == QEvent::Paint && m_loop)
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget* m_widget;
    int m_timeoutMs;
    QEventLoop* m_loop = nullptr;
};
