// The import service against the fake back end: rows created one by one through the local-first
// source, rows refused with their reason, duplicate matricules, unusable contexts, and the dates
// a birth date column may hold.
#include "student_import_test_files.h"
#include "support/local_store_test.h"

#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/import/student_import_service.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace {

// Runs whole CSV imports through StudentImportService against a fake server and a local store,
// then checks the result for each row and the requests that were sent. The fixture prepares
// routes, network, sync mode and token; run() performs an import and checks what must hold for any
// result, while importFailure() returns the text of an import that throws. The last two tests call
// the date and error helpers directly, with no server. This UUID ties the section, its classes and
// the section argument together, and the first test repeats it as a literal.
const QString kSection = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
// The first test looks for this value as a literal in the request body, so the two must change
// together.
const QString kRoomUuid = QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc");

// The title is part of the expected texts: messages about an unknown class code or a missing class
// list name "Secondaire".
DegreeSchoolModel section() {
    DegreeSchoolModel s;
    s.id = 7;
    s.uuid = kSection;
    s.title = QStringLiteral("Secondaire");
    return s;
}

// Gives one usable class, 6A, and one that has a code but no usable identifier, 6Z. A row for 6Z
// is therefore matched by code and refused later, with a different message from a code such as 9Q
// that is not in the list.
QList<ClassRoomModel> rooms() {
    ClassRoomModel a;
    a.id = 3;
    a.uuid = kRoomUuid;
    a.code = QStringLiteral("6A");
    a.title = QStringLiteral("6e A");
    a.degreeSchoolRef = kSection;
    ClassRoomModel broken = a;  // neither a UUID nor a numeric id
    broken.id = 0;
    broken.uuid = QStringLiteral("pas-un-id");
    broken.code = QStringLiteral("6Z");
    return {a, broken};
}

// The uuid is the same kYearUuid that run() and importFailure() pass as the last import argument,
// so the year object and that argument agree.
SchoolYearModel year() {
    SchoolYearModel y;
    y.id = 9;
    y.uuid = QString::fromLatin1(LocalStoreTest::kYearUuid);
    y.title = QStringLiteral("2025-2026");
    return y;
}

QByteArray csv(const QStringList& lines) {
    return ("CODE_CLASSE;NOM;PRENOM;MATRICULE;LIEU_NAISSANCE;DATE_NAISSANCE;SEXE;NATIONALITE\n" + lines.join(u'\n'))
        .toUtf8();
}

// Rows are created a few at a time: the server sees them in any order.
QStringList sortedCopy(QStringList list) {
    list.sort();
    return list;
}

// Adds the two ways in which these tests start an import: run() for one that gives a result,
// importFailure() for one expected to throw before there is any.
class StudentImportServiceTest : public LocalStoreTest {
protected:
    // The base set-up comes first because the steps after it work on what it prepares. The
    // prefetched scopes are reset through a static call, as they belong to the class and would
    // carry over from an earlier test in the same process. Mode and token are awaited so that no
    // test body starts while they are still being set.
    void SetUp() override {
        LocalStoreTest::SetUp();
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        serveStudents();
        setNetwork(true);
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    }

    // Imports the bytes, waits for the end and checks the result before handing it back, so tests
    // need only check what is particular to them. The callback writes through `progress`, which
    // may be null when a test does not care. EXPECT is used because the ASSERT macros need a
    // function returning void.
    StudentImportResult run(const QByteArray& bytes, QList<QPair<int, int>>* progress = nullptr,
                            const QList<ClassRoomModel>& classRooms = rooms()) {
        StudentImportService service;
        StudentImportService::Progress report = [progress](int current, int total) {
            if (progress) progress->append({current, total});
        };
        StudentImportResult result = TestSupport::await(service.importFromFile(bytes, classRooms, section(), kSection,
                                                                               QStringLiteral("eleves.csv"), report,
                                                                               year(), QString::fromLatin1(kYearUuid)));
        // Whatever the rows, the counts add up and every row is numbered once, in file order (its
        // line in the file, the header above it).
        EXPECT_EQ(result.successCount + result.failureCount, result.totalRows);
        EXPECT_EQ(result.rows.size(), result.totalRows);
        for (int i = 0; i < result.rows.size(); ++i) {
            EXPECT_GE(result.rows[i].rowNumber, 2);
            if (i > 0) {
                EXPECT_GT(result.rows[i].rowNumber, result.rows[i - 1].rowNumber);
            }
        }
        return result;
    }

