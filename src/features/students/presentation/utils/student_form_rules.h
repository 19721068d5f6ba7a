// What the create form and the edit of a student both refuse: an empty name or first name, and a
// birth date outside the years a pupil can be born in (none in the future).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace StudentFormRules {

inline const QString kRequired = QStringLiteral("Ce champ est requis");

// The earliest birth date the forms offer or take.
QDate earliestBirthDate();
// Why `date` cannot be a pupil's birth date (before the earliest, or after `today`); none when it can.
std::optional<QString> birthDateError(QDate date, QDate today = QDate::currentDate());

}  // namespace StudentFormRules
