/*
 * Keeps the preset table and answers questions about it. An unknown stored value is mapped to
 * "all" before its label is looked up, whereas usesLastN, usesHours and choices compare the text
 * exactly as given.
 */
#include "features/timetable_rules/domain/course_timing_presets.h"

namespace CourseTimingPresets {

namespace {
// Counts the leading catalogue entries offered to every course. choices() splits the table by
// position, so a new standard preset must go before this boundary and raise the number.
constexpr int kStandard = 6;
}

const QList<Choice>& catalogue() {
    static const QList<Choice> presets{
        {QStringLiteral("Toutes les heures"), QStringLiteral("all")},
        {QStringLiteral("Toutes sauf…"), QStringLiteral("all_except")},
        {QStringLiteral("Dernière heure avant récré"), QStringLiteral("last_before_break")},
        {QStringLiteral("Dernière heure après récré"), QStringLiteral("last_after_break")},
        {QStringLiteral("Après récréation"), QStringLiteral("after_break")},
        {QStringLiteral("Heures précises"), QStringLiteral("specific")},
        {QStringLiteral("Dernière heure"), QStringLiteral("last")},
        {QStringLiteral("Dernières N"), QStringLiteral("last_n")},
        {QStringLiteral("Avant récré"), QStringLiteral("before_break")},
    };
    return presets;
}

QString value(const QString& raw) {
    for (const Choice& choice : catalogue())
        if (choice.value == raw) return raw;
    return QStringLiteral("all");
}

QString label(const QString& raw) {
    // Normalizing first means the loop finds a match as long as "all" stays in the catalogue; the
    // return after it only covers a table without that entry.
    const QString stored = value(raw);
    for (const Choice& choice : catalogue())
        if (choice.value == stored) return choice.label;
    return catalogue().front().label;
}

bool usesLastN(const QString& value) {
    return value == QLatin1String("last_n") || value == QLatin1String("last_before_break") ||
           value == QLatin1String("last_after_break");
}

bool usesHours(const QString& value) {
    return value == QLatin1String("specific") || value == QLatin1String("all_except");
}

QList<Choice> choices(const QString& current) {
    QList<Choice> out = catalogue().mid(0, kStandard);
    // Keeps a course's less common preset selectable: "last" gives seven choices, while "all" or
    // an unknown text gives the six standard ones.
    for (int i = kStandard; i < catalogue().size(); ++i)
        if (catalogue()[i].value == current) out << catalogue()[i];
    return out;
}

}  // namespace CourseTimingPresets
