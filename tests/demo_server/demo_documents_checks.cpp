// The documents of the demo back end read back with QtPdf and held against the records they were
// made from: the report card (courses, maxima, scores, totals, percentage, place), a class's
// report cards, the maxima of a level and option, the grading sheet, the timetables in the paper
// size asked, the course attributions, the payroll states, the payslip and the withdrawal slip.
#include "demo_server_fixture.h"

#include "demo_server/demo_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A default-constructed value is the failure signal: zero pages and empty text mean the bytes
// could not be opened. document() turns that into a test failure by expecting more than zero
// pages.
struct ReadPdf {
    int pages = 0;
    QSizeF pageSize;
    QString text;      // every page, one after the other
    // perPage[0] is the first page. A search in `text` covers the whole document, while a search
    // here ties a match to one sheet, which the tests on page order need.
    QStringList perPage;
};

// The text QtPdf reads from the document, blanks removed (text extraction may break lines anywhere).
QString squeezed(QString text) {
    // Both sides of a comparison have to go through this. "FICHE DE COTATION" is looked for as
    // "FICHEDECOTATION", so an expected string built with a blank left in it can never match.
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

// Opens the bytes in memory and waits until QtPdf has finished with them. The locals are destroyed
// in reverse order, so the document goes before the buffer it reads from and the buffer before its
// bytes; keep the declarations in this order.
ReadPdf read(const QByteArray& bytes) {
    // QBuffer takes a pointer to a modifiable array, hence a local copy of the const argument.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    QElapsedTimer timer;
    // Bounds the wait below to ten seconds. The loop processes events because a document may still
    // be loading when load() returns, and blocking the thread would keep that from finishing.
    timer.start();
    while (doc.status() == QPdfDocument::Status::Loading && timer.elapsed() < 10'000) QCoreApplication::processEvents();
    ReadPdf out;
    // Covers both an error and a document still loading when the time is up; either way the caller
    // gets the empty result.
    if (doc.status() != QPdfDocument::Status::Ready) return out;
    out.pages = doc.pageCount();
    // In points, 72 to the inch, and for the first page only; a document with pages of different
    // sizes is not told apart here.
    out.pageSize = doc.pagePointSize(0);
    for (int p = 0; p < out.pages; ++p) {
        // Each page is stripped on its own and then appended with nothing between pages, so a
        // match in `text` may run across a page break.
        out.perPage << squeezed(doc.getAllText(p).text());
        out.text += out.perPage.back();
    }
    return out;
}

// Reads a field as text whatever its JSON type. A missing key and a null both give an empty
// string, where at() would throw on the missing key, and a JSON string comes back without its
// quotes.
QString text(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v || v->is_null()) return {};
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}
// Goes through text(), so an id held as a number and one held as a string compare alike. A
// missing, null or non-numeric field gives 0, which means two records that both lack an option_id
// count as having the same option.
qint64 id(const JsonObject& row, const char* key = "id") { return text(row, key).toLongLong(); }
// Same path as id(): a missing or null field reads as 0, which cannot be told from a real zero.
double number(const JsonObject& row, const char* key) { return text(row, key).toDouble(); }

// The numbers as the documents print them: French decimals, one at most, no grouping.
QString printed(double v) {
    // 12.5 becomes "12,5", and 1250 stays "1250" because a group separator would break the
    // comparison with the squeezed text.
    QLocale french(QLocale::French);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    // Rounding comes before the choice of decimals, so the choice is made on the value shown:
    // 12.04 rounds to 12 and prints "12" rather than "12,0", while 12.26 rounds to 12.3 and prints
    // "12,3".
    const double r = std::round(v * 10) / 10;
    return french.toString(r, 'f', std::fmod(std::abs(r), 1.0) < 1e-9 ? 0 : 1);
}

// Shared ground for the document tests. Each one reads or inserts records directly in the server's
// store, asks for a document over HTTP, and looks for strings computed from the records in the
// text read back. The store links records by numeric id while routes and request bodies take
// uuids, so the tests keep moving between the two.
class DemoDocumentsTest : public DemoServerTest {
protected:
    // Signs in before each test. A fatal failure here keeps the test body from running, so the
    // tests can count on both the token and the section being set.
    void SetUp() override {
        DemoServerTest::SetUp();
        const Answer login = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin"})");
        ASSERT_EQ(login.status, 200);
        m_token = JsonValue::toQString(login.body.at("data").at("access_token").as_string()).toStdString();
        // This is the uuid of the signed-in user's primary section. Tests that filter store
        // records by section first look up its numeric id.
        m_section = JsonValue::toQString(login.body.at("data").at("user").at("primary_degree_school").at("uuid").as_string()).toStdString();
    }

    // A request as the administrator, in the primary section.
    Answer ask(const std::string& method, const std::string& path, const std::string& body = {}) const {
        // Goes with the token and section found in SetUp, so it serves only once the login has
        // succeeded.
        return call(method, path, body, m_token, m_section);
    }
    // The document a route answers, read back; fails the test when it is not a PDF.
    ReadPdf document(const std::string& method, const std::string& path, const std::string& body = {}) const {
        // The checks below are EXPECT and not ASSERT because the ASSERT macros need a function
        // returning void. After a failure the test therefore goes on with an empty ReadPdf, and a
        // caller that indexes perPage must first assert the page count.
        const Answer a = ask(method, path, body);
        EXPECT_EQ(a.status, 200) << path << " : " << a.raw.left(300).toStdString();
        EXPECT_EQ(a.contentType, "application/pdf") << path;
        const ReadPdf pdf = read(a.raw);
        EXPECT_GT(pdf.pages, 0) << path;
        return pdf;
    }

    // The store of the running server itself, by reference: a record inserted here is seen by the
    // next request, with no route in between.
    DemoStore& store() { return m_server->store(); }
    // Without a predicate the whole collection is asked for. The records come back by value, so
    // editing one changes nothing in the store until it is inserted.
    std::vector<JsonObject> rows(const char* collection, const DemoStore::Predicate& keep = {}) {
        return store().select(QString::fromLatin1(collection), keep);
    }
    // Needs at least one class in the store, since front() on an empty vector is undefined. The
    // tests treat this class as belonging to the section they signed in to.
    JsonObject firstClass() { return rows("class_rooms").front(); }
    // The class's students (active registrations), by store order.
    std::vector<JsonObject> studentsOf(qint64 room) {
        std::vector<JsonObject> out;
        // One entry per registration, in the order of the registrations, which is the order meant
        // by indexes such as students[1]. Each registration must point at an existing student,
        // because the lookup result is dereferenced unchecked.
        for (const JsonObject& r : rows("registrations", [room](const JsonObject& g) { return id(g, "class_room_id") == room; }))
            out.push_back(*store().findById(QStringLiteral("students"), id(r, "student_id")));
        return out;
    }
    // Last, middle, then first name, the order in which the documents print them. A missing part
    // adds nothing, so a student without a middle name still gives a usable string.
    static QString nameOf(const JsonObject& student) {
        const JsonObject& p = student.at("person").as_object();
        return squeezed(text(p, "last_name") + text(p, "middle_name") + text(p, "first_name"));
    }
    // A student's score in the first evaluation of a course, period or exam, in a class.
    double scoreOf(qint64 student, qint64 room, qint64 course, const char* evaluations, const char* unitKey, qint64 unit,
                   const char* scores, const char* evaluationKey) {
        // Finds the evaluations of that class, course and unit, then the student's score row in
        // them, and returns at the first hit. The collection and key names are parameters so that
        // one method serves both kinds: period_evaluations goes with period_id and
        // period_evaluation_id, exam_evaluations with exam_id and exam_evaluation_id. An
        // evaluation without a row for the student is passed over and the next one tried.
        for (const JsonObject& e : rows(evaluations, [&](const JsonObject& r) {
                 return id(r, "class_room_id") == room && id(r, "course_id") == course && id(r, unitKey) == unit;
             }))
            for (const JsonObject& s : rows(scores, [&](const JsonObject& r) {
                     return id(r, evaluationKey) == id(e) && id(r, "student_id") == student;
                 }))
                return number(s, "score");
        // No score found. Being negative, it cannot be confused with a real mark of 0, and callers
        // can test for it with a comparison to zero.
        return -1;
    }

    std::string m_token, m_section;
};

