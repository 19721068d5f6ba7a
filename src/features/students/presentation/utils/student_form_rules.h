// What the create form, the edit of a student and the student import all refuse: an empty name or
// first name, a text longer than its field holds on the server, and a birth date outside the years
// a pupil can be born in (none in the future).
#pragma once

#include "core/widgets/text_bounds.h"

#include <QDate>
#include <QString>

#include <optional>

namespace StudentFormRules {

inline const QString kRequired = QStringLiteral("Ce champ est requis");

// The longest text a student's field holds (a name, a place, a matricule, a parent's name): the
// form's fields stop there; an imported cell beyond it is refused.
constexpr int kTextBound = TextBounds::kText;
// Why `text` cannot be kept in a student's field: "255 caractères au plus (300 saisis)"; none when it fits.
std::optional<QString> lengthError(const QString& text);

// The earliest birth date the forms offer or take.
QDate earliestBirthDate();
// Why `date` cannot be a pupil's birth date (before the earliest, or after `today`); none when it can.
std::optional<QString> birthDateError(QDate date, QDate today = QDate::currentDate());

}  // namespace StudentFormRules
