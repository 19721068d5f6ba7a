// The maximum-points grid: its columns and record lookup on small tables of cases, then journeys
// against the fake back end's stateful collections of maxima, so each scenario can check that the
// server ends with one record per course and column.
#include "features/max_courses/max_courses_journey.h"
#include "support/layout_check.h"

#include "features/max_courses/domain/max_courses_grid.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"

#include "features/courses/data/models/max_courses_context_model.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/leave_guard.h"

#include <boost/json.hpp>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <mutex>

using namespace MaxCoursesFake;

namespace {

// Draws a small PDF with Qt itself, so the print journey hands the preview a document that can
// really be loaded, not placeholder bytes.
QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter before the writer, and both before the bytes are
        // returned. Without it the buffer would be copied out before the end of the PDF had been
        // written.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("Points max"));
    }
    return bytes;
}

// Gives one period or exam as the back end sends it, its term nested inside. The UUID follows from
// the number: id 11 gets uuid(111). With withUuid false the key is left out altogether, so the
// entry can be recognised by its other fields alone.
JsonObject period(int id, const QString& abbreviation, const QString& start, const QString& termUuid,
                  const QString& termStart, bool withUuid = true) {
    JsonObject p;
    p["id"] = id;
    if (withUuid) p["uuid"] = JsonValue::fromQString(uuid(100 + id));
    p["title"] = JsonValue::fromQString(QStringLiteral("Période ") + abbreviation);
    p["abbreviation"] = JsonValue::fromQString(abbreviation);
    p["start_date"] = JsonValue::fromQString(start);
    JsonObject term;
    // The term's number comes from its key, so periods given the same termUuid share one term
    // number. The remainder plus one stays between 1 and 1000 and is never zero.
    term["id"] = int(qHash(termUuid) % 1000) + 1;
    term["uuid"] = JsonValue::fromQString(termUuid);
    term["title"] = JsonValue::fromQString(termUuid);
    term["start_date"] = JsonValue::fromQString(termStart);
    p["term"] = term;
    return p;
}

// ---------------------------------------------------------------------------------------------

TEST(MaxCoursesGrid, Columns_TermsByStartDate_PeriodsBeforeExams_TwinsOnce) {
    // The later term's key sorts first as text; its dates put it second.
    const QString early = QStringLiteral("zz-term-1");
    const QString late = QStringLiteral("aa-term-2");
    // The periods are listed as P3, P2, P1, so the expected order cannot come from the order of
    // the input.
    QList<PeriodModel> periods{PeriodModel::fromJson(period(3, "P3", "2026-01-05", late, "2026-01-05")),
                               PeriodModel::fromJson(period(2, "P2", "2025-11-01", early, "2025-09-01")),
                               PeriodModel::fromJson(period(1, "P1", "2025-09-01", early, "2025-09-01")),
                               // the same period again without a UUID: one column
                               PeriodModel::fromJson(period(9, "P1", "2025-09-01", early, "2025-09-01", false))};
    // The exam belongs to the early term: it must follow P1 and P2, yet stand before P3 of the
    // later term.
    JsonObject exam = period(11, "EX1", "2025-12-10", early, "2025-09-01");
    QList<ExamModel> exams{ExamModel::fromJson(exam)};
    MaxCoursesContextModel context;
    context.periods = periods;
    context.exams = exams;
    // The columns are built from the loaded state, not from the raw context, as the page's own
    // lists are.
    const MaxCoursesLoadedState state = MaxCoursesGrid::buildLoadedState(context);
    QStringList titles;
    for (const MaxCoursesColumn& c : MaxCoursesGrid::buildTableColumns(state.periods, state.exams)) titles << c.title;
    // Five entries went in, four periods and one exam, but the second P1 adds no column, which
    // leaves four titles.
    EXPECT_EQ(titles, (QStringList{"P1", "P2", "EX1", "P3"}));
    ASSERT_TRUE(MaxCoursesGrid::firstPeriodColumn(MaxCoursesGrid::buildTableColumns(state.periods, state.exams)));
    EXPECT_FALSE(MaxCoursesGrid::firstPeriodColumn({}));
}

