// The timetable routes against the fake back end: slot lists, creation bodies, refusal texts and
// the fallbacks of the documents.
#include "core/network/network_test_fixture.h"

#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

namespace {

// Runs the timetable data source against a loopback server and checks the three sides of a call:
// the request recorded, the value decoded and the failure raised. A test scripts a route, waits
// for the call through await or failureOf, then reads the recorded request. Registering a route
// again replaces its answer, so one test can take a route through several outcomes. The order of
// those registrations matters, because an answer stays in force until it is replaced.
class SchedulesRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The scale is static, so it outlives the test: TearDown has to put 1 back or later suites
        // would run with timeouts twenty times shorter.
        ApiClient::setTimeoutScaleForTests(0.05);
    }
    void TearDown() override {
        ApiClient::setTimeoutScaleForTests(1);
        NetworkTest::TearDown();
    }
    void onPdf(const QString& path) {
        server.on(QStringLiteral("POST"), path, [](const RecordedRequest&) {
            FakeResponse r;
            // The body opens with the PDF signature and the content type agrees with it, so the
            // answer looks like a PDF from either side.
            r.body = "%PDF-1.4 sheet";
            r.contentType = QStringLiteral("application/pdf");
            return r;
        });
    }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
    SchedulesRemoteDataSource remote;
};

// Usable only on a request whose body is a JSON object. The object is returned by value, so it
// outlives the temporary parse result.
JsonObject bodyOf(const RecordedRequest& request) { return JsonText::parse(request.body)->as_object(); }

TEST_F(SchedulesRemoteDataSourceTest, GetSchedules_QueryAndShapes) {
    server.onJson("GET", "/schedules", R"({"success":true,"data":[{"id":1},{"id":2,"study_day_id":"3"}]})");
    const QList<ScheduleModel> received = TestSupport::await(remote.getSchedules());
    ASSERT_EQ(received.size(), 2);
    // The id arrives as the text "3" and is expected as the number 3, so numeric text is converted
    // on reading.
    EXPECT_EQ(received[1].studyDayId, 3);
    EXPECT_EQ(server.last()->query.value("with"), SchedulesRemoteDataSource::kScheduleRelations);
    EXPECT_EQ(server.last()->query.value("per_page"), "200");

    // A page object under data is refused here even with success true, since this route wants a
    // bare list. A refusal shows the server's message if there is one, else the fixed text.
    const QList<std::pair<QByteArray, QString>> cases{
        {R"({"success":true,"data":{"data":[]}})", QStringLiteral("Format de réponse inattendu")},
        {R"({"success":false,"message":"Refusé"})", QStringLiteral("Refusé")},
        {R"({"success":false})", QStringLiteral("Erreur lors de la récupération des horaires")},
    };
    for (const auto& [body, expected] : cases) {
        server.onJson("GET", "/schedules", body);
        EXPECT_EQ(failureOf(remote.getSchedules()).message(), expected) << body.constData();
    }
    // One element that is not an object fails the whole list instead of being skipped, and with
    // std::invalid_argument, not the failure type of the cases above.
    server.onJson("GET", "/schedules", R"({"success":true,"data":[{"id":1},5]})");
    EXPECT_THROW(TestSupport::await(remote.getSchedules()), std::invalid_argument);
}