    // Finds the first creation request that holds the number with its JSON quotes around it. The
    // quotes keep IMP-1 from matching IMP-10. Without a match the result is empty, and the checks
    // on its contents then fail.
    QByteArray postFor(const QString& matricule) const {
        for (const RecordedRequest& r : server.requests("POST", "/students"))
            if (r.body.contains(("\"" + matricule + "\"").toUtf8())) return r.body;
        return {};
    }

    QString importFailure(const QByteArray& bytes, std::optional<SchoolYearModel> schoolYear, const QString& sectionId,
                          const QList<ClassRoomModel>& classRooms = rooms()) {
        StudentImportService service;
        try {
            TestSupport::await(service.importFromFile(bytes, classRooms, section(), sectionId, QStringLiteral("e.csv"),
                                                      {}, schoolYear, QString::fromLatin1(kYearUuid)));
        } catch (...) {
            // std::current_exception() gives the exception only while it is being handled, so the
            // call has to stay inside the catch block. Catching everything lets formatRowError
            // deal with any type.
            return StudentImportService::formatRowError(std::current_exception());
        }
        return QStringLiteral("<imported>");
    }
};

}  // namespace

TEST_F(StudentImportServiceTest, ThreeRows_SecondRepeatsFirstInLowerCase_TwoCreated) {
    QList<QPair<int, int>> progress;
    // The first row also tests tolerant reading: class "6a" finds 6A, "5/3/2010" needs no leading
    // zeros and "féminin" is accepted for SEXE. The second number differs from the first in case
    // alone.
    const StudentImportResult result = run(
        csv({"6a;Kabongo;Hélène;IMP-1;Goma;5/3/2010;féminin;Congolaise",
             "6A;Ilunga;Jean;imp-1;Goma;05/03/2010;M;Congolaise", "6A;Mbala;Éric;IMP-3;Goma;2010-03-05;m;Congolaise"}),
        &progress);
    EXPECT_EQ(result.totalRows, 3);
    EXPECT_EQ(result.successCount, 2);
    // The refused duplicate moves the progress as well. With three rows the first report is
    // already {1, 3}, unlike the long file below, which starts with {0, 30}.
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(result.rows[0].success);
    EXPECT_EQ(result.rows[0].message, "Inscrit dans 6A");
    EXPECT_EQ(result.rows[0].studentLabel, "Kabongo Hélène");
    EXPECT_FALSE(result.rows[1].success);
    // The number is quoted as this row spells it, not as the first row did.
    EXPECT_EQ(result.rows[1].message, "Matricule « imp-1 » en doublon dans le fichier.");
    EXPECT_EQ(result.rows[1].studentLabel, "Ilunga Jean");
    EXPECT_EQ(sortedCopy(posted()), (QStringList{"IMP-1", "IMP-3"}));

    // One matricule look-up and one creation per created row; the body carries what the row said.
    EXPECT_EQ(server.count("POST", "/students"), 2);
    EXPECT_EQ(server.requests("GET", "/students/registration-number/IMP-1").size(), 1);
    const QByteArray body = postFor(QStringLiteral("IMP-1"));
    // The body must hold converted values: "féminin" has become "female" and 5/3/2010 has become
    // 2010-03-05. The class and section go as UUIDs, not as the code or title.
    for (const char* part :
         {"\"female\"", "\"2010-03-05\"", "\"Goma\"", "\"Congolaise\"", "cccccccc-cccc-4ccc-8ccc-cccccccccccc",
          "5f1d2c3b-0a9e-4d8c-b7a6-123456789abc", "dddddddd-dddd-4ddd-8ddd-dddddddddddd"})
        EXPECT_TRUE(body.contains(part)) << part << " in " << body.toStdString();
}

