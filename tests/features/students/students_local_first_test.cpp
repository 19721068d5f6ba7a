/*
 * Runs the students data source against a fake server and a real SQLite store, and switches the
 * link, the sync mode and the server's answers to see where each result comes from. List tests
 * fill the store through an online call, then ask again with the link cut or the server failing.
 * Creation tests compare what was posted with what the pending_sync and local_entities tables
 * hold. The copy of a whole school goes on in the background after a list call has returned, so
 * its tests wait on the number of requests. Which schools were copied is static state, reset
 * before each test.
 */
#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"
#include "features/students/data/datasources/students_local_first_datasource.h"

namespace {

const char* kDs = "a0c1d2e3-f4a5-4b6c-8d7e-9f0a1b2c3d4e";
const char* kYear = "5f1d2c3b-0a9e-4d8c-b7a6-123456789abc";
const char* kOldYear = "6e2d3c4b-1b0f-4e9d-a8b7-23456789abcd";
const char* kClassA = "c1a5a5a5-1111-4111-8111-111111111111";

// Six students of one degree school: classes, levels, options, years and genders vary.
QByteArray schoolPage() {
    // The number n becomes the student's id, the id of the registration, part of the first name
    // and the last digit of the uuid. It must stay a single digit, or the uuid would be too long.
    const auto student = [](int n, const char* last, const char* gender, const char* matricule, const char* classRoom,
                            int level, int option, const char* year) {
        // The arg() call with several strings fills all the places in one pass, so text put in for
        // one place is not searched for the next.
        return QStringLiteral(
                   R"({"id":%1,"uuid":"00000000-0000-4000-8000-00000000000%1","person":{"last_name":"%2","first_name":"N%1","gender":"%3"},)"
                   R"("student_id":{"registration_number":"%4"},"registrations":[{"id":%1,"status":"active",)"
                   R"("school_year_id":"%5","class_room":{"uuid":"%6","title":"C","level_id":%7,"option_id":%8}}]})")
            .arg(QString::number(n), QString::fromLatin1(last), QString::fromLatin1(gender),
                 QString::fromLatin1(matricule), QString::fromLatin1(year), QString::fromLatin1(classRoom),
                 QString::number(level), QString::number(option));
    };
    const QString classB = QStringLiteral("c2b6b6b6-2222-4222-8222-222222222222");
    // The filter cases below are worked out from this table. Students 1, 2 and 5 are in class A at
    // level 10; 3, 4 and 6 are in class B at level 11. Option 21 belongs to 4 and 6, and the old
    // year to 5 and 6.
    QStringList rows{
        student(1, "Amisi", "male", "M-001", kClassA, 10, 20, kYear),
        student(2, "Bahati", "female", "M-002", kClassA, 10, 20, kYear),
        student(3, "Chiku", "female", "X-300", classB.toLatin1().constData(), 11, 20, kYear),
        student(4, "Dunia", "male", "M-004", classB.toLatin1().constData(), 11, 21, kYear),
        student(5, "Elikia", "female", "M-005", kClassA, 10, 20, kOldYear),
        student(6, "Furaha", "male", "M-006", classB.toLatin1().constData(), 11, 21, kOldYear),
    };
    // The answer says that its one page holds all six, so a single visit is enough to keep the
    // whole school.
    return (QStringLiteral(R"({"success":true,"data":{"data":[)") + rows.join(u',') +
            QStringLiteral(R"(],"current_page":1,"last_page":1,"per_page":50,"total":6}})"))
        .toUtf8();
}

class StudentsLocalFirstTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        // Sets the common answers first; a test that needs another one puts it over these
        // afterwards.
        serveStudents();
        // In this mode both the server and the store may answer. Tests about the other modes
        // switch it themselves.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
    }

    // Every list and count query here starts from this one. An answer is kept for its exact query,
    // so a test that wants the kept answer must use the same size; another size counts as a new
    // query.
    LocalFirstStudentsQuery schoolQuery(int perPage = 50) {
        LocalFirstStudentsQuery q;
        q.degreeSchoolId = QString::fromLatin1(kDs);
        q.perPage = perPage;
        return q;
    }

    // One online visit of the whole school, as the list screen makes it.
    void visitOnline() {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), schoolPage());
        TestSupport::await(dataSource.getStudents(schoolQuery()));
    }

    // Only the matricule varies, since it decides how the creation ends. Class, year and school
    // are those of the kept students, so that the new one can be found by the same filters.
    StudentCreateFields newStudent(const QString& matricule) {
        StudentCreateFields f;
        f.lastName = QStringLiteral("Nsimba");
        f.firstName = QStringLiteral("Joël");
        f.registrationNumber = matricule;
        f.classRoomId = QString::fromLatin1(kClassA);
        f.degreeSchoolId = QString::fromLatin1(kDs);
        f.schoolYearId = QString::fromLatin1(kYear);
        return f;
    }

    // Runs the task to its end and turns its exception into text to compare. The task is taken by
    // value and used up, so each check needs a new call.
    template <class T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        // A task that succeeds gives this text, which makes a comparison with an exact message
        // fail and shows why.
        return QStringLiteral("(pas d'erreur)");
    }

    static QStringList names(const StudentsResponseModel& r) {
        QStringList out;
        // Reads the person without a check, so it suits only answers in which every student has
        // one.
        for (const StudentModel& s : r.data) out << s.person->lastName;
        return out;
    }

    StudentsLocalFirstDataSource dataSource;
};

