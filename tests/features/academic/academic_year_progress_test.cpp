// The school-year card: how far the year has run, its colours and dates, and the card against
// the fake back end (the year, a failure and "Réessayer").
#include "features/academic/presentation/widgets/academic_year_progress.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a year through the real reader, so the dates are parsed as they would be from an answer.
// The arguments go into the JSON unescaped and the parse result is dereferenced unchecked, so pass
// plain ISO dates.
SchoolYearModel year(const char* start, const char* end) {
    return SchoolYearModel::fromJson(*JsonText::parse(QByteArray(R"({"id":1,"title":"2025-2026","start_date":")") +
                                                      start + R"(","end_date":")" + end + R"("})"));
}

}  // namespace

// The share is days since the start over days from start to end, here 302. On 1 December 91 days
// have passed, and 91 / 302 gives 30.1. The end date itself counts as 100, and the day before it
// is 301 / 302, or 99.7.
TEST(AcademicYearProgress, Percentage_WholeDaysClampedAtBothEnds) {
    const SchoolYearModel y = year("2025-09-01", "2026-06-30");
    struct Case {
        QDate today;
        const char* shown;
    };
    const Case cases[] = {
        {QDate(2025, 8, 31), "0.0"},  {QDate(2025, 9, 1), "0.0"},   {QDate(2025, 12, 1), "30.1"},
        {QDate(2026, 2, 15), "55.3"}, {QDate(2026, 6, 29), "99.7"}, {QDate(2026, 6, 30), "100.0"},
        {QDate(2027, 1, 1), "100.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::number(AcademicYearProgress::progressPercentage(y, c.today), 'f', 1),
                  QString::fromLatin1(c.shown))
            << c.today.toString(Qt::ISODate).toStdString();

    // A year that starts and ends on the same day has a span of zero, so there is nothing to
    // divide by: it goes from 0 straight to 100 on that day.
    const SchoolYearModel oneDay = year("2025-09-01", "2025-09-01");
    EXPECT_EQ(AcademicYearProgress::progressPercentage(oneDay, QDate(2025, 8, 31)), 0);
    EXPECT_EQ(AcademicYearProgress::progressPercentage(oneDay, QDate(2025, 9, 1)), 100);
}

// Each threshold belongs to the upper band: green below 33, orange from 33, red from 66. Days are
// written without a leading zero and months as French short names.
TEST(AcademicYearProgress, ColoursAndDates) {
    EXPECT_EQ(AcademicYearProgress::colourFor(32.9), QColor(0x4C, 0xAF, 0x50));
    EXPECT_EQ(AcademicYearProgress::colourFor(33), QColor(0xFF, 0x98, 0x00));
    EXPECT_EQ(AcademicYearProgress::colourFor(65.9), QColor(0xFF, 0x98, 0x00));
    EXPECT_EQ(AcademicYearProgress::colourFor(66), QColor(0xF4, 0x43, 0x36));
    EXPECT_EQ(AcademicYearProgress::formatDate(QDate(2025, 9, 1)), QStringLiteral("1 Sep 2025"));
    EXPECT_EQ(AcademicYearProgress::formatDate(QDate(2026, 2, 15)), QStringLiteral("15 Fév 2026"));
    EXPECT_EQ(AcademicYearProgress::formatDate(QDate(2026, 8, 3)), QStringLiteral("3 Aoû 2026"));
}

TEST(AcademicYearProgress, Card_ShowsTheYear_FailureOffersRetry) {
    FakeApiServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    // The route has to be in place before the card is shown and its request is answered.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/school-years/current"),
                  R"({"success":false,"message":"Aucune année scolaire en cours"})");

    AcademicYearProgress card;
    // The spy is connected before the card is shown, so the first signal can't be missed.
    QSignalSpy loaded(&card, &AcademicYearProgress::loaded);
    card.resize(600, 160);
    card.show();
    EXPECT_TRUE(card.isLoading());
    // The signal also ends a failed load. The card then shows its own wording, not the server's
    // message.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("academicYearError"))->text(),
              QStringLiteral("Impossible de récupérer l'année scolaire en cours"));

    // Registering the same method and path again replaces the failure, so the retry gets a year.
    server.onJson(
        QStringLiteral("GET"), QStringLiteral("/school-years/current"),
        R"({"success":true,"data":{"id":3,"title":"2025-2026","start_date":"2025-09-01","end_date":"2026-06-30"}})");
    QTest::mouseClick(card.findChild<QPushButton*>(QStringLiteral("academicYearRetry")), Qt::LeftButton);
    ASSERT_TRUE(loaded.wait(5000));
    // A widget passed to deleteLater() remains a child until its DeferredDelete event runs.
    // Flushing those events lets the lookups below see only the current content, which the final
    // check for a vanished error label relies on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("academicYearTitle"))->text(),
              QStringLiteral("Année scolaire 2025-2026"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("academicYearStart"))->text(),
              QStringLiteral("Début: 1 Sep 2025"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("academicYearEnd"))->text(), QStringLiteral("Fin: 30 Juin 2026"));
    // The card's percentage depends on the day the test runs, so the expected text is computed
    // from the card's own year instead of being fixed.
    const QString percent = QString::number(AcademicYearProgress::progressPercentage(*card.year()), 'f', 1) + u'%';
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("academicYearPercent"))->text(), percent);
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("academicYearError")), nullptr);
}