// A long file keeps the server busy with several rows at once, never more than the bound, and the
// results still read in file order.
TEST_F(StudentImportServiceTest, ManyRows_ABoundedFewInFlight_ResultsInFileOrder) {
    // `open` counts the requests inside the handler, `most` keeps the highest count seen and
    // `created` gives distinct ids. They are atomic because requests may be handled at the same
    // time.
    std::atomic<int> open{0};
    std::atomic<int> most{0};
    std::atomic<int> created{0};
    server.on("POST", "/students", [&](const RecordedRequest& r) {
        const int now = ++open;
        // Raises `most` to `now` without a lock. When another thread changes it first, the failed
        // exchange reloads `seen` and the test is repeated: with now = 3 and seen = 2, a 4 stored
        // meanwhile makes seen 4 and ends the loop.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        QThread::msleep(40);  // a back end taking its time over each creation
        const JsonObject body = JsonText::parse(r.body).value_or(Json()).as_object();
        const JsonObject student{{"id", 5000 + created++},
                                 {"uuid", JsonParse::field(body, "uuid")},
                                 {"person", JsonObject{{"last_name", JsonParse::field(body, "last_name")},
                                                       {"first_name", JsonParse::field(body, "first_name")}}}};
        // Lowered before the answer is returned. Otherwise the client could send its next row
        // while this one still counted, and `most` could pass the bound with no real excess.
        --open;
        return FakeApiServer::json(JsonText::toBytes(JsonObject{{"success", true}, {"data", student}}), 201);
    });
    QStringList lines;
    // arg() replaces both occurrences of %1, so row 7 has name Nom7 and number LOT-7.
    for (int n = 1; n <= 30; ++n) lines << QStringLiteral("6A;Nom%1;Prenom;LOT-%1;Goma;05/03/2010;F;Congolaise").arg(n);
    QList<QPair<int, int>> progress;
    const StudentImportResult result = run(csv(lines), &progress);

    EXPECT_EQ(result.successCount, 30);
    // More than one shows that creations overlapped; strictly sequential ones would leave it at 1.
    EXPECT_GT(most.load(), 1);
    EXPECT_LE(most.load(), StudentImportService::kRowsInFlight);
    // Creations may finish in any order, so matching names by position shows that results are
    // placed by file row rather than by completion.
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(result.rows[n - 1].studentLabel, QStringLiteral("Nom%1 Prenom").arg(n));
    // Progress shows the total at once, then moves one row at a time up to it.
    ASSERT_EQ(progress.size(), 31);
    for (int n = 0; n <= 30; ++n) EXPECT_EQ(progress[n], qMakePair(n, 30));
    int lookUps = 0;
    for (const RecordedRequest& r : server.requests())
        if (r.relativePath.startsWith(QLatin1String("/students/registration-number/"))) ++lookUps;
    // One look-up for each row: 30 rows sent together neither skip the check nor repeat it.
    EXPECT_EQ(lookUps, 30);
}

