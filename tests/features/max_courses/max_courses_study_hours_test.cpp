// Weekly study hours in the maximum-points grid, driven through the page against a fake back end
// that keeps the maxima it is sent (stateful collections), the hours set by hand per degree school,
// level, option and school year, and the degree's scale.
#include "core/network/network_test_fixture.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "features/timetable_rules/presentation/widgets/course_study_hours_config_card.h"

#include "core/navigation/snack_bar.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <mutex>

namespace {

QString uuid(int n) { return QStringLiteral("22222222-2222-4222-8222-%1").arg(n, 12, 10, QLatin1Char('0')); }

const QString kDegree = uuid(400);
const QString kDegreeSchool = uuid(900);
const QString kSchoolYear = uuid(800);
const QString kLevel = uuid(501);
const QString kOptionA = uuid(601);
const QString kOptionB = uuid(602);
const QString kOverrides = QStringLiteral("/academic-structure/course-study-hours/overrides");
const QString kConfig = QStringLiteral("/academic-structure/course-study-hours/config");

QByteArray envelope(const Json& data) {
    JsonObject o;
    o["success"] = true;
    o["data"] = data;
    return JsonText::toBytes(Json(o));
}

QString textOf(const JsonObject& o, const char* key) {
    const Json* v = o.if_contains(key);
    return v ? JsonParse::asText(*v).value_or(QString()) : QString();
}

JsonObject column(int id, const QString& abbreviation, const QString& start) {
    JsonObject p;
    p["id"] = id;
    p["uuid"] = JsonValue::fromQString(uuid(100 + id));
    p["title"] = JsonValue::fromQString(abbreviation);
    p["abbreviation"] = JsonValue::fromQString(abbreviation);
    p["start_date"] = JsonValue::fromQString(start);
    JsonObject term;
    term["id"] = 1;
    term["uuid"] = JsonValue::fromQString(uuid(300));
    term["title"] = "Trimestre 1";
    term["start_date"] = "2025-09-01";
    p["term"] = term;
    return p;
}

JsonObject course(int id, const QString& title, const QString& option) {
    JsonObject c;
    c["id"] = id;
    c["uuid"] = JsonValue::fromQString(uuid(id));
    c["title"] = JsonValue::fromQString(title);
    c["level_id"] = JsonValue::fromQString(kLevel);
    c["option_id"] = JsonValue::fromQString(option);
    return c;
}

JsonObject named(int id, const QString& ref, const char* title) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(ref);
    o["title"] = title;
    o["degree_id"] = JsonValue::fromQString(kDegree);
    return o;
}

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

class MaxCoursesStudyHoursJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(m_server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        signInAsSchool();
        // Maths has a saved first-period maximum of 20; Physique none.
        JsonObject p1;
        p1["id"] = 50;
        p1["uuid"] = JsonValue::fromQString(uuid(50));
        p1["max"] = 20;
        p1["course_id"] = JsonValue::fromQString(uuid(1));
        p1["period_id"] = JsonValue::fromQString(uuid(101));
        p1["school_year_id"] = JsonValue::fromQString(kSchoolYear);
        m_server.addCollection("/max-periods", {p1});
        m_server.addCollection("/max-exams");
        m_store.scale = 1.5;
        m_store.confirmed = true;
        route();
    }
    void TearDown() override {
        m_tester.reset();
        m_page.reset();
        m_server.stop();
        NetworkTest::TearDown();
    }
    static void signInAsSchool() {
        TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"uuid":"u-admin","role":"admin"})").as_object());
    }
    static void signInAsSuperAdmin() {
        TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"roles":[{"name":"super-admin"}]})").as_object());
    }

    JsonObject scaleJson() {
        JsonObject c;
        c["id"] = 1;
        c["degree_id"] = JsonValue::fromQString(kDegree);
        c["hours_per_max_ten"] = *m_store.scale;
        c["confirmed"] = m_store.confirmed;
        return c;
    }

    void route() {
        m_server.on("GET", "/school-years/current", [](const RecordedRequest&) {
            JsonObject y;
            y["id"] = 1;
            y["uuid"] = JsonValue::fromQString(kSchoolYear);
            y["title"] = "2025-2026";
            return FakeApiServer::json(envelope(y));
        });
        auto combinations = [] {
            JsonObject ca, cb;
            ca["level_id"] = JsonValue::fromQString(kLevel);
            ca["option_id"] = JsonValue::fromQString(kOptionA);
            cb["level_id"] = JsonValue::fromQString(kLevel);
            cb["option_id"] = JsonValue::fromQString(kOptionB);
            return JsonArray{ca, cb};
        };
        m_server.on("GET", "/academic-structure/filters-context", [combinations](const RecordedRequest&) {
            JsonObject data;
            data["levels"] = JsonArray{named(1, kLevel, "6e")};
            data["options"] = JsonArray{named(1, kOptionA, "Sciences"), named(2, kOptionB, "Lettres")};
            data["class_combinations"] = combinations();
            return FakeApiServer::json(envelope(data));
        });
        // The catalogue lists a super admin works from.
        m_server.on("GET", "/levels", [](const RecordedRequest&) {
            return FakeApiServer::json(envelope(JsonArray{named(1, kLevel, "6e")}));
        });
        m_server.on("GET", "/options", [](const RecordedRequest&) {
            return FakeApiServer::json(envelope(JsonArray{named(1, kOptionA, "Sciences"), named(2, kOptionB, "Lettres")}));
        });
        m_server.on("GET", "/academic-structure/class-combinations", [combinations](const RecordedRequest&) {
            JsonObject data;
            data["class_combinations"] = combinations();
            return FakeApiServer::json(envelope(data));
        });
        m_server.on("GET", "/class-rooms", [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
        m_server.on("GET", "/course-holders", [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
        m_server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest& r) {
            const QString option = r.query.value("option_id");
            JsonObject data;
            JsonObject year;
            year["id"] = 1;
            year["uuid"] = JsonValue::fromQString(kSchoolYear);
            year["title"] = "2025-2026";
            data["school_year"] = year;
            data["courses"] = option == kOptionA ? JsonArray{course(1, "Maths", kOptionA), course(2, "Physique", kOptionA)}
                                                 : JsonArray{course(3, "Latin", kOptionB)};
            data["periods"] = JsonArray{column(1, "P1", "2025-09-01"), column(2, "P2", "2025-10-15")};
            data["exams"] = JsonArray{column(11, "EX1", "2025-12-10")};
            JsonArray mp, me;
            for (const JsonObject& o : m_server.collectionRows("/max-periods")) mp.push_back(o);
            for (const JsonObject& o : m_server.collectionRows("/max-exams")) me.push_back(o);
            data["max_periods"] = mp;
            data["max_exams"] = me;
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
            return FakeApiServer::json(envelope(data));
        });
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

    void open(MaxCoursesConfig config) {
        m_tester.reset();
        m_page = std::make_unique<MaxCoursesPage>(std::move(config));
        m_page->resize(1200, 800);
        m_page->show();
        m_tester = std::make_unique<QAbstractItemModelTester>(m_page->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Warning);
        auto* level = m_page->findChild<QComboBox*>("maxCoursesLevelFilter");
        ASSERT_TRUE(level);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return level->count() > 0; }));
    }
    void openSchool() {
        MaxCoursesConfig config;
        config.degreeSchoolId = kDegreeSchool;
        open(config);
    }
    void openSuperAdmin() {
        signInAsSuperAdmin();
        MaxCoursesConfig config;
        config.degree = DegreeModel::fromJson(named(1, kDegree, "Secondaire"));
        open(config);
    }
    void choose(const QString& optionTitle) {
        auto* level = m_page->findChild<QComboBox*>("maxCoursesLevelFilter");
        auto* option = m_page->findChild<QComboBox*>("maxCoursesOptionFilter");
        ASSERT_TRUE(level && option);
        if (level->currentIndex() != 0) emit level->activated(0);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return option->isEnabled() && option->findText(optionTitle) >= 0; }));
        emit option->activated(option->findText(optionTitle));
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            const auto& d = m_page->state()->data();
            return !d.loading && !d.courses.isEmpty() && d.selectedClassOption &&
                   d.selectedClassOption->option.title == optionTitle && m_page->table()->isVisible();
        }));
    }
    QModelIndex cell(const QString& courseTitle, const QString& columnTitle) const {
        auto* model = m_page->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() != courseTitle) continue;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == columnTitle) return model->index(r, c);
        }
        ADD_FAILURE() << "no cell " << courseTitle.toStdString() << "/" << columnTitle.toStdString();
        return {};
    }
    QString hours(const QString& courseTitle) const { return cell(courseTitle, "H").data().toString(); }
    bool hoursPending(const QString& courseTitle) const {
        return cell(courseTitle, "H").data(MaxCoursesTableModel::PendingRole).toBool();
    }
    // Opens the cell's editor as a click would, types and presses Enter (an empty text clears it).
    void typeInto(const QModelIndex& index, const QString& text, const char* editorName) {
        ASSERT_TRUE(index.isValid());
        ASSERT_TRUE(index.flags() & Qt::ItemIsEditable);
        m_page->table()->setCurrentIndex(index);
        m_page->table()->edit(index);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            editor = m_page->table()->findChild<QLineEdit*>(editorName);
            return editor && editor->isVisible();
        }));
        editor->selectAll();
        if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
        else QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            auto* e = m_page->table()->findChild<QLineEdit*>(editorName);
            return !e || !e->isVisible();
        }));
    }
    void typeHours(const QString& courseTitle, const QString& text) { typeInto(cell(courseTitle, "H"), text, "maxCoursesHoursEditor"); }
    void typeMax(const QString& courseTitle, const QString& columnTitle, const QString& text) {
        typeInto(cell(courseTitle, columnTitle), text, "maxCoursesCellEditor");
    }
    bool hoursSaving() const { return !m_page->state()->data().savingStudyHoursKeys.isEmpty(); }
    QPushButton* saveButton() const { return m_page->findChild<QPushButton*>("maxCoursesSaveButton"); }
    void clickSave() {
        QPushButton* button = saveButton();
        ASSERT_TRUE(button);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return button->isVisible() && button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !m_page->state()->data().saving && !m_page->state()->data().loading; }));
    }
    QString snack() const {
        QLabel* label = SnackBar::current(m_page.get());
        return label ? label->text() : QString();
    }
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

    FakeApiServer m_server;
    HoursStore m_store;
    std::unique_ptr<MaxCoursesPage> m_page;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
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

    // Not a number or below 0: the cell closes as it was, nothing is sent. An empty cell saves 0.
    struct Case {
        const char* typed;
        int requestsAfter;
        const char* shown;
    };
    for (const Case& c : {Case{"-1", 1, "2.5"}, Case{"x", 1, "2.5"}, Case{"", 2, "-"}}) {
        typeHours("Physique", QString::fromUtf8(c.typed));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return m_server.count("PUT", kOverrides) == c.requestsAfter && !hoursSaving(); }))
            << c.typed;
        EXPECT_EQ(hours("Physique"), c.shown) << c.typed;
    }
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
    clickSave();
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
    clickSave();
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

    for (const char* typed : {"abc", "-1", "1,5,0"}) {
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(typed));
        QTest::mouseClick(confirm, Qt::LeftButton);
        EXPECT_EQ(snack(), "Valeur invalide") << typed;
        if (QLabel* label = SnackBar::current(m_page.get())) label->clear();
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
