/*
 * Shows a busy ring on any QAbstractButton, with a separate path for CustomButton, whose label is
 * set through its own methods. setBusy() keeps the label and icon in dynamic properties of the
 * button until the work ends, and the event filter centres the ring again on each resize.
 */
#include "features/auth/presentation/widgets/button_busy_ring.h"

#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"

#include <QAbstractButton>
#include <QEvent>

ButtonBusyRing::ButtonBusyRing(QAbstractButton* button, int diameter, double stroke)
    : QObject(button), m_button(button), m_ring(new CircularSpinner(diameter, stroke, button)) {
    m_ring->setObjectName(button->objectName() + QStringLiteral("Busy"));
    // Mouse events pass through the ring to the button beneath it.
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    button->installEventFilter(this);
}

void ButtonBusyRing::setBusy(bool busy) {
    // The QPointer is null once the button is gone. Repeated calls stop here too, since a second
    // true would overwrite the stored label with the empty one.
    if (!m_button || busy == m_busy) return;
    m_busy = busy;
    // The label and icon go while the ring turns; the size stays as it was.
    m_button->setProperty("busy", busy);
    if (busy) {
        // Without its text the button would ask for less room, so its present size becomes the
        // minimum for as long as the ring turns.
        m_button->setMinimumSize(m_button->size());
    } else {
        m_button->setMinimumSize(0, 0);
    }
    if (auto* custom = qobject_cast<CustomButton*>(m_button.data())) {
        if (busy) {
            m_button->setProperty("busyLabel", custom->label());
            custom->setLabel(QString());
        } else {
            custom->setLabel(m_button->property("busyLabel").toString());
        }
    } else {
        if (busy) {
            m_button->setProperty("busyLabel", m_button->text());
            m_button->setProperty("busyIcon", m_button->icon());
            m_button->setText(QString());
            m_button->setIcon(QIcon());
        } else {
            m_button->setText(m_button->property("busyLabel").toString());
            m_button->setIcon(m_button->property("busyIcon").value<QIcon>());
        }
    }
    m_button->setEnabled(!busy);
    m_ring->setVisible(busy);
    place();
}

bool ButtonBusyRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_button && event->type() == QEvent::Resize) place();
    // The resize is only watched, never consumed, so the button still handles it.
    return false;
}

void ButtonBusyRing::place() {
    if (!m_button) return;
    const QSize size = m_ring->sizeHint();
    m_ring->setGeometry((m_button->width() - size.width()) / 2, (m_button->height() - size.height()) / 2, size.width(),
                        size.height());
    m_ring->raise();
}