// Works out the whole first term from the stored scores before asking for the card, so the
// expected marks, total and place owe nothing to the route that prints them.
TEST_F(DemoDocumentsTest, ReportCard_HoldsTheCoursesMaximaScoresTotals_AndThePercentageAndPlaceOfTheClass) {
    // given a student of the first class and the records of the first term
    const JsonObject room = firstClass();
    const std::vector<JsonObject> students = studentsOf(id(room));
    // students[1] is used next; a second student also gives the place someone to be compared with.
    ASSERT_GE(students.size(), 2u);
    const JsonObject& student = students[1];
    // Periods and exams belong to a degree, but a class only knows its section, so the degree is
    // reached through the section's record.
    const auto degree = id(*store().findById(QStringLiteral("degree_schools"), id(room, "degree_school_id")), "degree_id");
    // The store's order carries meaning: entries 0 and 1 are taken as the first term's two
    // periods, and entry 0 of the exams as its exam.
    const auto periods = rows("periods", [&](const JsonObject& p) { return id(p, "degree_id") == degree; });
    const auto exams = rows("exams", [&](const JsonObject& e) { return id(e, "degree_id") == degree; });
    // A course applies to the class when both level and option agree; two missing options also
    // agree, since both read as 0.
    const auto courses = rows("courses", [&](const JsonObject& c) {
        return id(c, "level_id") == id(room, "level_id") && id(c, "option_id") == id(room, "option_id");
    });
    // the first term of every student: the two periods and the exam, each out of its maximum
    const auto termOf = [&](qint64 who, const JsonObject& course, double* maxima) {
        const double p1 = scoreOf(who, id(room), id(course), "period_evaluations", "period_id", id(periods[0]),
                                  "period_evaluation_scores", "period_evaluation_id");
        const double p2 = scoreOf(who, id(room), id(course), "period_evaluations", "period_id", id(periods[1]),
                                  "period_evaluation_scores", "period_evaluation_id");
        const double ex = scoreOf(who, id(room), id(course), "exam_evaluations", "exam_id", id(exams[0]),
                                  "exam_evaluation_scores", "exam_evaluation_id");
        // A course weighs its maximum in each of two periods and twice that in the exam, so 1 + 1
        // + 2 = 4 times. A course out of 20 adds 80. The ranking loop passes null because the
        // maxima must be summed once, not once per student.
        if (maxima) *maxima += 4 * number(course, "max");
        return std::array<double, 3>{p1, p2, ex};
    };
    double maxima = 0, total = 0;
    QStringList rowsExpected;
    for (const JsonObject& course : courses) {
        const auto [p1, p2, ex] = termOf(id(student), course, &maxima);
        // A missing score comes back as -1 and would quietly lower the total, so the test stops
        // here instead.
        ASSERT_GE(p1, 0);
        total += p1 + p2 + ex;
        // A row is the title and its cells run together, as the squeezed page reads. With scores
        // 7, 8.5 and 15, a course called Algèbre gives "Algèbre78,51530,5". Searching for the
        // whole row also proves the order of the cells.
        rowsExpected << squeezed(text(course, "title")) + printed(p1) + printed(p2) + printed(ex) + printed(p1 + p2 + ex);
    }
    // The place is one more than the number of students with a strictly higher total, so equal
    // totals share a place. With totals 300, 280, 280 and 250 the places are 1, 2, 2 and 4.
    int better = 0;
    for (const JsonObject& other : students) {
        double theirs = 0;
        for (const JsonObject& course : courses) {
            const auto t = termOf(id(other), course, nullptr);
            theirs += t[0] + t[1] + t[2];
        }
        // The margin keeps two totals that differ only by floating-point noise from counting as
        // one better than the other. The student is in the list too but never beats their own
        // total.
        better += theirs > total + 1e-9;
    }
    const QString place = (better == 0 ? QStringLiteral("1er") : QStringLiteral("%1e").arg(better + 1)) +
                          QStringLiteral("/%1").arg(students.size());

    // when the report card is asked for
    const ReadPdf pdf = document("GET", "/students/" + text(student, "uuid").toStdString() + "/bulletin/pdf");

    // then it is one A4 landscape page with the student, every course row, the totals, the
    // percentage and the place computed from the scores
    EXPECT_EQ(pdf.pages, 1);
    // A4 is 297 by 210 mm; 297 / 25.4 * 72 gives 841.9 points and 210 gives 595.3. The tolerance
    // of one point absorbs rounding in the page size.
    EXPECT_NEAR(pdf.pageSize.width(), 841.9, 1);
    EXPECT_NEAR(pdf.pageSize.height(), 595.3, 1);
    EXPECT_TRUE(pdf.text.contains(squeezed(QStringLiteral("BULLETIN SCOLAIRE"))));
    EXPECT_TRUE(pdf.text.contains(nameOf(student))) << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains(text(student, "registration_number")));
    for (const QString& row : rowsExpected) EXPECT_TRUE(pdf.text.contains(row)) << row.toStdString() << "\n" << pdf.text.toStdString();
    // Splits the term's maximum back into its parts: a quarter for each period and half for the
    // exam. A total of 400 reads "100100200400" after the label.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Maximagénéraux") + printed(maxima / 4) + printed(maxima / 4) + printed(maxima / 2) +
                                  printed(maxima)))
        << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Totaux") + printed(total / 1)) || pdf.text.contains(printed(total)));
    // The ratio is taken on unrounded sums and rounded once when printed: 250 out of 400 reads
    // "62,5%".
    EXPECT_TRUE(pdf.text.contains(printed(total / maxima * 100) + u'%')) << printed(total / maxima * 100).toStdString();
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Place")));
    EXPECT_TRUE(pdf.text.contains(place)) << place.toStdString() << "\n" << pdf.text.toStdString();
}

