// Weekly study hours in the maximum-points grid, driven through the page against a fake back end
// that keeps the maxima it is sent (stateful collections), the hours set by hand per degree school,
// level, option and school year, and the degree's scale.
#include "features/max_courses/max_courses_journey.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "features/timetable_rules/presentation/widgets/course_study_hours_config_card.h"

#include "core/widgets/numeric_field.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

using namespace MaxCoursesFake;

namespace {

const QString kOverrides = QStringLiteral("/academic-structure/course-study-hours/overrides");
const QString kConfig = QStringLiteral("/academic-structure/course-study-hours/config");

// What the back end holds for the hours: overrides per degree school, level, option, year and
// course, and the degree's scale.
struct HoursStore {
    std::mutex mutex;
    QList<JsonObject> overrides;
    std::optional<double> scale;
    bool confirmed = false;
    bool contextCarriesScale = true;
    bool refuseOverrides = false;
    bool refuseConfig = false;
};

class MaxCoursesStudyHoursJourney : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        signInAsSchool();
        // Maths has a saved first-period maximum of 20; Physique none.
        m_server.addCollection("/max-periods", {maxPeriodRecord(50, 20, 1, 1)});
        m_server.addCollection("/max-exams");
        m_store.scale = 1.5;
        m_store.confirmed = true;
        route();
    }
    static void signInAsSchool() { signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})"); }
    static void signInAsSuperAdmin() { signIn(R"({"id":1,"roles":[{"name":"super-admin"}]})"); }

    JsonObject scaleJson() {
        JsonObject c;
        c["id"] = 1;
        c["degree_id"] = JsonValue::fromQString(kDegree);
        c["hours_per_max_ten"] = *m_store.scale;
        c["confirmed"] = m_store.confirmed;
        return c;
    }

    void route() {
        m_school = std::make_unique<School>(m_server, QList<JsonObject>{course(1, "Maths", kOptionA),
                                                                         course(2, "Physique", kOptionA),
                                                                         course(3, "Latin", kOptionB)});
        // The grid comes with the degree's scale and the hours set by hand for its pair.
        m_school->extendContext = [this](const RecordedRequest& r, JsonObject& data) {
            const QString option = r.query.value("option_id");
            std::lock_guard lock(m_store.mutex);
            if (m_store.contextCarriesScale && m_store.scale) data["study_hours_config"] = scaleJson();
            JsonArray hours;
            for (const JsonObject& o : m_store.overrides)
                if (textOf(o, "degree_school_id") == r.query.value("degree_school_id") &&
                    textOf(o, "level_id") == r.query.value("level_id") && textOf(o, "option_id") == option &&
                    textOf(o, "school_year_id") == r.query.value("school_year_id")) {
                    JsonObject entry;
                    entry["course_id"] = o.at("course_id");
                    entry["study_hours"] = o.at("study_hours");
                    entry["is_override"] = true;
                    hours.push_back(entry);
                }
            data["course_study_hours"] = hours;
        };
        // One override per degree school, level, option, year and course: a second PUT replaces it.
        m_server.on("PUT", kOverrides, [this](const RecordedRequest& r) {
            std::lock_guard lock(m_store.mutex);
            if (m_store.refuseOverrides)
                return FakeApiServer::json(R"({"success":false,"message":"Heures refusées"})", 422);
            const JsonObject body = boost::json::parse(r.body.toStdString()).as_object();
            for (const Json& item : body.at("items").as_array()) {
                JsonObject row;
                for (const char* key : {"degree_school_id", "level_id", "option_id", "school_year_id"}) row[key] = body.at(key);
                row["course_id"] = item.as_object().at("course_id");
                row["study_hours"] = item.as_object().at("study_hours");
                auto same = [&](const JsonObject& o) {
                    for (const char* key : {"degree_school_id", "level_id", "option_id", "school_year_id", "course_id"})
                        if (textOf(o, key) != textOf(row, key)) return false;
                    return true;
                };
                m_store.overrides.erase(std::remove_if(m_store.overrides.begin(), m_store.overrides.end(), same),
                                        m_store.overrides.end());
                m_store.overrides << row;
            }
            return FakeApiServer::json(envelope(Json(nullptr)));
        });
        m_server.on("GET", kConfig, [this](const RecordedRequest&) {
            std::lock_guard lock(m_store.mutex);
            if (!m_store.scale) return FakeApiServer::json(R"({"success":false,"message":"introuvable"})", 404);
            return FakeApiServer::json(envelope(scaleJson()));
        });
        m_server.on("PUT", kConfig, [this](const RecordedRequest& r) {
            std::lock_guard lock(m_store.mutex);
            if (m_store.refuseConfig)
                return FakeApiServer::json(R"({"success":false,"message":"Barème verrouillé"})", 422);
            const JsonObject body = boost::json::parse(r.body.toStdString()).as_object();
            m_store.scale = body.at("hours_per_max_ten").to_number<double>();
            m_store.confirmed = body.at("confirmed").as_bool();
            return FakeApiServer::json(envelope(scaleJson()));
        });
    }

    void openSuperAdmin() {
        signInAsSuperAdmin();
        MaxCoursesConfig config;
        config.degree = DegreeModel::fromJson(degreeJson());
        open(config);
    }
    QString hours(const QString& courseTitle) const { return cell(courseTitle, "H").data().toString(); }
    bool hoursPending(const QString& courseTitle) const {
        return cell(courseTitle, "H").data(MaxCoursesTableModel::PendingRole).toBool();
    }
    void typeHours(const QString& courseTitle, const QString& text) { typeInto(cell(courseTitle, "H"), text, "maxCoursesHoursEditor"); }
    void typeMax(const QString& courseTitle, const QString& columnTitle, const QString& text) {
        typeInto(cell(courseTitle, columnTitle), text, "maxCoursesCellEditor");
    }
    bool hoursSaving() const { return !m_page->state()->data().savingStudyHoursKeys.isEmpty(); }
    QList<JsonObject> overrides() {
        std::lock_guard lock(m_store.mutex);
        return m_store.overrides;
    }
    QByteArray overridesBody(const QString& option, const QString& courseUuid, const char* hours) const {
        return QStringLiteral(R"({"degree_school_id":"%1","level_id":"%2","option_id":"%3","school_year_id":"%4",)"
                              R"("items":[{"course_id":"%5","study_hours":%6,"is_override":true}]})")
            .arg(kDegreeSchool, kLevel, option, kSchoolYear, courseUuid, QString::fromLatin1(hours))
            .toUtf8();
    }

    HoursStore m_store;
};

