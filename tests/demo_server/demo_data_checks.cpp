// What the demo back end keeps of a write, read back where the app reads it: a student's or an
// agent's names, courses made in bulk, the agents of a section found by name and kept together
// per person, a removed agent's courses, and the counts the regimes and geography pages show.
#include "core/utils/json.h"
#include "demo_server/demo_api.h"
#include "demo_server/demo_server.h"
#include "demo_server/demo_store.h"
#include "demo_server_fixture.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QSet>

#include <string>
#include <vector>

namespace {

std::string textOf(const Json& value, const char* key) {
    const JsonObject* o = value.if_object();
    const Json* v = o ? o->if_contains(key) : nullptr;
    if (!v || v->is_null()) return {};
    return v->is_string() ? std::string(v->get_string()) : JsonText::toString(*v).toStdString();
}

std::string uuidOf(const JsonObject& row) { return textOf(Json(row), "uuid"); }

class DemoDataTest : public DemoServerTest {
protected:
    void SetUp() override {
        DemoServerTest::SetUp();
        const Answer login = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin"})");
        ASSERT_EQ(login.status, 200) << login.raw.toStdString();
        m_token = textOf(data(login), "access_token");
        m_section = textOf(data(login).at("user").at("primary_degree_school"), "uuid");
        m_sectionId = DemoJson::id(*store().find(QStringLiteral("degree_schools"), QString::fromStdString(m_section)));
    }
    DemoStore& store() { return m_server->store(); }
    Answer as(const std::string& method, const std::string& path, const std::string& body = {}) const {
        return call(method, path, body, m_token, m_section);
    }
    // The section's assignments as the agents page asks them, one page.
    Answer agentsPage(int page, int perPage, const std::string& search = {}) const {
        std::string path = "/user-degree-assignments/degree-school/" + m_section + "?page=" + std::to_string(page) +
                           "&per_page=" + std::to_string(perPage) + "&paginate=true&with=user,user.person,role";
        if (!search.empty()) path += "&search=" + search;
        return as("GET", path);
    }
    JsonObject userNamed(const QString& email) {
        return store().select(QStringLiteral("users"), [&](const JsonObject& u) { return DemoJson::text(u, "email") == email; }).front();
    }

    std::string m_token, m_section;
    qint64 m_sectionId = 0;
};

// Élèves › a student › Informations › "1. NOM", "3. PRENOM" › Enregistrer, then the detail is read
// again: the names are where the sheet, the header and the list read them.
TEST_F(DemoDataTest, AStudentsNameEdit_IsReadBackInThePersonTheAccountAndTheList) {
    const JsonObject student = store().select(QStringLiteral("students")).front();
    const std::string id = uuidOf(student);
    const Answer put = as("PUT", "/students/" + id,
                          R"({"last_name":"Mwanzaleko","first_name":"Grâce","middle_name":"Kanku","birth":{"date":"2012-03-04"}})");
    ASSERT_EQ(put.status, 200) << put.raw.toStdString();

    const Answer read = as("GET", "/students/" + id + "?with=user,person.birth,registrations");
    ASSERT_EQ(read.status, 200);
    const Json& person = data(read).at("person");
    EXPECT_EQ(textOf(person, "last_name"), "Mwanzaleko");
    EXPECT_EQ(textOf(person, "first_name"), "Grâce");
    EXPECT_EQ(textOf(person, "middle_name"), "Kanku");
    EXPECT_EQ(textOf(person, "full_name"), "Mwanzaleko Kanku Grâce");
    EXPECT_EQ(textOf(data(read).at("user"), "name"), "Grâce Mwanzaleko");
    EXPECT_EQ(textOf(data(read).at("user").at("person"), "last_name"), "Mwanzaleko");
    EXPECT_EQ(textOf(data(read).at("birth"), "date"), "2012-03-04");
    // and the list finds the student by the new name
    const Answer listed = as("GET", "/students?page=1&per_page=15&search=Mwanzaleko");
    ASSERT_EQ(listed.status, 200);
    ASSERT_EQ(data(listed).at("data").as_array().size(), 1u);
    EXPECT_EQ(uuidOf(data(listed).at("data").as_array().front().as_object()), id);
}

