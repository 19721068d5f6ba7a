// The timing presets a course can carry: their stored values, labels, and which take an N.
// The first six are offered to every course; the last three only to a course that holds one.
#pragma once

#include <QList>
#include <QString>

namespace CourseTimingPresets {

struct Choice {
    QString label;
    QString value;
    bool operator==(const Choice&) const = default;
};

// The nine stored values with their labels, standard ones first.
const QList<Choice>& catalogue();
// The value when it is one of the nine, else "all".
QString value(const QString& raw);
QString label(const QString& raw);
// "last_n", "last_before_break" and "last_after_break".
bool usesLastN(const QString& value);
// "specific" and "all_except": the preset works on a list of hours.
bool usesHours(const QString& value);
// What the picker offers a row holding `current`: the six standard presets, then `current` when
// it is one of the other three.
QList<Choice> choices(const QString& current);

}  // namespace CourseTimingPresets