// The record mixes its references: "course_id" holds the course's UUID while "period_id" holds the
// number 4. The context lists no period at all, so the column can come only from the period nested
// in the record.
TEST(MaxCoursesGrid, Lookup_RecordNamingCourseByUuidAndPeriodByNumber_FoundWithNestedPeriodAsColumn) {
    JsonObject courseJson;
    courseJson["id"] = 7;
    courseJson["uuid"] = JsonValue::fromQString(uuid(7));
    courseJson["title"] = "Maths";
    JsonObject record;
    record["id"] = 50;
    record["max"] = 20;
    record["course_id"] = JsonValue::fromQString(uuid(7));
    record["period_id"] = 4;
    JsonObject nested = period(4, "P4", "2025-09-01", "t", "2025-09-01");
    record["period"] = nested;
    MaxCoursesContextModel context;
    context.courses = {CourseModel::fromJson(courseJson)};
    context.maxPeriods = {MaxPeriodModel::fromJson(record)};
    const MaxCoursesLoadedState state = MaxCoursesGrid::buildLoadedState(context);
    ASSERT_EQ(state.periods.size(), 1);  // the nested period became a column
    MaxCoursesIndex index;
    // The index answers from the lists given to rebuild(), so it must be filled before the first
    // lookup, and from the state, whose periods already include the nested one.
    index.rebuild(state.maxPeriods, state.maxExams, state.courses, state.periods, state.exams);
    // The lookup gives a pointer that may be null when no record matches; the ASSERT below stops
    // the test before it is dereferenced.
    const MaxPeriodModel* found = index.maxPeriod(state.courses[0], state.periods[0]);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->max, 20);
    // The total is asked for by the number 7 although the record named its course by UUID, so both
    // forms must lead to the same course. Its one maximum of 20 makes the total 20.
    EXPECT_EQ(index.courseTotal(7), 20.0);
}

TEST(MaxCoursesGrid, MaximaNamingTheirPeriodAndExamByIdAlone_AddNoColumn) {
    // The listed period and exam carry their UUIDs; the maxima give only "period_id"/"exam_id".
    MaxCoursesContextModel context;
    context.periods = {PeriodModel::fromJson(period(1, "P1", "2025-09-01", "t1", "2025-09-01")),
                       PeriodModel::fromJson(period(2, "P2", "2025-11-01", "t1", "2025-09-01"))};
    context.exams = {ExamModel::fromJson(period(11, "EX1", "2025-12-10", "t1", "2025-09-01"))};
    // Makes records 61 and 62, for periods 1 and 2. Neither carries a nested period, so the number
    // has to be enough to match the listed column.
    for (int periodId : {1, 2}) {
        JsonObject record;
        record["id"] = 60 + periodId;
        record["max"] = 20;
        record["course_id"] = 7;
        record["period_id"] = periodId;
        context.maxPeriods << MaxPeriodModel::fromJson(record);
    }
    JsonObject examRecord;
    examRecord["id"] = 70;
    examRecord["max"] = 40;
    examRecord["course_id"] = 7;
    examRecord["exam_id"] = 11;
    context.maxExams << MaxExamModel::fromJson(examRecord);
    const MaxCoursesLoadedState state = MaxCoursesGrid::buildLoadedState(context);
    QStringList titles;
    for (const MaxCoursesColumn& c : MaxCoursesGrid::buildTableColumns(state.periods, state.exams)) titles << c.title;
    // Two periods and one exam make three titles. A maximum not matched to its listed column would
    // show up here as an extra one.
    EXPECT_EQ(titles, (QStringList{"P1", "P2", "EX1"}));
}