// The agent's sheet saved: the list row (person) and the account's name both show the new
// names, and the roles ticked are the roles held in the section.
TEST_F(DemoDataTest, AnAgentsEdit_ChangesThePersonTheAccountsNameAndTheRoles) {
    const JsonObject teacher = userNamed(QStringLiteral("enseignant@ecole-demo.test"));
    const std::string body = R"({"degree_school_id":")" + m_section +
                             R"(","role_names":["teacher","secretaire_receptioniste"],"person":{"last_name":"Kabila","first_name":"Mariette"}})";
    const Answer put = as("PUT", "/user-degree-assignments/update-with-person/" + uuidOf(teacher), body);
    ASSERT_EQ(put.status, 200) << put.raw.toStdString();
    EXPECT_EQ(textOf(data(put), "name"), "Mariette Kabila");

    const Answer page = agentsPage(1, 100, "Mariette");
    ASSERT_EQ(page.status, 200);
    const JsonArray& rows = data(page).at("data").as_array();
    QSet<QString> roles;
    for (const Json& row : rows) {
        EXPECT_EQ(textOf(row.at("user"), "uuid"), uuidOf(teacher));
        EXPECT_EQ(textOf(row.at("user"), "name"), "Mariette Kabila");
        EXPECT_EQ(textOf(row.at("user").at("person"), "first_name"), "Mariette");
        roles.insert(QString::fromStdString(textOf(row.at("role"), "name")));
    }
    EXPECT_EQ(roles, (QSet<QString>{QStringLiteral("teacher"), QStringLiteral("secretaire_receptioniste")}));

    // a new e-mail signs in with the account's password; a new password replaces it
    const std::string mail = R"({"degree_school_id":")" + m_section + R"(","email":"marie.kabila@ecole-demo.test"})";
    ASSERT_EQ(as("PUT", "/user-degree-assignments/update-with-person/" + uuidOf(teacher), mail).status, 200);
    EXPECT_FALSE(signIn("marie.kabila@ecole-demo.test", "demo-prof").empty());
    const std::string password = R"({"degree_school_id":")" + m_section +
                                 R"(","email":"marie.kabila@ecole-demo.test","password":"Nouveau-2026","password_confirmation":"Nouveau-2026"})";
    ASSERT_EQ(as("PUT", "/user-degree-assignments/update-with-person/" + uuidOf(teacher), password).status, 200);
    EXPECT_FALSE(signIn("marie.kabila@ecole-demo.test", "Nouveau-2026").empty());
}

// "+ Ajouter cours (école)": two titles for one level and option of the section, the first with
// a maximum per period. Each course keeps the level, option and section sent beside the list,
// the courses page of the section lists them, and the maximum is set for every period of the
// degree (twice it for the exams).
TEST_F(DemoDataTest, CoursesMadeInBulk_KeepTheLevelOptionAndSection_AndTheirMaximaPerPeriod) {
    const JsonObject room = store().select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
        return DemoJson::id(r, "degree_school_id") == m_sectionId;
    }).front();
    const auto level = store().findById(QStringLiteral("levels"), DemoJson::id(room, "level_id"));
    const auto option = store().findById(QStringLiteral("options"), DemoJson::id(room, "option_id"));
    ASSERT_TRUE(level && option);
    const std::string body = R"({"courses":[{"title":"Éducation civique","period_max":10},{"title":"Dessin"}],"level_id":")" +
                             uuidOf(*level) + R"(","option_id":")" + uuidOf(*option) + R"(","degree_school_id":")" + m_section + R"("})";
    const Answer made = as("POST", "/courses/bulk", body);
    ASSERT_EQ(made.status, 201) << made.raw.toStdString();
    const JsonArray& courses = made.body.at("data").as_array();
    ASSERT_EQ(courses.size(), 2u);
    for (const Json& c : courses) {
        EXPECT_EQ(DemoJson::id(c.as_object(), "level_id"), DemoJson::id(*level));
        EXPECT_EQ(DemoJson::id(c.as_object(), "option_id"), DemoJson::id(*option));
        EXPECT_EQ(DemoJson::id(c.as_object(), "degree_school_id"), m_sectionId);
    }

    const Answer context = as("GET", "/academic-structure/courses-context?degree_school_id=" + m_section + "&valid_only=1");
    ASSERT_EQ(context.status, 200);
    QSet<QString> listed;
    for (const Json& c : data(context).at("courses").as_array()) listed.insert(QString::fromStdString(textOf(c, "uuid")));
    for (const Json& c : courses) EXPECT_TRUE(listed.contains(QString::fromStdString(textOf(c, "uuid")))) << textOf(c, "title");

    const qint64 civics = DemoJson::id(courses.front().as_object());
    const qint64 degree = DemoJson::id(*level, "degree_id");
    const int periods = store().count(QStringLiteral("periods"), [degree](const JsonObject& p) { return DemoJson::id(p, "degree_id") == degree; });
    const int exams = store().count(QStringLiteral("exams"), [degree](const JsonObject& e) { return DemoJson::id(e, "degree_id") == degree; });
    ASSERT_GT(periods, 0);
    const auto maxima = [&](const char* collection) {
        return store().select(QString::fromLatin1(collection), [civics](const JsonObject& m) { return DemoJson::id(m, "course_id") == civics; });
    };
    ASSERT_EQ(int(maxima("max_periods").size()), periods);
    ASSERT_EQ(int(maxima("max_exams").size()), exams);
    for (const JsonObject& m : maxima("max_periods")) EXPECT_EQ(DemoJson::number(m, "max"), 10);
    for (const JsonObject& m : maxima("max_exams")) EXPECT_EQ(DemoJson::number(m, "max"), 20);
    EXPECT_TRUE(maxima("max_periods").front().contains("degree_school_id"));
    // a course without a maximum gets none
    const qint64 drawing = DemoJson::id(courses.back().as_object());
    EXPECT_EQ(store().count(QStringLiteral("max_periods"), [drawing](const JsonObject& m) { return DemoJson::id(m, "course_id") == drawing; }), 0);
}

