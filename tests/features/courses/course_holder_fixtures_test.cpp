// The complete recorded answer of the course-holder list, read by the real data source and
// records (the holder, its course with every relation, its school year).
#include "features/courses/data/datasources/course_holders_remote_datasource.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

// The same text is expected twice: as the holder's reference to its course and as the uuid of the
// nested course. A recorded answer whose two halves disagree would fail here. kYear ties the
// holder to its school year in the same way.
const QString kCourse = QStringLiteral("f6a7b8c9-d0e1-4f2a-9b3c-4d5e6f7a8b91");
const QString kYear = QStringLiteral("9e8d7c6b-5a4f-4e3d-9c2b-1a0f9e8d7c61");

}  // namespace

// The route answers with a recorded file, so the values below must match that file exactly; a
// change to either needs the same change in the other.
TEST(CourseHolderFixtures, ListPage_EveryFieldOfTheAnswerLandsInTheRecords) {
    FakeApiServer server;
    // The service is one shared instance, so it has to point at this test's own server before the
    // data source sends anything.
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    server.routeFixture("GET", "/course-holders", "courses/course_holders_page1.json");

    // The temporary data source lives until the end of the full expression, so it is still there
    // while the call is awaited.
    const QList<CourseHolderModel> holders = TestSupport::await(CourseHoldersRemoteDataSource().getCourseHolders());

    // An assertion that stops the test, since the next line takes the first element and an empty
    // list has none.
    ASSERT_EQ(holders.size(), 1);
    const CourseHolderModel& h = holders[0];
    EXPECT_EQ(h.id, 801);
    EXPECT_EQ(h.uuid, "2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d61");
    EXPECT_EQ(h.courseRef, kCourse);
    // The reference is a UUID, not a number, so the numeric id is derived; the test asks only that
    // it is not 0.
    EXPECT_NE(h.courseId, 0);
    EXPECT_EQ(h.schoolYearRef, kYear);
    EXPECT_EQ(h.userId, 77);
    // A numeric reference is kept in two forms, the number 77 and the text "77". The degree school
    // and the class room follow the same pattern.
    EXPECT_EQ(h.userRef, "77");
    EXPECT_EQ(h.degreeSchoolId, 3);
    EXPECT_EQ(h.degreeSchoolRef, "3");
    EXPECT_EQ(h.classRoomId, 41);
    EXPECT_EQ(h.classRoomRef, "41");
    EXPECT_EQ(h.status, "active");
    EXPECT_EQ(h.createdAt, "2025-09-05T08:00:00.000000Z");
    EXPECT_EQ(h.updatedAt, "2025-09-05T08:00:00.000000Z");
    EXPECT_EQ(h.deletedAt, std::nullopt);
    // Optional relations are asserted before they are dereferenced, here and for the ones below.
    ASSERT_TRUE(h.teacher);
    EXPECT_EQ(h.teacher->at("email"), Json("m.kabila@ecole.cd"));
    ASSERT_TRUE(h.degreeSchool);
    EXPECT_EQ(h.degreeSchool->title, QStringLiteral("Humanités"));
    ASSERT_TRUE(h.classRoom);
    EXPECT_EQ(h.classRoom->code, "6A");

    ASSERT_TRUE(h.schoolYear);
    EXPECT_EQ(h.schoolYear->id, 7);
    EXPECT_EQ(h.schoolYear->uuid, kYear);
    EXPECT_EQ(h.schoolYear->title, "2025-2026");
    // Only the calendar day is compared, so the time of day stored beside it does not matter.
    EXPECT_EQ(h.schoolYear->startDate.date(), QDate(2025, 9, 1));
    EXPECT_EQ(h.schoolYear->endDate.date(), QDate(2026, 7, 2));
    EXPECT_EQ(h.schoolYear->createdAt, "2025-06-01T08:00:00.000000Z");
    EXPECT_EQ(h.schoolYear->updatedAt, "2025-06-02T08:00:00.000000Z");

    ASSERT_TRUE(h.course);
    const CourseModel& c = *h.course;
    EXPECT_EQ(c.id, 61);
    EXPECT_EQ(c.uuid, kCourse);
    EXPECT_EQ(c.title, QStringLiteral("Mathématiques"));
    EXPECT_EQ(c.levelId, 6);
    EXPECT_EQ(c.levelRef, "6");
    EXPECT_EQ(c.optionRef, "c1d2e3f4-a5b6-4c7d-9e8f-0a1b2c3d4e51");
    EXPECT_EQ(c.studyDomainId, 9);
    EXPECT_EQ(c.studyDomainRef, "9");
    EXPECT_EQ(c.studySubDomainId, 19);
    EXPECT_EQ(c.studySubDomainRef, "19");
    // On the course this field holds the reference as text, while the holder's field of the same
    // name is a number.
    EXPECT_EQ(c.degreeSchoolId, "8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41");
    EXPECT_TRUE(c.isSchoolCourse);
    EXPECT_EQ(c.createdAt, "2025-08-20T08:00:00.000000Z");
    EXPECT_EQ(c.updatedAt, "2025-08-21T08:00:00.000000Z");
    EXPECT_EQ(c.deletedAt, std::nullopt);
    ASSERT_TRUE(c.level);
    EXPECT_EQ(c.level->order, 6);
    ASSERT_TRUE(c.option);
    EXPECT_EQ(c.option->title, "Scientifique");
    ASSERT_TRUE(c.studyDomain);
    EXPECT_EQ(c.studyDomain->abbreviation, "SC");
    ASSERT_TRUE(c.studySubDomain);
    EXPECT_EQ(c.studySubDomain->studyDomainId, 9);
    EXPECT_EQ(c.studySubDomain->abbreviation, "MATH");
    ASSERT_TRUE(c.lessonJournals);
    // Each list is checked together with its count: one journal with count 1, two schedules with
    // count 2.
    EXPECT_EQ(c.lessonJournals->size(), 1);
    EXPECT_EQ(c.lessonJournalsCount, 1);
    ASSERT_TRUE(c.schedules);
    EXPECT_EQ(c.schedules->size(), 2);
    EXPECT_EQ(c.schedulesCount, 2);
    ASSERT_TRUE(c.courseHolders);
    EXPECT_EQ(c.courseHolders->size(), 1);
    ASSERT_TRUE(c.maxPeriods);
    EXPECT_EQ(c.maxPeriods->at(0).at("max"), Json(20));
    ASSERT_TRUE(c.maxExams);
    EXPECT_EQ(c.maxExams->at(0).at("max"), Json(40));
}