// Spaces around the number and a leading sign are accepted; decimals, words and empty text give no
// value, which is distinct from a typed 0. 2147483647, the largest 32-bit integer, passes, while
// 99999999999 is refused although the qint64 result could hold it.
TEST(MaxCoursesGrid, ParseWholeNumber_Cases) {
    const QList<std::pair<QString, std::optional<qint64>>> cases{
        {"12", 12}, {" 0 ", 0}, {"+3", 3}, {"-3", -3}, {"2.5", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"99999999999", std::nullopt}, {"2147483647", 2147483647}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(MaxCoursesGrid::parseWholeNumber(text), expected) << text.toStdString();
}

// ---------------------------------------------------------------------------------------------
// The back end: the fake school with two terms of two periods and one exam each, three classes
// of the first option, the maxima as stateful collections and the teaching flags a small store of
// their own.

struct Store {
    // The route handlers take this lock before they touch the store. The write hook lets go of it
    // during its wait, so that several writes can be in progress together.
    std::mutex mutex;
    QSet<QString> refuseColumnOnce;  // period/exam UUIDs whose next creation is refused
    QHash<QString, JsonObject> flags;  // class uuid -> {course_ids, hidden_course_ids}
    // Class UUIDs whose flag updates are answered with 422. Unlike refuseColumnOnce, an entry is
    // not used up by a refusal: it stays until a test removes it.
    QSet<QString> refuseFlagsFor;
    // Writes now inside the write hook, raised before its wait and lowered after it. peakInFlight
    // keeps the highest value reached: two writes whose waits overlap take it to 2.
    int inFlight = 0;
    int peakInFlight = 0;
};

class MaxCoursesJourney : public Journey {
protected:
    // The base comes first because it points the app at the fake server and saves the token. The
    // page is not opened here, so a test can still change the user, the handlers or the store
    // before it calls open().
    void SetUp() override {
        Journey::SetUp();
        signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
        route();
    }

    // Reads m_longTitles while building the school, so the flag must be set before SetUp runs;
    // changing it later has no effect on the titles.
    void route() {
        // Real-length titles, as schools name their courses, for the layout journey.
        m_school = std::make_unique<School>(
            m_server, m_longTitles ? QList<JsonObject>{course(1, "Mathématiques générales", kOptionA),
                                                       course(2, "Géographie économique et humaine", kOptionA),
                                                       course(3, "Latin", kOptionB)}
                                   : QList<JsonObject>{course(1, "Maths", kOptionA), course(2, "Physique", kOptionA),
                                                       course(3, "Latin", kOptionB)});
        // With the exams below, each term holds two periods then an exam. The journeys therefore
        // expect the columns P1, P2, EX1, P3, P4, EX2.
        m_school->periods = JsonArray{column(1, "P1", "2025-09-01", 1, "2025-09-01"),
                                      column(2, "P2", "2025-10-15", 1, "2025-09-01"),
                                      column(3, "P3", "2026-01-05", 2, "2026-01-05"),
                                      column(4, "P4", "2026-02-15", 2, "2026-01-05")};
        m_school->exams = JsonArray{column(11, "EX1", "2025-12-10", 1, "2025-09-01"),
                                    column(12, "EX2", "2026-03-20", 2, "2026-01-05")};
        m_school->classRooms = [](const RecordedRequest&) {
            return JsonArray{classRoom(1, kOptionA), classRoom(2, kOptionA), classRoom(3, kOptionA)};
        };
        addMaxCollections();
        m_server.on("GET", "/class-rooms/*/untaught-courses", [this](const RecordedRequest& r) {
            std::lock_guard lock(m_store.mutex);
            // The path starts with a slash, so field 0 is empty, field 1 is "class-rooms" and
            // field 2 is the class UUID.
            const QString room = r.relativePath.section(QLatin1Char('/'), 2, 2);
            // value() gives a copy, or an empty object for an unknown class. The empty lists added
            // below go into the answer and leave the store as it was.
            JsonObject flags = m_store.flags.value(room);
            if (!flags.contains("course_ids")) flags["course_ids"] = JsonArray{};
            if (!flags.contains("hidden_course_ids")) flags["hidden_course_ids"] = JsonArray{};
            return FakeApiServer::json(envelope(flags));
        });
        m_server.on("PUT", "/class-rooms/*/untaught-courses", [this](const RecordedRequest& r) {
            std::lock_guard lock(m_store.mutex);
            const QString room = r.relativePath.section(QLatin1Char('/'), 2, 2);
            // The refusal comes before the store is written, so a refused class keeps its former
            // flags and a later GET returns them.
            if (m_store.refuseFlagsFor.contains(room))
                return FakeApiServer::json(R"({"success":false,"message":"Classe verrouillée"})", 422);
            // The body replaces the class's whole entry and is not merged into it. A client that
            // left out a course it does not show would therefore erase that course's flags.
            m_store.flags[room] = boost::json::parse(r.body.toStdString()).as_object();
            return FakeApiServer::json(envelope(m_store.flags[room]));
        });
    }

    // The saved maxima as the server keeps them. Each write waits the latency first; a creation
    // for a column listed in refuseColumnOnce is refused once and stores nothing.
    void addMaxCollections(const QList<JsonObject>& periodSeed = {}) {
        // Makes the write hook for one collection; columnKey is the body field that names the
        // column, "period_id" or "exam_id". The pointer can be kept by the hook because both
        // callers pass a string literal.
        const auto options = [this](const char* columnKey) {
            FakeApiServer::CollectionOptions o;
            o.beforeWrite = [this, columnKey](const RecordedRequest& r) -> std::optional<FakeResponse> {
                {
                    // The lock lives in its own block so that it is released before the sleep.
                    // Held through the sleep, it would make the writes wait for one another and
                    // the peak could never pass 1.
                    std::lock_guard lock(m_store.mutex);
                    m_store.peakInFlight = std::max(m_store.peakInFlight, ++m_store.inFlight);
                }
                QThread::msleep(m_latencyMs);
                std::lock_guard lock(m_store.mutex);
                --m_store.inFlight;
                // Updates go through without a look at refuseColumnOnce, so an entry waits there
                // for a creation.
                if (r.method != "POST") return std::nullopt;
                const JsonObject body = boost::json::parse(r.body.toStdString()).as_object();
                // remove() returns true only if the entry was there, so the check and its use are
                // one step: the first POST for that column is refused and the next one passes.
                if (m_store.refuseColumnOnce.remove(textOf(body, columnKey)))
                    return FakeApiServer::json(R"({"success":false,"message":"Maximum refusé"})", 422);
                return std::nullopt;
            };
            return o;
        };
        // The seed fills the period maxima alone; the exam maxima start empty.
        m_server.addCollection("/max-periods", periodSeed, options("period_id"));
        m_server.addCollection("/max-exams", {}, options("exam_id"));
    }

    // Records per course, column and degree school: every entry must be 1.
    QHash<QString, int> recordsPerCell() {
        // The key joins course, column and degree school with bars. Saving the same cell twice as
        // two creations would give one key the count 2.
        QHash<QString, int> out;
        for (const JsonObject& o : m_server.collectionRows("/max-periods"))
            ++out[textOf(o, "course_id") + "|" + textOf(o, "period_id") + "|" + textOf(o, "degree_school_id")];
        for (const JsonObject& o : m_server.collectionRows("/max-exams"))
            ++out[textOf(o, "course_id") + "|" + textOf(o, "exam_id") + "|" + textOf(o, "degree_school_id")];
        return out;
    }
    void expectOneRecordPerCell() {
        const QHash<QString, int> counts = recordsPerCell();
        // The key is printed with a failure to show which cell was doubled. A server without
        // records passes, so a test that needs a given number of cells must check the size as
        // well.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    }
    // Creations and updates of maxima since the last clearRequests(). The "/max-" prefix leaves
    // out the flag updates, which are PUT requests too, but under "/class-rooms/".
    QList<RecordedRequest> writes() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : m_server.requests())
            if ((r.method == "POST" || r.method == "PUT") && r.relativePath.startsWith("/max-")) out << r;
        return out;
    }

    Store m_store;
    // Milliseconds the write hook sleeps before a write goes on; 0 adds no delay.
    int m_latencyMs = 0;
    bool m_longTitles = false;
};

