// A veil over a part of a page while it works (a save, a reload): the part is dimmed, a spinner
// and an optional text sit in its middle, and clicks and keys do not reach it. It follows the size
// of the widget it covers. Children: "busyOverlay" (this), "busyOverlaySpinner", "busyOverlayText".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QWidget>

class CircularSpinner;

class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers `target` (its child); hidden until setBusy(true).
    explicit BusyOverlay(QWidget* target, const QString& text = {});

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void cover();

    CircularSpinner* m_spinner;
    QLabel* m_text;
    QPointer<QWidget> m_focusBefore;
    bool m_busy = false;
};
