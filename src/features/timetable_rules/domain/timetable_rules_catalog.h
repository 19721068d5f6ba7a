// What the rules card works out from a section's rules: the built-in rules merged with the texts
// the server holds, the break between the study hours, and the forms under which a study day may
// have been stored in the seventh-hour list.
#pragma once

#include "features/timetable_rules/data/models/timetable_rules_model.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace TimetableRulesCatalog {

// The 18 rules the app knows, in their order.
const QList<HardRuleCatalogItem>& builtIn();
// The built-in rules with the server's texts laid over them (a blank text keeps the built-in
// one), then the server's own rules in its order.
QList<HardRuleCatalogItem> merged(const QList<HardRuleCatalogItem>& server);
// Every key of `catalog` on.
QMap<QString, bool> allOn(const QList<HardRuleCatalogItem>& catalog);

// "(\d{1,2})[hH:](\d{2})" in the text: 08:35:00, 8h35 and 08H35 are 515; none for no match.
std::optional<int> minutesOf(const std::optional<QString>& text);
// "08:05" for 8h05; the text itself when it reads no time, "—" for none.
QString shortTime(const std::optional<QString>& text);
// The first gap of 5 minutes or more between two lessons that follow each other by start time.
QList<DetectedBreakModel> breaksFromHours(const QList<StudyHourModel>& hours);
// The server's first break, else the one found in the hours; at most one.
std::optional<DetectedBreakModel> detectedBreak(const TimetableRulesModel& rules);
// "Entre 3e heure (10:15) et 4e heure (10:30) · 15 min".
QString breakLine(const DetectedBreakModel& gap);

// The form a day is stored under: its trimmed UUID, else its route id.
QString persistDayId(const StudyDayModel& day);
// Every form it may have been stored under (UUID, route id, numeric id), empty ones left out.
QSet<QString> idsForDay(const StudyDayModel& day);
// No list on the server: every day may; else the day is in the list under one of its forms.
bool dayAllowsSeventhHour(const std::optional<QStringList>& dayIds, const StudyDayModel& day);
// The list after ticking or unticking `day`, in the days' order.
QStringList toggledSeventhHourDays(const QList<StudyDayModel>& days, const std::optional<QStringList>& dayIds,
                                   const StudyDayModel& day, bool ticked);

}  // namespace TimetableRulesCatalog
