/*
 * Checks new date ranges for terms, periods and exams, and supplies the date formatting, clamping
 * and term filtering that go with them. Periods and exams are first reduced to a common ChildDates
 * form, so a single routine applies their rules. Each validation first compares the date-times as
 * given, then works on whole days, and stops at the first broken rule with its message. Stored
 * dates arrive as text and are parsed at each check; the functions keep no state between calls.
 */
#include "features/academic/domain/date_range_validation.h"

#include "core/utils/static_text.h"
#include "features/academic/domain/calendar_date.h"

namespace {

constexpr StaticText kEndBeforeStart = u"La date de fin doit être postérieure à la date de début.";

// Two ranges are apart only when one starts after the other ends. With 1-10 and 10-20 neither
// holds, so they overlap on day 10; with 1-10 and 11-20 the second start is past the first end, so
// they do not.
bool overlaps(const QDate& aStart, const QDate& aEnd, const QDate& bStart, const QDate& bEnd) {
    return !(aStart > bEnd || bStart > aEnd);
}

// Works for any model with these members, here periods and exams. The id prefers apiUuid, so an id
// to skip must be chosen by the same preference to be recognised.
template <typename Item>
DateRangeValidation::ChildDates childOf(const Item& item) {
    return {item.apiUuid().value_or(item.routeId()), item.startDate, item.endDate,
            item.title.value_or(QStringLiteral("Sans titre"))};
}

template <typename Item>
QList<Item> itemsOfTerm(const QList<Item>& items, const QString& termId) {
    // Naming Item explicitly selects the template overload and lets the lambdas convert to
    // std::function; the type could not be deduced from lambdas.
    return DateRangeValidation::filterByTerm<Item>(
        items, termId, [](const Item& i) { return i.termRef; },
        [](const Item& i) -> std::optional<QString> {
            if (!i.term) return std::nullopt;
            return i.term->routeId();
        },
        [](const Item& i) { return i.termId; });
}

}  // namespace

std::optional<QDate> DateRangeValidation::parseDate(const std::optional<QString>& text) {
    return CalendarDate::parse(text);
}

QString DateRangeValidation::formatDate(const QDate& date) {
    static const QString displayFormat = QStringLiteral("dd/MM/yyyy");
    return date.toString(displayFormat);
}

// Start is tested only against the lower bound and end only against the upper one, so the caller
// must pass a range already in order.
bool DateRangeValidation::isWithinRange(const QDate& start, const QDate& end, const QDate& rangeStart,
                                        const QDate& rangeEnd) {
    return !(start < rangeStart) && !(end > rangeEnd);
}

QDate DateRangeValidation::clampDate(const QDate& value, const QDate& first, const QDate& last) {
    if (value < first) return first;
    if (value > last) return last;
    return value;
}

// The current date is clamped as well as the fallback: a current 3 July with a last day of 30 June
// opens on 30 June.
QDate DateRangeValidation::pickerInitialDate(const std::optional<QDate>& current, const QDate& fallback,
                                             const QDate& first, const QDate& last) {
    return clampDate(current.value_or(fallback), first, last);
}

std::optional<QString> DateRangeValidation::validateTermDates(const QDateTime& start, const QDateTime& end,
                                                              const QList<TermModel>& terms,
                                                              const std::optional<QString>& idToSkip) {
    // The times count here: 08:00 to 10:00 on one day passes and is then treated as a one-day
    // range, while two equal date-times are refused.
    if (!(end > start)) return kEndBeforeStart;
    const QDate newStart = CalendarDate::of(start);
    const QDate newEnd = CalendarDate::of(end);
    for (const TermModel& term : terms) {
        // The edited term is still in the list with its stored dates; without this skip, a small
        // change to it would be reported as overlapping itself.
        if (idToSkip) {
            const QString apiId = term.apiUuid().value_or(term.routeId());
            const QString ownId = term.uuid.value_or(QString::number(term.id));
            if (apiId == *idToSkip || ownId == *idToSkip) continue;
        }
        const std::optional<QDate> first = parseDate(term.startDate);
        const std::optional<QDate> last = parseDate(term.endDate);
        // A listed term without two readable dates cannot be compared, so it is passed over and
        // does not block the form.
        if (!first || !last) continue;
        // The title and dates go in through one arg call, which fills the markers in a single
        // pass, so a "%2" inside a title is not replaced in turn.
        if (overlaps(newStart, newEnd, *first, *last))
            return QStringLiteral("Ce trimestre chevauche le trimestre « %1 » (%2 - %3). Les trimestres ne doivent "
                                  "pas se chevaucher.")
                .arg(term.title, formatDate(*first), formatDate(*last));
    }
    return std::nullopt;
}