// The agents search looks in the person's names (and the account's), whatever the case.
TEST_F(DemoDataTest, TheAgentsSearch_FindsAPersonByHisNames) {
    const JsonObject teacher = userNamed(QStringLiteral("enseignant@ecole-demo.test"));
    for (const char* search : {"Kabila", "kabila", "KABILA", "enseignant@ecole"}) {
        SCOPED_TRACE(search);
        const Answer found = agentsPage(1, 15, search);
        ASSERT_EQ(found.status, 200);
        const JsonArray& rows = data(found).at("data").as_array();
        ASSERT_FALSE(rows.empty());
        for (const Json& row : rows) EXPECT_EQ(textOf(row.at("user"), "uuid"), uuidOf(teacher));
    }
    const Answer nobody = agentsPage(1, 15, "Zzyzx");
    EXPECT_EQ(data(nobody).at("total").to_number<int>(), 0);
}

// "Supprimer l'agent": his holders end, so his courses may be given to another teacher.
TEST_F(DemoDataTest, ARemovedAgent_HoldsNoCourseOfTheSectionAnyMore) {
    const JsonObject teacher = userNamed(QStringLiteral("enseignant@ecole-demo.test"));
    const qint64 user = DemoJson::id(teacher);
    const auto held = [&] {
        return store().count(QStringLiteral("course_holders"), [&](const JsonObject& h) {
            return DemoJson::id(h, "user_id") == user && DemoJson::id(h, "degree_school_id") == m_sectionId &&
                   DemoJson::text(h, "status") == QLatin1String("active");
        });
    };
    ASSERT_GT(held(), 0);
    const int elsewhere = store().count(QStringLiteral("course_holders"), [&](const JsonObject& h) {
        return DemoJson::id(h, "user_id") == user && DemoJson::id(h, "degree_school_id") != m_sectionId &&
               DemoJson::text(h, "status") == QLatin1String("active");
    });
    const Answer removed = as("DELETE", "/user-degree-assignments/user/" + uuidOf(teacher) + "/degree-school/" + m_section);
    ASSERT_EQ(removed.status, 200) << removed.raw.toStdString();
    EXPECT_EQ(held(), 0);
    // the holders of another section are that section's business
    EXPECT_EQ(store().count(QStringLiteral("course_holders"), [&](const JsonObject& h) {
                  return DemoJson::id(h, "user_id") == user && DemoJson::id(h, "degree_school_id") != m_sectionId &&
                         DemoJson::text(h, "status") == QLatin1String("active");
              }),
              elsewhere);
    const Answer holders = as("GET", "/course-holders?user_id=" + uuidOf(teacher) + "&status=active&degree_school_id=" + m_section);
    ASSERT_EQ(holders.status, 200);
    EXPECT_TRUE(holders.body.at("data").as_array().empty()) << holders.raw.toStdString();
}