TEST_F(SchedulesRemoteDataSourceTest, CreateSchedule_BodyKeysAndFixedRefusal) {
    server.onJson("POST", "/schedules", R"({"success":true,"data":{"id":44,"course_id":"9"}})");
    const ScheduleModel created = TestSupport::await(
        remote.createSchedule(std::nullopt, QStringLiteral(" 9 "), QStringLiteral("1"), QStringLiteral("2")));
    EXPECT_EQ(created.id, 44);
    JsonObject body = bodyOf(*server.last());
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(body, "uuid")));
    // The padded " 9 " is sent trimmed, and still as text, not as a number.
    EXPECT_EQ(body.at("course_id"), Json("9"));
    // Options left out of the call are absent from the body, not sent as null or false.
    EXPECT_FALSE(body.contains("class_room_id"));
    EXPECT_FALSE(body.contains("allow_conflicts"));

    TestSupport::await(remote.createSchedule(QStringLiteral("5"), "9", "1", "2", true));
    body = bodyOf(*server.last());
    EXPECT_EQ(body.at("class_room_id"), Json("5"));
    EXPECT_EQ(body.at("allow_conflicts"), Json(true));
    // Collects the keys in the order the object yields them, so the comparison below pins their
    // order as well as their presence.
    const QStringList keys = [&] {
        QStringList k;
        for (const auto& item : body) k << QString::fromUtf8(item.key().data(), qsizetype(item.key().size()));
        return k;
    }();
    EXPECT_EQ(keys,
              (QStringList{"uuid", "study_day_id", "study_hour_id", "course_id", "class_room_id", "allow_conflicts"}));

    // Unlike the list route, creation hides the server's message: a refusal with a reason and a
    // success without data both end in the same fixed text.
    for (const QByteArray& answer :
         {QByteArray(R"({"success":false,"message":"Conflit d'horaire"})"), QByteArray(R"({"success":true})")}) {
        server.onJson("POST", "/schedules", answer);
        EXPECT_EQ(failureOf(remote.createSchedule(std::nullopt, "9", "1", "2")).message(),
                  QStringLiteral("Impossible de créer l'horaire"));
    }
}

TEST_F(SchedulesRemoteDataSourceTest, DeleteSchedule_PathAndRefusal) {
    server.onJson("DELETE", "/schedules/*", R"({"success":true})");
    TestSupport::await(remote.deleteSchedule(QStringLiteral(" 17 ")));
    // The id is trimmed before it goes into the path; left as " 17 " it would put spaces in the
    // URL.
    EXPECT_EQ(server.last()->relativePath, QStringLiteral("/schedules/17"));
    server.onJson("DELETE", "/schedules/*", R"({"success":false,"message":"Non"})");
    EXPECT_EQ(failureOf(remote.deleteSchedule("1")).message(), QStringLiteral("Impossible de supprimer l'horaire"));
}

TEST_F(SchedulesRemoteDataSourceTest, ClassSheet_MissingRouteBecomesMarker) {
    onPdf(QStringLiteral("/schedules/class-pdf"));
    const BinaryDownload pdf = TestSupport::await(remote.downloadClassSchedulePdf({" 1 ", "2"}, "ds"));
    EXPECT_TRUE(pdf.isPdf());
    // Comparing the serialized text also fixes the key order: the school comes first although it
    // is the second argument. The id " 1 " is trimmed inside the list too.
    EXPECT_EQ(JsonText::serialize(Json(bodyOf(*server.last()))),
              R"({"degree_school_id":"ds","class_room_ids":["1","2"]})");

    // 404 and 405 count as a missing route whatever the message says. A 500 counts when its
    // message says the endpoint was not found, here in capitals.
    const QList<std::pair<int, QByteArray>> missing{
        {405, R"({"message":"x"})"}, {500, R"({"message":"ENDPOINT INTROUVABLE"})"}, {404, R"({"message":"x"})"}};
    for (const auto& [status, body] : missing) {
        server.onJson("POST", "/schedules/teacher-pdf", body, status);
        EXPECT_THROW(TestSupport::await(remote.downloadTeacherSchedulePdf("ds", {"t"})),
                     TimetableSheetPdfUnavailableException)
            << status;
    }
    // Counterpart of the 500 above: with an ordinary message it stays a plain failure that keeps
    // its status.
    server.onJson("POST", "/schedules/class-pdf", R"({"message":"Erreur interne"})", 500);
    EXPECT_EQ(failureOf(remote.downloadClassSchedulePdf({"1"}, "ds")).statusCode(), 500);
    // The institution sheet has no marker exception, so even a 404 reaches the caller as an
    // ordinary failure.
    server.onJson("POST", "/schedules/institution-pdf", R"({"message":"x"})", 404);
    EXPECT_EQ(failureOf(remote.downloadInstitutionSchedulePdf({"1"}, "ds", "a3")).statusCode(), 404);
    EXPECT_EQ(bodyOf(*server.last()).at("page_format"), Json("a3"));
}

TEST_F(SchedulesRemoteDataSourceTest, Attributions_SecondRouteThenMarker) {
    // A 404 on this first route sends the download to the second one, and the caller just receives
    // the PDF.
    server.onJson("POST", "/academic-structure/teachers-weekly-hours/pdf", R"({"message":"x"})", 404);
    onPdf(QStringLiteral("/schedules/attributions-pdf"));
    EXPECT_TRUE(TestSupport::await(remote.downloadCourseAttributionsPdf("ds", {"t1"})).isPdf());
    // Both routes must receive the same bytes. Calling first() also relies on each having been
    // requested at least once.
    EXPECT_EQ(server.requests("POST", "/schedules/attributions-pdf").first().body,
              server.requests("POST", "/academic-structure/teachers-weekly-hours/pdf").first().body);

    // The first route still answers 404 from above, so now both are missing, and that is what
    // raises the marker.
    server.onJson("POST", "/schedules/attributions-pdf", R"({"message":"x"})", 405);
    EXPECT_THROW(TestSupport::await(remote.downloadCourseAttributionsPdf("ds", {"t1"})),
                 CourseAttributionsPdfUnavailableException);

    // The first route is still missing, but the second exists and breaks down: its 500 is reported
    // and not turned into the marker.
    server.onJson("POST", "/schedules/attributions-pdf", R"({"message":"Panne"})", 500);
    EXPECT_EQ(failureOf(remote.downloadCourseAttributionsPdf("ds", {"t1"})).statusCode(), 500);

    // Earlier calls already reached the second route, so the record is emptied before counting on
    // it.
    server.clearRequests();
    server.onJson("POST", "/academic-structure/teachers-weekly-hours/pdf", R"({"message":"Panne"})", 500);
    EXPECT_EQ(failureOf(remote.downloadCourseAttributionsPdf("ds", {"t1"})).statusCode(), 500);
    // A breakdown of the first route is not a missing route, so the second must not be tried.
    EXPECT_EQ(server.count("POST", "/schedules/attributions-pdf"), 0);
}

}  // namespace