// Here the expected figures come from the student's grades route rather than from the store, so
// the test holds two answers of the server against each other: what the grades add up to and what
// the card prints.
TEST_F(DemoDocumentsTest, ReportCard_AddsUpAsTheStudentsGrades_WithoutTheHiddenCourse_AndTheUntaughtOneDashedOutOfTheTotals) {
    // given a class that leaves one course off its report cards and does not take another, and a
    // section that marks a third out of twice the catalogue's maximum in the first period
    const JsonObject room = firstClass();
    const JsonObject student = studentsOf(id(room)).front();
    const auto courses = rows("courses", [&](const JsonObject& c) {
        return id(c, "level_id") == id(room, "level_id") && id(c, "option_id") == id(room, "option_id");
    });
    // Three courses get a special role below; the fourth makes sure at least one ordinary course
    // is left to compare.
    ASSERT_GE(courses.size(), 4u);
    const JsonObject &hidden = courses[0], &untaught = courses[1], &remarked = courses[2];
    // The two lists mean different things. The hidden course is in both and must vanish from the
    // card; the untaught one is in course_ids alone and must still be shown, but without marks.
    // The lists hold uuids, while the class is named by its numeric id.
    store().insert(QStringLiteral("class_course_flags"),
                   JsonObject{{"class_room_id", id(room)},
                              {"course_ids", JsonArray{text(hidden, "uuid").toStdString(), text(untaught, "uuid").toStdString()}},
                              {"hidden_course_ids", JsonArray{text(hidden, "uuid").toStdString()}}});
    const auto degree = id(*store().findById(QStringLiteral("degree_schools"), id(room, "degree_school_id")), "degree_id");
    const JsonObject firstPeriod = rows("periods", [&](const JsonObject& p) { return id(p, "degree_id") == degree; }).front();
    // An entry for one course, one period and one section. It raises the maximum in that first
    // period alone; the course's other period and its exam stay on the catalogue's value.
    store().insert(QStringLiteral("max_periods"), JsonObject{{"course_id", id(remarked)}, {"period_id", id(firstPeriod)},
                                                             {"degree_school_id", id(room, "degree_school_id")},
                                                             {"max", 2 * number(remarked, "max")}});

    // the first term of every course as the student's grades give it: each period and the exam,
    // the scores over the evaluations' maxima brought to the course's maximum there
    const Answer grades = ask("GET", "/students/" + text(student, "uuid").toStdString() + "/evaluations");
    ASSERT_EQ(grades.status, 200);
    const Json terms = grades.body.at("data").at("terms");
    // Refers into the local `terms`, which has to outlive the loops below.
    const JsonObject& term = terms.as_array().front().as_object();
    struct Line {
        double points = 0, max = 0;
        QStringList cells;
    };
    // A hash keeps no order, so `order` remembers the titles as first met. With the title as key,
    // two courses of the same title would be added into one line.
    QHash<QString, Line> lines;  // by course title
    QStringList order;
    double total = 0, maxima = 0;
    std::array<double, 3> sums{};
    // Runs on through both kinds without being reset, so 0 and 1 are the periods and 2 the exam.
    // The periods have to be visited first for the cells and sums to stand in the card's column
    // order.
    int unit = 0;
    for (const char* kind : {"periods", "exams"})
        for (const Json& u : term.at(kind).as_array()) {
            for (const Json& c : u.as_object().at("courses").as_array()) {
                const JsonObject& course = c.as_object();
                double got = 0, over = 0;
                for (const Json& e : course.at("evaluations").as_array()) {
                    over += number(e.as_object(), "max");
                    // The maximum is added above whether or not there is a score, so an evaluation
                    // with a null score counts as zero points out of its maximum and lowers the
                    // result.
                    if (const JsonObject* score = e.as_object().at("score").if_object()) got += number(*score, "score_obtained");
                }
                const double max = number(course, std::string_view(kind) == "periods" ? "max_period" : "max_exam");
                // Scores of 8 out of 10 and 12 out of 20 make 20 out of 30; on a course maximum of
                // 20 that is 13.33, printed "13,3". A course with no evaluations yields 0 instead
                // of dividing by zero, and its maximum still counts in the percentage.
                const double points = over > 0 ? got / over * max : 0;
                Line& line = lines[text(course, "title")];
                // Empty cells mean the title is met for the first time, so this test has to come
                // before the cell is appended.
                if (line.cells.isEmpty()) order << text(course, "title");
                // Only the printed cell is rounded; the sums below keep the exact points. Two
                // marks of 13.33 print as "13,3" each, yet their total prints "26,7", so adding up
                // the printed cells would give the wrong expectation.
                line.cells << printed(points);
                line.points += points;
                line.max += max;
                sums[size_t(unit)] += points;
                total += points;
                maxima += max;
            }
            ++unit;
        }
    // Two periods and one exam make the first term; any other number would shift the meaning of
    // the three sums.
    ASSERT_EQ(unit, 3);
    // The grades leave out both courses, so neither contributes to the total or to the maxima that
    // the card is held against.
    EXPECT_FALSE(lines.contains(text(hidden, "title")));
    EXPECT_FALSE(lines.contains(text(untaught, "title")));

    // when the report card is asked for
    const ReadPdf pdf = document("GET", "/students/" + text(student, "uuid").toStdString() + "/bulletin/pdf");

    // then each course reads its three marks and its term total as the grades add them, the
    // remarked one on its section's maximum; the hidden course is not there, the untaught one is
    // dashed; the totals and the percentage are those of the grades
    for (const QString& title : order) {
        const Line& line = lines[title];
        const QString row = squeezed(title) + line.cells.join(QString()) + printed(line.points);
        EXPECT_TRUE(pdf.text.contains(row)) << row.toStdString() << "\n" << pdf.text.toStdString();
    }
    // the first period on the section's maximum (twice the catalogue's), the second and the exam on the catalogue's
    EXPECT_EQ(lines[text(remarked, "title")].max, 5 * number(remarked, "max"));
    EXPECT_FALSE(pdf.text.contains(squeezed(text(hidden, "title")))) << pdf.text.toStdString();
    // The title must follow the section heading at once, so the hidden course, although listed in
    // course_ids as well, cannot stand before it.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Coursnonenseignés") + squeezed(text(untaught, "title")) + QStringLiteral("—").repeated(13)))
        << pdf.text.toStdString();
    // The three column sums are followed by the term total twice in a row. All are exact sums
    // rounded only here, in line with the cells above.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Totaux") + printed(sums[0]) + printed(sums[1]) + printed(sums[2]) + printed(total) +
                                  printed(total)))
        << pdf.text.toStdString();
    EXPECT_TRUE(pdf.text.contains(printed(total / maxima * 100) + u'%')) << printed(total / maxima * 100).toStdString();
}

