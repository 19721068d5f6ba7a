// The date rules of the term calendar: calendar days as written, inclusive bounds, the exact
// messages, the id to skip in both forms, and the status against an injected today.
#include "features/academic/domain/calendar_date.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/domain/date_range_validation.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <cstdlib>
#include <ctime>

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

TermModel term(qint64 id, const char* uuid, const char* title, const char* start, const char* end) {
    TermModel t;
    t.id = id;
    if (uuid) t.uuid = QString::fromUtf8(uuid);
    t.title = QString::fromUtf8(title);
    if (start) t.startDate = QString::fromUtf8(start);
    if (end) t.endDate = QString::fromUtf8(end);
    return t;
}

PeriodModel period(qint64 id, const char* title, const char* start, const char* end, const char* termRef = nullptr) {
    PeriodModel p;
    p.id = id;
    if (title) p.title = QString::fromUtf8(title);
    if (start) p.startDate = QString::fromUtf8(start);
    if (end) p.endDate = QString::fromUtf8(end);
    if (termRef) p.termRef = QString::fromUtf8(termRef);
    return p;
}

TEST(CalendarDate, TextsReduceToTheDayWrittenInThem) {
    const QList<std::pair<std::optional<QString>, std::optional<QDate>>> cases{
        {QStringLiteral("2025-09-01"), QDate(2025, 9, 1)},
        {QStringLiteral("2025-09-01T23:00:00Z"), QDate(2025, 9, 1)},       // late UTC stays that day
        {QStringLiteral("2025-09-01T00:30:00+01:00"), QDate(2025, 9, 1)},  // the offset's own day
        {QStringLiteral("2025-09-01 08:15:00"), QDate(2025, 9, 1)},
        {QStringLiteral("2025-09-01T08:00:00.000000Z"), QDate(2025, 9, 1)},
        {QStringLiteral("01/09/2025"), std::nullopt},
        {QStringLiteral("2025-02-30"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CalendarDate::parse(text), expected) << text.value_or("none").toStdString();
}

TEST(CalendarDate, SameDayInAnyMachineTimeZone) {
    // A machine west of UTC would see "…T00:30:00+01:00" on the day before in local time.
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", "America/Los_Angeles");
    tzset();
    EXPECT_EQ(CalendarDate::parse(QStringLiteral("2025-09-01T00:30:00+01:00")), QDate(2025, 9, 1));
    EXPECT_EQ(resolveDateRangeStatus(QStringLiteral("2025-09-01T00:30:00+01:00"), QStringLiteral("2025-09-02"),
                                     QDate(2025, 9, 1)),
              DateRangeStatus::current);
    if (old.isEmpty()) qunsetenv("TZ"); else qputenv("TZ", old);
    tzset();
}

TEST(DateRangeStatus, CaseTableWithAnInjectedToday) {
    struct Case {
        const char* start;
        const char* end;
        QDate today;
        DateRangeStatus expected;
    };
    const QList<Case> cases{
        {"2024-09-01", "2025-07-02", QDate(2024, 8, 31), DateRangeStatus::upcoming},
        {"2024-09-01", "2025-07-02", QDate(2024, 9, 1), DateRangeStatus::current},
        {"2024-09-01", "2025-07-02", QDate(2025, 7, 2), DateRangeStatus::current},
        {"2024-09-01", "2025-07-02", QDate(2025, 7, 3), DateRangeStatus::closed},
        {"2024-09-01T23:00:00", "2024-09-30", QDate(2024, 9, 1), DateRangeStatus::current},
        {"2024-09-01T23:00:00Z", "2024-09-30", QDate(2024, 9, 1), DateRangeStatus::current},
        {"2024-09-10", "2024-09-10", QDate(2024, 9, 10), DateRangeStatus::current},  // one-day range
        {"2024-09-10", "2024-09-01", QDate(2024, 9, 9), DateRangeStatus::upcoming},  // end before start
        {"2024-09-10", "2024-09-01", QDate(2024, 9, 10), DateRangeStatus::closed},
        {"01/09/2024", "2025-07-02", QDate(2024, 9, 5), DateRangeStatus::unknown},
        {"", "2025-07-02", QDate(2024, 9, 5), DateRangeStatus::unknown},
        {nullptr, "2025-07-02", QDate(2024, 9, 5), DateRangeStatus::unknown},
    };
    for (const Case& c : cases) {
        const std::optional<QString> start = c.start ? std::optional(QString::fromUtf8(c.start)) : std::nullopt;
        EXPECT_EQ(resolveDateRangeStatus(start, QString::fromUtf8(c.end), c.today), c.expected)
            << c.start << " " << c.end << " " << c.today.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(toString(DateRangeStatus::closed), "DateRangeStatus.closed");
}

TEST(DateRangeValidation, TermChecks_MessagesOverlapsAndSkippedId) {
    const QList<TermModel> terms{
        term(1, nullptr, "Sans dates", nullptr, "2025-12-01"),
        term(7, "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81", "Trimestre 1", "2025-09-01", "2025-12-15"),
        term(8, nullptr, "Trimestre 2", "2026-01-05", "2026-03-31"),
    };
    struct Case {
        QDateTime start, end;
        std::optional<QString> skip;
        std::optional<QString> expected;
    };
    const QString t1 = QStringLiteral(
        "Ce trimestre chevauche le trimestre « Trimestre 1 » (01/09/2025 - 15/12/2025). Les trimestres ne doivent pas "
        "se chevaucher.");
    const QList<Case> cases{
        {day(2025, 9, 10), day(2025, 9, 10), std::nullopt,
         QStringLiteral("La date de fin doit être postérieure à la date de début.")},
        {day(2025, 12, 15), day(2025, 12, 31), std::nullopt, t1},  // a shared boundary day overlaps
        {day(2025, 12, 16), day(2025, 12, 31), std::nullopt, std::nullopt},
        {day(2025, 8, 1), day(2026, 2, 1), std::nullopt, t1},  // the first overlapping term is named
        // Editing Trimestre 1 with its own dates: skipped by its apiUuid or by its uuid.
        {day(2025, 9, 1), day(2025, 12, 15), QStringLiteral("5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81"), std::nullopt},
        // Trimestre 2 has no uuid: skipped by its numeric id as text.
        {day(2026, 1, 5), day(2026, 3, 31), QStringLiteral("8"), std::nullopt},
        {day(2026, 1, 5), day(2026, 3, 31), QStringLiteral("008"),
         QStringLiteral("Ce trimestre chevauche le trimestre « Trimestre 2 » (05/01/2026 - 31/03/2026). Les "
                        "trimestres ne doivent pas se chevaucher.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateRangeValidation::validateTermDates(c.start, c.end, terms, c.skip), c.expected)
            << c.start.toString(Qt::ISODate).toStdString();
}

TEST(DateRangeValidation, PeriodChecks_ContainmentOverlapAndNames) {
    const TermModel t = term(7, nullptr, "Trimestre 1", "2025-09-01", "2025-12-20");
    const QList<PeriodModel> siblings{period(1, "P1", "2025-09-01", "2025-10-15"), period(2, nullptr, "2025-11-01", "2025-11-30"),
                                      period(3, "Sans fin", "2025-10-20", nullptr)};
    const QString containment = QStringLiteral(
        "Les dates de la période doivent être comprises dans l'intervalle du trimestre « Trimestre 1 » (01/09/2025 - "
        "20/12/2025).");
    struct Case {
        QDateTime start, end;
        QList<PeriodModel> items;
        std::optional<QString> skip;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {day(2025, 9, 1), day(2025, 12, 20), {}, std::nullopt, std::nullopt},  // both bounds included
        {day(2025, 8, 31), day(2025, 10, 1), {}, std::nullopt, containment},
        {day(2025, 12, 1), day(2025, 12, 21), {}, std::nullopt, containment},
        {day(2025, 10, 15), day(2025, 10, 31), siblings, std::nullopt,
         QStringLiteral("Cette période chevauche période « P1 » (01/09/2025 - 15/10/2025).")},
        {day(2025, 11, 30), day(2025, 12, 10), siblings, std::nullopt,
         QStringLiteral("Cette période chevauche période « Sans titre » (01/11/2025 - 30/11/2025).")},
        {day(2025, 10, 16), day(2025, 10, 31), siblings, std::nullopt, std::nullopt},  // "Sans fin" is ignored
        {day(2025, 9, 1), day(2025, 10, 15), siblings, QStringLiteral("1"), std::nullopt},
        {day(2025, 10, 1), day(2025, 10, 1), siblings, std::nullopt,
         QStringLiteral("La date de fin doit être postérieure à la date de début.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateRangeValidation::validatePeriodDates(c.start, c.end, t, c.items, c.skip), c.expected)
            << c.start.toString(Qt::ISODate).toStdString();

    const TermModel undated = term(9, nullptr, "T", "", "2025-12-20");
    EXPECT_EQ(DateRangeValidation::validatePeriodDates(day(2025, 9, 1), day(2025, 9, 2), undated, {}),
              QStringLiteral("Le trimestre sélectionné n'a pas de dates valides."));

    ExamModel exam;
    exam.id = 4;
    exam.title = QStringLiteral("Examen 1");
    exam.startDate = QStringLiteral("2025-12-08");
    exam.endDate = QStringLiteral("2025-12-19");
    EXPECT_EQ(DateRangeValidation::validateExamDates(day(2025, 12, 19), day(2025, 12, 20), t, {exam}),
              QStringLiteral("Cette examen chevauche examen « Examen 1 » (08/12/2025 - 19/12/2025)."));
}

TEST(DateRangeValidation, DaysAcrossADaylightSavingChangeAreWhole) {
    // Europe/Paris leaves summer time on 26 October 2025: that day has 25 hours.
    const QByteArray old = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    const QDate first(2025, 10, 25);
    EXPECT_EQ(first.addDays(1), QDate(2025, 10, 26));
    EXPECT_EQ(first.daysTo(QDate(2025, 10, 27)), 2);
    const TermModel t = term(1, nullptr, "T", "2025-10-20", "2025-10-26");
    // A period ending on the term's last day, after the change, lies within it.
    EXPECT_EQ(DateRangeValidation::validatePeriodDates(day(2025, 10, 25), day(2025, 10, 26), t, {}), std::nullopt);
    SchoolYearModel year;
    year.startDate = QDateTime(QDate(2025, 10, 20), QTime(0, 0));
    year.endDate = QDateTime(QDate(2025, 10, 30), QTime(0, 0));
    EXPECT_DOUBLE_EQ(year.progressPercentage(QDate(2025, 10, 27)), 70.0);
    if (old.isEmpty()) qunsetenv("TZ"); else qputenv("TZ", old);
    tzset();
}

TEST(DateRangeValidation, PickersAndTermMembership) {
    EXPECT_EQ(DateRangeValidation::pickerInitialDate(std::nullopt, QDate(2026, 1, 15), QDate(2025, 9, 1),
                                                     QDate(2025, 12, 20)),
              QDate(2025, 12, 20));
    EXPECT_EQ(DateRangeValidation::pickerInitialDate(QDate(2025, 8, 1), QDate(2026, 1, 15), QDate(2025, 9, 1),
                                                     QDate(2025, 12, 20)),
              QDate(2025, 9, 1));
    EXPECT_EQ(DateRangeValidation::formatDate(QDate(2025, 9, 1)), "01/09/2025");

    EXPECT_TRUE(DateRangeValidation::belongsToTerm(7, std::nullopt, std::nullopt, QStringLiteral("7")));
    EXPECT_FALSE(DateRangeValidation::belongsToTerm(7, std::nullopt, std::nullopt, QStringLiteral("007")));
    // A period naming its term by UUID still belongs to it (its integer id is nothing).
    const QString uuid = QStringLiteral("5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81");
    QList<PeriodModel> periods{period(1, "A", "2025-09-01", "2025-09-30", "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81"),
                               period(2, "B", "2025-09-01", "2025-09-30", "8")};
    PeriodModel nested = period(3, "C", nullptr, nullptr);
    nested.term = RecordBox<TermModel>::of(term(7, "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c81", "T", nullptr, nullptr));
    periods.append(nested);
    const QList<PeriodModel> kept = DateRangeValidation::filterByTerm(periods, uuid);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].id, 1);
    EXPECT_EQ(kept[1].id, 3);
}

}  // namespace