// One query never asked online and the page it must give. The function changes a ready query, so
// each case states only its own filter. The names must be listed in alphabetical order, because
// the test sorts what it gets.
struct OfflineFilterCase {
    // Also becomes the end of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(LocalFirstStudentsQuery&)> apply;
    QStringList names;
    int total;
    int lastPage;
};
// GoogleTest finds this by the type of its argument and prints the name of a failing case instead
// of its raw bytes.
inline void PrintTo(const OfflineFilterCase& c, std::ostream* os) { *os << c.name; }

class OfflineFilters : public StudentsLocalFirstTest, public ::testing::WithParamInterface<OfflineFilterCase> {};

}  // namespace

TEST_F(StudentsLocalFirstTest, Offline_SameQueryAsOnline_CachedAnswerExactly) {
    visitOnline();
    // Asked a second time while online, to have an answer to compare with. The paging block must
    // match as well as the rows.
    const StudentsResponseModel online = TestSupport::await(dataSource.getStudents(schoolQuery()));
    setNetwork(false);

    const StudentsResponseModel offline = TestSupport::await(dataSource.getStudents(schoolQuery()));

    EXPECT_EQ(offline.data.size(), 6);
    EXPECT_EQ(offline.meta, online.meta);
    EXPECT_EQ(names(offline), names(online));
}

TEST_P(OfflineFilters, Offline_NewQuery_StoreFilteredAndPagedAsTheServerWould) {
    // given one online visit, then no link, then a query never asked online
    visitOnline();
    setNetwork(false);
    // The size of 10 differs from the 50 of the visit, so no kept answer fits, and the page has to
    // be built from the students in the store.
    LocalFirstStudentsQuery q = schoolQuery(10);
    GetParam().apply(q);

    const StudentsResponseModel page = TestSupport::await(dataSource.getStudents(q));

    QStringList got = names(page);
    // Sorted after paging: the test checks which students are on the page, not the order in which
    // they come.
    got.sort();
    EXPECT_EQ(got, GetParam().names);
    ASSERT_TRUE(page.meta);
    EXPECT_EQ(page.meta->total, GetParam().total);
    EXPECT_EQ(page.meta->lastPage, GetParam().lastPage);
}