TEST_F(MaxCoursesJourney, FirstPeriodFillsRow_SaveCreatesSchoolRecords_SecondSaveUpdatesThem) {
    openSchool();
    choose("Sciences");
    // Typing in the first period fills the whole row: 12 in the four periods and twice that, 24,
    // in the two exams.
    typeInto(cell("Maths", "P1"), "12");
    QStringList shown;
    for (const char* column : {"P1", "P2", "EX1", "P3", "P4", "EX2"}) {
        const QModelIndex i = cell("Maths", column);
        shown << i.data().toString();
        EXPECT_TRUE(i.data(MaxCoursesTableModel::PendingRole).toBool()) << column;
    }
    EXPECT_EQ(shown, (QStringList{"12", "12", "24", "12", "12", "24"}));
    // The button counts pending cells, not rows: four periods and two exams make 6.
    EXPECT_EQ(saveButton()->text(), "Mettre à jour (6)");
    EXPECT_TRUE(LeaveGuard::hasUnsavedWork(m_page.get()));  // the shell asks before leaving

    save();
    const QList<RecordedRequest> sent = writes();
    ASSERT_EQ(sent.size(), 6);
    for (const RecordedRequest& r : sent) {
        EXPECT_EQ(r.method, "POST");
        const JsonObject body = boost::json::parse(r.body.toStdString()).as_object();
        EXPECT_EQ(textOf(body, "degree_school_id"), kDegreeSchool);
        EXPECT_EQ(textOf(body, "course_id"), uuid(1));
        // The collection's path tells which key the body must use, and the column must be named by
        // its UUID, not its number.
        EXPECT_TRUE(JsonParse::isUuid(textOf(body, r.relativePath == "/max-periods" ? "period_id" : "exam_id")));
    }
    // save() waits for the saving and loading flags to clear, not for the message, so the snack
    // bar needs a wait of its own.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "6 modification(s) sauvegardée(s) avec succès"; }));
    EXPECT_EQ(cell("Maths", "EX2").data().toString(), "24");
    EXPECT_FALSE(cell("Maths", "EX2").data(MaxCoursesTableModel::PendingRole).toBool());
    EXPECT_FALSE(saveButton()->isVisible());
    EXPECT_FALSE(LeaveGuard::hasUnsavedWork(m_page.get()));

    // The school's own records are changed in place, not created again.
    m_server.clearRequests();
    // P2 is not the first period, so this edit does not spread along the row and one request is
    // expected.
    typeInto(cell("Maths", "P2"), "15");
    save();
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].method, "PUT");
    expectOneRecordPerCell();
}

