/*
 * Stacks a course title over an optional subtitle in one widget without margins. Both fonts are
 * derived from the widget's own font by the two static functions, and paren() decides whether a
 * subtitle row is built at all; without one, m_subtitle stays null.
 */
#include "features/timetable/presentation/widgets/schedule_course_cell_label.h"

#include "core/widgets/eliding_label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

// The text is trimmed before it is wrapped, so " Salle 2 " becomes "(Salle 2)"; an absent, empty
// or blank text gives no value.
std::optional<QString> ScheduleCourseCellLabel::paren(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return QStringLiteral("(") + text->trimmed() + QStringLiteral(")");
}

QFont ScheduleCourseCellLabel::titleFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(9);  // 12 logical pixels
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont ScheduleCourseCellLabel::subtitleFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(7);  // 9 logical pixels
    return f;
}

ScheduleCourseCellLabel::ScheduleCourseCellLabel(const QString& title, const std::optional<QString>& subtitle,
                                                 QWidget* parent, int maxLines, Qt::Alignment textAlign)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("scheduleCellTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(maxLines > 1);
    m_title->setAlignment(textAlign);
    m_title->setFont(titleFont(font()));
    // Caps the label at whole lines: a line spacing of 15 with maxLines 2 allows 30 pixels. This
    // must follow setFont, whose result is measured here; a maxLines of 0 or less still leaves one
    // line.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * std::max(1, maxLines));
    column->addWidget(m_title);
    if (const auto text = paren(subtitle)) {
        auto* sub = new ElidingLabel(QString(), this);
        sub->setObjectName(QStringLiteral("scheduleCellSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setFullText(*text);
        sub->setAlignment(textAlign);
        sub->setFont(subtitleFont(font()));
        sub->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        m_subtitle = sub;
        column->addWidget(sub);
    }
}
