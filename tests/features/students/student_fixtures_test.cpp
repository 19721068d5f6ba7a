// The complete recorded answer of the student list, read by the real data source and records.
#include "support/local_store_test.h"

#include "features/students/data/datasources/students_remote_datasource.h"

#include <boost/json.hpp>

namespace {

// Sends one recorded answer through the real data source and checks that its values arrive in the
// student record. SetUp prepares the base fixture and switches to the cloud; the test then routes
// the recording to GET /students, awaits getStudents and walks the returned model from the page
// numbers down to the nested registration. Optional blocks are asserted before their members are
// read, so an absent block ends the test there.
class StudentFixturesTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
    }
};

}  // namespace

TEST_F(StudentFixturesTest, ListPage_EveryFieldOfTheAnswerLandsInTheRecord) {
    // The route has to exist before the request below, since the data source asks the fake server
    // for its answer.
    server.routeFixture("GET", "/students", "students/students_page1.json");

    // await turns the asynchronous call into a plain value, so the checks below run on a finished
    // answer.
    const StudentsResponseModel answer = TestSupport::await(
        StudentsRemoteDataSource().getStudents(QStringLiteral("8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41"),
                                               StudentsRemoteDataSource::kListRelations));

    // ASSERT rather than EXPECT: reading meta through an empty optional would be undefined, so the
    // test has to stop here.
    ASSERT_TRUE(answer.meta);
    EXPECT_EQ(answer.meta->total, 1);
    EXPECT_EQ(answer.meta->perPage, 15);
    // Guards the index below: an empty list has no element 0.
    ASSERT_EQ(answer.data.size(), 1);
    const StudentModel& s = answer.data[0];
    EXPECT_EQ(s.id, 901);
    EXPECT_EQ(s.uuid, "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51");
    EXPECT_EQ(s.userId, 3101);

    ASSERT_TRUE(s.person);
    EXPECT_EQ(s.person->id, 2101);
    EXPECT_EQ(s.person->lastName, "Mbuyi");
    EXPECT_EQ(s.person->middleName, "Kalala");
    EXPECT_EQ(s.person->firstName, QStringLiteral("Grâce"));
    EXPECT_EQ(s.person->gender, "female");
    EXPECT_EQ(s.person->fullName, QStringLiteral("Mbuyi Kalala Grâce"));
    ASSERT_TRUE(s.birth);
    EXPECT_EQ(s.birth->id, 1201);
    ASSERT_TRUE(s.birth->date);
    EXPECT_EQ(s.birth->date->date(), QDate(2012, 4, 17));
    EXPECT_EQ(s.birth->place, "Kananga");
    ASSERT_TRUE(s.studentId);
    EXPECT_EQ(s.studentId->id, 1301);
    EXPECT_EQ(s.studentId->registrationNumber, "MAT-2025-0042");
    ASSERT_TRUE(s.address);
    EXPECT_EQ(s.address->id, 1401);
    EXPECT_EQ(s.address->commune, "Lemba");
    EXPECT_EQ(s.address->avenue, QStringLiteral("Av. de l'Université"));
    EXPECT_EQ(s.address->number, "12");
    EXPECT_EQ(s.address->cityId, 5);
    EXPECT_EQ(s.address->provinceId, 2);
    EXPECT_EQ(s.address->countryId, 1);
    // Exact comparison of doubles works here because the decimal text and the literal round to the
    // same nearest double.
    EXPECT_EQ(s.address->latitude, -4.4103);
    EXPECT_EQ(s.address->longitude, 15.3152);  // sent as text
    EXPECT_EQ(s.address->altitude, 312.5);

    ASSERT_TRUE(s.registrations);
    ASSERT_EQ(s.registrations->size(), 1);
    const RegistrationModel& r = s.registrations->at(0);
    EXPECT_EQ(r.id, 501);
    EXPECT_EQ(r.schoolYearRef, "9e8d7c6b-5a4f-4e3d-9c2b-1a0f9e8d7c61");
    EXPECT_NE(r.schoolYearId, 0);  // derived from the UUID
    EXPECT_EQ(r.studentId, 901);
    EXPECT_EQ(r.classRoomId, 41);
    EXPECT_EQ(r.status, "inactive");
    EXPECT_EQ(r.deactivationMotif, "transfert");
    EXPECT_EQ(r.deactivationNote, QStringLiteral("Parti à Lubumbashi"));
    EXPECT_EQ(r.deactivatedAt, "2025-11-03T09:00:00.000000Z");
    EXPECT_EQ(r.schoolName, QStringLiteral("Humanités"));  // from the class's degree school
    EXPECT_TRUE(r.schoolYear);
    EXPECT_TRUE(r.classRoom);
    EXPECT_EQ(s.registrationsCount, 1);
    EXPECT_EQ(s.paymentsCount, 4);

    // Pairs each optional text with its expected value, so one loop checks them. An absent field
    // fails its comparison without being dereferenced, because an empty optional is not equal to
    // any text.
    const QList<std::pair<std::optional<QString>, const char*>> background{
        {s.nationality, "Congolaise"},
        {s.originProvince, "Kasaï-Central"},
        {s.originDistrict, "Lulua"},
        {s.originTerritory, "Dibaya"},
        {s.originSector, "Lubi"},
        {s.originVillage, "Tshimbulu"},
        {s.languagesSpoken, "Français, Tshiluba"},
        {s.previousSchool, "EP Tuendelayi"},
        {s.fatherName, "Jean Mbuyi"},
        {s.fatherProfession, "Enseignant"},
        {s.motherName, "Marthe Ngalula"},
        {s.motherProfession, "Commerçante"},
        {s.guardianName, "Paul Kalala"},
        {s.guardianProfession, "Infirmier"},
        {s.contactPhone, "+243810000042"},
        {s.contactAddress, "12, Av. de l'Université, Lemba"},
        {s.createdAt, "2025-09-02T07:45:00.000000Z"},
        {s.updatedAt, "2025-11-03T09:00:00.000000Z"},
    };
    // The expected texts are UTF-8 bytes with accents, such as "Kasaï-Central", so they are
    // decoded explicitly before the comparison.
    for (const auto& [field, expected] : background) EXPECT_EQ(field, QString::fromUtf8(expected));
}