// The report card reads the first period as the class was proclaimed: a score changed since
// changes nothing on it until the class is proclaimed again; the second period, not proclaimed,
// follows the scores and is marked provisional.
TEST_F(DemoDocumentsTest, ReportCard_AfterAScoreChangedSinceTheProclamation_StaysAsProclaimed_UntilProclaimedAgain) {
    // given a class whose first period is proclaimed (the seed) and one student's card
    const JsonObject room = firstClass();
    const JsonObject student = studentsOf(id(room)).front();
    const auto degree = id(*store().findById(QStringLiteral("degree_schools"), id(room, "degree_school_id")), "degree_id");
    const auto periods = rows("periods", [&](const JsonObject& p) { return id(p, "degree_id") == degree; });
    // The class's first evaluation in a period, whatever its course. front() needs at least one to
    // exist.
    const auto inPeriod = [&](qint64 period) {
        return rows("period_evaluations", [&](const JsonObject& e) {
            return id(e, "class_room_id") == id(room) && id(e, "period_id") == period;
        }).front();
    };
    // The checks below look for both scores on the row of a single course, so the first evaluation
    // of each period has to be of the same course.
    const JsonObject first = inPeriod(id(periods[0])), second = inPeriod(id(periods[1]));
    const auto course = *store().findById(QStringLiteral("courses"), id(first, "course_id"));
    const double max = number(first, "max");
    const double p1 = scoreOf(id(student), id(room), id(course), "period_evaluations", "period_id", id(periods[0]),
                              "period_evaluation_scores", "period_evaluation_id");
    const double p2 = scoreOf(id(student), id(room), id(course), "period_evaluations", "period_id", id(periods[1]),
                              "period_evaluation_scores", "period_evaluation_id");
    ASSERT_GE(p1, 0);
    // Full marks become one less and anything else becomes full marks: out of 20, a 20 turns into
    // 19 and a 12 into 20. The new score always differs from the old one, otherwise an unchanged
    // card would prove nothing.
    const double changed = p1 == max ? max - 1 : max;  // another score, still valid
    const std::string path = "/class-rooms/" + text(room, "uuid").toStdString() + "/bulletins/pdf";
    // The same body is posted after each step, so any difference between two answers comes from
    // the records and not from the request.
    const std::string asked = R"({"student_ids":[")" + text(student, "uuid").toStdString() + R"("]})";
    const QString before = document("POST", path, asked).text;
    const QString rowBefore = squeezed(text(course, "title")) + printed(p1) + printed(p2);
    // Fatal, because every later comparison builds on this row being on the card with the original
    // scores.
    ASSERT_TRUE(before.contains(rowBefore)) << rowBefore.toStdString() << "\n" << before.toStdString();
    // the periods not proclaimed are marked, the proclaimed one is not
    EXPECT_TRUE(before.contains(QStringLiteral("P1P2*"))) << before.toStdString();
    EXPECT_TRUE(before.contains(squeezed(QStringLiteral("* Non encore proclamé : points provisoires"))));

    // when the student's first-period score is changed without proclaiming
    const auto score = [&](const JsonObject& evaluation, double value) {
        // Changes the score through the route the app would use, not in the store. QString::number
        // writes a decimal point whatever the locale, as JSON requires; printed() would write a
        // comma.
        const Answer a = ask("POST", "/period-evaluation-scores/bulk",
                             R"({"scores":[{"period_evaluation_id":")" + text(evaluation, "uuid").toStdString() +
                                 R"(","student_id":")" + text(student, "uuid").toStdString() + R"(","score":)" +
                                 QString::number(value).toStdString() + "}]}");
        // Within a lambda, a fatal failure leaves the lambda only; the test itself carries on.
        ASSERT_LT(a.status, 300) << a.raw.toStdString();
    };
    score(first, changed);

    // then the card is the same document as before
    EXPECT_EQ(document("POST", path, asked).text, before);

    // and a change in the second period, which is not proclaimed, shows at once
    const double secondChanged = p2 == max ? max - 1 : max;
    score(second, secondChanged);
    // The row must now mix the two sources: the first period still shows the score as proclaimed,
    // although the store holds another, beside the second period's new score.
    const QString afterSecond = document("POST", path, asked).text;
    EXPECT_TRUE(afterSecond.contains(squeezed(text(course, "title")) + printed(p1) + printed(secondChanged)))
        << afterSecond.toStdString();

    // proclaimed again, the first period takes the changed score
    const Answer proclaimed =
        ask("POST", "/proclamations/proclaim",
            R"({"class_room_id":")" + text(room, "uuid").toStdString() + R"(","target_type":"period","period_id":")" +
                text(periods[0], "uuid").toStdString() + R"("})");
    ASSERT_EQ(proclaimed.status, 201) << proclaimed.raw.toStdString();
    // The answer to the client must not carry this key.
    EXPECT_FALSE(proclaimed.body.at("data").as_object().contains("sheet_snapshot"));
    const QString afterProclaiming = document("POST", path, asked).text;
    EXPECT_TRUE(afterProclaiming.contains(squeezed(text(course, "title")) + printed(changed) + printed(secondChanged)))
        << afterProclaiming.toStdString();

    // and a maximum changed since that proclamation does not move it either
    store().insert(QStringLiteral("max_periods"), JsonObject{{"course_id", id(course)}, {"period_id", id(periods[0])},
                                                             {"degree_school_id", id(room, "degree_school_id")},
                                                             {"max", 3 * number(course, "max")}});
    // With the maximum tripled, a card that looked up the current maxima would read differently.
    // The identical text shows that the proclamation fixes the maxima along with the scores.
    EXPECT_EQ(document("POST", path, asked).text, afterProclaiming);
}

TEST_F(DemoDocumentsTest, ClassReportCards_OnePagePerStudentAsked_InTheOrderAsked) {
    const JsonObject room = firstClass();
    const std::vector<JsonObject> students = studentsOf(id(room));
    // The order 2, 0, 1 is neither the store's order nor its reverse, so a route that ignored the
    // request's order would fail. It takes a class of at least three students.
    const std::string ids = R"([")" + text(students[2], "uuid").toStdString() + R"(",")" + text(students[0], "uuid").toStdString() +
                            R"(",")" + text(students[1], "uuid").toStdString() + R"("])";
    const ReadPdf pdf = document("POST", "/class-rooms/" + text(room, "uuid").toStdString() + "/bulletins/pdf", R"({"student_ids":)" + ids + "}");
    // Fatal because the pages are indexed below; with fewer pages those accesses would be out of
    // range.
    ASSERT_EQ(pdf.pages, 3);
    EXPECT_TRUE(pdf.perPage[0].contains(nameOf(students[2])));
    EXPECT_TRUE(pdf.perPage[1].contains(nameOf(students[0])));
    EXPECT_TRUE(pdf.perPage[2].contains(nameOf(students[1])));
    // none asked: refused in French
    EXPECT_EQ(ask("POST", "/class-rooms/" + text(room, "uuid").toStdString() + "/bulletins/pdf", R"({"student_ids":[]})").status, 422);
}

