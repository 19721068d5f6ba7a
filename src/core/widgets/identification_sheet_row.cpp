/*
 * Builds a line of label, colon and field above a hidden message, and turns that line from side by
 * side to stacked as the row's width crosses kStackedBelow. Checking depends on m_checking:
 * validate() or a non-empty setError() turns it on, and from then on the field's change signals
 * run the check again through recheck(). Before that, typing shows no message.
 */
#include "core/widgets/identification_sheet_row.h"

#include "core/theme/app_theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

QString IdentificationSheetRow::dots() { return QString(51, u'.'); }

IdentificationSheetRow::IdentificationSheetRow(const QString& label, QWidget* field, QWidget* parent, int labelWidth)
    : QWidget(parent), m_field(field), m_labelWidth(labelWidth) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 4, 0, 4);
    m_column->setSpacing(2);
    // The layout leaves the row's size limits alone; minimumSizeHint() tells how narrow the row
    // may get.
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
    m_line = new QBoxLayout(QBoxLayout::LeftToRight);
    m_line->setSpacing(8);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("sheetRowLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont medium = m_label->font();
    medium.setWeight(QFont::Medium);
    m_label->setFont(medium);
    m_colon = new QLabel(QStringLiteral(":"), this);
    m_colon->setObjectName(QStringLiteral("sheetRowColon"));
    QFont bold = m_colon->font();
    bold.setBold(true);
    m_colon->setFont(bold);
    m_line->addWidget(m_label);
    m_line->addWidget(m_colon);
    // The field must not be null. The row becomes its parent and so deletes it.
    field->setParent(this);
    m_line->addWidget(field, 1);
    m_column->addLayout(m_line);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("sheetRowError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:%1;").arg(AppTheme::current().error.name()));
    m_error->hide();
    m_column->addWidget(m_error);
    // Comes after the line, label and colon exist, since applyLayout() uses all three. The row
    // starts side by side, and a resize to a narrow width stacks it.
    applyLayout(false);
}

void IdentificationSheetRow::setLabel(const QString& label) { m_label->setText(label); }

QString IdentificationSheetRow::labelText() const { return m_label->text(); }

void IdentificationSheetRow::setError(const QString& message) {
    m_checking = !message.isEmpty();
    showError(message);
}

void IdentificationSheetRow::showError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

// isVisible() is also false while the row or one of its parents is hidden, so the text is given
// only for a message really on screen.
QString IdentificationSheetRow::error() const { return m_error->isVisible() ? m_error->text() : QString(); }

void IdentificationSheetRow::setCheck(Check check) {
    const bool first = !m_check;
    m_check = std::move(check);
    // The signals are connected with the first check only. A later check just replaces m_check,
    // which recheck() reads at each change; connecting again would run it twice.
    if (!first) return;
    // Every kind of field the sheets hold: typed text, a choice made in a list.
    const auto changed = [this] { recheck(); };
    if (auto* edit = qobject_cast<QLineEdit*>(m_field)) {
        connect(edit, &QLineEdit::textChanged, this, changed);
    } else if (auto* combo = qobject_cast<QComboBox*>(m_field)) {
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    } else {
        // A composite field is watched through the inputs it holds at this moment; inputs added to
        // it later are not connected.
        for (QLineEdit* inner : m_field->findChildren<QLineEdit*>())
            connect(inner, &QLineEdit::textChanged, this, changed);
        for (QComboBox* inner : m_field->findChildren<QComboBox*>())
            connect(inner, &QComboBox::currentIndexChanged, this, changed);
    }
}

bool IdentificationSheetRow::validate() {
    if (!m_check) return true;
    const std::optional<QString> message = m_check();
    // Set even when the value is valid, so after one validate() a later change to a bad value
    // shows its message at once.
    m_checking = true;
    showError(message.value_or(QString()));
    // Only the absence of a message means valid; a message that is present but empty hides the
    // text and still gives false.
    return !message;
}

void IdentificationSheetRow::recheck() {
    if (m_check && m_checking) validate();
}

void IdentificationSheetRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of 599 is stacked, 600 is side by side.
    const bool stacked = event->size().width() < kStackedBelow;
    if (stacked != m_stacked) applyLayout(stacked);
}

// The width is that of the wider part, not the sum, even when side by side. With a label 20 high,
// a field 30 high and no message, the height is 30 + 8 = 38 side by side and 20 + 8 + 30 + 8 = 66
// stacked.
QSize IdentificationSheetRow::minimumSizeHint() const {
    const QMargins margins = m_column->contentsMargins();
    const QSize label = m_label->minimumSizeHint();
    // A minimum size set on the field by its maker counts too when it is larger than the field's
    // own hint.
    const QSize field = m_field->minimumSizeHint().expandedTo(m_field->minimumSize());
    const int width = std::max(label.width(), field.width()) + margins.left() + margins.right();
    int height = m_stacked ? label.height() + m_line->spacing() + field.height()
                           : std::max(label.height(), field.height());
    if (m_error->isVisible()) height += m_column->spacing() + m_error->minimumSizeHint().height();
    return {width, height + margins.top() + margins.bottom()};
}

void IdentificationSheetRow::applyLayout(bool stacked) {
    m_stacked = stacked;
    m_line->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_colon->setVisible(!stacked);
    if (stacked) {
        // setFixedWidth() had set both limits, so both must be released before the label can take
        // the full width.
        m_label->setMinimumWidth(0);
        m_label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_label->setFixedWidth(m_labelWidth);
    }
    // Level with the label, which its row centres.
    m_line->setAlignment(m_colon, Qt::AlignVCenter);
}
