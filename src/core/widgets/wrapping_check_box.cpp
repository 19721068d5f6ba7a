/*
 * Pairs a check box that has no text of its own with a wrapping label, and watches the label's
 * mouse events so that a click on the text toggles the box.
 */
#include "core/widgets/wrapping_check_box.h"

#include "core/widgets/plain_label.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_box = new QCheckBox(this);
    // The box shows no text, so assistive tools get its name from here.
    m_box->setAccessibleName(text);
    row->addWidget(m_box, 0, Qt::AlignTop);
    m_label = PlainLabel::create(text, this, QStringLiteral("checkBoxText"));
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->installEventFilter(this);
    row->addWidget(m_label, 1);
}

QString WrappingCheckBox::text() const { return m_label->text(); }

bool WrappingCheckBox::eventFilter(QObject* watched, QEvent* event) {
    // Tests the box itself, so disabling it alone through `box()` also stops clicks on the text.
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease && m_box->isEnabled()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Releasing outside the text leaves the box as it was.
        if (mouse->button() == Qt::LeftButton && m_label->rect().contains(mouse->position().toPoint())) {
            // Gives the box the focus as a click would, so the keyboard can go on from it.
            m_box->setFocus(Qt::MouseFocusReason);
            m_box->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WrappingCheckBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) m_label->setEnabled(isEnabled());
}