// The row filled from its first period: its first cell, the current one, is drawn in the orange of
// pending values like the others, not in the selection's colour.
TEST_F(MaxCoursesJourney, FirstPeriodFill_TheCurrentCellShowsPendingOrangeNotTheSelection) {
    openSchool();
    choose("Sciences");
    const QModelIndex first = cell("Maths", "P1");
    typeInto(first, "12");
    // The cell must really be selected, or its orange would prove nothing about which of the two
    // colours wins.
    ASSERT_TRUE(m_page->table()->selectionModel()->isSelected(first));
    QTableView* table = m_page->table();
    // visualRect() gives viewport coordinates, so the viewport is grabbed and not the whole table,
    // whose headers would shift the point.
    const QImage shot = table->viewport()->grab().toImage();
    const QRect r = table->visualRect(first);
    const QColor inside = shot.pixelColor(r.left() + 6, r.top() + 6);  // clear of the text and the frame
    const QColor highlight = table->palette().color(QPalette::Highlight);
    // Orange has more red than blue. The selection's colour is printed with a failure so the two
    // can be compared.
    EXPECT_GT(inside.red(), inside.blue()) << inside.name().toStdString() << " (sélection " << highlight.name().toStdString() << ")";
    const QColor second = shot.pixelColor(table->visualRect(cell("Maths", "P2")).topLeft() + QPoint(6, 6));
    // P2 is pending without being the current cell, so its background is the reference for the
    // plain pending colour.
    EXPECT_EQ(inside, second);
}

