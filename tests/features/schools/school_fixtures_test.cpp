// The complete recorded answer of a degree-school detail (its degree, its school with owner,
// addresses and regime), read through the real records.
#include "features/auth/data/models/degree_school_model.h"

#include "support/fake_api_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

// Each UUID is expected in several fields below, so the record and the references to it are
// compared with the same value.
const QString kDegreeSchool = QStringLiteral("8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41");
const QString kDegree = QStringLiteral("0c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e41");

}  // namespace

TEST(SchoolFixtures, DegreeSchoolDetail_EveryFieldLands) {
    const Json answer = FakeApiServer::fixtureJson("schools/degree_school_detail.json");

    // The record sits under "data" in the recorded answer; passing the whole envelope would leave
    // the reader without its fields.
    const DegreeSchoolModel ds = DegreeSchoolModel::fromJson(answer.at("data"));

    EXPECT_EQ(ds.id, 3);
    EXPECT_EQ(ds.uuid, kDegreeSchool);
    // The reference repeats the record's own UUID here, and apiUuid() gives that same value
    // further down.
    EXPECT_EQ(ds.degreeSchoolRef, kDegreeSchool);
    EXPECT_EQ(ds.title, QStringLiteral("Humanités"));
    EXPECT_EQ(ds.degreeRef, kDegree);
    // Checked only for being set, while the id of the nested degree is pinned to 2 below.
    EXPECT_NE(ds.degreeId, 0);
    EXPECT_EQ(ds.schoolId, 1);
    // The reference is the numeric id as text, even though the nested school has a UUID; the city
    // reference further down does take the nested UUID.
    EXPECT_EQ(ds.schoolRef, "1");
    EXPECT_EQ(ds.userId, 5);
    EXPECT_EQ(ds.userRef, "5");
    EXPECT_EQ(ds.createdAt, "2025-06-10T08:00:00.000000Z");
    EXPECT_EQ(ds.updatedAt, "2025-06-11T08:00:00.000000Z");
    EXPECT_EQ(ds.logoUrl, "https://cdn.veltraschool.example/logos/3.png");
    EXPECT_EQ(ds.motto, "Savoir et servir");
    EXPECT_EQ(ds.apiUuid(), kDegreeSchool);
    // This must stop the test when the list is absent, because the next lines dereference it; the
    // same holds for the other ASSERT checks here.
    ASSERT_TRUE(ds.addresses);
    ASSERT_EQ(ds.addresses->size(), 1);
    EXPECT_EQ(ds.addresses->at(0).commune, "Lingwala");

    ASSERT_TRUE(ds.degree);
    // A reference into ds, valid only as long as ds lives and its degree is not replaced.
    const DegreeModel& d = *ds.degree;
    EXPECT_EQ(d.id, 2);
    EXPECT_EQ(d.uuid, kDegree);
    EXPECT_EQ(d.title, "Secondaire");
    EXPECT_EQ(d.code, "SEC");
    EXPECT_EQ(d.term, "Semestre");
    EXPECT_EQ(d.periodsCount, 4);
    EXPECT_EQ(d.examsCount, 2);
    EXPECT_EQ(d.maxStudentsPerClass, 45);
    EXPECT_EQ(d.order, 2);
    EXPECT_EQ(d.createdAt, "2025-01-05T08:00:00.000000Z");
    EXPECT_EQ(d.updatedAt, "2025-01-06T08:00:00.000000Z");

    ASSERT_TRUE(ds.school);
    const SchoolModel& s = *ds.school;
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.uuid, "5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a01");
    EXPECT_EQ(s.slug, "complexe-scolaire-umoja");
    EXPECT_EQ(s.name, "Complexe scolaire Umoja");
    EXPECT_EQ(s.email, "contact@umoja.cd");
    EXPECT_EQ(s.phone, "+243990000001");
    EXPECT_EQ(s.registrationStatus, "approved");
    // No reason means an empty optional and not an empty text, so a reader can tell "none" from
    // "blank".
    EXPECT_EQ(s.rejectionReason, std::nullopt);
    EXPECT_FALSE(s.isCanceled);
    EXPECT_TRUE(s.isTestSchool);  // "1"
    EXPECT_EQ(s.cancelReason, std::nullopt);
    EXPECT_EQ(s.canceledAt, std::nullopt);
    ASSERT_TRUE(s.owner);
    EXPECT_EQ(s.owner->id, 5);
    EXPECT_EQ(s.owner->name, "Awa Lumbu");
    EXPECT_EQ(s.owner->email, "awa@umoja.cd");
    // The regime's UUID is kept on the school itself, beside the nested regime record checked
    // next.
    EXPECT_EQ(s.regimeUuid, "7a8b9c0d-1e2f-4a3b-8c4d-5e6f7a8b9c21");
    ASSERT_TRUE(s.regime);
    EXPECT_EQ(s.regime->id, 1);
    EXPECT_EQ(s.regime->title, QStringLiteral("Conventionné catholique"));
    EXPECT_EQ(s.regime->description, QStringLiteral("Écoles gérées par l'Église catholique"));
    EXPECT_EQ(s.regime->status, "active");
    EXPECT_EQ(s.regime->schoolsCount, 120);
    EXPECT_EQ(s.regime->chiefsCount, 4);
    EXPECT_EQ(s.regime->createdAt, "2024-12-01T08:00:00.000000Z");
    EXPECT_TRUE(s.localModeEnabled);
    EXPECT_EQ(s.localServerKind, "hosted");
    // Worked out from the fields above: local mode is on and the kind is "hosted".
    EXPECT_TRUE(s.isHostedSchoolServer());
    EXPECT_EQ(s.localApiBaseUrl, "http://192.168.1.10:8000/api/v1");
    EXPECT_EQ(s.localWebBaseUrl, "http://192.168.1.10:8000");
    EXPECT_EQ(s.localNotes, "Serveur dans la salle informatique");
    EXPECT_EQ(s.createdAt, "2025-06-01T08:00:00.000000Z");
    EXPECT_EQ(s.updatedAt, "2025-06-02T08:00:00.000000Z");

    ASSERT_TRUE(s.addresses);
    // The school's list is separate from the degree school's: this one holds Gombe, the other
    // Lingwala, so a mix-up of the two would show.
    ASSERT_EQ(s.addresses->size(), 1);
    const AddressModel& a = s.addresses->at(0);
    EXPECT_EQ(a.id, 11);
    EXPECT_EQ(a.commune, "Gombe");
    EXPECT_EQ(a.avenue, "Av. du Commerce");
    EXPECT_EQ(a.number, "24");  // "street_number", trimmed
    // Compared exactly, without a tolerance: the text must convert to the same double as the
    // literal.
    EXPECT_EQ(a.lat, -4.3017);  // sent as text
    EXPECT_EQ(a.longitude, 15.3136);
    EXPECT_EQ(a.altitude, 280.0);
    EXPECT_EQ(a.cityId, 5);
    EXPECT_EQ(a.cityRef, "6f7a8b9c-0d1e-4f2a-9b3c-4d5e6f7a8b11");  // the nested city's UUID
    EXPECT_EQ(a.provinceId, 2);
    // The province is nested as well, yet its reference stays the id 2 as text, unlike the city's.
    EXPECT_EQ(a.provinceRef, "2");
    EXPECT_EQ(a.countryId, 1);
    EXPECT_EQ(a.countryRef, "1");
    ASSERT_TRUE(a.city);
    EXPECT_EQ(a.city->title, "Kinshasa");
    // Only the presence of the province is checked; the city and the country are also checked by
    // title.
    EXPECT_TRUE(a.province);
    ASSERT_TRUE(a.country);
    EXPECT_EQ(a.country->title, QStringLiteral("République démocratique du Congo"));
}
