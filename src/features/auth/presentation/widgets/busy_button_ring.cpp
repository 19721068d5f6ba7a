/*
 * Swaps a CustomButton's label for a centred ring while work runs. setBusy() makes the switch both
 * ways, and a resize filter on the button keeps the ring centred through place().
 */
#include "features/auth/presentation/widgets/busy_button_ring.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"

#include <QEvent>

BusyButtonRing::BusyButtonRing(CustomButton* button, int diameter) : QObject(button), m_button(button) {
    m_ring = new CircularSpinner(diameter, 2.2, button);
    m_ring->setObjectName(button->objectName() + QStringLiteral("Ring"));
    const ButtonVariant variant = button->variant();
    // The variant is fixed at construction, while the theme is read at each call, so a theme
    // change reaches the ring.
    m_ring->setColourFunction([variant] {
        const AppTheme& theme = AppTheme::current();
        return variant == ButtonVariant::filled ? theme.secondaryText : theme.primary;
    });
    m_ring->hide();
    button->installEventFilter(this);
}

void BusyButtonRing::setBusy(bool busy) {
    // A second setBusy(true) would otherwise store the blanked label and lose the real one.
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        m_label = m_button->label();
        m_button->setEnabled(false);
        m_button->setLabel(QString());
        // The accessible name keeps the text for screen readers while the visible label is empty.
        m_button->setAccessibleName(m_label);
        place();
        m_ring->show();
    } else {
        m_ring->hide();
        m_button->setLabel(m_label);
        // A button without an action stays disabled after the work ends.
        m_button->setEnabled(m_button->hasAction());
    }
}

bool BusyButtonRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_button && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
}

void BusyButtonRing::place() {
    const QSize size = m_ring->sizeHint();
    m_ring->setGeometry((m_button->width() - size.width()) / 2, (m_button->height() - size.height()) / 2, size.width(),
                        size.height());
}
