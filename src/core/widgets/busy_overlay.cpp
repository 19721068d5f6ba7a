#include "core/widgets/busy_overlay.h"

#include "core/theme/app_theme.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

BusyOverlay::BusyOverlay(QWidget* target, const QString& text) : QWidget(target) {
    setObjectName(QStringLiteral("busyOverlay"));
    // Stops the mouse and, holding the focus, the keys of the part it covers.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(12);
    m_spinner = new CircularSpinner(32, 3, this);
    m_spinner->setObjectName(QStringLiteral("busyOverlaySpinner"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("busyOverlayText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_text);
    setText(text);
    if (target) target->installEventFilter(this);
    hide();
}

void BusyOverlay::setText(const QString& text) {
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
}

void BusyOverlay::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        m_focusBefore = QWidget::focusWidget();
        cover();
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
    } else {
        hide();
        // Back to where the user was, if that is still in the covered part.
        if (m_focusBefore && parentWidget() && parentWidget()->isAncestorOf(m_focusBefore)) m_focusBefore->setFocus();
        m_focusBefore = nullptr;
    }
}

void BusyOverlay::cover() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) cover();
        if (event->type() == QEvent::ChildAdded && m_busy) raise();
    }
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), WidgetTones::withOpacity(AppTheme::current().surface, 0.7));
}

// Keys stop here: they must not reach the part that is working (Enter would submit it again).
void BusyOverlay::keyPressEvent(QKeyEvent* event) { event->accept(); }

bool BusyOverlay::focusNextPrevChild(bool) { return true; }