// Searches ignore case and outer blanks: " x-3 " finds "X-300" and "BAHA" finds Bahati. The gender
// ignores case too. A filter that matches nobody gives a total of 0 but still one last page, like
// the server.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineFilters,
    ::testing::Values(
        OfflineFilterCase{"ClassAndYear",
                          [](auto& q) {
                              // Class A holds Amisi, Bahati and Elikia. The year drops Elikia, who
                              // is enrolled in the old one, and two remain.
                              q.classRoomId = QString::fromLatin1(kClassA);
                              q.schoolYearId = QString::fromLatin1(kYear);
                          },
                          {"Amisi", "Bahati"},
                          2,
                          1},
        OfflineFilterCase{"Level", [](auto& q) { q.levelId = 11; }, {"Chiku", "Dunia", "Furaha"}, 3, 1},
        OfflineFilterCase{"OptionAndOldYear",
                          [](auto& q) {
                              // Option 21 gives Dunia and Furaha, and the old year leaves only
                              // Furaha.
                              q.optionId = 21;
                              q.schoolYearId = QString::fromLatin1(kOldYear);
                          },
                          {"Furaha"},
                          1,
                          1},
        OfflineFilterCase{"SearchMatricule", [](auto& q) { q.search = QStringLiteral(" x-3 "); }, {"Chiku"}, 1, 1},
        OfflineFilterCase{"SearchName", [](auto& q) { q.search = QStringLiteral("BAHA"); }, {"Bahati"}, 1, 1},
        OfflineFilterCase{
            "Gender", [](auto& q) { q.gender = QStringLiteral("FEMALE"); }, {"Bahati", "Chiku", "Elikia"}, 3, 1},
        OfflineFilterCase{"SecondPageOfTwo",
                          [](auto& q) {
                              // Six students at four a page make two pages, with two students on
                              // the second. These are the first two rows of the server's answer,
                              // so the store's pages do not follow the order of that answer.
                              q.perPage = 4;
                              q.page = 2;
                          },
                          {"Amisi", "Bahati"},
                          6,
                          2},
        OfflineFilterCase{"NothingMatches", [](auto& q) { q.levelId = 99; }, {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudentsLocalFirstTest, Offline_NeverStored_NoLocalDataMessage) {
    // Nothing was loaded before the link went, so there is neither a kept answer nor a student to
    // filter. This must be told apart from an empty list, hence the message.
    setNetwork(false);
    EXPECT_EQ(failureOf(dataSource.getStudents(schoolQuery())),
              QStringLiteral("Aucune donnée locale. Connectez-vous une fois pour synchroniser les élèves."));
}

TEST_F(StudentsLocalFirstTest, Online_ServerFails_FallsBackToCachedAnswer) {
    visitOnline();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), R"({"message":"boom"})", 500);

    // The same query as the visit, so the answer kept from it stands in for the error.
    EXPECT_EQ(TestSupport::await(dataSource.getStudents(schoolQuery())).data.size(), 6);

    LocalFirstStudentsQuery other = schoolQuery();
    other.search = QStringLiteral("zzz");
    EXPECT_FALSE(failureOf(dataSource.getStudents(other)).isEmpty());  // no cache for that query: the failure
}

// The counts of a list (its gender totals): the server's, else, when it gives no answer, those of
// the students kept here; a refusal of the server is not replaced.
TEST_F(StudentsLocalFirstTest, Count_ServerGivesNoAnswer_TheKeptStudentsCount) {
    visitOnline();
    // The link stays up, but the server gives no answer. That is the case in which the kept
    // students may be counted instead.
    server.setDown(true);
    LocalFirstStudentsQuery all = schoolQuery();
    EXPECT_EQ(TestSupport::await(dataSource.countStudents(all)), 6);

    server.setDown(false);
    // A 403 is an answer: it must reach the caller even though six students are kept and could be
    // counted.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), R"({"message":"Accès refusé"})", 403);
    EXPECT_EQ(failureOf(dataSource.countStudents(all)), QStringLiteral("Accès refusé"));
}

// A registration may name its year by its number beside the year's own record (as the server
// nests it): the kept students of that year still count for a query by the year's uuid.
TEST_F(StudentsLocalFirstTest, Offline_YearNamedByItsNumberBesideItsRecord_TheStudentsOfThatYearCount) {
    // Each registration gives "school_year_id" as a number, 2 or 1, and the uuid only inside
    // "school_year". A filter that compared the uuid with the number alone would find nobody.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), QByteArray(R"({"success":true,"data":{"data":[)"
        R"({"id":1,"uuid":"00000000-0000-4000-8000-000000000001","person":{"last_name":"Amisi","gender":"female"},)"
        R"("registrations":[{"id":1,"status":"active","school_year_id":2,"school_year":{"id":2,"uuid":")") + kYear +
        QByteArray(R"("},"class_room":{"uuid":")") + kClassA + QByteArray(R"("}}]},)"
        R"({"id":2,"uuid":"00000000-0000-4000-8000-000000000002","person":{"last_name":"Bahati","gender":"female"},)"
        R"("registrations":[{"id":2,"status":"active","school_year_id":1,"school_year":{"id":1,"uuid":")") + kOldYear +
        QByteArray(R"("},"class_room":{"uuid":")") + kClassA + QByteArray(R"("}}]}],)"
        R"("current_page":1,"last_page":1,"per_page":50,"total":2}})"));
    TestSupport::await(dataSource.getStudents(schoolQuery()));
    server.setDown(true);

    LocalFirstStudentsQuery girlsOfTheYear = schoolQuery();
    girlsOfTheYear.schoolYearId = QString::fromLatin1(kYear);
    girlsOfTheYear.gender = QStringLiteral("female");
    // Both students are girls, but only Amisi's year has the uuid asked for, so 1 is right. A
    // result of 2 would mean that the year was ignored, and 0 that the nested record was not read.
    EXPECT_EQ(TestSupport::await(dataSource.countStudents(girlsOfTheYear)), 1);
}