TEST_F(StudentImportServiceTest, RefusedRows_GiveTheirReason_OthersGoOn) {
    // Six of the seven rows have one fault each, so every message can be traced to its cause. The
    // first two share IMP-1 to show that a row refused for a missing field does not reserve its
    // number.
    const StudentImportResult result = run(csv({
        "6A;;Sarah;IMP-1;Goma;05/03/2010;F;Congolaise",       // NOM missing: IMP-1 not taken
        "6A;Kalala;Ruth;IMP-1;Goma;05/03/2010;F;Congolaise",  // so this one is created
        "6A;Mutombo;Jean;IMP-3;Goma;05/03/2010;X;Congolaise",
        "6A;Kasongo;Anne;IMP-4;Goma;15/03/10;F;Congolaise",
        "6Z;Banza;Pierre;IMP-5;Goma;05/03/2010;M;Congolaise",    // class without API id
        "6A;Mukendi;Joseph;DUP-2;Goma;05/03/2010;M;Congolaise",  // refused by the server
        "9Q;Lukusa;Paul;IMP-7;Goma;05/03/2010;M;Congolaise",
    }));
    ASSERT_EQ(result.totalRows, 7);
    EXPECT_EQ(result.successCount, 1);
    EXPECT_EQ(result.rows[0].message, "NOM est obligatoire.");
    // Without NOM there is no label; the rows refused later for sex, date or class do have one.
    EXPECT_FALSE(result.rows[0].studentLabel.has_value());
    EXPECT_EQ(result.rows[0].rowNumber, 2);  // the file's line 2, under the header
    EXPECT_TRUE(result.rows[1].success);
    EXPECT_EQ(result.rows[2].message, "SEXE invalide (utilisez M ou F).");
    EXPECT_EQ(result.rows[2].studentLabel, "Mutombo Jean");  // a refused row names its student
    EXPECT_EQ(result.rows[3].message, "DATE_NAISSANCE invalide (jj/mm/aaaa ou aaaa-mm-jj).");
    EXPECT_EQ(result.rows[3].studentLabel, "Kasongo Anne");
    EXPECT_EQ(result.rows[4].message, "Classe « 6Z » sans identifiant API valide. Rechargez la page puis réessayez.");
    EXPECT_EQ(result.rows[4].studentLabel, "Banza Pierre");
    EXPECT_FALSE(result.rows[5].success);
    // The reason comes from the server here, so the test asks for some text without fixing the
    // words.
    EXPECT_FALSE(result.rows[5].message.isEmpty());
    EXPECT_TRUE(result.rows[6].message.startsWith("Code classe « 9Q » non reconnu pour Secondaire."));
    // DUP-2 is listed because it reached the server before being refused. The other refused rows
    // were stopped before any creation was sent.
    EXPECT_EQ(sortedCopy(posted()), (QStringList{"DUP-2", "IMP-1"}));
}

// A date still to come reads well: the message says it is in the future, not that its format is
// wrong. Rows are numbered by their line in the file, blank lines and notes counted.
TEST_F(StudentImportServiceTest, FutureBirthDate_SaidAsSuch_RowsNumberedByTheirLineInTheFile) {
    // Four years ahead keeps both dates in the future on whatever day the test runs.
    const QString next = QString::number(QDate::currentDate().year() + 4);
    const StudentImportResult result = run(csv({
        "",
        "# une note",
        "6A;Kalala;Ruth;IMP-1;Goma;05/03/" + next + ";F;Congolaise",
        "6A;Mutombo;Jean;IMP-2;Goma;" + next + "-01-15;M;Congolaise",
        "6A;Kasongo;Anne;IMP-3;Goma;05/03/2010;F;Congolaise",
    }));
    ASSERT_EQ(result.totalRows, 3);
    EXPECT_EQ(result.rows[0].message, "DATE_NAISSANCE dans le futur (05/03/" + next + ").");
    EXPECT_EQ(result.rows[0].studentLabel, "Kalala Ruth");
    EXPECT_EQ(result.rows[0].rowNumber, 4);
    // The cell held year-month-day, but the message writes the date day first, so it shows the
    // date as understood rather than the text of the cell.
    EXPECT_EQ(result.rows[1].message, "DATE_NAISSANCE dans le futur (15/01/" + next + ").");
    EXPECT_EQ(result.rows[1].rowNumber, 5);
    EXPECT_TRUE(result.rows[2].success);
    EXPECT_EQ(result.rows[2].rowNumber, 6);
    EXPECT_EQ(sortedCopy(posted()), QStringList{"IMP-3"});
}