TEST_F(MaxCoursesJourney, PartialFailure_OnlyFailedCellStays_NextSaveSendsItAlone) {
    openSchool();
    choose("Sciences");
    m_store.refuseColumnOnce.insert(uuid(112));  // EX2
    // Fills the six cells of the row, hence six creations: five are stored and EX2 is refused.
    typeInto(cell("Physique", "P1"), "10");
    save();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().startsWith(MaxCoursesGridState::kSaveErrorPrefix); }));
    EXPECT_TRUE(snack().contains("Maximum refusé"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->state()->pendingCount() == 1; }));
    EXPECT_TRUE(cell("Physique", "EX2").data(MaxCoursesTableModel::PendingRole).toBool());
    // A stored cell leaves the pending set even though another cell of the same save failed.
    EXPECT_FALSE(cell("Physique", "P1").data(MaxCoursesTableModel::PendingRole).toBool());
    EXPECT_EQ(cell("Physique", "P1").data().toString(), "10");

    m_server.clearRequests();
    // The refusal was used up by the first save, so this one goes through.
    save();
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].relativePath, "/max-exams");
    EXPECT_EQ(m_page->state()->pendingCount(), 0);
    expectOneRecordPerCell();
    // Five records from the first save and one from the second: sending the whole row again would
    // have failed the check above.
    EXPECT_EQ(recordsPerCell().size(), 6);
}

TEST_F(MaxCoursesJourney, PairSwitch_EditsKeepTheirPair_SaveSendsTheirOwnRefs_SuperAdminUpdates) {
    // Replaces the admin signed in by SetUp, and must come before the page is opened.
    signIn(R"({"id":1,"roles":[{"name":"super-admin"}]})");
    // Registers both collections again, this time with one saved period maximum, so the edit below
    // has a record to update.
    addMaxCollections({maxPeriodRecord(77, 5, 1, 2)});  // a catalogue record already saved for Maths in P2
    MaxCoursesConfig config;
    config.degree = DegreeModel::fromJson(degreeJson());  // levels and options come from the catalogue lists
    open(config);
    choose("Sciences");
    // Not the first period, so the row is not filled and one edit is pending.
    typeInto(cell("Maths", "P2"), "8");
    EXPECT_EQ(m_page->state()->pendingCount(), 1);
    choose("Lettres");  // another option: its grid, without the pending orange
    // Same column, other option: the pending edit belongs to the pair it was typed in, not to the
    // column alone.
    EXPECT_FALSE(cell("Latin", "P2").data(MaxCoursesTableModel::PendingRole).toBool());
    // The count still includes the edit made under Sciences, although Lettres is on screen.
    EXPECT_EQ(saveButton()->text(), "Mettre à jour (1)");
    save();
    const QList<RecordedRequest> sent = writes();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].method, "PUT");
    // The saved record's own UUID is in the path, so the edit found record 77 again after the
    // switch to another pair.
    EXPECT_EQ(sent[0].relativePath, "/max-periods/" + uuid(77));
    EXPECT_FALSE(sent[0].body.contains("degree_school_id"));
    expectOneRecordPerCell();
}

