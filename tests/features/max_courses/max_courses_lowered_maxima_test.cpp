// A maximum lowered under marks already typed: the save says how many marks of the section's
// classes are concerned and waits for the user's answer before it sends anything.
#include "features/max_courses/max_courses_journey.h"

#include <QApplication>
#include <QDialog>

using namespace MaxCoursesFake;

namespace {

// Drives the maximum-points page against a fake server whose Maths maxima already have marks typed
// under them, and checks when a save asks first. The fixture seeds the two saved maxima, two
// classes, their tests and their scores. A test then types a new maximum, presses the save button
// and reads the visible confirmation dialog. What was sent is judged by counting the server's
// recorded writes, so a count is taken once the page has finished saving.
JsonObject evaluation(int id, int room, const Json& maxPeriod, std::optional<int> scoresCount = std::nullopt) {
    JsonObject e;
    e["id"] = id;
    e["uuid"] = JsonValue::fromQString(uuid(id));
    e["title"] = "Interrogation";
    e["max"] = 20;
    e["course_id"] = JsonValue::fromQString(uuid(1));
    e["class_room_id"] = 70 + room;
    e["max_period_id"] = maxPeriod;
    // Left out rather than sent as 0: a test without this field has its marks counted through the
    // scores route, as 901 does, while 902 states 5 outright.
    if (scoresCount) e["scores_count"] = *scoresCount;
    return e;
}

class MaxCoursesLoweredMaxima : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
        // Maths holds 20 in P1 and 10 in P2.
        m_server.addCollection("/max-periods", {maxPeriodRecord(50, 20, 1, 1), maxPeriodRecord(51, 10, 1, 2)});
        m_server.addCollection("/max-exams");
        m_school = std::make_unique<School>(
            m_server, QList<JsonObject>{course(1, "Maths", kOptionA), course(2, "Physique", kOptionA)});
        m_school->classRooms = [](const RecordedRequest&) {
            return JsonArray{classRoom(1, kOptionA), classRoom(2, kOptionA)};
        };
        // Class A: one test under the P1 record (named by uuid), its marks asked for; one under P2.
        // Class B: one test under the P1 record (named by id) that says how many marks it holds.
        m_server.on("GET", "/period-evaluations", [](const RecordedRequest& r) {
            JsonArray list;
            // These uuids match the class_room_id built in evaluation: 70 + room, so room 1 is 71
            // and room 2 is 72.
            if (r.query.value("class_room_id") == uuid(71)) {
                list.push_back(evaluation(901, 1, JsonValue::fromQString(uuid(50))));
                list.push_back(evaluation(903, 1, JsonValue::fromQString(uuid(51))));
            } else if (r.query.value("class_room_id") == uuid(72)) {
                list.push_back(evaluation(902, 2, 50, 5));
            }
            return FakeApiServer::json(envelope(list));
        });
        m_server.on("GET", "/period-evaluation-scores", [](const RecordedRequest& r) {
            JsonArray scores;
            // The expected total is 3 (counted for 901) + 5 (stated by 902) = 8. The 7 gives a
            // mistake away: counting 903, which is under P2, would make it 15.
            const int count = r.query.value("period_evaluation_id") == uuid(901) ? 3 : 7;
            for (int i = 0; i < count; ++i) {
                JsonObject s;
                s["id"] = 1000 + i;
                s["score"] = 12;
                s["student_id"] = i + 1;
                scores.push_back(s);
            }
            return FakeApiServer::json(envelope(scores));
        });
        m_server.on("GET", "/exam-evaluations",
                    [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
    }

    // Searches all the application's widgets by object name, so it needs no page pointer; gives
    // null when no such dialog is visible.
    static QDialog* shownQuestion() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "confirmDialog")
                return d;
        return nullptr;
    }
    // Looks again after the wait, so a timeout gives null; callers assert on the result before
    // using it.
    static QDialog* question() {
        TestSupport::waitUntil([] { return shownQuestion() != nullptr; });
        return shownQuestion();
    }
    // Joins the text of all labels, so the checks don't depend on which label carries which
    // sentence.
    static QString dialogText(QDialog* dialog) {
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
        return texts.join(u'\n');
    }
    // The grid of Sciences with its two classes in scope, their flags read.
    void openSciences() {
        openSchool();
        choose("Sciences");
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            const auto& d = m_page->state()->data();
            return d.scopeClassRooms.size() == 2 && d.serverUntaughtByClass.size() == 2 && !d.loading;
        }));
    }
    // The shared prefix covers both /max-periods and /max-exams. The count runs from the start of
    // the test, since the request log isn't cleared here.
    int maxWrites() {
        int n = 0;
        for (const RecordedRequest& r : m_server.requests())
            if ((r.method == "POST" || r.method == "PUT") && r.relativePath.startsWith("/max-")) ++n;
        return n;
    }
};

}  // namespace

TEST_F(MaxCoursesLoweredMaxima, LoweredUnderTypedMarks_CountSaidAndNothingSentUntilAgreed) {
    openSciences();
    typeInto(cell("Maths", "P1"), "10");  // the row follows: P1 20 → 10, P2 stays 10, EX1 new
    QTest::mouseClick(saveButton(), Qt::LeftButton);

    QDialog* dialog = question();
    ASSERT_TRUE(dialog);
    const QString text = dialogText(dialog);
    EXPECT_TRUE(text.contains("8 cote(s) déjà saisie(s) seront rapportées au nouveau maximum")) << text.toStdString();
    EXPECT_TRUE(text.contains("• Maths, P1 : 20 → 10")) << text.toStdString();
    EXPECT_FALSE(text.contains("P2 :")) << text.toStdString();
    QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    // The refusal ends the save; counting before that could miss a write still on its way.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !m_page->state()->data().saving; }));
    EXPECT_EQ(maxWrites(), 0);
    // Cancelling drops nothing: the three typed or filled maxima remain pending, so the second
    // click asks the same question again.
    EXPECT_EQ(m_page->state()->pendingCount(), 3);

    QTest::mouseClick(saveButton(), Qt::LeftButton);
    dialog = question();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "3 modification(s) sauvegardée(s) avec succès"; }));
    // The count was 0 after the refusal, so these three writes all come from the agreed save.
    EXPECT_EQ(maxWrites(), 3);
}

TEST_F(MaxCoursesLoweredMaxima, RaisedOrNoMarkUnder_SavedWithoutAQuestion) {
    openSciences();
    typeInto(cell("Maths", "P2"), "15");    // raised
    // The fixture's evaluations all belong to Maths, so Physique has no mark that a low maximum
    // could affect.
    typeInto(cell("Physique", "P2"), "5");  // no saved maximum there

    save();

    EXPECT_EQ(maxWrites(), 2);
    EXPECT_FALSE(shownQuestion());
}