// The strip follows the host's scale, except a decimal the user typed; a scale it was only shown
// never stays behind once the host holds another one.
TEST(CourseStudyHoursConfigCard, NewScaleFromHost_ReplacesShownText_KeepsTypedDecimal) {
    CourseStudyHoursConfigCard card;
    auto* field = card.findChild<QLineEdit*>("courseStudyHoursConfigField");
    ASSERT_TRUE(field);
    card.setValues(1.5, true, false);
    EXPECT_EQ(field->text(), "1.5");
    struct Step {
        const char* typed;  // nullptr: the user types nothing
        double fromHost;
        const char* shown;
    };
    const Step steps[] = {{nullptr, 2.0, "2"}, {nullptr, 0.0, "-"}, {nullptr, 1.25, "1.3"},
                          {"2.5", 3.0, "2.5"}, {"4", 5.0, "5"}};
    for (const Step& step : steps) {
        if (step.typed) field->setText(QString::fromUtf8(step.typed));
        card.setValues(step.fromHost, true, false);
        EXPECT_EQ(field->text(), step.shown) << step.fromHost;
    }
    double sent = -1;
    card.setOnSave([&](double value) { sent = value; });
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent, 0.0);  // an empty field confirms 0
}

TEST_F(MaxCoursesStudyHoursJourney, School_HoursFromScaleFollowFirstPeriod_TypedHoursSavedAtOnceAsOverride) {
    openSchool();
    choose("Sciences");
    // 20 points in P1 at 1.5 h per 10 points; no first-period maximum gives "-".
    EXPECT_EQ(hours("Maths"), "3");
    EXPECT_EQ(hours("Physique"), "-");
    auto* card = m_page->findChild<QWidget*>("courseStudyHoursConfigCard");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isVisible());

    // A first-period value fills the row; the hours follow at once, without turning orange. Only
    // that row is repainted (the commit itself, without the event loop's other work).
    typeMax("Maths", "P1", "25");
    EXPECT_EQ(hours("Maths"), "3.8");
    QSignalSpy changedCells(m_page->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m_page->model(), &QAbstractItemModel::modelReset);
    const int mathsRow = cell("Maths", "P1").row();
    ASSERT_TRUE(m_page->model()->setData(cell("Maths", "P1"), QStringLiteral("30"), Qt::EditRole));
    EXPECT_EQ(reset.count(), 0);
    ASSERT_GE(changedCells.count(), 1);
    for (const QList<QVariant>& args : changedCells) {
        EXPECT_EQ(args[0].toModelIndex().row(), mathsRow);
        EXPECT_EQ(args[1].toModelIndex().row(), mathsRow);
    }
    EXPECT_EQ(hours("Maths"), "4.5");
    EXPECT_FALSE(hoursPending("Maths"));
    EXPECT_TRUE(cell("Maths", "P1").data(MaxCoursesTableModel::PendingRole).toBool());
    EXPECT_EQ(m_server.count("PUT", kOverrides), 0);

    // Hours typed with a comma are saved at once, alone, as the school's override.
    typeHours("Physique", "2,5");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m_server.count("PUT", kOverrides) == 1 && !hoursSaving(); }));
    EXPECT_EQ(m_server.requests("PUT", kOverrides)[0].body, overridesBody(kOptionA, uuid(2), "2.5"));
    EXPECT_EQ(hours("Physique"), "2.5");
    EXPECT_FALSE(hoursPending("Physique"));
    // Only the three maxima wait for the button.
    EXPECT_EQ(saveButton()->text(), "Mettre à jour (3)");

    // Not a number or below 0: the cell keeps it as typed with its message, nothing is sent. An
    // empty cell saves 0; the same hours again send nothing.
    struct Case {
        const char* typed;
        int requestsAfter;
        const char* shown;
        bool named;
    };
    for (const Case& c : {Case{"-1", 1, "-1", true}, Case{"x", 1, "x", true}, Case{"", 2, "-", false},
                          Case{"", 2, "-", false}}) {
        typeHours("Physique", QString::fromUtf8(c.typed));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return m_server.count("PUT", kOverrides) == c.requestsAfter && !hoursSaving(); }))
            << c.typed;
        EXPECT_EQ(hours("Physique"), c.shown) << c.typed;
        EXPECT_EQ(!cell("Physique", "H").data(NumericField::ErrorRole).toString().isEmpty(), c.named) << c.typed;
    }
    QTest::qWait(50);
    EXPECT_EQ(m_server.count("PUT", kOverrides), 2);
    EXPECT_EQ(m_server.requests("PUT", kOverrides).last().body, overridesBody(kOptionA, uuid(2), "0.0"));
    const QList<JsonObject> stored = overrides();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].at("study_hours").to_number<double>(), 0.0);
}

