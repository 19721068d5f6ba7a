// The date rules of the term calendar forms: a term ends after it starts and shares no day with
// another term; a period or an exam ends after it starts, lies within its term (both bounds
// included) and shares no day with a sibling. A check gives the French message to show, or none.
// Dates are calendar days (CalendarDate); ranges sharing one boundary day overlap.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/term_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DateRangeValidation {
public:
    DateRangeValidation() = delete;

    // The calendar day of the text; none for none, a blank or an unreadable text.
    static std::optional<QDate> parseDate(const std::optional<QString>& text);
    // "dd/MM/yyyy".
    static QString formatDate(const QDate& date);

    static bool isWithinRange(const QDate& start, const QDate& end, const QDate& rangeStart, const QDate& rangeEnd);
    // `value` replaced by `first` when before it, else by `last` when after it.
    static QDate clampDate(const QDate& value, const QDate& first, const QDate& last);
    static QDate pickerInitialDate(const std::optional<QDate>& current, const QDate& fallback, const QDate& first,
                                   const QDate& last);

    // The end must be strictly later than the start (compared as given, not reduced to days);
    // then the first listed term sharing a day with the range is reported. `idToSkip` (the
    // edited term's apiUuid, else routeId) passes over a term in either of its id forms.
    static std::optional<QString> validateTermDates(const QDateTime& start, const QDateTime& end,
                                                    const QList<TermModel>& terms,
                                                    const std::optional<QString>& idToSkip = std::nullopt);
    static std::optional<QString> validatePeriodDates(const QDateTime& start, const QDateTime& end,
                                                      const TermModel& term, const QList<PeriodModel>& periods,
                                                      const std::optional<QString>& idToSkip = std::nullopt);
    static std::optional<QString> validateExamDates(const QDateTime& start, const QDateTime& end,
                                                    const TermModel& term, const QList<ExamModel>& exams,
                                                    const std::optional<QString>& idToSkip = std::nullopt);

    // The term id text equals `termId`, or the nested term's routeId does, or the integer term id
    // written in decimal does (exact text comparisons, in that order).
    static bool belongsToTerm(const std::optional<qint64>& termIdInt, const std::optional<QString>& termIdText,
                              const std::optional<QString>& nestedTermRouteId, const QString& termId);

    template <typename Item>
    static QList<Item> filterByTerm(const QList<Item>& items, const QString& termId,
                                    const std::function<std::optional<QString>(const Item&)>& termIdText,
                                    const std::function<std::optional<QString>(const Item&)>& nestedTermRouteId,
                                    const std::function<std::optional<qint64>(const Item&)>& termIdInt) {
        QList<Item> out;
        for (const Item& item : items)
            if (belongsToTerm(termIdInt(item), termIdText(item), nestedTermRouteId(item), termId)) out.append(item);
        return out;
    }
    // The periods (exams) of one term, read through their term_id and nested term.
    static QList<PeriodModel> filterByTerm(const QList<PeriodModel>& periods, const QString& termId);
    static QList<ExamModel> filterByTerm(const QList<ExamModel>& exams, const QString& termId);

    // One dated item of a list checked against a new range.
    struct ChildDates {
        QString ownId;  // apiUuid, else routeId
        std::optional<QString> startDate;
        std::optional<QString> endDate;
        QString name;  // the title, else "Sans titre"
    };

private:
    static std::optional<QString> validateChildDates(const QDateTime& start, const QDateTime& end,
                                                     const TermModel& term, const QList<ChildDates>& items,
                                                     const std::optional<QString>& idToSkip, const QString& noun);
};