TEST_F(DemoDocumentsTest, MaximaOfALevelAndOption_ListEveryCourseWithItsMaximaPerPeriodAndExam) {
    const JsonObject room = firstClass();
    const auto level = *store().findById(QStringLiteral("levels"), id(room, "level_id"));
    const auto option = *store().findById(QStringLiteral("options"), id(room, "option_id"));
    const ReadPdf pdf = document("GET", "/academic-structure/max-courses/pdf?level_id=" + text(level, "uuid").toStdString() +
                                            "&option_id=" + text(option, "uuid").toStdString() + "&degree_school_id=" + m_section);
    EXPECT_TRUE(pdf.text.contains(squeezed(text(level, "title"))));
    EXPECT_NEAR(pdf.pageSize.width(), 595.3, 1);  // A4 portrait, as the app prints it
    for (const JsonObject& course : rows("courses", [&](const JsonObject& c) {
             return id(c, "level_id") == id(level) && id(c, "option_id") == id(option);
         })) {
        // its row: the title, the weekly hours, six periods at the maximum and three exams at twice it
        const QString max = printed(number(course, "max")), twice = printed(2 * number(course, "max"));
        // The weekly hours are taken as stored and not through printed(), so they must appear on
        // the page exactly as the record has them.
        const QString row = squeezed(text(course, "title")) + text(course, "weekly_hours") + max + max + twice + max + max + twice + max +
                            max + twice + printed(12 * number(course, "max"));
        EXPECT_TRUE(pdf.text.contains(row)) << row.toStdString() << "\n" << pdf.text.toStdString();
    }
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Maximagénéraux")));
}

TEST_F(DemoDocumentsTest, GradingSheet_OfAPeriod_ListsTheClassWithEachScoreAndTheTotal) {
    const JsonObject room = firstClass();
    const std::vector<JsonObject> students = studentsOf(id(room));
    // Any evaluation of the class will do; it decides which course and which period the sheet is
    // asked for.
    const JsonObject evaluation = rows("period_evaluations", [&](const JsonObject& e) { return id(e, "class_room_id") == id(room); }).front();
    const auto course = *store().findById(QStringLiteral("courses"), id(evaluation, "course_id"));
    // The route names the period by a max_periods record and not by the period itself, so the
    // evaluation's link to that record is followed to get its uuid.
    const auto max = *store().findById(QStringLiteral("max_periods"), id(evaluation, "max_period_id"));
    const auto year = rows("school_years", [](const JsonObject& y) { return y.at("is_current") == true; }).front();
    const ReadPdf pdf = document("GET", "/courses/" + text(course, "uuid").toStdString() + "/grading-sheet/pdf?class_room_id=" +
                                            text(room, "uuid").toStdString() + "&school_year_id=" + text(year, "uuid").toStdString() +
                                            "&max_period_id=" + text(max, "uuid").toStdString());
    EXPECT_TRUE(pdf.text.contains(squeezed(QStringLiteral("FICHE DE COTATION"))));
    EXPECT_NEAR(pdf.pageSize.width(), 841.9, 1);  // A4 landscape, as the app prints it
    EXPECT_TRUE(pdf.text.contains(squeezed(text(course, "title"))));
    for (const JsonObject& s : students) {
        // A student without a score here would give -1 and an expected row that the sheet does not
        // print, so the evaluation must have a score for each student of the class.
        const double score = scoreOf(id(s), id(room), id(course), "period_evaluations", "period_id", id(evaluation, "period_id"),
                                     "period_evaluation_scores", "period_evaluation_id");
        // name, matricule, the score, and the total (one evaluation at the period's maximum)
        const QString row = nameOf(s) + text(s, "registration_number") + printed(score) + printed(score);
        EXPECT_TRUE(pdf.text.contains(row)) << row.toStdString();
    }
}

// The sheet's evaluation columns stand in the course workspace's order: the oldest created first,
// whatever their dates say (a test the app adds carries no date of its own).
TEST_F(DemoDocumentsTest, GradingSheet_PutsTheEvaluationsInTheScreensOrder_OldestCreatedFirst) {
    const JsonObject room = firstClass();
    const JsonObject seeded = rows("period_evaluations", [&](const JsonObject& e) { return id(e, "class_room_id") == id(room); }).front();
    const auto course = *store().findById(QStringLiteral("courses"), id(seeded, "course_id"));
    const auto max = *store().findById(QStringLiteral("max_periods"), id(seeded, "max_period_id"));
    const auto year = rows("school_years", [](const JsonObject& y) { return y.at("is_current") == true; }).front();
    // A copy of the seeded evaluation stays in the same class, course and period, which puts both
    // on one sheet.
    JsonObject added = seeded;
    // These fields identify and date the seeded record. Left in, the copy would share its id and
    // uuid, and its equal dates would say nothing about the order of creation.
    for (const char* key : {"id", "uuid", "created_at", "updated_at", "date"}) added.erase(key);
    added["title"] = "Devoir 1";
    store().insert(QStringLiteral("period_evaluations"), added);
    const ReadPdf pdf = document("GET", "/courses/" + text(course, "uuid").toStdString() + "/grading-sheet/pdf?class_room_id=" +
                                            text(room, "uuid").toStdString() + "&school_year_id=" + text(year, "uuid").toStdString() +
                                            "&max_period_id=" + text(max, "uuid").toStdString());
    const qsizetype older = pdf.text.indexOf(squeezed(text(seeded, "title")));
    const qsizetype newer = pdf.text.indexOf(QStringLiteral("Devoir1"));
    // indexOf gives -1 for a title that is not there, and -1 is less than any position: without
    // this check a missing older title would pass the comparison below.
    ASSERT_GE(older, 0) << pdf.text.toStdString();
    ASSERT_GE(newer, 0) << pdf.text.toStdString();
    EXPECT_LT(older, newer) << pdf.text.toStdString();
}