TEST_F(StudentsLocalFirstTest, Online_LocalStoreUnavailable_ServerAnswerStillShown) {
    // given a database path that cannot be opened (a folder)
    AppSqlite::setPathForTests(TestSupport::tempDir());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), schoolPage());

    // Storing the answer fails here, and that must cost only a line in the log, not the list.
    EXPECT_EQ(TestSupport::await(dataSource.getStudents(schoolQuery())).data.size(), 6);
    EXPECT_TRUE(logged(QStringLiteral("[StudentsLocalFirst] élèves non conservés localement")));
}

TEST_F(StudentsLocalFirstTest, Online_SeveralPages_PrefetchesEveryPageInBackground) {
    // Pages 1 to 3 give the ids 11, 12 and 13. Two digits complete the uuid, so the page must stay
    // below 90.
    server.on(QStringLiteral("GET"), QStringLiteral("/students"), [](const RecordedRequest& r) {
        const int page = r.query.value(QStringLiteral("page")).toInt();
        return FakeApiServer::json(
            QStringLiteral(
                R"({"success":true,"data":{"data":[{"id":%1,"uuid":"00000000-0000-4000-8000-0000000000%1"}],)"
                R"("current_page":%2,"last_page":3,"per_page":1,"total":3}})")
                .arg(QString::number(10 + page), QString::number(page))
                .toUtf8());
    });

    TestSupport::await(dataSource.getStudents(schoolQuery(1)));

    // One list request and three copied pages make four requests. The list's row and the first
    // copied page are the same student, stored under one uuid, so three entities remain.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.requests(QStringLiteral("GET"), QStringLiteral("/students")).size() == 4 &&
               count(QStringLiteral("local_entities")) == 3;
    }));
    // mid(1) leaves out the list request, which comes first.
    const auto prefetch = server.requests(QStringLiteral("GET"), QStringLiteral("/students")).mid(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prefetch[i].query.value(QStringLiteral("page")), QString::number(i + 1));
        // The copy uses its own size of 100 and not the list's size of 1, so that a school needs
        // few requests.
        EXPECT_EQ(prefetch[i].query.value(QStringLiteral("per_page")), QStringLiteral("100"));
        EXPECT_EQ(prefetch[i].query.value(QStringLiteral("paginate")), QStringLiteral("true"));
    }
}

TEST_F(StudentsLocalFirstTest, Create_Online_ServerStudentKeptSynced) {
    const StudentModel s = TestSupport::await(dataSource.createStudent(newStudent(QStringLiteral("NEW-1"))));

    EXPECT_EQ(posted(), QStringList{"NEW-1"});
    // The student is kept at once under the server's uuid, with nothing left to send.
    EXPECT_EQ(statusOf(*s.uuid), QStringLiteral("synced"));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
}

