// The max-courses context and the server's max-courses PDF, against the fake back end.
#include "core/network/network_test_fixture.h"

#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include <boost/json.hpp>

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <stdexcept>

namespace {

// The tests here drive the real data source over HTTP against an in-process fake server. Each test
// registers a route, awaits a call, then checks both the decoded result and the request the server
// recorded. The data source is built together with the fixture, and SetUp then points the client
// at the fake server's address, so a test must not send anything before SetUp has run.
class MaxCoursesContextTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    AcademicStructureRemoteDataSource remote{ApiClient()};
    FakeApiServer server;
};

QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter first and the writer second, which finishes the
        // document. Returning from inside the block could hand back bytes without the closing part
        // of the PDF.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(200, 200, QStringLiteral("Maxima des cours"));
    }
    return bytes;
}

TEST_F(MaxCoursesContextTest, Context_RecordedAnswerWithItsQuery) {
    server.routeFixture("GET", "/academic-structure/max-courses/context", "academic/max_courses_context.json");
    // Two ids carry stray spaces and one argument is nullopt, to show that ids are trimmed and an
    // omitted one sends no key.
    const MaxCoursesContextModel c = TestSupport::await(remote.getMaxCoursesContext(
        QStringLiteral(" ds-1 "), QStringLiteral("6"), QStringLiteral("12 "), QStringLiteral("sy"), std::nullopt,
        QStringLiteral("cr-4")));
    const auto sent = server.last();
    ASSERT_TRUE(sent);
    // The whole map is compared, so an additional key fails as surely as a missing one: " ds-1 "
    // must arrive as "ds-1", "12 " as "12".
    EXPECT_EQ(sent->query, (QMap<QString, QString>{{"level_id", "6"},
                                                   {"option_id", "12"},
                                                   {"degree_school_id", "ds-1"},
                                                   {"school_year_id", "sy"},
                                                   {"class_room_id", "cr-4"}}));
    ASSERT_TRUE(c.schoolYear);
    EXPECT_EQ(c.schoolYear->title, "2025-2026");
    ASSERT_EQ(c.courses.size(), 3);
    EXPECT_EQ(c.courses[2].title, QStringLiteral("Histoire"));  // the server's order
    EXPECT_EQ(c.periods.size(), 1);
    EXPECT_EQ(c.exams.size(), 1);
    ASSERT_EQ(c.maxPeriods.size(), 1);
    EXPECT_TRUE(c.maxPeriods[0].referencesPeriod(c.periods[0]));
    EXPECT_TRUE(c.maxExams.isEmpty());  // null gives an empty list
    EXPECT_EQ(c.studyDomains.size(), 1);
    ASSERT_TRUE(c.studyHoursConfig);
    EXPECT_DOUBLE_EQ(c.studyHoursConfig->hoursPerMaxTen, 1.5);
    EXPECT_TRUE(c.studyHoursConfig->confirmed);
    ASSERT_EQ(c.courseStudyHours.size(), 1);
    EXPECT_TRUE(c.courseStudyHours[0].isOverride);
    EXPECT_EQ(c.courseStudyHours[0].courseId, 71);
}

TEST_F(MaxCoursesContextTest, Context_EmptyRefusedAndMisshapenAnswers) {
    // An empty data object is a valid answer: absent records become empty optionals and absent
    // lists become empty lists.
    server.onJson("GET", "/academic-structure/max-courses/context", R"({"success":true,"data":{}})");
    const MaxCoursesContextModel empty =
        TestSupport::await(remote.getMaxCoursesContext(std::nullopt, QStringLiteral("6"), QStringLiteral("12")));
    EXPECT_FALSE(empty.schoolYear);
    EXPECT_FALSE(empty.studyHoursConfig);
    EXPECT_TRUE(empty.courses.isEmpty() && empty.periods.isEmpty() && empty.studyDomains.isEmpty());
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"level_id", "6"}, {"option_id", "12"}}));

    server.clearRoutes();
    // A refusal without a message of its own falls back on the data source's constant text.
    server.onJson("GET", "/academic-structure/max-courses/context", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.getMaxCoursesContext(std::nullopt, QStringLiteral("6"), QStringLiteral("12"))).message(),
              AcademicStructureRemoteDataSource::kMaxCoursesContextError);

    server.clearRoutes();
    // A missing list is tolerated, but an object where a list belongs is not: "courses":{} throws
    // std::invalid_argument instead of passing for "no courses".
    server.onJson("GET", "/academic-structure/max-courses/context", R"({"success":true,"data":{"courses":{}}})");
    EXPECT_THROW(TestSupport::await(remote.getMaxCoursesContext(std::nullopt, QStringLiteral("6"), QStringLiteral("12"))),
                 std::invalid_argument);
}

TEST_F(MaxCoursesContextTest, Pdf_BytesArriveAsAReadablePdf) {
    const QByteArray pdf = onePagePdf();
    // The handler captures its own copy of the bytes, so pdf stays available for the comparison
    // below.
    server.on("GET", "/academic-structure/max-courses/pdf", [pdf](const RecordedRequest&) {
        FakeResponse r;
        r.body = pdf;
        r.contentType = QStringLiteral("application/pdf");
        return r;
    });
    const QByteArray bytes = TestSupport::await(
        remote.downloadMaxCoursesPdf(QStringLiteral(" lv "), QStringLiteral("op"), std::nullopt, QStringLiteral(" sy ")));
    EXPECT_EQ(server.last()->query,
              (QMap<QString, QString>{{"level_id", "lv"}, {"option_id", "op"}, {"school_year_id", "sy"}}));
    EXPECT_TRUE(server.last()->header("Accept").contains(QStringLiteral("application/pdf")));
    EXPECT_EQ(bytes, pdf);
    // The buffer is declared before the document, so it is destroyed after it and stays valid for
    // as long as the document may read from it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Loading may not be finished when load() returns, so the page count is read only once the
    // status is Ready.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return document.status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(document.pageCount(), 1);
}

TEST_F(MaxCoursesContextTest, Pdf_AnHtmlPageAnswered200IsRefused) {
    // The body and its content type have to give the page away, because the handler sets no error
    // status.
    server.on("GET", "/academic-structure/max-courses/pdf", [](const RecordedRequest&) {
        FakeResponse r;
        r.body = "<!DOCTYPE html><html><body>Maintenance</body></html>";
        r.contentType = QStringLiteral("text/html");
        return r;
    });
    EXPECT_EQ(failureOf(remote.downloadMaxCoursesPdf(QStringLiteral("lv"), QStringLiteral("op"))).message(),
              "Le serveur n'a pas renvoyé un PDF valide pour cette requête.");

    server.clearRoutes();
    // When the answer is JSON with a message, that message reaches the user instead of the general
    // text about an invalid PDF.
    server.onJson("GET", "/academic-structure/max-courses/pdf", R"({"success":false,"message":"Aucun cours pour cette classe"})");
    EXPECT_EQ(failureOf(remote.downloadMaxCoursesPdf(QStringLiteral("lv"), QStringLiteral("op"))).message(),
              "Aucun cours pour cette classe");
}

}  // namespace