TEST_F(DemoDocumentsTest, Timetables_OneSheetPerClassOrTeacher_AndTheInstitutionInThePaperSizeAsked) {
    // At least two classes are needed, and the first two must share a section, because both are
    // asked for under the section of the first.
    const auto rooms = rows("class_rooms");
    const JsonObject& first = rooms[0];
    const JsonObject& second = rooms[1];
    const qint64 section = id(first, "degree_school_id");
    const auto inSection = [section](const JsonObject& r) { return id(r, "degree_school_id") == section; };
    std::vector<JsonObject> days = rows("study_days", inSection), hours = rows("study_hours", inSection);
    // The rows and columns of a sheet follow the `order` field and not the store's order. It is
    // compared as a number, so 10 comes after 9.
    for (auto* list : {&days, &hours})
        std::sort(list->begin(), list->end(), [](const JsonObject& a, const JsonObject& b) { return number(a, "order") < number(b, "order"); });
    // Follows a foreign key to one field of the record it names. The record must exist, since the
    // lookup is dereferenced.
    const auto named = [&](const char* collection, qint64 key, const char* field) {
        return text(*store().findById(QString::fromLatin1(collection), key), field);
    };
    // A sheet's row of one hour as it reads: the hour and its times, then each day's lessons,
    // their course and in brackets what `note` gives of them.
    const auto hourRow = [&](const JsonObject& hour, const std::function<bool(const JsonObject&)>& mine,
                             const std::function<QString(const JsonObject&)>& note) {
        // Turns "07:30" into "7h30": the hour loses its leading zero through toInt(), the minutes
        // keep theirs, and seconds, if present, are dropped.
        const auto clock = [](const QString& t) { return QString::number(t.section(u':', 0, 0).toInt()) + u'h' + t.section(u':', 1, 1); };
        QString row = text(hour, "title") + clock(text(hour, "start_time")) + u'-' + clock(text(hour, "end_time"));
        // The days are walked in sorted order so that lessons join up from left to right. A day
        // without a lesson adds nothing, as an empty cell leaves no trace in the extracted text.
        for (const JsonObject& day : days)
            for (const JsonObject& slot : rows("schedules", [&](const JsonObject& s) {
                     return inSection(s) && mine(s) && id(s, "study_day_id") == id(day) && id(s, "study_hour_id") == id(hour);
                 }))
                row += named("courses", id(slot, "course_id"), "title") + u'(' + note(slot) + u')';
        return squeezed(row);
    };

    // the class sheets: one A4 landscape page per class asked, in the order asked, each under the
    // section, the class and the year, every hour of the week with its lessons and their teachers
    const ReadPdf classes = document("POST", "/schedules/class-pdf",
                                     R"({"degree_school_id":")" + m_section + R"(","class_room_ids":[")" + text(second, "uuid").toStdString() +
                                         R"(",")" + text(first, "uuid").toStdString() + R"("]})");
    ASSERT_EQ(classes.pages, 2);
    EXPECT_NEAR(classes.pageSize.width(), 841.9, 1);
    EXPECT_NEAR(classes.pageSize.height(), 595.3, 1);
    // Ties each page to its class: the second class was asked for first, so it has to be on page
    // 0.
    for (const auto& [page, room] : {std::pair{0, second}, std::pair{1, first}}) {
        const QString heading = squeezed(named("degree_schools", section, "title").toUpper() + text(room, "title"));
        // startsWith rather than contains: the section and class have to open the page, which also
        // shows that the sheets are not swapped.
        EXPECT_TRUE(classes.perPage[page].startsWith(heading)) << classes.perPage[page].toStdString();
        EXPECT_TRUE(classes.perPage[page].contains(QStringLiteral("HLUNDIMARDIMERCREDIJEUDIVENDREDI")));
        for (const JsonObject& hour : hours) {
            const QString row = hourRow(hour, [&](const JsonObject& s) { return id(s, "class_room_id") == id(room); },
                                        [&](const JsonObject& s) { return named("users", id(s, "user_id"), "name"); });
            EXPECT_TRUE(classes.perPage[page].contains(row)) << row.toStdString() << "\n" << classes.perPage[page].toStdString();
        }
    }

    // a teacher's sheet: A4 landscape too, each lesson with its class
    const JsonObject teacher = *store().findById(QStringLiteral("users"), id(rows("schedules").front(), "user_id"));
    const ReadPdf sheet = document("POST", "/schedules/teacher-pdf",
                                   R"({"degree_school_id":")" + m_section + R"(","teacher_ids":[")" + text(teacher, "uuid").toStdString() + R"("]})");
    EXPECT_EQ(sheet.pages, 1);
    EXPECT_NEAR(sheet.pageSize.width(), 841.9, 1);
    for (const JsonObject& hour : hours) {
        const QString row = hourRow(hour, [&](const JsonObject& s) { return id(s, "user_id") == id(teacher); },
                                    [&](const JsonObject& s) { return named("class_rooms", id(s, "class_room_id"), "title"); });
        EXPECT_TRUE(sheet.text.contains(row)) << row.toStdString() << "\n" << sheet.text.toStdString();
    }

    // the institution, every class of the section, on one sheet of the size asked
    std::string all;
    // Builds the inside of a JSON array, with quotes around each uuid and a comma before each but
    // the first. Classes of other sections are left out, as the request names a single section.
    for (const JsonObject& r : rooms)
        if (inSection(r)) all += (all.empty() ? "\"" : ",\"") + text(r, "uuid").toStdString() + '"';
    // A3 landscape is 420 by 297 mm, or 1190.55 by 841.89 points. The same classes have to fit on
    // one page in both formats.
    for (const auto& [format, width, height] : {std::tuple{"a3", 1190.55, 841.89}, std::tuple{"a4", 841.89, 595.28}}) {
        const std::string asked = R"({"degree_school_id":")" + m_section + R"(","class_room_ids":[)" + all + R"(],"page_format":")" + format + R"("})";
        const ReadPdf institution = document("POST", "/schedules/institution-pdf", asked);
        EXPECT_EQ(institution.pages, 1) << format;
        EXPECT_NEAR(institution.pageSize.width(), width, 1) << format;
        EXPECT_NEAR(institution.pageSize.height(), height, 1) << format;
        EXPECT_TRUE(institution.text.contains(squeezed(text(first, "title"))));
        EXPECT_TRUE(institution.text.contains(squeezed(text(second, "title"))));
    }
}

