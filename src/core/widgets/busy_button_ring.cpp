#include "core/widgets/busy_button_ring.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/loading_indicator.h"

#include <QAbstractButton>
#include <QEvent>

BusyButtonRing::BusyButtonRing(QAbstractButton* button, int diameter, double stroke)
    : QObject(button), m_button(button), m_watched(button), m_ring(new CircularSpinner(diameter, stroke, button)) {
    m_ring->setObjectName(button->objectName() + QStringLiteral("Ring"));
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto* custom = qobject_cast<CustomButton*>(button)) {
        const ButtonVariant variant = custom->variant();
        m_ring->setColourFunction([variant] {
            const AppTheme& theme = AppTheme::current();
            return variant == ButtonVariant::filled ? theme.secondaryText : theme.primary;
        });
    }
    m_ring->hide();
    button->installEventFilter(this);
}

void BusyButtonRing::setBusy(bool busy) {
    if (!m_button || busy == m_busy) return;
    m_busy = busy;
    auto* custom = qobject_cast<CustomButton*>(m_button.data());
    if (busy) {
        m_button->setMinimumSize(m_button->size());
        if (custom) {
            m_label = custom->label();
            custom->setLabel(QString());
        } else {
            m_label = m_button->text();
            m_icon = m_button->icon();
            m_button->setText(QString());
            m_button->setIcon(QIcon());
        }
        m_button->setAccessibleName(m_label);
        m_button->setEnabled(false);
        place();
        m_ring->show();
    } else {
        m_ring->hide();
        m_button->setMinimumSize(0, 0);
        if (custom) {
            custom->setLabel(m_label);
            m_button->setEnabled(custom->hasAction());
        } else {
            m_button->setText(m_label);
            m_button->setIcon(m_icon);
            m_button->setEnabled(true);
        }
    }
}

bool BusyButtonRing::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address only: the button may be half destroyed (its focus leaves in ~QWidget),
    // when reading it through the QPointer would cast an object that is no button any more.
    if (event->type() == QEvent::Resize && watched == m_watched) place();
    return QObject::eventFilter(watched, event);
}

void BusyButtonRing::place() {
    if (!m_button) return;
    const QSize size = m_ring->sizeHint();
    m_ring->setGeometry((m_button->width() - size.width()) / 2, (m_button->height() - size.height()) / 2, size.width(),
                        size.height());
    m_ring->raise();
}
