/*
 * Reparents a picker onto its host, fits it to the host's area and raises it, with an event filter
 * repeating the fit on each host resize.
 */
#include "features/staff/presentation/utils/assignment_picker_overlay.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Owned by the picker, so the filter goes away with it. It returns false to let the host handle
// its own resize.
class FollowHostSize : public QObject {
public:
    FollowHostSize(QWidget* host, QWidget* picker) : QObject(picker), m_host(host), m_picker(picker) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && event->type() == QEvent::Resize) m_picker->setGeometry(m_host->rect());
        return false;
    }

private:
    QWidget* m_host;
    QWidget* m_picker;
};

}  // namespace

void AssignmentPickerOverlay::show(QWidget* host, QWidget* picker) {
    if (!host || !picker) return;
    // The parent test keeps repeated calls on the same host from stacking filters.
    if (picker->parentWidget() != host) {
        picker->setParent(host);
        new FollowHostSize(host, picker);
    }
    picker->setGeometry(host->rect());
    // Reparenting hides a widget, and siblings may lie above it, so both calls are needed.
    picker->raise();
    picker->show();
}