TEST_F(DemoDocumentsTest, CourseAttributions_TeacherByTeacher_CoursesClassesHours_TheDaysOff_AndTheClassesHeldAsTitular) {
    // given the demo teacher, who gives her first course in a second class as one common core and
    // is available every hour of the first day but the last, and a colleague with no week of
    // availability, whose days off are the days without a lesson
    const qint64 section = id(*store().find(QStringLiteral("degree_schools"), QString::fromStdString(m_section)));
    const auto inSection = [section](const JsonObject& r) { return id(r, "degree_school_id") == section; };
    const JsonObject teacher =
        rows("users", [](const JsonObject& u) { return text(u, "email") == QLatin1String("enseignant@ecole-demo.test"); }).front();
    const auto heldBy = [&](qint64 who) {
        return rows("course_holders", [&](const JsonObject& h) { return id(h, "user_id") == who && inSection(h); });
    };
    const auto first = heldBy(id(teacher)).front();
    // Any class of the section other than the one where the teacher already gives the course, so
    // that the common core really spans two classes.
    const JsonObject other = rows("class_rooms", [&](const JsonObject& r) {
                                 return inSection(r) && id(r) != id(first, "class_room_id");
                             }).back();
    // Two records are set up together: this one makes the teacher hold the course in the other
    // class, and the group below says that the two classes take it as one.
    store().insert(QStringLiteral("course_holders"), JsonObject{{"user_id", id(teacher)}, {"course_id", id(first, "course_id")},
                                                                {"class_room_id", id(other)}, {"degree_school_id", section},
                                                                {"is_active", true}, {"status", "active"}});
    store().insert(QStringLiteral("tronc_commun_groups"),
                   JsonObject{{"user_id", id(teacher)}, {"degree_school_id", section},
                              {"items", JsonArray{JsonObject{{"class_room_id", id(first, "class_room_id")}, {"course_id", id(first, "course_id")}},
                                                  JsonObject{{"class_room_id", id(other)}, {"course_id", id(first, "course_id")}}}}});
    std::vector<JsonObject> days = rows("study_days", inSection), hours = rows("study_hours", inSection);
    for (auto* list : {&days, &hours})
        std::sort(list->begin(), list->end(), [](const JsonObject& a, const JsonObject& b) { return number(a, "order") < number(b, "order"); });
    JsonArray open;
    // Stops one short to leave out the last hour; six hours give five slots. Writing h + 1 <
    // size() instead of h < size() - 1 avoids the unsigned wrap-around when there are no hours.
    for (size_t h = 0; h + 1 < hours.size(); ++h)
        open.push_back(JsonObject{{"study_day_id", text(days[0], "uuid").toStdString()}, {"study_hour_id", text(hours[h], "uuid").toStdString()}});
    store().insert(QStringLiteral("teacher_availabilities"), JsonObject{{"user_id", id(teacher)}, {"degree_school_id", section}, {"slots", open}});
    // Found through a lesson, so the colleague has at least one working day and the days off can
    // be derived from the timetable.
    const JsonObject colleague = *store().findById(QStringLiteral("users"), id(rows("schedules", [&](const JsonObject& s) {
                                                                                   return inSection(s) && id(s, "user_id") != id(teacher);
                                                                               }).front(),
                                                                               "user_id"));

    // what each row must read: N°, the name in capitals, a line per course with its classes and
    // hours, the days (or hours) off, the classes held as titular
    const auto lines = [](const QStringList& entries) {
        // A cell with several entries reads as a dashed list: Algèbre and Physique give
        // "-Algèbre-Physique". No entries give an empty string, not a dash.
        QString out;
        for (const QString& e : entries) out += u'-' + squeezed(e);
        return out;
    };
    // Rebuilds a teacher's row column by column. Courses, classes and hours are filled in step,
    // one entry each per line, so that entry n of each column speaks of the same course.
    const auto expected = [&](qint64 who, const QStringList& off) {
        QStringList courses, classes, weekly, titular;
        for (const JsonObject& h : heldBy(who)) {
            const JsonObject course = *store().findById(QStringLiteral("courses"), id(h, "course_id"));
            const QString room = text(*store().findById(QStringLiteral("class_rooms"), id(h, "class_room_id")), "title");
            if (id(h, "course_id") == id(first, "course_id") && who == id(teacher)) {
                // The second class of the common core gets no line of its own, as it is named
                // beside the first one. Skipping it before the hours are added also counts the
                // course once: a course of 4 hours stays "4h" for the two classes.
                if (id(h, "class_room_id") == id(other)) continue;
                courses << text(course, "title") + QStringLiteral(" (tronc commun)");
                classes << room + QStringLiteral(", ") + text(other, "title");
            } else {
                courses << text(course, "title");
                classes << room;
            }
            weekly << text(course, "weekly_hours") + u'h';
        }
        // Held as titular means that the class record itself names the teacher, which is separate
        // from the courses given there.
        for (const JsonObject& r : rows("class_rooms", [&](const JsonObject& r) { return inSection(r) && id(r, "user_id") == who; }))
            titular << text(r, "title");
        // The columns are joined in the sheet's order. No days off is shown as a long dash, while
        // no class held leaves the last column empty.
        return squeezed(text(*store().findById(QStringLiteral("users"), who), "name").toUpper()) + lines(courses) + lines(classes) +
               lines(weekly) + (off.isEmpty() ? QStringLiteral("—") : lines(off)) + lines(titular);
    };
    // The first day is open except for its last hour, so the day is named with that hour alone.
    // The other days have no slot in the availability and are off as a whole.
    QStringList teacherOff{text(days[0], "title").toUpper() + QStringLiteral(" : ") + text(hours.back(), "title").toUpper()};
    for (size_t d = 1; d < days.size(); ++d) teacherOff << text(days[d], "title").toUpper();
    // The days with at least one lesson; for the colleague, who has no availability record from
    // this test, each remaining day counts as off.
    QSet<qint64> busy;
    for (const JsonObject& s : rows("schedules", [&](const JsonObject& s) { return inSection(s) && id(s, "user_id") == id(colleague); }))
        busy.insert(id(s, "study_day_id"));
    QStringList colleagueOff;
    for (const JsonObject& d : days)
        if (!busy.contains(id(d))) colleagueOff << text(d, "title").toUpper();

    // when the two are printed
    const ReadPdf pdf = document("POST", "/academic-structure/teachers-weekly-hours/pdf",
                                 R"({"degree_school_id":")" + m_section + R"(","teacher_ids":[")" + text(teacher, "uuid").toStdString() +
                                     R"(",")" + text(colleague, "uuid").toStdString() + R"("]})");

    // then the title names the year, the columns are those of the attributions, and each teacher's
    // row is numbered in the order of the names
    EXPECT_EQ(pdf.pageSize.width() > pdf.pageSize.height(), true);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("ATTRIBUTIONSDESCOURS:ANNÉESCOLAIRE")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("N°NOMS&POSTNOMSCOURSCLASSEHEURESHEBDOTIT")));
    // The request lists the teacher first in any case, so the expected number has to come from
    // comparing the names, with case ignored.
    const bool teacherFirst = text(teacher, "name").toLower() < text(colleague, "name").toLower();
    for (const auto& [who, off, place] : {std::tuple{id(teacher), teacherOff, teacherFirst ? 1 : 2},
                                          std::tuple{id(colleague), colleagueOff, teacherFirst ? 2 : 1}}) {
        // The number directly before the name proves both the numbering and that the row belongs
        // to this teacher.
        const QString row = QString::number(place) + expected(who, off);
        EXPECT_TRUE(pdf.text.contains(row)) << row.toStdString() << "\n" << pdf.text.toStdString();
    }
}