TEST_F(MaxCoursesJourney, HidingCourse_EachClassKeepsItsOtherCourses_RefusalRevertsAndRereads) {
    const QString other = uuid(555);  // a course the grid does not show
    // Classes 1 to 3 have the UUIDs uuid(71) to uuid(73). Each starts with the foreign course in
    // both lists.
    for (int i = 1; i <= 3; ++i) {
        JsonObject flags;
        flags["course_ids"] = JsonArray{JsonValue::fromQString(other)};
        flags["hidden_course_ids"] = JsonArray{JsonValue::fromQString(other)};
        m_store.flags.insert(uuid(70 + i), flags);
    }
    openSchool();
    choose("Sciences");
    // The switch is used once the flags of the three classes have been read: the updates must
    // carry the foreign course along, and it is known only from those lists.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->state()->data().scopeClassRooms.size() == 3 &&
                                                     m_page->state()->data().serverHiddenByClass.size() == 3; }));
    // Column 2 holds the bulletin switch and column 1 the taught switch, both in the row of the
    // course.
    const QModelIndex bulletin = cell("Maths", "").sibling(cell("Maths", "P1").row(), 2);
    ASSERT_TRUE(bulletin.flags() & Qt::ItemIsEnabled);
    m_page->model()->setData(bulletin, Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().contains("est masqué du bulletin"); }));
    ASSERT_EQ(m_server.count("PUT", "/class-rooms/" + uuid(71) + "/untaught-courses"), 1);
    for (int i = 1; i <= 3; ++i) {
        std::lock_guard lock(m_store.mutex);
        const JsonObject& f = m_store.flags[uuid(70 + i)];
        // The comparison is ordered: the course already there stays first and Maths, uuid(1), is
        // added after it.
        const QStringList expected{other, uuid(1)};
        // Hiding a course writes it to both lists, so it counts as untaught as well as hidden.
        for (const char* key : {"course_ids", "hidden_course_ids"}) {
            QStringList got;
            for (const Json& v : f.at(key).as_array()) got << JsonParse::asText(v).value_or(QString());
            EXPECT_EQ(got, expected) << key;
        }
    }
    // Marking a hidden course taught warns and sends nothing.
    m_server.clearRequests();
    const QModelIndex taught = bulletin.sibling(bulletin.row(), 1);
    EXPECT_FALSE(taught.flags() & Qt::ItemIsEnabled);

    // One class refuses: the switch comes back and the lists are read again.
    m_store.refuseFlagsFor.insert(uuid(72));
    m_page->model()->setData(bulletin, Qt::Checked, Qt::CheckStateRole);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().contains("Classe verrouillée"); }));
    // The requests were cleared after the first change, so a GET counted here is a new reading and
    // not the one made on opening.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_server.count("GET", "/class-rooms/" + uuid(72) + "/untaught-courses") >= 1; }));
    // Unchecked is the state before the refused change, so the switch has gone back.
    EXPECT_EQ(bulletin.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(MaxCoursesJourney, Print_OpensPreviewWithFileName_ErrorBodyShowsMessage) {
    m_server.on("GET", "/academic-structure/max-courses/pdf", [](const RecordedRequest&) {
        FakeResponse r;
        r.body = onePagePdf();
        r.contentType = "application/pdf";
        return r;
    });
    openSchool();
    choose("Sciences");
    auto* print = m_page->findChild<QPushButton*>("maxCoursesPrintButton");
    ASSERT_TRUE(print && print->isVisible());
    QTest::mouseClick(print, Qt::LeftButton);
    // The preview is a window of its own, not a child found through the page, so it is looked for
    // among the application's top-level widgets. Hidden ones are skipped.
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) preview = d;
        return preview != nullptr;
    }));
    EXPECT_EQ(preview->fileName(), "Cours 6e-A Sciences.pdf");
    EXPECT_EQ(preview->title(), "Points max des cours");
    const auto last = m_server.requests("GET", "/academic-structure/max-courses/pdf");
    ASSERT_EQ(last.size(), 1);
    // The PDF must cover exactly the pair on screen, so level, option, school and year all travel
    // in the query.
    EXPECT_EQ(last[0].query.value("level_id"), kLevel);
    EXPECT_EQ(last[0].query.value("option_id"), kOptionA);
    EXPECT_EQ(last[0].query.value("degree_school_id"), kDegreeSchool);
    EXPECT_EQ(last[0].query.value("school_year_id"), kSchoolYear);
    preview->close();

    // The same route now answers with an error, so the second click on the same button takes the
    // failure path.
    m_server.onJson("GET", "/academic-structure/max-courses/pdf", R"({"success":false,"message":"PDF indisponible"})", 500);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().startsWith(MaxCoursesGridState::kPrintErrorPrefix); }));
}