// A person given a second role in the section: his two assignments come one after the other,
// so a page of the agents list never shows him on two pages where one can hold both.
TEST_F(DemoDataTest, APersonWithASecondRole_HasHisAssignmentsTogether) {
    const JsonObject admin = userNamed(QStringLiteral("admin@ecole-demo.test"));
    const Answer given = as("POST", "/user-degree-assignments/assign-existing",
                            R"({"user_uuid":")" + uuidOf(admin) + R"(","degree_school_id":")" + m_section + R"(","role_names":["caissier"]})");
    ASSERT_EQ(given.status, 201) << given.raw.toStdString();
    const Answer all = agentsPage(1, 1000);
    const JsonArray& rows = data(all).at("data").as_array();
    std::vector<std::string> users;
    for (const Json& row : rows) users.push_back(textOf(row.at("user"), "uuid"));
    // each user's entries form one run
    QSet<QString> closed;
    for (size_t i = 0; i < users.size(); ++i) {
        const QString u = QString::fromStdString(users[i]);
        EXPECT_FALSE(closed.contains(u)) << "assignments of one user apart: " << users[i];
        if (i + 1 < users.size() && users[i + 1] != users[i]) closed.insert(u);
    }
    EXPECT_EQ(std::count(users.begin(), users.end(), uuidOf(admin)), 2);
}

// Plateforme › Régimes reads each regime's schools and chiefs; Villes › Pays each country's
// provinces, and Provinces each province's cities.
TEST_F(DemoDataTest, RegimesAndPlaces_CarryTheCountsTheirPagesShow) {
    const Answer regimes = as("GET", "/regimes?with_counts=true");
    ASSERT_EQ(regimes.status, 200);
    int schools = 0;
    for (const Json& r : regimes.body.at("data").as_array()) {
        ASSERT_TRUE(r.as_object().contains("schools_count") && r.as_object().contains("chiefs_count")) << JsonText::toString(r).toStdString();
        schools += r.at("schools_count").to_number<int>();
    }
    EXPECT_EQ(schools, store().count(QStringLiteral("schools"), [](const JsonObject& s) { return DemoJson::id(s, "regime_id") > 0; }));

    const Answer countries = as("GET", "/countries");
    ASSERT_EQ(countries.status, 200);
    int provinces = 0;
    for (const Json& c : countries.body.at("data").as_array()) provinces += c.at("provinces_count").to_number<int>();
    EXPECT_EQ(provinces, store().count(QStringLiteral("provinces")));
    const Answer perProvince = as("GET", "/provinces");
    int cities = 0;
    for (const Json& p : perProvince.body.at("data").as_array()) cities += p.at("cities_count").to_number<int>();
    EXPECT_EQ(cities, store().count(QStringLiteral("cities")));

    // a country created as the geography form sends it (its name as "title") is kept and counted;
    // the geography is the platform's, which its super administrator keeps
    const std::string platform = signIn("superadmin@ecole-demo.test", "demo-super");
    const Answer made = call("POST", "/countries", R"({"title":"Rwanda","code":"RW","uuid":"6b1f6a80-1c55-4e8e-9d2b-6b8f3f0a9c11"})", platform);
    ASSERT_EQ(made.status, 201) << made.raw.toStdString();
    EXPECT_EQ(textOf(data(made), "title"), "Rwanda");
    const Answer province = call("POST", "/provinces", R"({"title":"Kigali","country_id":"6b1f6a80-1c55-4e8e-9d2b-6b8f3f0a9c11"})", platform);
    ASSERT_EQ(province.status, 201) << province.raw.toStdString();
    const Answer again = as("GET", "/countries");
    int rwanda = -1;
    for (const Json& c : again.body.at("data").as_array())
        if (textOf(c, "title") == "Rwanda") rwanda = c.at("provinces_count").to_number<int>();
    EXPECT_EQ(rwanda, 1);
}

}  // namespace