TEST_F(StudentsLocalFirstTest, Create_ServerUnreachable_PlaceholderQueuedInItsScope) {
    // given a link but a server that drops every connection
    server.on(QStringLiteral("GET"), QStringLiteral("/students/registration-number/*"), [](const RecordedRequest&) {
        FakeResponse drop;
        drop.dropConnection = true;
        return drop;
    });

    const StudentModel s = TestSupport::await(dataSource.createStudent(newStudent(QStringLiteral("NET-1"))));

    // then the student comes back at once from the placeholder, pending and queued in its scope
    EXPECT_EQ(s.displayName(), QStringLiteral("Nsimba  Joël"));
    EXPECT_EQ(s.registrationNumber(), QStringLiteral("NET-1"));
    EXPECT_EQ(statusOf(*s.uuid), QStringLiteral("pending"));
    // The queue may be worked on in the background, so the table is read only once the coordinator
    // is idle. The row must still be there, as the student was not sent.
    ASSERT_TRUE(TestSupport::waitUntil([] { return !SyncCoordinator::instance().isBusy(); }));
    const SqlRows row = query(QStringLiteral("SELECT entity_uuid, scope_key FROM pending_sync"));
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(std::get<QString>(row.rows[0][0]), *s.uuid);
    // The scope is the degree school, the same key under which its students are kept and listed.
    EXPECT_EQ(std::get<QString>(row.rows[0][1]), QString::fromLatin1(kDs));
    EXPECT_EQ(SyncCoordinator::instance().pendingCount(), 1);

    // and it shows in the offline list of its class and year
    setNetwork(false);
    // The class and the year are set to show that the placeholder carries an enrolment of its own;
    // without one these filters would leave it out.
    LocalFirstStudentsQuery q = schoolQuery();
    q.classRoomId = QString::fromLatin1(kClassA);
    q.schoolYearId = QString::fromLatin1(kYear);
    EXPECT_EQ(names(TestSupport::await(dataSource.getStudents(q))), QStringList{"Nsimba"});
}

TEST_F(StudentsLocalFirstTest, Create_ServerRefuses_ErrorShownNothingQueued) {
    const QString message = failureOf(dataSource.createStudent(newStudent(QStringLiteral("DUP-9"))));

    // Either wording will do, the server's own or a French one; what counts is that the reason
    // reaches the user.
    EXPECT_TRUE(message.contains(QStringLiteral("already been taken")) || message.contains(QStringLiteral("déjà")))
        << message.toStdString();
    // A refusal is final. A queued copy would be refused again later, and a kept one would show a
    // student who does not exist.
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 0);
}

TEST_F(StudentsLocalFirstTest, Create_OnlineOnlyServerDown_FailureReported) {
    // The mode decides what a lost connection means: in automatic mode the student is queued, here
    // the user is told and nothing waits to be sent.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::onlineOnly));
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [](const RecordedRequest&) {
        FakeResponse drop;
        drop.dropConnection = true;
        return drop;
    });

    EXPECT_EQ(failureOf(dataSource.createStudent(newStudent(QStringLiteral("M-1")))),
              QStringLiteral("Connexion requise pour créer un élève."));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
}

TEST_F(StudentsLocalFirstTest, Create_MatriculeTaken_LocallyOrOnServer_ExistsWithName) {
    // offline, against a kept student whose matricule differs only by case and blanks
    visitOnline();
    setNetwork(false);
    // The message shows the matricule without the outer blanks but in the case that was typed. The
    // kept one is "M-002", so the comparison ignores both.
    EXPECT_EQ(failureOf(dataSource.createStudent(newStudent(QStringLiteral(" m-002 ")))),
              QStringLiteral("Un élève avec le matricule « m-002 » existe déjà (Bahati  N2)."));
    // online, against the server's record
    setNetwork(true);
    EXPECT_EQ(failureOf(dataSource.createStudent(newStudent(QStringLiteral("DUP-1")))),
              QStringLiteral("Un élève avec le matricule « DUP-1 » existe déjà (Ilunga Marie)."));
    // Blanks alone count as no matricule, and this is found out before a student is posted.
    EXPECT_EQ(failureOf(dataSource.createStudent(newStudent(QStringLiteral("   ")))),
              QStringLiteral("Le matricule est obligatoire."));
    // Covers all three attempts: each was stopped before its POST.
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(StudentsLocalFirstTest, EnrollExisting_Offline_NeedsConnection) {
    // Only the mode is changed here: it is enough to refuse the enrolment, which has no queued
    // form as a creation has.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    EXPECT_EQ(failureOf(dataSource.enrollExistingStudent(QStringLiteral("8"), QString::fromLatin1(kYear),
                                                         QString::fromLatin1(kExistingUuid))),
              QStringLiteral("Connexion requise pour inscrire un élève avec un matricule existant."));
}