TEST_F(MaxCoursesStudyHoursJourney, School_RefusedHoursStayPendingWithTheirPair_SentAfterTheMaximaByTheNextSave) {
    openSchool();
    choose("Sciences");
    {
        std::lock_guard lock(m_store.mutex);
        m_store.refuseOverrides = true;
    }
    typeHours("Physique", "2,5");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Heures refusées" && !hoursSaving(); }));
    EXPECT_EQ(hours("Physique"), "2.5");
    EXPECT_TRUE(hoursPending("Physique"));
    // Pending hours show the button but are not counted in it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saveButton()->isVisible(); }));
    EXPECT_EQ(saveButton()->text(), "Mettre à jour (0)");

    // Refused again by the button's save: the save names the course.
    save();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return snack() == "Erreur lors de la sauvegarde: Erreur lors de l'enregistrement des heures pour Physique";
    }));
    EXPECT_TRUE(hoursPending("Physique"));

    // Maxima typed, then another pair shown: the hours stay with Sciences.
    {
        std::lock_guard lock(m_store.mutex);
        m_store.refuseOverrides = false;
    }
    typeMax("Maths", "P2", "12");
    EXPECT_EQ(saveButton()->text(), "Mettre à jour (1)");
    choose("Lettres");
    EXPECT_FALSE(hoursPending("Latin"));
    EXPECT_EQ(hours("Latin"), "-");

    m_server.clearRequests();
    save();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "2 modification(s) sauvegardée(s) avec succès"; }));
    QStringList order;
    for (const RecordedRequest& r : m_server.requests())
        if (r.method == "POST" || r.method == "PUT") order << r.method + " " + r.relativePath;
    EXPECT_EQ(order, (QStringList{"POST /max-periods", "PUT " + kOverrides}));
    EXPECT_EQ(m_server.requests("PUT", kOverrides)[0].body, overridesBody(kOptionA, uuid(2), "2.5"));

    // Back on Sciences the server's override is shown, nothing orange.
    choose("Sciences");
    EXPECT_EQ(hours("Physique"), "2.5");
    EXPECT_FALSE(hoursPending("Physique"));
    EXPECT_EQ(cell("Maths", "P2").data().toString(), "12");
    EXPECT_EQ(overrides().size(), 1);
}