TEST_F(StudentImportServiceTest, Windows1252Csv_NamesReachTheServerIntact) {
    const StudentImportResult result = run(ImportFiles::fixture(QStringLiteral("windows1252.csv")));
    ASSERT_EQ(result.totalRows, 2);
    EXPECT_TRUE(result.rows[0].success);
    // The fixture has two rows but one creation is sent, so the second row stops before that
    // request. This also guards first() below.
    ASSERT_EQ(server.count("POST", "/students"), 1);
    const QString body = QString::fromUtf8(server.requests("POST", "/students").first().body);
    EXPECT_TRUE(body.contains(QStringLiteral("Hélène"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Avenue de l'Église, 12"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QChar(0xFFFD)));
}

TEST_F(StudentImportServiceTest, Offline_RowsQueued_CountAsSuccess) {
    setNetwork(false);
    const StudentImportResult result = run(csv({"6A;Kabongo;Hélène;OFF-1;Goma;05/03/2010;F;Congolaise"}));
    // Offline, a row counts as created once it is queued; the next two lines check that it waits
    // there and that nothing was posted.
    EXPECT_EQ(result.successCount, 1);
    EXPECT_EQ(queuedMatricules(), QStringList{"OFF-1"});
    EXPECT_EQ(server.count("POST", "/students"), 0);
}

TEST_F(StudentImportServiceTest, UnusableContext_FailsBeforeAnyRow) {
    // This text would itself be refused for want of a header, so each earlier message proves that
    // its check runs before the file is parsed. The calls follow the order of the checks: year,
    // blank section, invalid section, classes, then the file.
    const QByteArray garbage = "ni en-tête ni élève";
    EXPECT_EQ(importFailure(garbage, std::nullopt, kSection), "Année scolaire courante non disponible.");
    EXPECT_EQ(importFailure(garbage, year(), QStringLiteral("  ")), "Identifiant section scolaire manquant.");
    // "7e" begins with a digit, so an identifier has to be numeric as a whole, not just at its
    // start.
    EXPECT_EQ(importFailure(garbage, year(), QStringLiteral("7e")),
              "Identifiant section scolaire invalide (7e). Rechargez la page et vérifiez la section sélectionnée.");
    EXPECT_EQ(importFailure(garbage, year(), kSection, {}),
              "Aucune classe avec code pour Secondaire. Créez des classes avec un code avant l'import.");
    EXPECT_EQ(importFailure(garbage, year(), kSection),
              "En-tête introuvable. Utilisez le modèle avec les colonnes CODE_CLASSE, NOM, PRENOM, MATRICULE.");
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(StudentImportBirthDate, Table) {
    // A fixed day makes the limits testable: 16/12/2026 is accepted as today and 17/12/2026
    // refused as the day after. Serials count days, so 40242 is 5 March 2010 and 40252.75 is 15
    // March, its fraction being the time of day. 99999 would fall in 2173 and is refused.
    const QDate today(2026, 12, 16);
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"5/3/2010", QDate(2010, 3, 5)},
        {"05/03/2010", QDate(2010, 3, 5)},
        {"2010-03-05", QDate(2010, 3, 5)},
        {" 2010-3-5 ", QDate(2010, 3, 5)},
        {"40242", QDate(2010, 3, 5)},
        {"40252.75", QDate(2010, 3, 15)},
        {"15.03.2010", QDate()},
        {"31/02/2010", QDate()},
        {"15/03/2010 08:00", QDate()},
        {"15/03/10", QDate()},  // a two-digit year is refused, not read as the year 10
        {"01/01/1899", QDate()},
        {"31/12/1949", QDate()},  // before the first date the student form takes
        {"01/01/1950", QDate(1950, 1, 1)},
        {"99999", QDate()},
        {"17/12/2026", QDate()},
        {"16/12/2026", QDate(2026, 12, 16)},
        {"-5", QDate()},
        {"1e5", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) {
        const std::optional<QDate> got = StudentImportService::parseBirthDate(QString::fromUtf8(c.text), today);
        // A null QDate stands for refusal in the table, so an empty optional is turned into one
        // before comparing.
        EXPECT_EQ(got.value_or(QDate()), c.date) << c.text;
    }
}

TEST(StudentImportRowError, ServerWordsForUnknownRecord_Replaced) {
    // Three outcomes: the server's "Ressource introuvable" is replaced by advice, a leading
    // "Exception: " is cut off, and other text such as "Refus" passes unchanged.
    const auto text = [](const std::exception_ptr& e) { return StudentImportService::formatRowError(e); };
    EXPECT_EQ(text(std::make_exception_ptr(ApiException(QStringLiteral("Ressource introuvable")))),
              "Section, année scolaire ou classe non reconnue par le serveur. Rechargez la page, vérifiez la section "
              "en haut à droite, puis réimportez.");
    EXPECT_EQ(text(std::make_exception_ptr(std::runtime_error("Exception: disque plein"))), "disque plein");
    EXPECT_EQ(text(std::make_exception_ptr(ApiException(QStringLiteral("Refus")))), "Refus");
}
