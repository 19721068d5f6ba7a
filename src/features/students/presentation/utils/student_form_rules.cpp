#include "features/students/presentation/utils/student_form_rules.h"

#include "core/utils/date_time_format.h"

namespace StudentFormRules {

std::optional<QString> lengthError(const QString& text) {
    const qsizetype length = text.trimmed().size();
    if (length <= kTextBound) return std::nullopt;
    return QStringLiteral("%1 caractères au plus (%2 saisis)").arg(kTextBound).arg(length);
}

QDate earliestBirthDate() { return QDate(1950, 1, 1); }

std::optional<QString> birthDateError(QDate date, QDate today) {
    if (!date.isValid()) return QStringLiteral("Date de naissance invalide");
    if (date > today) return QStringLiteral("La date de naissance ne peut pas être dans le futur");
    if (date < earliestBirthDate())
        return QStringLiteral("La date de naissance ne peut pas être avant le ") +
               DateTimeFormat::formatDate(QDateTime(earliestBirthDate(), QTime(12, 0)));
    return std::nullopt;
}

}  // namespace StudentFormRules