TEST_F(MaxCoursesStudyHoursJourney, SuperAdmin_ScaleCardConfirms_DerivedHoursFollow_SchoolOverridesKeepTheirs) {
    {
        // A school's own hours for Physique, which the scale must not change.
        JsonObject row;
        row["degree_school_id"] = JsonValue::fromQString(kDegreeSchool);
        row["level_id"] = JsonValue::fromQString(kLevel);
        row["option_id"] = JsonValue::fromQString(kOptionA);
        row["school_year_id"] = JsonValue::fromQString(kSchoolYear);
        row["course_id"] = JsonValue::fromQString(uuid(2));
        row["study_hours"] = 2.5;
        m_store.overrides << row;
        m_store.confirmed = false;
    }
    openSuperAdmin();
    choose("Sciences");
    auto* card = m_page->findChild<QWidget*>("courseStudyHoursConfigCard");
    auto* field = m_page->findChild<QLineEdit*>("courseStudyHoursConfigField");
    auto* confirm = m_page->findChild<QPushButton*>("courseStudyHoursConfigButton");
    ASSERT_TRUE(card && field && confirm);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return card->isVisible() && field->text() == "1.5"; }));
    EXPECT_EQ(confirm->text(), "Confirmer");
    EXPECT_EQ(hours("Maths"), "3");
    // Without a degree school the hours are always derived and never typed.
    EXPECT_EQ(hours("Physique"), "-");
    EXPECT_FALSE(cell("Maths", "H").flags() & Qt::ItemIsEditable);

    // Kept as typed, said under the field; "Confirmer" stays off.
    for (const auto& [typed, message] :
         {std::pair{"abc", "« abc » n'est pas un nombre"}, std::pair{"-1", "La valeur ne peut pas être négative"},
          std::pair{"123456789012", "Valeur trop élevée (maximum 100)"}}) {
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(typed));
        EXPECT_EQ(NumericField::shownMessage(field), QString::fromUtf8(message)) << typed;
        EXPECT_FALSE(confirm->isEnabled()) << typed;
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    EXPECT_EQ(m_server.count("PUT", kConfig), 0);

    // A refusal keeps the scale.
    {
        std::lock_guard lock(m_store.mutex);
        m_store.refuseConfig = true;
    }
    field->clear();
    QTest::keyClicks(field, "2");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Barème verrouillé" && confirm->isEnabled(); }));
    EXPECT_EQ(hours("Maths"), "3");
    EXPECT_EQ(confirm->text(), "Confirmer");

    {
        std::lock_guard lock(m_store.mutex);
        m_store.refuseConfig = false;
    }
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Configuration des heures enregistrée" && confirm->isEnabled(); }));
    const QList<RecordedRequest> sent = m_server.requests("PUT", kConfig);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().body, QStringLiteral(R"({"degree_id":"%1","hours_per_max_ten":2.0,"confirmed":true})").arg(kDegree).toUtf8());
    EXPECT_EQ(confirm->text(), "OK");
    EXPECT_TRUE(m_page->findChild<QLabel*>("courseStudyHoursConfigConfirmed")->isVisible());
    EXPECT_EQ(hours("Maths"), "4");
    // A grid shown again from memory keeps the new scale.
    choose("Lettres");
    choose("Sciences");
    EXPECT_EQ(hours("Maths"), "4");

    // The school's grid: hours derived from the new scale, its own hours as they were.
    signInAsSchool();
    openSchool();
    choose("Sciences");
    EXPECT_EQ(hours("Maths"), "4");
    EXPECT_EQ(hours("Physique"), "2.5");
    EXPECT_FALSE(m_page->findChild<QWidget*>("courseStudyHoursConfigCard")->isVisible());
}

TEST_F(MaxCoursesStudyHoursJourney, SuperAdmin_AnswerWithoutScale_ScaleAskedForTheDegree) {
    {
        std::lock_guard lock(m_store.mutex);
        m_store.contextCarriesScale = false;
        m_store.scale = 0.5;
    }
    openSuperAdmin();
    choose("Sciences");
    auto* field = m_page->findChild<QLineEdit*>("courseStudyHoursConfigField");
    ASSERT_TRUE(field);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return field->text() == "0.5"; }));
    const QList<RecordedRequest> asked = m_server.requests("GET", kConfig);
    ASSERT_GE(asked.size(), 1);
    EXPECT_EQ(asked[0].query.value("degree_id"), kDegree);
    EXPECT_EQ(hours("Maths"), "1");
}

}  // namespace