// Reduces the periods to ChildDates and leaves the rules to validateChildDates; the noun only
// serves the wording of the messages.
std::optional<QString> DateRangeValidation::validatePeriodDates(const QDateTime& start, const QDateTime& end,
                                                                const TermModel& term,
                                                                const QList<PeriodModel>& periods,
                                                                const std::optional<QString>& idToSkip) {
    QList<ChildDates> items;
    items.reserve(periods.size());
    for (const PeriodModel& p : periods) items.append(childOf(p));
    return validateChildDates(start, end, term, items, idToSkip, QStringLiteral("période"));
}

std::optional<QString> DateRangeValidation::validateExamDates(const QDateTime& start, const QDateTime& end,
                                                              const TermModel& term, const QList<ExamModel>& exams,
                                                              const std::optional<QString>& idToSkip) {
    QList<ChildDates> items;
    items.reserve(exams.size());
    for (const ExamModel& e : exams) items.append(childOf(e));
    return validateChildDates(start, end, term, items, idToSkip, QStringLiteral("examen"));
}

// The order matters: the range must be in order and the term's bounds readable before containment
// can be tested, and siblings come last. Items are not filtered by term here, so everything in the
// list counts as a sibling.
std::optional<QString> DateRangeValidation::validateChildDates(const QDateTime& start, const QDateTime& end,
                                                               const TermModel& term, const QList<ChildDates>& items,
                                                               const std::optional<QString>& idToSkip,
                                                               const QString& noun) {
    if (!(end > start)) return kEndBeforeStart;
    const std::optional<QDate> termFirst = parseDate(term.startDate);
    const std::optional<QDate> termLast = parseDate(term.endDate);
    // Unlike a sibling's, the term's own dates are required, since containment cannot be judged
    // without them.
    if (!termFirst || !termLast) return QStringLiteral("Le trimestre sélectionné n'a pas de dates valides.");
    const QDate newStart = CalendarDate::of(start);
    const QDate newEnd = CalendarDate::of(end);
    // For a term from 1 September to 30 November, 25 November to 2 December fails on its end
    // alone; a range equal to the whole term passes.
    if (!isWithinRange(newStart, newEnd, *termFirst, *termLast))
        return QStringLiteral("Les dates de la %1 doivent être comprises dans l'intervalle du trimestre « %2 » (%3 - "
                              "%4).")
            .arg(noun, term.title, formatDate(*termFirst), formatDate(*termLast));
    for (const ChildDates& item : items) {
        // Only the one id stored by childOf is compared, whereas validateTermDates tries two
        // forms.
        if (idToSkip && item.ownId == *idToSkip) continue;
        const std::optional<QDate> first = parseDate(item.startDate);
        const std::optional<QDate> last = parseDate(item.endDate);
        if (!first || !last) continue;
        if (overlaps(newStart, newEnd, *first, *last))
            return QStringLiteral("Cette %1 chevauche %1 « %2 » (%3 - %4).")
                .arg(noun, item.name, formatDate(*first), formatDate(*last));
    }
    return std::nullopt;
}

// A record may name its term in up to three ways, and one match is enough. Absent forms are
// skipped, so a record that names no term belongs to none.
bool DateRangeValidation::belongsToTerm(const std::optional<qint64>& termIdInt,
                                        const std::optional<QString>& termIdText,
                                        const std::optional<QString>& nestedTermRouteId, const QString& termId) {
    if (termIdText && *termIdText == termId) return true;
    if (nestedTermRouteId && *nestedTermRouteId == termId) return true;
    // The number is compared as text: 12 matches "12" but not "012".
    return termIdInt && QString::number(*termIdInt) == termId;
}

QList<PeriodModel> DateRangeValidation::filterByTerm(const QList<PeriodModel>& periods, const QString& termId) {
    return itemsOfTerm(periods, termId);
}

QList<ExamModel> DateRangeValidation::filterByTerm(const QList<ExamModel>& exams, const QString& termId) {
    return itemsOfTerm(exams, termId);
}
