#include "support/local_store_test.h"

#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "features/students/data/datasources/students_remote_datasource.h"

namespace {

class StudentsRemoteTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
    }

    template <class T>
    ApiException failureOf(QCoro::Task<T> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e;
        }
        ADD_FAILURE() << "no failure";
        return ApiException(QString());
    }

    StudentsRemoteDataSource remote;
};

}  // namespace

TEST_F(StudentsRemoteTest, GetStudents_Filters_OnlyGivenKeysSent) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), R"({"success":true,"data":[]})");
    StudentsListQuery q;
    q.gender = QStringLiteral("female");
    q.search = QString();
    q.perPage = 15;
    q.page = 2;
    q.paginate = false;

    TestSupport::await(remote.getStudents(QStringLiteral(" ds-1 "), QStringLiteral("person"), q));

    const auto r = server.last();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->query, (QMap<QString, QString>{{"degree_school_id", "ds-1"},
                                                {"gender", "female"},
                                                {"per_page", "15"},
                                                {"page", "2"},
                                                {"paginate", "false"},
                                                {"with", "person"}}));
}

TEST_F(StudentsRemoteTest, GetStudents_NotSuccess_FixedTextWithoutStatus) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), R"({"success":false})");
    const ApiException e = failureOf(remote.getStudents(std::nullopt, QString()));
    EXPECT_EQ(e.message(), QStringLiteral("Impossible de récupérer les étudiants"));
    EXPECT_FALSE(e.statusCode());
}

TEST_F(StudentsRemoteTest, ByRegistrationNumber_MissingOr404_EtudiantNonTrouve) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/registration-number/*"), R"({"success":false})");
    EXPECT_EQ(failureOf(remote.getStudentByRegistrationNumber(QStringLiteral("A-1"))).message(),
              QStringLiteral("Étudiant non trouvé"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/registration-number/*"),
                  R"({"message":"Student not found"})", 404);
    EXPECT_EQ(failureOf(remote.getStudentByRegistrationNumber(QStringLiteral("B"))).message(),
              QStringLiteral("Étudiant non trouvé"));
}

TEST_F(StudentsRemoteTest, Detail_SuccessWithNullData_NotFound) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/*"), R"({"success":true,"data":null})");
    EXPECT_EQ(failureOf(remote.getStudentDetail(QStringLiteral("5"), QString())).message(),
              QStringLiteral("Étudiant non trouvé"));
}

TEST_F(StudentsRemoteTest, Contexts_Queries_AsSpecified) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/*/evaluations"), R"({"success":true,"data":{}})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students/*/attendance-context"),
                  R"({"success":true,"data":{}})");

    TestSupport::await(remote.getStudentEvaluations(QStringLiteral("5")));
    EXPECT_TRUE(server.last()->query.isEmpty());
    TestSupport::await(remote.getStudentEvaluations(QStringLiteral("5"), true, true));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"structure_only", "true"}, {"proclaimed", "1"}}));
    TestSupport::await(remote.getStudentAttendanceContext(QStringLiteral("5"), QDate(2025, 3, 5), QDate(2025, 3, 9)));
    EXPECT_EQ(server.last()->query, (QMap<QString, QString>{{"from_date", "2025-03-05"}, {"to_date", "2025-03-09"}}));
}

TEST_F(StudentsRemoteTest, RegisterExisting_NumericYear_RefusedBeforeAnyRequest) {
    const ApiException e =
        failureOf(remote.registerExistingStudent(QStringLiteral("8"), QStringLiteral("2025"), QStringLiteral("77")));
    EXPECT_EQ(e.message(), QStringLiteral("Identifiant d'année scolaire invalide : un UUID est requis."));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StudentsRemoteTest, Deactivate_BlankNote_OnlyMotifSent) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/registrations/*/deactivate"), R"({"success":true})");
    TestSupport::await(
        remote.deactivateRegistration(QStringLiteral("abandon"), QStringLiteral("   "), QStringLiteral("3")));
    EXPECT_EQ(server.last()->body, QByteArray(R"({"deactivation_motif":"abandon"})"));
}

TEST_F(StudentsRemoteTest, Update_EmptyFieldsLeftOutPlaceAloneSent) {
    server.onJson(QStringLiteral("PUT"), QStringLiteral("/students/*"), R"({"success":true,"data":{"id":5}})");
    StudentUpdateFields f;
    f.lastName = QStringLiteral("Kasongo");
    f.firstName = QStringLiteral("Ruth");
    f.nationality = QString();
    f.contactPhone = QStringLiteral("  ");
    f.birthPlace = QStringLiteral("Bukavu");

    TestSupport::await(remote.updateStudent(QStringLiteral("5"), f));

    EXPECT_EQ(server.last()->body,
              QByteArray(R"({"last_name":"Kasongo","first_name":"Ruth","birth":{"place":"Bukavu"}})"));
}

TEST_F(StudentsRemoteTest, Post_Refused_ClientExceptionWithStatusAndFields) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/students"),
                  R"({"message":"Données invalides","errors":{"first_name":["Le prénom est requis."]}})", 422);
    const ApiException e = failureOf(remote.postStudentData(LocalStoreTest::object(R"({"class_room_id":12})")));
    EXPECT_EQ(e.statusCode(), 422);
    EXPECT_EQ(e.errors().value(QStringLiteral("first_name")), QStringLiteral("Le prénom est requis."));
    EXPECT_EQ(server.last()->body, QByteArray(R"({"class_room_id":"12"})"));  // relation ids sent as text

    server.onJson(QStringLiteral("POST"), QStringLiteral("/students"), R"({"success":false})");
    const ApiException refused = failureOf(remote.postStudentData({}));
    EXPECT_EQ(refused.message(), QStringLiteral("Impossible de créer l'étudiant"));
    EXPECT_EQ(refused.statusCode(), 200);
}
