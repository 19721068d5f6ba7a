/*
 * Makes the plain-text error label hidden, then drives its text and visibility from one optional
 * message, so an absent message empties the line as well as hiding it and no stale text remains.
 */
#include "features/courses/presentation/widgets/course_form_error_line.h"

#include "core/theme/app_theme.h"

#include <QLabel>
#include <QPalette>

namespace CourseFormErrors {

QLabel* errorLine(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, AppTheme::current().error);
    label->setPalette(p);
    label->hide();
    return label;
}

void showError(QLabel* label, const std::optional<QString>& text) {
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value());
}

}  // namespace CourseFormErrors
