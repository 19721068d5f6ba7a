/*
 * Supplies the rule texts, the recess and the seventh-hour day choices built on the parsed
 * timetable models. Server rule texts are laid over a built-in French catalogue, and the recess
 * comes from the server's list or, failing that, from the gaps between study hours. Day choices go
 * through two id helpers: persistDayId picks the one id that gets stored, and idsForDay gathers
 * the forms a stored id may take. The functions work on copies or build new values, so the models
 * passed in stay unchanged.
 */
#include "features/timetable_rules/domain/timetable_rules_catalog.h"

#include <limits>

#include <QRegularExpression>

#include <algorithm>

namespace TimetableRulesCatalog {

// The order here is the order merged() returns, and the keys are what server items are matched on.
// Built once; callers share the same list by reference.
const QList<HardRuleCatalogItem>& builtIn() {
    static const QList<HardRuleCatalogItem> rules{
        {QStringLiteral("exact_hours"), QStringLiteral("Volume exact"),
         QStringLiteral("Chaque cours reçoit exactement le nombre d’heures prévu, ni plus ni moins.")},
        {QStringLiteral("one_course_per_slot"), QStringLiteral("Une seule matière par heure"), QString()},
        {QStringLiteral("teacher_conflicts"), QStringLiteral("Pas de conflit enseignant"), QString()},
        {QStringLiteral("teacher_availability"), QStringLiteral("Disponibilité enseignant"), QString()},
        {QStringLiteral("tronc_atomic"), QStringLiteral("Tronc commun atomique"), QString()},
        {QStringLiteral("untaught_excluded"), QStringLiteral("Cours sans enseignant exclus"), QString()},
        {QStringLiteral("no_holes"), QStringLiteral("Pas de trou"),
         QStringLiteral("Dans une classe, on remplit les heures dans l’ordre : pas de période vide entre deux cours. "
                        "Un cours de pratique en 7e heure n’est autorisé que si la 6e heure est déjà prise.")},
        {QStringLiteral("seventh_hour_days"), QStringLiteral("Jours autorisés pour la 7e heure"),
         QStringLiteral("Tous les jours sont cochés : la 7e heure est possible partout. Décoche uniquement le jour où "
                        "tu ne veux pas de 7e heure.")},
        {QStringLiteral("last_period_last_resort"), QStringLiteral("Dernière heure en dernier recours"),
         QStringLiteral("Une classe n’a une 7e heure que si tous les jours ont déjà 1H à 6H remplis. Pas d’exception. "
                        "Le moteur minimise ensuite le nombre de 7H.")},
        {QStringLiteral("max_two_consecutive"), QStringLiteral("Max 2 h consécutives du même cours"), QString()},
        {QStringLiteral("split_two_hour_courses"), QStringLiteral("Cours de 2 h : pas les deux heures le même jour"),
         QStringLiteral("Un cours qui a exactement 2 heures par semaine ne doit pas les enseigner le même jour.")},
        {QStringLiteral("require_two_hour_blocks"), QStringLiteral("Blocs de 2 h si volume > 2 h"),
         QStringLiteral("Un cours de plus de 2 h/semaine doit avoir au moins un bloc de 2 heures d’affilée. S’il est "
                        "aussi « dernière heure avant/après récré », ce bloc occupe les deux dernières heures de ce "
                        "côté (ex. 2H+3H, ou 5H+6H ; 6H+7H seulement si la 7H est utilisée).")},
        {QStringLiteral("no_break_slots"), QStringLiteral("Pas de cours sur une récré"), QString()},
        {QStringLiteral("course_timing"), QStringLiteral("Heures autorisées du cours"), QString()},
        {QStringLiteral("forbid_successive_different_subjects"),
         QStringLiteral("Pas deux matières différentes à la suite dans la même classe"),
         QStringLiteral("Un enseignant ne donne pas deux matières différentes sur deux heures successives dans la même "
                        "classe. Il peut changer de classe.")},
        {QStringLiteral("max_course_periods_per_day"),
         QStringLiteral("Plafond d’heures par cours, par jour, dans une classe"),
         QStringLiteral("Dans une classe, un cours ne dépasse pas N heures le même jour. 8A et 8B sont comptés "
                        "séparément. Valeur du cours dans cette classe ou défaut école.")},
        {QStringLiteral("max_teacher_periods_per_class_per_day"),
         QStringLiteral("Plafond d’heures enseignant / classe / jour"),
         QStringLiteral("Un enseignant ne dépasse pas N heures dans la même classe le même jour. Il peut enseigner "
                        "dans une autre classe.")},
        {QStringLiteral("teacher_hebdo_days"), QStringLiteral("Jours d’hebdo enseignant"),
         QStringLiteral("Chaque enseignant a N jours sans aucun cours. Défaut : 1. Pour un non-prioritaire, l’algo "
                        "choisit ce jour de repos (il est libre le reste du temps). Les hebdo des prioritaires restent "
                        "ceux qu’ils ont cochés.")},
    };
    return rules;
}

// Starts from the built-in rules and replaces them in place, so known rules keep their position
// and those the server omits remain. Unknown keys are appended in server order. When a key comes
// twice, the later item wins.
QList<HardRuleCatalogItem> merged(const QList<HardRuleCatalogItem>& server) {
    QList<HardRuleCatalogItem> out = builtIn();
    const auto indexOf = [&out](const QString& key) -> int {
        for (int i = 0; i < out.size(); ++i)
            if (out[i].key == key) return i;
        return -1;
    };
    // Looks in the untouched built-in list, not in out, so a repeated key still falls back to the
    // built-in texts and not to those of an earlier server item.
    const auto builtInOf = [](const QString& key) -> const HardRuleCatalogItem* {
        for (const HardRuleCatalogItem& rule : builtIn())
            if (rule.key == key) return &rule;
        return nullptr;
    };
    for (const HardRuleCatalogItem& item : server) {
        if (item.key.isEmpty()) continue;
        const HardRuleCatalogItem* known = builtInOf(item.key);
        HardRuleCatalogItem rule{item.key, item.label, item.description};
        // Label and description fall back separately, so a server item may override just one of
        // them. A blank text of an unknown rule becomes an empty string.
        if (rule.label.trimmed().isEmpty()) rule.label = known ? known->label : QString();
        if (rule.description.trimmed().isEmpty()) rule.description = known ? known->description : QString();
        // Older server texts of these two rules do not say the limit is per class.
        if (known && (rule.key == QLatin1String("forbid_successive_different_subjects") ||
                      rule.key == QLatin1String("max_course_periods_per_day"))) {
            // Either text may mention the class, in any letter case. If neither does, both are
            // replaced, so a server label is not paired with a built-in description.
            if (!(rule.label + QLatin1Char(' ') + rule.description).toLower().contains(QStringLiteral("classe")))
                rule = *known;
        }
        const int at = indexOf(rule.key);
        if (at >= 0)
            out[at] = rule;
        else
            out << rule;
    }
    return out;
}

QMap<QString, bool> allOn(const QList<HardRuleCatalogItem>& catalog) {
    QMap<QString, bool> rules;
    for (const HardRuleCatalogItem& item : catalog) rules.insert(item.key, true);
    return rules;
}

// Takes the first hour and minute pair found anywhere in the text, so plain times and full
// timestamps both work: "7h05" gives 7 * 60 + 5 = 425, and "2024-01-05T08:30:00" gives 510. None
// means no such pair was found.
std::optional<int> minutesOf(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("(\\d{1,2})[hH:](\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(text->trimmed());
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

// Readable times are padded to two digits, so "7h05" shows as "07:05". Text without a time is
// shown unchanged, and a missing value as a dash.
QString shortTime(const std::optional<QString>& text) {
    if (const std::optional<int> minutes = minutesOf(text))
        return QStringLiteral("%1:%2").arg(*minutes / 60, 2, 10, QLatin1Char('0')).arg(*minutes % 60, 2, 10, QLatin1Char('0'));
    return text ? *text : QStringLiteral("—");
}

// Returns at most one break. For hours 08:00-08:50, 08:55-09:45 and 10:00-10:50 the gaps are 5 and
// 15, the changeover is 5, and the 15-minute gap between the second and third hour is chosen.
QList<DetectedBreakModel> breaksFromHours(const QList<StudyHourModel>& hours) {
    QList<StudyHourModel> sorted = hours;
    std::stable_sort(sorted.begin(), sorted.end(), &StudyHourModel::compareByStartTime);
    struct Gap {
        int index;
        int minutes;
    };
    QList<Gap> gaps;
    for (int i = 0; i + 1 < sorted.size(); ++i) {
        const StudyHourModel& before = sorted[i];
        const StudyHourModel& after = sorted[i + 1];
        // Only gaps between two teaching slots count; a pair touching an explicit break slot is
        // left out, as is one whose times cannot be read.
        if (before.isBreak() || after.isBreak()) continue;
        const std::optional<int> end = minutesOf(before.endTime);
        const std::optional<int> start = minutesOf(after.startTime);
        if (!end || !start) continue;
        int gap = *start - *end;
        // A negative difference is read as passing midnight: an end at 23:50 (1430) and a start at
        // 00:10 (10) give -1420, then 20 minutes.
        if (gap < 0) gap += 1440;
        gaps << Gap{i, gap};
    }
    // A school that leaves a few minutes between every two lessons has its recess where the pause
    // is longer than that changeover: the first gap of 5 minutes or more above the shortest one,
    // else (every pause alike) the first gap of 5 minutes or more.
    int changeover = std::numeric_limits<int>::max();
    for (const Gap& g : std::as_const(gaps)) changeover = std::min(changeover, g.minutes);
    std::optional<Gap> found;
    for (const Gap& g : std::as_const(gaps))
        if (g.minutes >= 5 && g.minutes > changeover) {
            found = g;
            break;
        }
    // Reached when no gap of at least 5 minutes exceeds the shortest. Gaps of 10 and 10 give the
    // first one, while gaps of 0 and 4 give no break.
    if (!found)
        for (const Gap& g : std::as_const(gaps))
            if (g.minutes >= 5) {
                found = g;
                break;
            }
    if (!found) return {};
    // The index refers to the sorted copy, not to the caller's list, so both neighbours must be
    // taken from sorted.
    const StudyHourModel& before = sorted[found->index];
    const StudyHourModel& after = sorted[found->index + 1];
    return {DetectedBreakModel{before.title, after.title, before.endTime, after.startTime, found->minutes}};
}

// The server's first break takes precedence; the study hours are examined only when its list is
// empty.
std::optional<DetectedBreakModel> detectedBreak(const TimetableRulesModel& rules) {
    if (!rules.detectedBreaks.isEmpty()) return rules.detectedBreaks.first();
    const QList<DetectedBreakModel> found = breaksFromHours(rules.studyHours);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

// The break begins at the end of the hour before it, so endTime is printed first: "Entre 3H
// (10:20) et 4H (10:35) · 15 min". The minutes are left out when unknown.
QString breakLine(const DetectedBreakModel& gap) {
    QString line = QStringLiteral("Entre ") + gap.afterTitle + QStringLiteral(" (") + shortTime(gap.endTime) +
                   QStringLiteral(") et ") + gap.beforeTitle + QStringLiteral(" (") + shortTime(gap.startTime) +
                   QStringLiteral(")");
    if (gap.gapMinutes) line += QStringLiteral(" · ") + QString::number(*gap.gapMinutes) + QStringLiteral(" min");
    return line;
}

// Chooses the single id under which a day is saved: the trimmed UUID, or the route id when that is
// blank.
QString persistDayId(const StudyDayModel& day) {
    const QString uuid = day.uuid.value_or(QString()).trimmed();
    return uuid.isEmpty() ? day.apiRouteId() : uuid;
}

// Collects the UUID, route and numeric forms so that a saved list matches whichever form it holds.
// The empty string is removed, otherwise a day lacking one of them would match a blank entry.
QSet<QString> idsForDay(const StudyDayModel& day) {
    QSet<QString> ids{persistDayId(day), day.apiRouteId(), day.routeId()};
    if (day.uuid && !day.uuid->isEmpty()) ids.insert(*day.uuid);
    if (day.id > 0) ids.insert(QString::number(day.id));
    ids.remove(QString());
    return ids;
}

bool dayAllowsSeventhHour(const std::optional<QStringList>& dayIds, const StudyDayModel& day) {
    // No stored choice allows every day, whereas an empty list falls through the loop and allows
    // none.
    if (!dayIds) return true;
    const QSet<QString> ids = idsForDay(day);
    for (const QString& id : ids)
        if (dayIds->contains(id)) return true;
    return false;
}

// Rebuilds the list from the days given, which turns no choice into an explicit one: with five
// days and none stored, unticking one returns the other four. Ticking every day returns all their
// ids, not none. Stored ids that match no given day are dropped.
QStringList toggledSeventhHourDays(const QList<StudyDayModel>& days, const std::optional<QStringList>& dayIds,
                                   const StudyDayModel& day, bool ticked) {
    QSet<QString> allowed;
    for (const StudyDayModel& d : days)
        if (dayAllowsSeventhHour(dayIds, d)) allowed.insert(persistDayId(d));
    if (ticked) {
        allowed.insert(persistDayId(day));
    } else {
        allowed.remove(persistDayId(day));
        const QSet<QString> ids = idsForDay(day);
        // The day passed in may carry other id forms than its counterpart in the list, so each of
        // them is removed, not just the one it would be saved under.
        for (const QString& id : ids) allowed.remove(id);
    }
    // Walking the days rather than the set gives a stable order, since QSet has none. Days without
    // an id cannot be stored, and days sharing an id are written once.
    QStringList out;
    for (const StudyDayModel& d : days) {
        const QString id = persistDayId(d);
        if (!id.isEmpty() && allowed.contains(id) && !out.contains(id)) out << id;
    }
    return out;
}

}  // namespace TimetableRulesCatalog
