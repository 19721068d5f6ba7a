// The error line under a field of the course forms: plain text in the theme's error colour,
// hidden while there is no message.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

#include <optional>

namespace CourseFormErrors {

QLabel* errorLine(const QString& name, QWidget* parent);
// Shows the message, or hides the line when there is none.
void showError(QLabel* label, const std::optional<QString>& text);

}  // namespace CourseFormErrors