TEST_F(DemoDocumentsTest, PayrollDocuments_ThePayslipWithItsLines_TheStates_AndTheSignedList) {
    // given a month with one agent's pay run, its lines on the section's components
    const qint64 section = id(*store().find(QStringLiteral("degree_schools"), QString::fromStdString(m_section)));
    const JsonObject period = rows("payroll_periods", [&](const JsonObject& p) { return id(p, "degree_school_id") == section; }).front();
    const auto teacher = rows("users", [](const JsonObject& u) { return text(u, "email") == QLatin1String("enseignant@ecole-demo.test"); }).front();
    // The lines carry only a code and an amount; the labels looked for on the payslip are not in
    // them. Earnings are 450 + 30 = 480, and less the deduction of 22.50 the net is 457.50.
    JsonArray items{JsonObject{{"code", "BASE"}, {"amount", 450}}, JsonObject{{"code", "TRANSP"}, {"amount", 30}},
                    JsonObject{{"code", "CNSS"}, {"amount", 22.5}}};
    // The net and its distribution are stored with the run as given and must agree with the lines
    // above. The inserted record is kept because its uuid is needed to ask for the payslip.
    const JsonObject run = store().insert(QStringLiteral("payroll_runs"),
                                          JsonObject{{"payroll_period_id", id(period)}, {"user_id", id(teacher)}, {"status", "validated"},
                                                     {"items", items}, {"net_pay", 457.5},
                                                     {"payment_distribution", JsonArray{JsonObject{{"label", "Caisse"}, {"amount", 457.5}}}}})
                               .record;
    const std::string periodId = text(period, "uuid").toStdString();

    const ReadPdf slip = document("GET", "/payroll/runs/" + text(run, "uuid").toStdString() + "/payslip.pdf");
    EXPECT_TRUE(slip.text.contains(QStringLiteral("BULLETINDEPAIE")));
    EXPECT_TRUE(slip.text.contains(QStringLiteral("MarieKabila")));
    EXPECT_TRUE(slip.text.contains(QStringLiteral("Salairedebase450,00$"))) << slip.text.toStdString();
    EXPECT_TRUE(slip.text.contains(QStringLiteral("Primedetransport30,00$")));
    EXPECT_TRUE(slip.text.contains(QStringLiteral("Cotisationsociale22,50$")));
    // Earnings and deductions are totalled in separate columns. Amounts of money carry two
    // decimals and the sign, unlike marks, so printed() is not used for them here.
    EXPECT_TRUE(slip.text.contains(QStringLiteral("Totaux480,00$22,50$")));
    EXPECT_TRUE(slip.text.contains(QStringLiteral("Netàpayer457,50$")));

    const ReadPdf state = document("GET", "/payroll/periods/" + periodId + "/general-state.pdf");
    EXPECT_TRUE(state.text.contains(QStringLiteral("MarieKabila")));
    // The three figures in a row are the agent's earnings, deductions and net.
    EXPECT_TRUE(state.text.contains(QStringLiteral("480,00$22,50$457,50$"))) << state.text.toStdString();
    const QString status = text(period, "status");
    // With an empty status the next check would look for the bare label "Statut:", so it makes
    // sense only when there is a code to look for.
    EXPECT_FALSE(status.isEmpty());
    EXPECT_FALSE(state.text.contains(QStringLiteral("Statut:") + status)) << "the status in words, not its code";
    const ReadPdf deductions = document("GET", "/payroll/periods/" + periodId + "/deductions-state.pdf");
    EXPECT_TRUE(deductions.text.contains(QStringLiteral("Cotisationsociale22,50$")));
    const ReadPdf signedList = document("GET", "/payroll/periods/" + periodId + "/payment-justification.pdf");
    EXPECT_TRUE(signedList.text.contains(QStringLiteral("MarieKabila")));
    // The net is followed by its distribution, a label and an amount; here the whole sum goes to
    // one place.
    EXPECT_TRUE(signedList.text.contains(QStringLiteral("457,50$Caisse:457,50$")));
    EXPECT_TRUE(signedList.text.contains(QStringLiteral("Émargement")));
}

TEST_F(DemoDocumentsTest, WithdrawalSlip_NamesWhatLeavesWhichRegisterForWhomAndHowMuch) {
    // a cash-out of the register, and an agent's pay made available at that register
    const JsonObject supplies = rows("cash_outs").front();
    // Both cash-outs are tied to this register, so both slips must name it.
    const JsonObject till = *store().findById(QStringLiteral("cash_registers"), id(supplies, "cash_register_id"));
    // The payroll exit type is what sets this one apart: its slip is expected to read as a salary
    // withdrawal, with the agent's number and the month. It has a title and no `motif`, and the
    // reason on the slip is expected to be that title.
    const JsonObject pay = store().insert(QStringLiteral("cash_outs"),
                                          JsonObject{{"title", "Paie Novembre 2026 — Marie Kabila"}, {"amount", 162.5}, {"beneficiary", "Marie Kabila"},
                                                     {"exit_type", "payroll"}, {"payroll_period_name", "Novembre 2026"},
                                                     {"agent_matricule", "AG-0007"}, {"cash_register_id", id(till)},
                                                     {"degree_school_id", id(supplies, "degree_school_id")}, {"currency_id", id(supplies, "currency_id")},
                                                     {"status", "pending"}})
                                .record;
    // Pairs each cash-out with the strings its slip must contain. Each string joins a label to its
    // value, so a value printed under another label does not pass.
    const struct {
        JsonObject out;
        QStringList reads;
    } cases[] = {
        {supplies, {QStringLiteral("NatureSortiedecaisse"), QStringLiteral("Bénéficiaire") + squeezed(text(supplies, "beneficiary")),
                    QStringLiteral("Motif") + squeezed(text(supplies, "motif")), QStringLiteral("Payédepuis") + squeezed(text(till, "name")),
                    QStringLiteral("Montant") + printed(number(supplies, "amount")) + QStringLiteral(",00$")}},
        {pay, {QStringLiteral("NatureRetraitdesalaire"), QStringLiteral("BénéficiaireMarieKabilaMatriculeAG-0007MoisdepaieNovembre2026"),
               QStringLiteral("MotifPaieNovembre2026—MarieKabila"), QStringLiteral("Payédepuis") + squeezed(text(till, "name")),
               QStringLiteral("Montant162,50$")}},
    };
    for (const auto& c : cases) {
        const ReadPdf slip = document("GET", "/payroll/withdrawal-slip.pdf?cash_out_id=" + text(c.out, "uuid").toStdString() + "&tz_offset=60");
        EXPECT_TRUE(slip.text.contains(QStringLiteral("BORDEREAUDERETRAIT")));
        for (const QString& line : c.reads) EXPECT_TRUE(slip.text.contains(line)) << line.toStdString() << "\n" << slip.text.toStdString();
    }
    // Without a cash-out to print, the route has to refuse the request rather than answer an empty
    // slip.
    EXPECT_EQ(ask("GET", "/payroll/withdrawal-slip.pdf").status, 422);
}

TEST_F(DemoDocumentsTest, SeededSections_HaveALogo_AndAnUploadedOneReplacesIt) {
    const Answer logo = ask("GET", "/degree-schools/" + m_section + "/logo");
    ASSERT_EQ(logo.status, 200);
    EXPECT_EQ(logo.contentType, "image/png");
    QImage image;
    ASSERT_TRUE(image.loadFromData(logo.raw));
    EXPECT_EQ(image.size(), QSize(256, 256));

    // Differs from the seeded logo in size, so the final comparison can succeed only if the upload
    // took its place.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    // The upload is a multipart form, so it is sent with an HTTP client of its own instead of
    // ask(). The section stands in the path, and the token has to be added by hand.
    httplib::Client client("127.0.0.1", m_server->port());
    const httplib::MultipartFormDataItems form{{"logo", png.toStdString(), "logo.png", "image/png"}};
    const auto sent = client.Post("/api/v1/degree-schools/" + m_section + "/logo", {{"Authorization", "Bearer " + m_token}}, form);
    // The result is empty when no answer arrived, and it must not be dereferenced then.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    const Answer again = ask("GET", "/degree-schools/" + m_section + "/logo");
    // Compares the bytes, not the picture: the logo has to come back exactly as sent, without
    // being scaled or encoded again.
    EXPECT_EQ(again.raw, png);
}

}  // namespace
