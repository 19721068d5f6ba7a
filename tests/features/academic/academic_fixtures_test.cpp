// Complete recorded answers of the academic structure (levels with their options, the current
// school year), read through the real data source and records.
#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/data/models/level_model.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

// Checks that no field is lost between a recorded answer and the record built from it. The level
// test hands the recorded JSON straight to fromJson, so no request takes part. The school-year
// test goes the whole way: the fake server serves the fixture, the data source fetches it and
// await returns the finished record. That path needs the shared base URL service to point at the
// fake server before the data source is used.
TEST(AcademicFixtures, Levels_EveryFieldOfTheLevelAndItsOptionsLands) {
    const Json answer = FakeApiServer::fixtureJson("academic/levels.json");
    ASSERT_EQ(answer.at("data").as_array().size(), 1u);

    const LevelModel l = LevelModel::fromJson(answer.at("data").as_array()[0]);

    EXPECT_EQ(l.id, 6);
    EXPECT_EQ(l.uuid, "b7c8d9e0-1f2a-4b3c-8d4e-5f6a7b8c9d01");
    EXPECT_EQ(l.title, QStringLiteral("6e année"));
    EXPECT_EQ(l.abbreviation, "6e");  // the server's "abreviation"
    EXPECT_EQ(l.order, 6);
    EXPECT_EQ(l.degreeRef, "0c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e41");
    // The number serves numeric comparisons only: a UUID reference gives 0, the text keeps it.
    EXPECT_EQ(l.degreeId, 0);
    EXPECT_EQ(l.createdAt, "2025-01-10T08:00:00.000000Z");
    EXPECT_EQ(l.updatedAt, "2025-01-11T08:00:00.000000Z");
    EXPECT_EQ(l.deletedAt, std::nullopt);
    // ASSERT rather than EXPECT: a missing nested record ends the test here, before the next line
    // dereferences it.
    ASSERT_TRUE(l.degree);
    EXPECT_EQ(l.degree->code, "SEC");
    ASSERT_TRUE(l.courses);
    EXPECT_EQ(l.courses->size(), 2);
    EXPECT_EQ(l.coursesCount, 2);
    // Ids stay text, so a UUID and a plain number share one list. It has two entries while options
    // holds one record, so the two can't be paired by position.
    EXPECT_EQ(l.optionIds, (QStringList{"c1d2e3f4-a5b6-4c7d-9e8f-0a1b2c3d4e51", "13"}));

    ASSERT_TRUE(l.options);
    ASSERT_EQ(l.options->size(), 1);
    const OptionModel& o = l.options->at(0);
    EXPECT_EQ(o.id, 12);
    EXPECT_EQ(o.uuid, "c1d2e3f4-a5b6-4c7d-9e8f-0a1b2c3d4e51");
    EXPECT_EQ(o.title, "Scientifique");
    EXPECT_EQ(o.abbreviation, "Sc");
    // A numeric reference fills both forms, 2 and "2", unlike the level's UUID reference above.
    EXPECT_EQ(o.degreeId, 2);
    EXPECT_EQ(o.degreeIdText, "2");
    EXPECT_EQ(o.sectionId, 4);
    EXPECT_EQ(o.createdAt, "2025-01-12T08:00:00.000000Z");
    EXPECT_EQ(o.updatedAt, "2025-01-13T08:00:00.000000Z");
    EXPECT_EQ(o.deletedAt, std::nullopt);
    ASSERT_TRUE(o.degree);
    EXPECT_EQ(o.degree->title, "Secondaire");
    ASSERT_TRUE(o.section);
    EXPECT_EQ(o.section->at("title"), Json("Sciences"));
}

TEST(AcademicFixtures, CurrentSchoolYear_ServedAndEveryFieldLands) {
    FakeApiServer server;
    // The service is a singleton that outlives each test, so it is reset to this server's address
    // before init().
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    server.routeFixture("GET", "/school-years/current", "academic/current_school_year.json");

    const SchoolYearModel y = TestSupport::await(CurrentSchoolYearRemoteDataSource().getCurrentSchoolYear());

    EXPECT_EQ(y.id, 7);
    EXPECT_EQ(y.uuid, "9e8d7c6b-5a4f-4e3d-9c2b-1a0f9e8d7c61");
    EXPECT_EQ(y.title, "2025-2026");
    // The dates become UTC midnights, while createdAt and updatedAt keep the server's text.
    EXPECT_EQ(y.startDate, QDateTime(QDate(2025, 9, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(y.endDate, QDateTime(QDate(2026, 7, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(y.createdAt, "2025-06-01T08:00:00.000000Z");
    EXPECT_EQ(y.updatedAt, "2025-06-02T08:00:00.000000Z");
}