TEST_F(MaxCoursesJourney, ReadOnly_NoEditableCellNoSwitchNoSaveButton) {
    MaxCoursesConfig config;
    config.degreeSchoolId = kDegreeSchool;
    config.readOnly = true;
    config.embedded = true;
    open(config);
    choose("Sciences");
    const QModelIndex p1 = cell("Maths", "P1");
    ASSERT_TRUE(p1.isValid());
    EXPECT_FALSE(p1.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(p1.sibling(p1.row(), 1).flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(p1.sibling(p1.row(), 2).flags() & Qt::ItemIsEnabled);
    // Calls the model directly, past the view: the model itself must refuse the value, not merely
    // withhold the editable flag.
    EXPECT_FALSE(m_page->model()->setData(p1, "12", Qt::EditRole));
    EXPECT_FALSE(saveButton()->isVisible());
}

TEST_F(MaxCoursesJourney, RestrictedTeacher_OwnClassesAsChips_TitularSeesAllWithColleaguesLocked_OtherClassOwnOnly) {
    signIn(R"({"id":5,"uuid":"t-1","roles":["teacher"]})");
    // Asked with "user_id", the school gives the class this teacher is titular of; asked without
    // it, the three classes. The handlers are replaced before the page opens, since its first
    // requests already need them.
    m_school->classRooms = [](const RecordedRequest& r) {
        if (r.query.contains("user_id")) return JsonArray{classRoom(1, kOptionA, 5)};
        return JsonArray{classRoom(1, kOptionA, 5), classRoom(2, kOptionA), classRoom(3, kOptionA)};
    };
    m_school->courseHolders = [](const RecordedRequest& r) {
        const QString with = r.query.value("with");
        const QString roomId = r.query.value("class_room_id");
        // This form of the request lists his courses across classes: Physique in class 2 and Maths
        // in class 3. The forms below list the holders within one class.
        if (with.startsWith("classRoom.level"))  // the classes he holds courses in
            return JsonArray{holder(1, 2, "Physique", 2, 5), holder(2, 1, "Maths", 3, 5)};
        // In class 1 he holds Maths himself, while Physique belongs to teacher 9. That is the
        // course expected to be locked.
        if (roomId == uuid(71)) return JsonArray{holder(3, 1, "Maths", 1, 5), holder(4, 2, "Physique", 1, 9)};
        if (roomId == uuid(72)) return JsonArray{holder(1, 2, "Physique", 2, 5)};
        return JsonArray{};
    };
    openSchool();
    // Class 1 comes from his being titular, classes 2 and 3 from the courses he holds there, which
    // makes three chips.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->findChildren<QPushButton*>("maxCoursesClassChip").size() == 3; }));
    waitGrid();
    const auto contexts = m_server.requests("GET", "/academic-structure/max-courses/context");
    ASSERT_FALSE(contexts.isEmpty());
    // No chip has been clicked yet, so his titular class, uuid(71), is the one chosen on opening.
    EXPECT_EQ(contexts.last().query.value("class_room_id"), uuid(71));
    EXPECT_FALSE(contexts.last().query.value("teacher_id").isEmpty());
    // Titular of 6e A: every course, the colleague's one locked.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_page->state()->data().courses.size() == 2; }));
    const QModelIndex physique = cell("Physique", "P1");
    ASSERT_TRUE(physique.isValid());
    EXPECT_FALSE(physique.sibling(physique.row(), 1).flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(physique.sibling(physique.row(), 2).flags() & Qt::ItemIsEnabled);
    const QModelIndex maths = cell("Maths", "P1");
    // His own course keeps its bulletin switch, so the lock applies per course and not to the
    // whole class.
    EXPECT_TRUE(maths.sibling(maths.row(), 2).flags() & Qt::ItemIsEnabled);

    QPushButton* other = nullptr;
    for (QPushButton* chip : m_page->findChildren<QPushButton*>("maxCoursesClassChip"))
        if (chip->text() == "6e B") other = chip;
    ASSERT_TRUE(other);
    QTest::mouseClick(other, Qt::LeftButton);
    // The course count is checked along with the loading flag, because the flag alone could be
    // read before the new class has begun to load. The list must go from two courses to Physique
    // alone.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const auto& d = m_page->state()->data();
        return !d.loading && d.courses.size() == 1 && d.courses[0].title == "Physique";
    }));
    EXPECT_EQ(m_server.requests("GET", "/academic-structure/max-courses/context").last().query.value("class_room_id"), uuid(72));
}

class MaxCoursesLayout : public MaxCoursesJourney {
protected:
    void SetUp() override {
        // Set before the base SetUp, which builds the school through route() and chooses the
        // titles there.
        m_longTitles = true;
        MaxCoursesJourney::SetUp();
    }
};

TEST_F(MaxCoursesLayout, RealLengthCourseTitles_GridAndActionsWholeAtPhoneTabletAndDesktop) {
    openSchool();
    choose("Sciences");
    // then no course title, column heading or action ("Ajouter cours (école)") is cut
    EXPECT_EQ(LayoutCheck::problemsAtWidths(m_page.get()), QStringList());
}

}  // namespace