TEST_F(StudentsLocalFirstTest, SourceGoneWhileTheServerAnswers_TheListStillArrivesAndIsKept) {
    // Given a slow server and a data source that its page drops while the request runs
    server.on(QStringLiteral("GET"), QStringLiteral("/students"), [](const RecordedRequest&) {
        FakeResponse slow = FakeApiServer::json(schoolPage());
        // Long enough for the source to be gone before the answer comes.
        slow.delayMs = 150;
        return slow;
    });
    auto source = std::make_unique<StudentsLocalFirstDataSource>();
    QCoro::Task<StudentsResponseModel> load = source->getStudents(schoolQuery());
    // The task has started and is waiting for the server. From here on it must not touch a member
    // of the source, or it would read freed memory.
    source.reset();

    // Then the request ends on its own copies: the answer comes back and is cached for offline use
    const StudentsResponseModel answer = TestSupport::await(std::move(load));
    EXPECT_EQ(answer.data.size(), 6);
    setNetwork(false);
    // Another source object finds the answer, so it was kept in the store and not in the object
    // that asked.
    EXPECT_EQ(TestSupport::await(dataSource.getStudents(schoolQuery())).data.size(), 6);
}

TEST_F(StudentsLocalFirstTest, MatriculeCheck_ReadsTheIndexNotEveryKeptStudent) {
    visitOnline();
    // The check asks for the rows holding one number through the matricule index.
    const SqlRows plan =
        query(QStringLiteral("EXPLAIN QUERY PLAN SELECT json FROM local_entities WHERE entity_type = 'student' AND "
                             "matricule_key = upper(trim(?)) AND scope_key = ?"),
              {QStringLiteral("m-002"), QString::fromLatin1(kDs)});
    QString detail;
    // The last column of SQLite's query plan is its readable text, which names the index in use.
    for (const auto& row : plan.rows) detail += std::get<QString>(row.back()) + u'\n';
    EXPECT_TRUE(detail.contains(QStringLiteral("idx_local_students_matricule_key"))) << detail.toStdString();
    // The real lookup, with small letters and blanks around the number, must find the student kept
    // as "M-002".
    const QList<JsonObject> found = TestSupport::await(
        LocalEntityStore::findStudentsByMatricule(QStringLiteral(" m-002 "), QString::fromLatin1(kDs)));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(StudentsLocalFirstDataSource::studentUuid(found.first()),
              QStringLiteral("00000000-0000-4000-8000-000000000002"));
}

TEST_F(StudentsLocalFirstTest, SearchKeystrokes_OnePrefetchOfTheScope) {
    // a school of three pages: every answer says there are more
    server.on(QStringLiteral("GET"), QStringLiteral("/students"), [](const RecordedRequest& r) {
        // The page defaults to 1 for a request that names none. The rows are empty, because only
        // the requests matter here.
        const int page = r.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt();
        return FakeApiServer::json(QStringLiteral(R"({"success":true,"data":{"data":[],"current_page":%1,)"
                                                  R"("last_page":3,"per_page":15,"total":40}})")
                                       .arg(page)
                                       .toUtf8());
    });
    // Three searches in the same school: the text changes the query, but not the scope that the
    // copy is made for.
    for (const QString& typed : {QStringLiteral("K"), QStringLiteral("KA"), QStringLiteral("KAB")}) {
        LocalFirstStudentsQuery q = schoolQuery(15);
        q.search = typed;
        TestSupport::await(dataSource.getStudents(q));
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        int prefetch = 0;
        for (const RecordedRequest& r : server.requests(QStringLiteral("GET"), QStringLiteral("/students")))
            if (r.query.value(QStringLiteral("per_page")) == QStringLiteral("100")) ++prefetch;
        return prefetch >= 3;
    }));
    int prefetchPages = 0;
    for (const RecordedRequest& r : server.requests(QStringLiteral("GET"), QStringLiteral("/students")))
        if (r.query.value(QStringLiteral("per_page")) == QStringLiteral("100")) {
            ++prefetchPages;
            // The copy must cover the whole school. With the search text in it, the store would
            // hold only the students that match the first letter typed.
            EXPECT_FALSE(r.query.contains(QStringLiteral("search")));
        }
    // three list requests, and the three pages of the school copied once (not once per keystroke)
    EXPECT_EQ(prefetchPages, 3);
    // Three searches and three copied pages make 6. A copy for each keystroke would make 3 + 9 =
    // 12.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/students")), 6);
}
