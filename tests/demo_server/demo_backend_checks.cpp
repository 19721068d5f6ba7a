// The demo back end over HTTP: started in-process on a free loopback port with a data folder of
// its own, signed in to with the demo accounts, and probed for what a careful server must do
// (401, 404, 422, replays, restarts, concurrent writers, real documents).
#include "core/utils/json.h"
#include "demo_server/demo_api.h"
#include "demo_server/demo_seed.h"
#include "demo_server/demo_server.h"
#include "demo_server/demo_store.h"
#include "demo_server_fixture.h"

#include <httplib.h>

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A second demo server on a port already served is refused (the program says the port is in
// use) instead of sharing it and answering half the requests with sessions it never opened.
TEST_F(DemoServerTest, ASecondServerOnTheSamePort_IsRefused) {
    // Declared before the second server, so the folder is removed only after that server is
    // destroyed. Having a folder of its own, the server can be refused for the port and not for
    // shared data.
    QTemporaryDir other;
    DemoServer::Options options;
    options.port = m_server->port();
    options.dataDir = other.path();
    DemoServer second(options);
    // bind() reports the port in use by returning false; the caller decides what to tell the user.
    EXPECT_FALSE(second.bind());
}

TEST_F(DemoServerTest, AdministratorSignsIn_AndReadsTheClassesOfTheSection) {
    const Answer login = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin","device_name":"t"})");
    ASSERT_EQ(login.status, 200) << login.raw.toStdString();
    const JsonObject& user = data(login).at("user").as_object();
    // The quotes are part of the search: "super_admin" contains admin but not "admin" with a quote
    // before it, so that role would not pass for this one.
    EXPECT_TRUE(JsonText::toString(user.at("roles")).contains(QLatin1String("\"admin\"")));
    const std::string token = JsonValue::toQString(data(login).at("access_token").as_string()).toStdString();
    EXPECT_GE(token.size(), 32u);  // 128 bits at least, as hexadecimal text
    const std::string section = JsonValue::toQString(user.at("primary_degree_school").at("uuid").as_string()).toStdString();

    const Answer rooms = call("GET", "/class-rooms/degree-school/" + section, {}, token, section);
    ASSERT_EQ(rooms.status, 200);
    const JsonArray& list = rooms.body.at("data").as_array();
    // The seed splits its classes evenly over two sections, so one section lists half of them. The
    // whole count here would mean that the section was ignored.
    EXPECT_EQ(list.size(), size_t(DemoSeed::kClassCount / 2));
    // related records come nested, as the screens read them
    EXPECT_TRUE(list.front().at("level").is_object());
    EXPECT_TRUE(list.front().at("degree_school").is_object());

    const Answer counts = call("GET", "/academic-structure/dashboard-context?degree_school_id=" + section, {}, token, section);
    ASSERT_EQ(counts.status, 200);
    // The same halving applies to the students: the count must be that of the section in the
    // query, not of the school.
    EXPECT_EQ(counts.body.at("data").at("total_students").to_number<int>(), DemoSeed::kStudentCount / 2);
}

TEST_F(DemoServerTest, ASectionNamedInThePath_IsReadWhateverSectionTheRequestWorksIn) {
    // The set-up checks of the home read every section of the school while the user works in one.
    const std::string token = adminToken();
    DemoStore& store = m_server->store();
    const auto uuidOf = [](const JsonObject& row) {
        return JsonValue::toQString(row.at("uuid").as_string()).toStdString();
    };
    const std::vector<JsonObject> sections = store.select(QStringLiteral("degree_schools"));
    ASSERT_EQ(sections.size(), 2u);
    // The request works in the first section and names the second in its path. With the same
    // section in both places the check could not tell which of them was followed.
    const std::string working = uuidOf(sections.front()), other = uuidOf(sections.back());
    for (const char* path :
         {"/option-degree-schools/degree-school/", "/study-hours/degree-school/", "/class-rooms/degree-school/"}) {
        const Answer a = call("GET", path + other, {}, token, working);
        ASSERT_EQ(a.status, 200) << path;
        const JsonArray& rows = a.body.at("data").as_array();
        // Checked before the rows, because the loop below would pass on an empty list.
        EXPECT_FALSE(rows.empty()) << path;
        // The path names the section by uuid, while the rows refer to it by numeric id, so the
        // comparison goes through the section's own record.
        for (const Json& row : rows) EXPECT_EQ(row.at("degree_school_id"), sections.back().at("id")) << path;
    }
    // without a section in the path, the working one narrows the list
    const Answer scoped = call("GET", "/class-rooms", {}, token, working);
    ASSERT_EQ(scoped.status, 200);
    for (const Json& row : scoped.body.at("data").as_array())
        EXPECT_EQ(row.at("degree_school_id"), sections.front().at("id"));
}

TEST_F(DemoServerTest, ListsArePagedOnRequest) {
    const std::string token = adminToken();
    const Answer page = call("GET", "/students?page=2&per_page=10", {}, token);
    ASSERT_EQ(page.status, 200);
    const JsonObject& paginator = data(page);
    EXPECT_EQ(paginator.at("current_page").to_number<int>(), 2);
    // Page 2 with 10 rows a page starts at row (2 - 1) * 10 + 1 = 11. `total` counts the whole
    // list, not the page.
    EXPECT_EQ(paginator.at("from").to_number<int>(), 11);
    EXPECT_EQ(paginator.at("total").to_number<int>(), DemoSeed::kStudentCount);
    EXPECT_EQ(paginator.at("data").as_array().size(), 10u);
    // a student carries the enrolment the lists show
    EXPECT_TRUE(paginator.at("data").as_array().front().at("registrations").as_array().front().at("class_room").is_object());
}

// What a class's workspace reads: one page of its registrations with their students, a leaver
// after a deactivation (newest first, with the motif sent), and the class's roll-call context.
TEST_F(DemoServerTest, AClassWithAPageOfItsRegistrations_ALeaverAfterADeactivation) {
    const std::string token = adminToken();
    const Answer rooms = call("GET", "/class-rooms", {}, token);
    ASSERT_EQ(rooms.status, 200);
    const JsonObject& room = rooms.body.at("data").as_array().front().as_object();
    const std::string uuid = JsonValue::toQString(room.at("uuid").as_string()).toStdString();
    // With registrations_page in the query, `registrations` comes back as a paginator object
    // holding `data`, `from` and `total`, and is read as such below.
    const std::string page = "/class-rooms/" + uuid +
                             "?with=degree_school,level,option,teacher,registrations&include=registrations,installments"
                             "&registrations_page=2&registrations_per_page=10";
    const Answer detail = call("GET", page, {}, token);
    ASSERT_EQ(detail.status, 200) << detail.raw.toStdString();
    const JsonObject& paged = data(detail).at("registrations").as_object();
    EXPECT_EQ(paged.at("current_page").to_number<int>(), 2);
    EXPECT_EQ(paged.at("from").to_number<int>(), 11);
    EXPECT_EQ(paged.at("total").to_number<int>(), DemoSeed::kStudentsPerClass);
    // A full second page needs at least 20 pupils in the class; with a smaller seeded class this
    // check would stop here.
    ASSERT_EQ(paged.at("data").as_array().size(), 10u);
    const JsonObject& first = paged.at("data").as_array().front().as_object();
    EXPECT_TRUE(first.at("student").at("person").is_object());

    const std::string registration = JsonValue::toQString(first.at("uuid").as_string()).toStdString();
    // The pupil taken out is the first of page 2. The count of leavers and both counts of active
    // pupils below depend on this one change.
    const Answer left = call("POST", "/registrations/" + registration + "/deactivate",
                             R"({"deactivation_motif":"autre","deactivation_note":"Départ"})", token);
    ASSERT_EQ(left.status, 200) << left.raw.toStdString();
    const Answer leavers = call("GET",
                                "/class-rooms/" + uuid +
                                    "?with=registrations&include=registrations&registrations_status=inactive"
                                    "&sort_by=deactivated_at&sort_order=desc&registrations_per_page=15",
                                {}, token);
    ASSERT_EQ(leavers.status, 200);
    const JsonArray& gone = data(leavers).at("registrations").at("data").as_array();
    // One leaver exactly: the seed leaves no inactive registration in this class, so the row is
    // the one just made and its motif and note can be compared.
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone.front().at("deactivation_motif").as_string(), "autre");
    EXPECT_EQ(gone.front().at("deactivation_note").as_string(), "Départ");
    EXPECT_FALSE(gone.front().at("deactivated_at").as_string().empty());
    // Without registrations_status the list holds the active registrations, so the total drops by
    // one.
    const Answer active = call("GET", "/class-rooms/" + uuid + "?with=registrations", {}, token);
    EXPECT_EQ(data(active).at("registrations").at("total").to_number<int>(), DemoSeed::kStudentsPerClass - 1);

    // The roll call builds its own list of pupils and has to leave out the leaver as well.
    const Answer rollCall = call("GET", "/attendance-sessions/context?class_room_id=" + uuid, {}, token);
    ASSERT_EQ(rollCall.status, 200) << rollCall.raw.toStdString();
    EXPECT_EQ(data(rollCall).at("students").as_array().size(), size_t(DemoSeed::kStudentsPerClass - 1));
}

TEST_F(DemoServerTest, ListsAreOrderedAsAsked_DatesNewestFirstByDefault) {
    const std::string token = adminToken();
    // Collects one column of a list as JSON text, in the order received. It takes both shapes a
    // list can have: a plain array, or a paginator with the rows under its own `data`. Strings
    // keep their quotes in this form.
    const auto column = [&](const std::string& path, const char* key) {
        const Answer a = call("GET", path, {}, token);
        std::vector<std::string> out;
        const Json& data = a.body.at("data");
        for (const Json& row : data.is_array() ? data.as_array() : data.at("data").as_array())
            out.push_back(JsonText::toString(row.at(key)).toStdString());
        return out;
    };
    const auto dates = column("/payments?per_page=50&sort_by=created_at", "created_at");
    // With more than ten rows the order means something; an empty or single-row list is sorted in
    // any direction.
    ASSERT_GT(dates.size(), 10u);
    // Ascending when read from the back means descending from the front, so equal dates are
    // allowed. No direction was asked, which makes this the default order.
    EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));
    const auto oldest = column("/payments?per_page=50&sort_by=created_at&sort_direction=asc", "created_at");
    EXPECT_TRUE(std::is_sorted(oldest.begin(), oldest.end()));
    // The direction can be given in two ways, sort_direction=asc above and ascending=false here,
    // and both must be honoured.
    const auto titles = column("/levels?sort_by=title&ascending=false", "title");
    EXPECT_TRUE(std::is_sorted(titles.rbegin(), titles.rend()));
    // no payment of the seed is dated after today: what the user records comes first
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // The text starts with a quote, so substr(1, 10) takes the ten characters of the date after
    // it. The first row is the newest, and being strictly before today puts every other row before
    // today too.
    EXPECT_LT(dates.front().substr(1, 10), today);
}

// A list asked "with" some relations nests those and no other; without "with" a payment comes with
// all of them. Every answer keeps the payment's keys and what remains of its tranche.
TEST_F(DemoServerTest, PaymentsList_NestsTheRelationsAskedWith) {
    const std::string token = adminToken();
    struct Case {
        std::string with;  // "-": no "with" in the query
        // A case lists only the keys it checks: the last one says nothing about `currency`, for
        // instance.
        std::vector<std::string> nested, absent;
    };
    // No "with" and an empty "with" are different requests: the first nests everything, the second
    // nothing. Names are asked in camel case, classInstallment, and come back as snake-case keys,
    // class_installment.
    const std::vector<Case> cases{
        {"-", {"student", "class_installment", "degree_school", "school_year", "currency", "user"}, {}},
        {"", {}, {"student", "class_installment", "degree_school", "school_year", "currency", "user"}},
        {"student,classInstallment", {"student", "class_installment"}, {"degree_school", "school_year", "user"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("with=" + c.with);
        const std::string query = c.with == "-" ? "" : "&with=" + c.with;
        const Answer a = call("GET", "/payments?per_page=5&page=1" + query, {}, token);
        ASSERT_EQ(a.status, 200) << a.raw.toStdString();
        const JsonArray& rows = data(a).at("data").as_array();
        ASSERT_EQ(rows.size(), 5u);
        for (const Json& row : rows) {
            const JsonObject& p = row.as_object();
            EXPECT_TRUE(p.contains("student_id") && p.contains("class_installment_id") && p.contains("remaining_amount"));
            // contains() comes first so that a missing relation is reported as a failed check
            // instead of reaching at() with an absent key.
            for (const std::string& key : c.nested) EXPECT_TRUE(p.contains(key) && p.at(key).is_object()) << key;
            for (const std::string& key : c.absent) EXPECT_FALSE(p.contains(key)) << key;
        }
        // the student's enrolments come with the student, unless a "with" leaves them out
        if (c.with == "-") {
            EXPECT_TRUE(rows.front().at("student").as_object().contains("registrations"));
        }
        if (c.with == "student,classInstallment") {
            EXPECT_FALSE(rows.front().at("student").as_object().contains("registrations"));
        }
    }
    // A dotted name goes down several levels. Asking for the enrolments through the student brings
    // back the list that "student" alone left out.
    const Answer enrolled = call("GET", "/payments?per_page=5&page=1&with=student.registrations.classRoom", {}, token);
    EXPECT_FALSE(data(enrolled).at("data").as_array().front().at("student").at("registrations").as_array().empty());
}

TEST_F(DemoServerTest, APaymentAboveWhatRemains_IsRefused_AndOneWithinAnswersTheRest) {
    const std::string token = adminToken();
    DemoStore& store = m_server->store();
    // A tranche belongs to a class, so the student has to be taken from that same class for the
    // payment to concern a fee that is really due.
    const JsonObject tranche = store.select(QStringLiteral("class_installments")).front();
    const qint64 room = tranche.at("class_room_id").as_int64();
    const JsonObject student = store.select(QStringLiteral("students"), [room](const JsonObject& s) {
        return s.at("class_room_id").as_int64() == room;
    }).back();
    // what the seed left unpaid on that tranche
    double paid = 0;
    // A tranche can be paid in several parts, so the amounts are added up. They are stored as text
    // and converted first.
    for (const JsonObject& p : store.select(QStringLiteral("payments"), [&](const JsonObject& p) {
             return p.at("student_id") == student.at("id") && p.at("class_installment_id") == tranche.at("id");
         }))
        paid += JsonValue::toQString(p.at("amount").as_string()).toDouble();
    const double due = JsonValue::toQString(tranche.at("amount").as_string()).toDouble();
    // The two ids as a fragment without braces, shared by both requests so that only the amount
    // differs between them.
    const std::string ids = R"("student_id":)" + std::to_string(student.at("id").as_int64()) + R"(,"class_installment_id":)" +
                            std::to_string(tranche.at("id").as_int64());
    // One unit more than what remains. With 100 due and 40 paid, 61 is sent and must be refused.
    const Answer over = call("POST", "/payments", R"({"amount":)" + std::to_string(due - paid + 1) + "," + ids + "}", token);
    EXPECT_EQ(over.status, 422);
    // If the seed paid the tranche in full, or left less than 1, no payment of 1 would be valid
    // and only the refusal is checked.
    if (due - paid >= 1) {
        const Answer ok = call("POST", "/payments", R"({"amount":1,)" + ids + "}", token);
        ASSERT_EQ(ok.status, 201) << ok.raw.toStdString();
        // What remains counts the payment just made: with 100 due and 40 paid, paying 1 leaves 59.
        EXPECT_DOUBLE_EQ(data(ok).at("remaining_amount").to_number<double>(), due - paid - 1);
    }
}

TEST_F(DemoServerTest, WrongPassword_And_UnknownAccount_AreRefusedAlike) {
    const Answer wrong = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"nope"})");
    const Answer unknown = call("POST", "/login", R"({"email":"personne@ecole-demo.test","password":"nope"})");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, 401);
    // The raw bytes are compared, not only the status: any difference in text would tell which
    // addresses have an account.
    EXPECT_EQ(wrong.raw, unknown.raw);
}

TEST_F(DemoServerTest, EveryRouteButSignIn_WantsAValidToken) {
    EXPECT_EQ(call("GET", "/auth/me").status, 401);
    // A token of plausible form that was not issued: 32 hexadecimal characters. It must be looked
    // up and not just checked for its shape.
    EXPECT_EQ(call("GET", "/students", {}, "0123456789abcdef0123456789abcdef").status, 401);
    const std::string token = adminToken();
    ASSERT_FALSE(token.empty());
    // The token is shown to work before the sign-out, so the 401 at the end can be put down to the
    // sign-out.
    EXPECT_EQ(call("GET", "/auth/me", {}, token).status, 200);
    // signed out, the token is dead
    EXPECT_EQ(call("POST", "/auth/logout", {}, token).status, 200);
    EXPECT_EQ(call("GET", "/auth/me", {}, token).status, 401);
}

TEST_F(DemoServerTest, UnknownRoutes_And_BadBodies_AnswerJsonInFrench) {
    const std::string token = adminToken();
    // Sent with a valid token, so that the answer concerns the unknown route and not a missing
    // sign-in.
    const Answer unknown = call("GET", "/no-such-thing", {}, token);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_TRUE(unknown.body.is_object() && unknown.body.at("success") == false);

    // A body that is not JSON gets the same status as one that lacks a field; neither may end as a
    // server error.
    const Answer notJson = call("POST", "/levels", "{not json", token);
    EXPECT_EQ(notJson.status, 422);
    // `order` is given and `title` is not, so the errors must be filed under the name of the
    // missing field, where a form can show them.
    const Answer missing = call("POST", "/levels", R"({"order":3})", token);
    ASSERT_EQ(missing.status, 422);
    EXPECT_TRUE(missing.body.at("errors").as_object().contains("title"));
    EXPECT_TRUE(JsonText::toString(missing.body).contains(QStringLiteral("obligatoire")));

    // ids in paths are matched exactly: "1 OR 1=1" and "01" name no record
    EXPECT_EQ(call("GET", "/levels/1%20OR%201=1", {}, token).status, 404);
    EXPECT_EQ(call("GET", "/levels/01", {}, token).status, 404);
    // Level 1 exists, so the two 404 answers above come from how the id is matched and not from a
    // missing record.
    EXPECT_EQ(call("GET", "/levels/1", {}, token).status, 200);
}

TEST_F(DemoServerTest, ACreateReplayedWithItsUuid_IsOneRecord) {
    const std::string token = adminToken();
    // The caller chooses the uuid, and it is what lets the server recognise the second request as
    // the same create.
    const std::string body = R"({"uuid":"5b1e2f3a-0000-4000-8000-00000000abcd","title":"Classe passerelle","order":11})";
    const Answer first = call("POST", "/levels", body, token);
    const Answer replay = call("POST", "/levels", body, token);
    ASSERT_EQ(first.status, 201);
    // Equal ids show that the replay was answered with the first record; the count below shows
    // that no second one was stored beside it.
    EXPECT_EQ(data(first).at("id"), data(replay).at("id"));
    EXPECT_EQ(m_server->store().count(QStringLiteral("levels"), [](const JsonObject& l) {
        return l.at("title") == "Classe passerelle";
    }), 1);
}

// A class's name is its own among the classes of its level and option in its section, in any
// case, on create and on rename; a new class belongs to the current school year and holds the
// usual number of pupils.
TEST_F(DemoServerTest, ClassNames_UniquePerLevelAndOptionInAnyCase_NewClassInTheCurrentYear) {
    const std::string token = adminToken();
    DemoStore& store = m_server->store();
    const JsonObject room = store.select(QStringLiteral("class_rooms")).front();
    // Gives an id of the existing class as text, ready to be placed in a JSON body.
    const auto id = [&](const char* key) { return std::to_string(DemoJson::id(room, key)); };
    // The section, level and option of the existing class, which together are the scope of a name.
    // Sent with another title they are accepted further down, so it is the title that makes the
    // first create fail.
    const std::string pair = R"("degree_school_id":)" + id("degree_school_id") + R"(,"level_id":)" + id("level_id") +
                             R"(,"option_id":)" + id("option_id");
    // An existing title in small letters. The create uses it so and the rename in capitals, so a
    // comparison that heeds case would let at least one of them through.
    const std::string taken = DemoJson::text(room, "title").toLower().toStdString();
    const std::string section =
        JsonValue::toQString(store.findById(QStringLiteral("degree_schools"), DemoJson::id(room, "degree_school_id"))
                                 ->at("uuid")
                                 .as_string())
            .toStdString();

    const Answer twin =
        call("POST", "/class-rooms", R"({"code":"TWIN",)" + pair + R"(,"title":")" + taken + R"("})", token, section);
    EXPECT_EQ(twin.status, 422) << twin.raw.toStdString();
    // Either wording is accepted, since the check is about the refusal and its reason, not the
    // exact sentence.
    EXPECT_TRUE(twin.raw.contains("existe déjà") || twin.raw.contains("porte déjà")) << twin.raw.toStdString();

    // A fixed uuid, so that the test can find the class in the store, send the same create again
    // and address it in the renames. Neither year nor capacity is given: both must be filled in by
    // the server.
    const std::string body =
        R"({"uuid":"7c1e2f3a-0000-4000-8000-00000000c1a5","code":"NEWZ",)" + pair + R"(,"title":"Zeta"})";
    const Answer made = call("POST", "/class-rooms", body, token, section);
    ASSERT_EQ(made.status, 201) << made.raw.toStdString();
    const auto held = store.find(QStringLiteral("class_rooms"), QStringLiteral("7c1e2f3a-0000-4000-8000-00000000c1a5"));
    ASSERT_TRUE(held);
    const auto years =
        store.select(QStringLiteral("school_years"), [](const JsonObject& y) { return y.at("is_current") == true; });
    ASSERT_FALSE(years.empty());
    EXPECT_EQ(DemoJson::id(*held, "school_year_id"), DemoJson::id(years.back()));
    EXPECT_EQ(DemoJson::id(*held, "capacity"), DemoSeed::kClassCapacity);
    // the same create sent again is the same class, not a namesake
    EXPECT_LT(call("POST", "/class-rooms", body, token, section).status, 300);

    // A rename has to pass the same check as a create, otherwise a class could be made under a
    // free name and then take a used one.
    const Answer rename =
        call("PUT", "/class-rooms/7c1e2f3a-0000-4000-8000-00000000c1a5",
             R"({"title":")" + QString::fromStdString(taken).toUpper().toStdString() + R"("})", token, section);
    EXPECT_EQ(rename.status, 422) << rename.raw.toStdString();
    // "Zeta" becomes "zeta": the only class with that name in any case is the one being renamed,
    // and it must not count as its own namesake.
    EXPECT_EQ(
        call("PUT", "/class-rooms/7c1e2f3a-0000-4000-8000-00000000c1a5", R"({"title":"zeta"})", token, section).status,
        200);
}

TEST_F(DemoServerTest, WritesSurviveARestart_AndResetGoesBackToTheSeed) {
    const std::string token = adminToken();
    ASSERT_EQ(call("POST", "/levels", R"({"title":"Niveau ajouté"})", token).status, 201);
    // Counted after the addition, so the restart must give this number and the reset one less.
    const int levels = m_server->store().count(QStringLiteral("levels"));

    // Starts again on the same data folder. The store in memory is gone, so what is read next can
    // only come from disk.
    startServer();
    EXPECT_EQ(m_server->seedMs(), 0);  // nothing seeded again
    EXPECT_EQ(m_server->store().count(QStringLiteral("levels")), levels);
    EXPECT_EQ(call("GET", "/auth/me", {}, token).status, 200);  // the session too

    // With `true` the data goes back to the seed: the added level is gone, and so is the session,
    // which makes the old token invalid.
    startServer(true);
    EXPECT_EQ(m_server->store().count(QStringLiteral("levels")), levels - 1);
    EXPECT_EQ(call("GET", "/auth/me", {}, token).status, 401);
}

TEST_F(DemoServerTest, TwentyConcurrentWriters_LoseNoWrite) {
    const std::string token = adminToken();
    // Twenty writers of 500 announcements each make 10,000 creates, all with the same token and on
    // the same collection.
    constexpr int kWriters = 20, kWrites = 500;
    std::atomic<int> refused{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // `w` is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference and must last until the threads are joined.
        writers.emplace_back([&, w] {
            httplib::Client client("127.0.0.1", m_server->port());
            // A long read timeout, so that a slow answer on a busy machine is not taken for a lost
            // one.
            client.set_read_timeout(60);
            const httplib::Headers headers{{"Authorization", "Bearer " + token}};
            for (int i = 0; i < kWrites; ++i) {
                // Each write keeps its uuid, and a request lost on a loaded machine is sent again
                // with it, as the app's offline replay does: the server must still hold it once.
                char uuid[40];
                // The writer and the write number make the last group unique: writer 3, write 42
                // ends in 000300000042. The 36 characters and the closing zero fit in the 40
                // bytes.
                std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%04d%08d", w, i);
                const std::string body = R"({"uuid":")" + std::string(uuid) + R"(","title":"w)" + std::to_string(w) + "-" +
                                         std::to_string(i) + R"(","content":"x"})";
                bool stored = false;
                for (int attempt = 0; attempt < 3 && !stored; ++attempt) {
                    const auto res = client.Post("/api/v1/announcements", headers, body, "application/json");
                    // An empty result, when the connection failed, and any status but 201 lead to
                    // another attempt. A replay of a create already stored must therefore answer
                    // 201 too to end the loop.
                    stored = res && res->status == 201;
                }
                // Counted once per write, after three attempts have failed.
                if (!stored) ++refused;
            }
        });
    }
    // All writers must be done before the counts are read, and before startServer() below replaces
    // the server whose port they use.
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(refused.load(), 0);
    const int held = m_server->store().count(QStringLiteral("announcements"), [](const JsonObject& a) {
        return a.at("content") == "x";
    });
    // An exact count catches both faults: a lost write makes it too low, a replay stored twice
    // makes it too high.
    EXPECT_EQ(held, kWriters * kWrites);
    // and all of them are on disk
    startServer();
    EXPECT_EQ(m_server->store().count(QStringLiteral("announcements"), [](const JsonObject& a) { return a.at("content") == "x"; }),
              kWriters * kWrites);
}

TEST_F(DemoServerTest, OversizedBody_IsRefused) {
    const std::string token = adminToken();
    // Nine mebibytes of the letter a, which is not JSON either. The 422 given to a malformed body
    // would mean that it was taken in and parsed, so that status does not pass here.
    const std::string huge(9 * 1024 * 1024, 'a');
    const int before = m_server->store().count(QStringLiteral("announcements"));
    const Answer a = call("POST", "/announcements", huge, token);
    // 413, or the connection closed before the whole body was taken; either way nothing is kept
    EXPECT_TRUE(a.status == 413 || a.status == 0) << a.status;
    EXPECT_EQ(m_server->store().count(QStringLiteral("announcements")), before);
}

TEST_F(DemoServerTest, Seed_IsTheDemoSchool) {
    DemoStore& store = m_server->store();
    EXPECT_EQ(store.count(QStringLiteral("class_rooms")), DemoSeed::kClassCount);
    EXPECT_EQ(store.count(QStringLiteral("students")), DemoSeed::kStudentCount);
    // Students have user records as well, so the staff are counted by leaving those out.
    EXPECT_EQ(store.count(QStringLiteral("users"), [](const JsonObject& u) { return u.at("is_student") == false; }),
              DemoSeed::kAgentCount);
    EXPECT_EQ(store.count(QStringLiteral("degree_schools")), 2);
    EXPECT_GT(store.count(QStringLiteral("period_evaluation_scores")), 0);
    EXPECT_GT(store.count(QStringLiteral("payments")), 0);
    // the demo teacher holds mathematics in classes of both sections, so their home has courses
    const Answer teacher = call("POST", "/login", R"({"email":"enseignant@ecole-demo.test","password":"demo-prof"})");
    ASSERT_EQ(teacher.status, 200);
    const Json teacherId = data(teacher).at("user").at("id");
    // A set, because a teacher can hold courses in several classes of one section; what counts is
    // how many different sections remain.
    std::set<qint64> herSections;
    for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) { return h.at("user_id") == teacherId; }))
        herSections.insert(h.at("degree_school_id").to_number<qint64>());
    EXPECT_EQ(herSections.size(), 2u);
    // a student signs in with the matricule
    const Answer student = call("POST", "/auth/matricule/login", R"({"matricule":"DEMO-0001"})");
    ASSERT_EQ(student.status, 200);
    // The matricule is enough for this sign-in, no password is sent. The flag tells the app that
    // it is dealing with a student.
    EXPECT_EQ(data(student).at("user").at("is_student"), true);
}

// The people of the demo school carry a first name that goes with their sex: a class list sorted
// by sex, or a report card's "né(e)", reads as a school's would.
TEST_F(DemoServerTest, SeededPeople_HaveAFirstNameOfTheirSex) {
    static const QStringList women{"Grâce", "Marie", "Esther", "Sarah", "Ruth", "Divine", "Rachel", "Naomie", "Léa",
                                   "Béatrice", "Chantal", "Gloire", "Awa"};
    static const QStringList men{"Jean", "Patrick", "Joseph", "David", "Emmanuel", "Samuel", "Daniel", "Moïse",
                                 "Christian", "Junior", "Fabrice", "Josué", "Serge"};
    // Gives null when the record has no person or when it is not an object, so the predicates can
    // skip such records. The pointer leads into the record and is valid only as long as the record
    // is.
    const auto personOf = [](const JsonObject& record) -> const JsonObject* {
        return record.contains("person") ? record.at("person").if_object() : nullptr;
    };
    // A first name of one list on a person of the other sex (names outside both lists are the
    // demo accounts').
    const auto mismatched = [&](const JsonObject& record) {
        const JsonObject* person = personOf(record);
        if (!person) return false;
        const QString first = JsonValue::toQString(person->at("first_name").as_string());
        // Any other value than "female" counts as not female, so a "Marie" whose gender is "male"
        // is a mismatch, and so is a "Jean" whose gender is "female".
        const bool female = person->at("gender") == "female";
        return (women.contains(first) && !female) || (men.contains(first) && female);
    };
    DemoStore& store = m_server->store();
    for (const char* collection : {"users", "students"})
        EXPECT_EQ(store.count(QString::fromLatin1(collection), mismatched), 0) << collection;
    // Makes a predicate for one gender. The predicate refers to personOf above, so it can be used
    // only within this test.
    const auto ofGender = [&](const char* gender) {
        return [&personOf, gender](const JsonObject& r) {
            const JsonObject* person = personOf(r);
            return person && person->at("gender") == gender;
        };
    };
    // Without these two counts the check above would also pass on a seed whose people were all of
    // one sex, or on one without any person.
    EXPECT_GT(store.count(QStringLiteral("students"), ofGender("female")), 0);
    EXPECT_GT(store.count(QStringLiteral("students"), ofGender("male")), 0);
}

TEST_F(DemoServerTest, SeededEvaluations_NameTheMaximumOfTheirCourseAndPeriodOrExam) {
    // The course workspace files an evaluation under the maximum it names: without one, the demo's
    // marks would stand under no period.
    struct Kind {
        const char* evaluations;
        const char* maxima;
        const char* maxKey;
        const char* unitKey;
    };
    for (const Kind& k : {Kind{"period_evaluations", "max_periods", "max_period_id", "period_id"},
                          Kind{"exam_evaluations", "max_exams", "max_exam_id", "exam_id"}}) {
        const std::vector<JsonObject> evaluations = m_server->store().select(QString::fromLatin1(k.evaluations));
        // An empty collection would pass the loop below without a single check.
        ASSERT_FALSE(evaluations.empty()) << k.evaluations;
        for (const JsonObject& e : evaluations) {
            // The key must be present and hold an integer. The assertion comes before the lookup,
            // which reads the id through this pointer.
            const Json* maxId = e.if_contains(k.maxKey);
            ASSERT_TRUE(maxId && maxId->is_int64()) << k.evaluations;
            const auto max = m_server->store().findById(QString::fromLatin1(k.maxima), maxId->as_int64());
            ASSERT_TRUE(max) << k.evaluations;
            // It is not enough that the maximum exists: it must be of the same course and, on the
            // next line, of the same period or exam, or the mark would be filed in the wrong
            // place.
            EXPECT_EQ(max->at("course_id"), e.at("course_id")) << k.evaluations;
            EXPECT_EQ(max->at(k.unitKey), e.at(k.unitKey)) << k.evaluations;
        }
    }
}

TEST_F(DemoServerTest, ASectionsTimetableRules_AreADefaultUntilWritten_ThenKept) {
    const std::string token = adminToken();
    // The section is named by its number here and by its uuid in other tests; the routes take
    // both.
    const Answer before = call("GET", "/degree-schools/1/timetable-rules", {}, token);
    ASSERT_EQ(before.status, 200);
    // No settings until written, with the section's days, hours and classes beside them.
    EXPECT_TRUE(before.body.at("data").at("settings").as_object().empty());
    EXPECT_EQ(before.body.at("data").at("study_days").as_array().size(), 5u);
    EXPECT_EQ(before.body.at("data").at("study_hours").as_array().size(), 6u);
    EXPECT_FALSE(before.body.at("data").at("classes").as_array().empty());
    ASSERT_EQ(call("PUT", "/degree-schools/1/timetable-rules", R"({"max_course_periods_per_day":5})", token).status, 200);
    // Restarting shows that the rules were written to disk. The token stays usable, as sessions
    // are kept across a restart too.
    startServer();
    const Answer after = call("GET", "/degree-schools/1/timetable-rules", {}, token);
    EXPECT_EQ(after.body.at("data").at("settings").at("max_course_periods_per_day").to_number<int>(), 5);
    // Rules that default to empty must not hide an unknown section: it is a 404 and not a section
    // without settings.
    EXPECT_EQ(call("GET", "/degree-schools/99/timetable-rules", {}, token).status, 404);
    // A course's timing in one class, then one preset for the whole filtered list.
    const Answer courses = call("GET", "/degree-schools/1/timetable-rules/courses?page=1&per_page=15", {}, token);
    ASSERT_EQ(courses.status, 200);
    // A reference into `courses`. It is still read after the bulk change, where `total` is the
    // count taken before it.
    const auto& page = courses.body.at("data").as_object();
    ASSERT_FALSE(page.at("data").as_array().empty());
    const auto& first = page.at("data").as_array().front().as_object();
    // The preset of a course that nobody has set yet.
    EXPECT_EQ(first.at("preset").as_string(), "all");
    const std::string course = std::string(first.at("course_id").as_string());
    const std::string klass = std::string(first.at("class_room_id").as_string());
    // Sets one course in one class. The first row is chosen on purpose: the bulk change has to
    // overwrite it, which is checked on the same row further down.
    const Answer row = call("PUT", "/degree-schools/1/timetable-rules/courses/" + course,
                            R"({"class_room_id":")" + klass + R"(","preset":"last_n","last_n":2,"study_hour_ids":[],"max_periods_per_day":null})",
                            token);
    ASSERT_EQ(row.status, 200);
    EXPECT_EQ(row.body.at("data").at("class_room_id").as_string(), klass);
    const Answer bulk = call("PUT", "/degree-schools/1/timetable-rules/courses/bulk",
                             R"({"apply_to_filtered":true,"preset":"after_break","study_hour_ids":[],"max_periods_per_day":2})", token);
    // The number updated equals the total of the filtered list, which can exceed the 15 rows of
    // the page asked. Changing only the visible page would give a smaller number.
    EXPECT_EQ(bulk.body.at("data").at("updated").to_number<qint64>(), page.at("total").to_number<qint64>());
    const Answer again = call("GET", "/degree-schools/1/timetable-rules/courses?page=1", {}, token);
    // The first row was set to last_n on its own a moment ago, so this shows that the bulk preset
    // replaces individual settings as well.
    EXPECT_EQ(again.body.at("data").at("data").as_array().front().at("preset").as_string(), "after_break");
    // Once a rule is written for the row it is the row's own, no longer a default taken from
    // elsewhere.
    EXPECT_FALSE(again.body.at("data").at("data").as_array().front().at("inherited").as_bool());
    // The section's days: all kept until chosen, those the timetable uses locked.
    const Answer days = call("GET", "/study-days/degree-school/1", {}, token);
    ASSERT_EQ(days.status, 200);
    EXPECT_EQ(days.body.at("data").at("selected_ids").as_array().size(), 5u);
    // The selected ids are uuids and stand in the order of the catalogue, so the first of one is
    // the first of the other.
    EXPECT_EQ(days.body.at("data").at("catalog").as_array().front().at("uuid"),
              days.body.at("data").at("selected_ids").as_array().front());
    // the payroll settings of a section likewise
    ASSERT_EQ(call("PUT", "/payroll/settings", R"({"degree_school_id":1,"pay_day":25})", token).status, 200);
    EXPECT_EQ(call("GET", "/payroll/settings?degree_school_id=1", {}, token).body.at("data").at("pay_day").to_number<int>(), 25);
}

TEST_F(DemoServerTest, PayrollComponentRules_ListedByComponentUuid_NewFormulaVersionBecomesCurrent) {
    const std::string token = adminToken();
    const Answer components = call("GET", "/payroll/components?degree_school_id=1", {}, token);
    ASSERT_EQ(components.status, 200);
    // The routes below name a component by uuid, so the one with the code BASE is looked up in the
    // list first. The string stays empty if there is none, and the assertion then stops the test.
    std::string uuid;
    for (const auto& c : components.body.at("data").as_array())
        if (c.at("code").as_string() == "BASE") uuid = std::string(c.at("uuid").as_string());
    ASSERT_FALSE(uuid.empty());
    // Seeded with one rule per grade; a new one is listed after them.
    EXPECT_EQ(call("GET", "/payroll/components/" + uuid + "/rules", {}, token).body.at("data").as_array().size(), 2u);
    ASSERT_EQ(call("POST", "/payroll/components/" + uuid + "/rules", R"({"name":"Fonction DIR","scope":"function"})", token).status, 201);
    // The two seeded rules and the new one. The function rule is listed beside them and replaces
    // none.
    EXPECT_EQ(call("GET", "/payroll/components/" + uuid + "/rules", {}, token).body.at("data").as_array().size(), 3u);
    ASSERT_EQ(call("POST", "/payroll/components/" + uuid + "/formula-versions", R"({"expression":"2 * 3"})", token).status, 201);
    const Answer after = call("GET", "/payroll/components?degree_school_id=1", {}, token);
    for (const auto& c : after.body.at("data").as_array())
        if (c.at("uuid").as_string() == uuid) {
            // The first entry of formula_versions is the current one, so a new version must be put
            // at the front and not at the end.
            EXPECT_EQ(c.at("formula_versions").as_array().at(0).at("expression").as_string(), "2 * 3");
        }
}

TEST_F(DemoServerTest, PlatformSuperAdmin_SignsInWithTheSuperAdminRole) {
    const std::string token = signIn("superadmin@ecole-demo.test", "demo-super");
    ASSERT_FALSE(token.empty());
    const Answer me = call("GET", "/auth/me", {}, token);
    ASSERT_EQ(me.status, 200);
    // Searched in the JSON text, so the check does not depend on whether a role is a plain name or
    // an object.
    EXPECT_NE(JsonText::toString(me.body.at("data").at("roles")).indexOf(QStringLiteral("super_admin")), -1);
}

TEST_F(DemoServerTest, Documents_AreRealPdfs) {
    const std::string token = adminToken();
    const Answer pdf = call("GET", "/students/1/bulletin/pdf", {}, token);
    ASSERT_EQ(pdf.status, 200);
    EXPECT_EQ(pdf.contentType, "application/pdf");
    // A PDF begins with %PDF- and closes with %%EOF. Testing both ends also catches a document cut
    // short; trimmed() drops the line break that may follow the end marker.
    EXPECT_TRUE(pdf.raw.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.raw.trimmed().endsWith("%%EOF"));
}

TEST_F(DemoServerTest, ClassReportCards_OnePagePerStudent_AssembledFromPartsUnderOneToken) {
    const std::string token = adminToken();
    const Answer chunk = call("POST", "/class-rooms/1/bulletins/pdf", R"({"student_ids":["1","2","3"]})", token);
    ASSERT_EQ(chunk.status, 200);
    // The page tree of a PDF states its number of pages as /Count, so three students must give
    // three pages. The check needs that object to be written uncompressed.
    EXPECT_TRUE(chunk.raw.contains("/Count 3"));
    // No token is sent with the first part, which opens a job; the answer gives the token under
    // which later parts are added.
    const Answer first = call("POST", "/class-rooms/1/bulletins/pdf/assemble", R"({"student_ids":["1","2"]})", token);
    ASSERT_EQ(first.status, 200);
    const std::string job = std::string(first.body.at("data").at("token").as_string());
    ASSERT_FALSE(job.empty());
    const Answer second = call("POST", "/class-rooms/1/bulletins/pdf/assemble",
                               R"({"student_ids":["3"],"token":")" + job + R"("})", token);
    // A part sent with a token joins that job. A new token here would mean that the two parts
    // ended up in separate documents.
    EXPECT_EQ(std::string(second.body.at("data").at("token").as_string()), job);
    const Answer done = call("POST", "/class-rooms/1/bulletins/pdf/assemble/finish", R"({"token":")" + job + R"("})", token);
    ASSERT_EQ(done.status, 200);
    EXPECT_EQ(done.contentType, "application/pdf");
    // Two students in the first part and one in the second make three pages in the single
    // document.
    EXPECT_TRUE(done.raw.contains("/Count 3"));
    // The job is done: its token names nothing any more.
    EXPECT_EQ(call("POST", "/class-rooms/1/bulletins/pdf/assemble/finish", R"({"token":")" + job + R"("})", token).status,
              404);
}

TEST_F(DemoServerTest, Notifications_PagedNewestFirstWithTheUnreadCount_AndReadAllClearsIt) {
    const std::string token = adminToken();
    const Answer first = call("GET", "/notifications?page=1", {}, token);
    ASSERT_EQ(first.status, 200);
    const JsonObject& meta = data(first).at("meta").as_object();
    EXPECT_EQ(meta.at("current_page").to_number<int>(), 1);
    // The seed holds more notifications than fit on one page, so paging is really exercised.
    EXPECT_GE(meta.at("last_page").to_number<int>(), 2);
    EXPECT_GT(meta.at("unread_count").to_number<int>(), 0);
    const JsonArray& items = data(first).at("items").as_array();
    // No page size is asked, so 20 is the default.
    ASSERT_EQ(items.size(), 20u);
    // The dates are compared as text, and equal ones are allowed: two notifications can share an
    // instant.
    EXPECT_GE(items.at(0).at("created_at").as_string(), items.at(1).at("created_at").as_string());

    ASSERT_EQ(call("POST", "/notifications/read-all", {}, token).status, 200);
    EXPECT_EQ(data(call("GET", "/notifications?page=1", {}, token)).at("meta").at("unread_count").to_number<int>(), 0);
    // Another user's inbox is untouched.
    const std::string teacher = signIn("enseignant@ecole-demo.test", "demo-prof");
    EXPECT_EQ(data(call("GET", "/notifications?page=1", {}, teacher)).at("meta").at("unread_count").to_number<int>(),
              1);
}

TEST_F(DemoServerTest, AppVersion_IsThePublishedRelease_AndPublishingADraftNotifiesEveryone) {
    // Sent without a token: an app can ask for the current version before anyone signs in.
    const Answer current = call("GET", "/app-version?platform=windows");
    ASSERT_EQ(current.status, 200);
    EXPECT_EQ(data(current).at("release").at("version_code").to_number<int>(), 20);
    EXPECT_EQ(data(current).at("release").at("platform").as_string(), "all");
    // The release offered to Windows is one for all platforms, while Linux has one of its own.
    // Both have version code 20, so the platform field is what tells them apart.
    const Answer linux = call("GET", "/app-version?platform=linux");
    EXPECT_EQ(data(linux).at("release").at("version_code").to_number<int>(), 20);
    EXPECT_EQ(data(linux).at("release").at("platform").as_string(), "linux");

    // The releases are the platform's: the super administrator's page.
    const std::string token = signIn("superadmin@ecole-demo.test", "demo-super");
    const Answer draft = call(
        "POST", "/app-releases",
        R"({"version_name":"1.0.2","version_code":21,"title":"Nouvelle version","changelog":"Bulletins","platform":"windows","force_update":false})",
        token);
    ASSERT_EQ(draft.status, 201);
    const std::string uuid(data(draft).at("uuid").as_string());
    // The draft has a higher version code, 21, but must not be offered until it is published.
    EXPECT_EQ(data(call("GET", "/app-version?platform=windows")).at("release").at("version_code").to_number<int>(), 20);

    const std::string teacher = signIn("enseignant@ecole-demo.test", "demo-prof");
    // The count is taken just before publishing, so the check below is about the difference and
    // does not depend on what the seed left unread.
    const int before =
        data(call("GET", "/notifications?page=1", {}, teacher)).at("meta").at("unread_count").to_number<int>();
    // Publishing and notifying are one request; `notify` is what makes it write to the inboxes.
    ASSERT_EQ(call("POST", "/app-releases/" + uuid + "/publish", R"({"notify":true})", token).status, 200);
    EXPECT_EQ(data(call("GET", "/app-version?platform=windows")).at("release").at("version_code").to_number<int>(), 21);
    const Answer inbox = call("GET", "/notifications?page=1", {}, teacher);
    EXPECT_EQ(data(inbox).at("meta").at("unread_count").to_number<int>(), before + 1);
    // The newest notification comes first, so the one from the publication is at index 0.
    EXPECT_EQ(data(inbox).at("items").as_array().at(0).at("type").as_string(), "app_update");
    EXPECT_EQ(data(inbox).at("items").as_array().at(0).at("data").at("version_code").to_number<int>(), 21);

    ASSERT_EQ(call("DELETE", "/app-releases/" + uuid, {}, token).status, 200);
    // The two releases of the seed remain, the one for all platforms and the one for Linux.
    EXPECT_EQ(data(call("GET", "/app-releases", {}, token)).at("items").as_array().size(), 2u);
}


// --- the timetable planner's routes ------------------------------------------------------------

class DemoPlannerTest : public DemoServerTest {
protected:
    static std::string uuidOf(const JsonObject& row) { return JsonValue::toQString(row.at("uuid").as_string()).toStdString(); }
    static std::string textOf(const Json& value) { return std::string(value.as_string()); }

    // Signs in and picks the first section with its classes for the tests below. An assertion that
    // fails here keeps the test body from running, so the bodies can use the fields without
    // checking them again.
    void SetUp() override {
        // The base set-up has to come first: the sign-in and the store below both need the running
        // server.
        DemoServerTest::SetUp();
        token = adminToken();
        const std::vector<JsonObject> sections = m_server->store().select(QStringLiteral("degree_schools"));
        ASSERT_FALSE(sections.empty());
        section = uuidOf(sections.front());
        const qint64 ds = sections.front().at("id").to_number<qint64>();
        rooms = m_server->store().select(QStringLiteral("class_rooms"), [ds](const JsonObject& r) {
            return r.at("degree_school_id").to_number<qint64>() == ds;
        });
        // At least two classes, because a teacher's clash needs two to happen in.
        ASSERT_GE(rooms.size(), 2u);
    }
    // Sends the request as a user working in the fixture's section. Tests that deal with the other
    // section use call() and pass that section themselves.
    Answer post(const std::string& path, const JsonObject& body) const {
        return call("POST", path, JsonText::toBytes(Json(body)).toStdString(), token, section);
    }
    // The class's saved grid, as the planner opens it.
    Answer savedProposal(const JsonObject& room) const {
        // load_only asks for what is saved. The same route with the section alone builds a new
        // proposal instead.
        return post("/schedules/proposal", JsonObject{{"degree_school_id", section.c_str()},
                                                      {"class_room_id", uuidOf(room).c_str()},
                                                      {"prefer_existing", true},
                                                      {"shuffle", false},
                                                      {"load_only", true}});
    }
    // "room|course" → teacher, from an answer's teacher assignments.
    static std::map<std::string, std::string> teachers(const JsonObject& data) {
        // The key holds both class and course, because one course can have different teachers in
        // different classes. One teacher is expected for a pair; a second entry would replace the
        // first.
        std::map<std::string, std::string> out;
        for (const Json& a : data.at("teacher_assignments").as_array())
            out[textOf(a.at("class_room_id")) + "|" + textOf(a.at("course_id"))] = textOf(a.at("teacher_id"));
        return out;
    }
    // Teacher slots held by two classes or more, over class → placements.
    static std::vector<std::string> clashes(const std::map<std::string, std::string>& teacherOf,
                                            const std::map<std::string, const JsonArray*>& byClass) {
        // Goes from "teacher@day|hour" to the classes found there. It is a set, so the same class
        // met twice in one cell counts once and is no clash of the teacher.
        std::map<std::string, std::set<std::string>> rooms;
        for (const auto& [room, placements] : byClass)
            for (const Json& p : *placements) {
                // A course without a known teacher is skipped, as it can put nobody in two places.
                const auto t = teacherOf.find(room + "|" + textOf(p.at("course_id")));
                if (t == teacherOf.end()) continue;
                // Days and hours are compared by id, so this finds clashes within one section
                // only. Across sections the same hour is another record and has to be compared by
                // its times.
                rooms[t->second + "@" + textOf(p.at("study_day_id")) + "|" + textOf(p.at("study_hour_id"))].insert(room);
            }
        std::vector<std::string> out;
        for (const auto& [key, held] : rooms)
            if (held.size() > 1) out.push_back(key);
        return out;
    }
    // The pointers lead into the answer passed in, which must stay alive as long as the map is
    // used.
    static std::map<std::string, const JsonArray*> classesOf(const JsonObject& data) {
        std::map<std::string, const JsonArray*> out;
        for (const Json& c : data.at("classes").as_array())
            out[textOf(c.at("class_room_id"))] = &c.at("placements").as_array();
        return out;
    }

    std::string token;
    std::string section;
    std::vector<JsonObject> rooms;
};

// The demo school's saved week is one a school could run: no class twice in one cell, no teacher
// in two classes at once in either section (each section has study days and hours of its own, so a
// lesson is placed by its weekday and its clock times), and each course at its weekly hours.
TEST_F(DemoPlannerTest, SeededWeek_NoTeacherOrClassTwiceAtOnceAcrossSections_AndEachCourseAtItsWeeklyHours) {
    DemoStore& store = m_server->store();
    // Ids as text, to be joined into the keys of the maps below.
    const auto idOf = [](const JsonObject& o, const char* key) { return std::to_string(o.at(key).to_number<qint64>()); };
    const auto text = [](const JsonObject& o, const char* key) { return textOf(o.at(key)); };
    std::map<std::string, std::string> teacherOf;  // class|course -> teacher
    for (const JsonObject& holder : store.select(QStringLiteral("course_holders")))
        teacherOf[idOf(holder, "class_room_id") + '|' + idOf(holder, "course_id")] = idOf(holder, "user_id");
    // A lesson by weekday name and clock times instead of record ids, so that lessons of the two
    // sections can be compared.
    struct Taught {
        std::string room, weekday, from, to;
    };
    std::map<std::string, std::vector<Taught>> byTeacher;
    std::set<std::string> classCells;
    std::map<std::string, int> placed;  // class|course -> lessons
    std::set<std::string> sections;
    for (const JsonObject& slot : store.select(QStringLiteral("schedules"))) {
        const auto day = store.findById(QStringLiteral("study_days"), slot.at("study_day_id").to_number<qint64>());
        const auto hour = store.findById(QStringLiteral("study_hours"), slot.at("study_hour_id").to_number<qint64>());
        ASSERT_TRUE(day && hour);
        const std::string room = idOf(slot, "class_room_id"), pair = room + '|' + idOf(slot, "course_id");
        sections.insert(idOf(slot, "degree_school_id"));
        // insert() tells whether the cell was still free: a second lesson of the class on the same
        // day and hour returns false.
        EXPECT_TRUE(classCells.insert(room + '|' + idOf(slot, "study_day_id") + '|' + idOf(slot, "study_hour_id")).second)
            << "classe " << room << " deux fois au même créneau";
        ++placed[pair];
        // Every saved lesson must have a teacher on record; one without could not be checked for
        // clashes below.
        ASSERT_TRUE(teacherOf.count(pair)) << "cours sans enseignant placé : " << pair;
        const Taught now{room, text(*day, "title"), text(*hour, "start_time"), text(*hour, "end_time")};
        // Two lessons overlap when each begins before the other ends. One from 07:30 to 08:20 and
        // one from 08:20 to 09:10 do not. The times are compared as text, which follows the clock
        // as long as the hours have two digits.
        for (const Taught& before : byTeacher[teacherOf[pair]])
            EXPECT_FALSE(before.weekday == now.weekday && before.from < now.to && now.from < before.to)
                << "enseignant " << teacherOf[pair] << " dans les classes " << before.room << " et " << now.room << " le "
                << now.weekday << " à " << now.from;
        // Added after the comparison, so that a lesson is not compared with itself.
        byTeacher[teacherOf[pair]].push_back(now);
    }
    // Both sections must have saved lessons, otherwise the comparison across them would have had
    // nothing to compare.
    EXPECT_EQ(sections.size(), 2u);
    // Every course that has a teacher, in every class, at its weekly hours.
    for (const JsonObject& room : store.select(QStringLiteral("class_rooms")))
        for (const JsonObject& course : store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
                 return c.at("level_id") == room.at("level_id") && c.at("option_id") == room.at("option_id");
             })) {
            // A class has the courses of its level and option, so the two records are paired here
            // without a link between them.
            const std::string pair = idOf(room, "id") + '|' + idOf(course, "id");
            if (!teacherOf.count(pair)) continue;
            // The weekly hours are a decimal number and are rounded to whole lessons. A course
            // without any lesson reads as 0 from the map, so it fails here instead of going
            // unnoticed.
            EXPECT_EQ(placed[pair], int(std::lround(course.at("weekly_hours").to_number<double>())))
                << text(room, "title") << " : " << text(course, "title");
        }
}

TEST_F(DemoPlannerTest, Proposal_LoadOnlyGivesTheSavedGrid_AndABuiltOneHasNoTeacherInTwoClasses) {
    const JsonObject& room = rooms.front();
    const qint64 roomId = room.at("id").to_number<qint64>();
    // Counted in the store itself, so the answer is compared with what is saved and not with
    // another answer.
    const int saved = m_server->store().count(QStringLiteral("schedules"), [roomId](const JsonObject& s) {
        return s.at("class_room_id").to_number<qint64>() == roomId;
    });
    const Answer loaded = savedProposal(room);
    ASSERT_EQ(loaded.status, 200) << loaded.raw.toStdString();
    const JsonArray& classes = data(loaded).at("classes").as_array();
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].at("placements").as_array().size(), size_t(saved));
    EXPECT_FALSE(classes[0].at("required_slots_by_course").as_object().empty());
    // The saved slots themselves come along: without them the planner would take the saved
    // timetable for a new one, mark every class changed and start a generation.
    ASSERT_TRUE(data(loaded).contains("schedules"));
    EXPECT_EQ(data(loaded).at("schedules").as_array().size(), size_t(saved));

    // Built for the whole section: the placer keeps every teacher in one class at a time and no
    // course above its weekly hours.
    const Answer built = post("/schedules/proposal", JsonObject{{"degree_school_id", section.c_str()}});
    ASSERT_EQ(built.status, 200) << built.raw.toStdString();
    const JsonObject& proposal = data(built);
    EXPECT_EQ(proposal.at("classes").as_array().size(), rooms.size());
    // A built grid is not saved yet, so it must come without saved slots; their presence is what
    // marks a proposal as the saved timetable.
    EXPECT_FALSE(proposal.contains("schedules"));
    EXPECT_TRUE(clashes(teachers(proposal), classesOf(proposal)).empty());
    EXPECT_TRUE(proposal.at("anomalies").as_array().empty()) << JsonText::toString(proposal.at("anomalies")).toStdString();
    for (const Json& c : proposal.at("classes").as_array()) {
        EXPECT_FALSE(c.at("placements").as_array().empty());
        // At most the weekly hours, not exactly: this test only forbids placing too many.
        for (const auto& [course, count] : c.at("assigned_slots_by_course").as_object())
            EXPECT_LE(count.to_number<int>(), c.at("required_slots_by_course").at(course).to_number<int>());
    }
}

TEST_F(DemoPlannerTest, Analysis_OfOneTeacherInTwoClassesAtOnce_ListsTheConflict) {
    // A teacher of two classes of the section: both drafts put her course on the same cell, at an
    // hour she teaches nowhere else in the school.
    const Answer built = post("/schedules/proposal", JsonObject{{"degree_school_id", section.c_str()}});
    const std::map<std::string, std::string> teacherOf = teachers(data(built));
    std::map<std::string, std::vector<std::string>> coursesOfTeacher;  // teacher → "room|course"
    // Turns the map round: for each teacher, the class and course pairs she holds.
    for (const auto& [pair, teacher] : teacherOf) coursesOfTeacher[teacher].push_back(pair);
    // Takes the first teacher with at least two pairs. The drafts use her first two, and the
    // analysis must find them in two different classes.
    const auto shared = std::find_if(coursesOfTeacher.begin(), coursesOfTeacher.end(),
                                     [](const auto& entry) { return entry.second.size() >= 2; });
    ASSERT_NE(shared, coursesOfTeacher.end());
    DemoStore& store = m_server->store();
    // The answer names the teacher by uuid, while course holders refer to users by number, so her
    // record is needed for the search below.
    const auto user = store.find(QStringLiteral("users"), QString::fromStdString(shared->first));
    ASSERT_TRUE(user);
    const auto number = [](const JsonObject& row, const char* key) { return row.at(key).to_number<qint64>(); };
    std::set<std::string> busy;  // her lessons anywhere: weekday and start
    for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
             return number(h, "user_id") == number(*user, "id");
         }))
        for (const JsonObject& slot : store.select(QStringLiteral("schedules"), [&](const JsonObject& s) {
                 return number(s, "class_room_id") == number(h, "class_room_id") && number(s, "course_id") == number(h, "course_id");
             }))
            busy.insert(textOf(store.findById(QStringLiteral("study_days"), number(slot, "study_day_id"))->at("title")) + ' ' +
                        textOf(store.findById(QStringLiteral("study_hours"), number(slot, "study_hour_id"))->at("start_time")));
    const JsonObject* freeDay = nullptr;
    const JsonObject* freeHour = nullptr;
    // The loops run to the end without a break; testing freeDay keeps the first free cell found.
    // Both pointers lead into `built`, which lives until the test ends.
    for (const Json& d : data(built).at("study_days").as_array())
        for (const Json& h : data(built).at("study_hours").as_array())
            if (!freeDay && !busy.count(textOf(d.at("title")) + ' ' + textOf(h.at("start_time")))) {
                freeDay = &d.as_object();
                freeHour = &h.as_object();
            }
    ASSERT_TRUE(freeDay && freeHour);
    const JsonObject& day = *freeDay;
    const JsonObject& hour = *freeHour;
    JsonArray drafts;
    for (int i = 0; i < 2; ++i) {
        // Splits "room|course" at the bar. Uuids contain no bar, so the first one found is the
        // separator.
        const std::string& pair = shared->second[size_t(i)];
        const std::string room = pair.substr(0, pair.find('|')), course = pair.substr(pair.find('|') + 1);
        drafts.push_back(JsonObject{{"class_room_id", room.c_str()},
                                    {"placements", JsonArray{JsonObject{{"course_id", course.c_str()},
                                                                        {"study_day_id", uuidOf(day).c_str()},
                                                                        {"study_hour_id", uuidOf(hour).c_str()}}}}});
    }
    const Answer analysis = post("/schedules/proposal/analyze", JsonObject{{"degree_school_id", section.c_str()}, {"classes", drafts}});
    ASSERT_EQ(analysis.status, 200) << analysis.raw.toStdString();
    const JsonArray& anomalies = data(analysis).at("anomalies").as_array();
    // One clash is one anomaly naming both classes, not one for each class. The cell was chosen
    // free of her saved lessons so that nothing else is reported beside it.
    ASSERT_EQ(anomalies.size(), 1u) << JsonText::toString(Json(anomalies)).toStdString();
    EXPECT_EQ(anomalies[0].at("type"), "teacher_conflict");
    EXPECT_EQ(anomalies[0].at("severity"), "error");
    EXPECT_EQ(anomalies[0].at("class_room_ids").as_array().size(), 2u);
    EXPECT_EQ(anomalies[0].at("study_day_id"), uuidOf(day).c_str());
}

TEST_F(DemoPlannerTest, BulkSync_ReplacesTheClassGrid_ReadBackByTheProposal_AndARefusalChangesNothing) {
    const JsonObject& room = rooms.front();
    const qint64 roomId = room.at("id").to_number<qint64>();
    const Answer before = post("/schedules/proposal", JsonObject{{"degree_school_id", section.c_str()},
                                                                 {"class_room_id", uuidOf(room).c_str()},
                                                                 {"load_only", true}});
    const JsonObject& proposal = data(before);
    const JsonArray& placements = proposal.at("classes").at(0).at("placements").as_array();
    ASSERT_GE(placements.size(), 2u);
    JsonArray kept;
    // Only the first two lessons of the saved grid are sent back, so a sync that adds instead of
    // replacing would leave more than two.
    for (size_t i = 0; i < 2; ++i) {
        // A copy, since the answer is read-only here, and each slot needs a uuid of its own before
        // it is sent. The two differ in their last digit, 0 and 1.
        JsonObject slot = placements[i].as_object();
        slot["uuid"] = QStringLiteral("0b8f1c2e-0000-4000-8000-00000000000%1").arg(i).toStdString().c_str();
        kept.push_back(slot);
    }
    // Counts in the store at each call, so the same function serves before the sync, after it and
    // after the refused one.
    const auto countSaved = [&] {
        return m_server->store().count(QStringLiteral("schedules"), [roomId](const JsonObject& s) {
            return s.at("class_room_id").to_number<qint64>() == roomId;
        });
    };
    // The lessons of the other classes, which the sync of one class must leave as they are.
    const int otherClasses = m_server->store().count(QStringLiteral("schedules")) - countSaved();

    const Answer saved =
        post("/schedules/bulk-sync", JsonObject{{"class_rooms", JsonArray{JsonObject{{"class_room_id", uuidOf(room).c_str()}, {"schedules", kept}}}}});
    ASSERT_EQ(saved.status, 200) << saved.raw.toStdString();
    EXPECT_EQ(saved.body.at("data").as_array().size(), 2u);
    EXPECT_EQ(countSaved(), 2);
    EXPECT_EQ(m_server->store().count(QStringLiteral("schedules")) - countSaved(), otherClasses);
    // Asked in the same way as `before`, so that a difference between the two answers can only
    // come from the sync.
    const Answer reopened = post("/schedules/proposal", JsonObject{{"degree_school_id", section.c_str()},
                                                                   {"class_room_id", uuidOf(room).c_str()},
                                                                   {"load_only", true}});
    EXPECT_EQ(data(reopened).at("classes").at(0).at("placements").as_array().size(), 2u);
    // The class's timetable as the rest of the app reads it.
    const Answer context = call("GET", "/academic-structure/schedules-context?degree_school_id=" + section, {}, token, section);
    // The context covers the whole section, so the slots of this class are picked out of it and
    // counted.
    int inContext = 0;
    for (const Json& s : data(context).at("schedules").as_array())
        if (s.at("class_room_id").to_number<qint64>() == roomId) ++inContext;
    EXPECT_EQ(inContext, 2);
    // Asked for that class alone, the context holds its slots only (the class workspace counts them).
    const Answer own = call("GET", "/academic-structure/schedules-context?degree_school_id=" + section +
                                       "&class_room_id=" + uuidOf(room), {}, token, section);
    ASSERT_EQ(own.status, 200) << own.raw.toStdString();
    EXPECT_EQ(data(own).at("schedules").as_array().size(), 2u);
    EXPECT_EQ(data(own).at("class_rooms").as_array().size(), 1u);

    // A slot naming an unknown course is refused, and the grid stays as saved.
    JsonObject wrong = kept[0].as_object();
    wrong["course_id"] = "no-such-course";
    const Answer refused = post("/schedules/bulk-sync", JsonObject{{"class_rooms", JsonArray{JsonObject{
                                                                        {"class_room_id", uuidOf(room).c_str()}, {"schedules", JsonArray{wrong}}}}}});
    EXPECT_EQ(refused.status, 422);
    // The refused request held a single slot. Still finding two shows that the old grid was
    // neither replaced, which would leave one, nor emptied before the check.
    EXPECT_EQ(countSaved(), 2);
}

// "Résoudre" regenerates one class around the others' saved lessons. Every seeded class can have
// all its weekly hours there (its teachers are free at enough of its hours; no rule of the school
// forbids it): the solution is valid and places each course as many times as its weekly hours,
// its teachers never in two classes at once. A first-come placement left "Mathématiques 1/5 h" in
// "2e Commerciale", its teacher's only free hours taken by other courses of the class.
TEST_F(DemoPlannerTest, GenerationOfOneClass_AroundTheOthers_PlacesEveryWeeklyHourOfEveryCourse) {
    DemoStore& store = m_server->store();
    const auto number = [](const JsonObject& row, const char* key) { return row.at(key).to_number<qint64>(); };
    // Goes through the classes of both sections, so every request names the section of the class
    // at hand instead of the fixture's.
    for (const JsonObject& room : store.select(QStringLiteral("class_rooms"))) {
        const auto ds = store.findById(QStringLiteral("degree_schools"), number(room, "degree_school_id"));
        ASSERT_TRUE(ds);
        const std::string where = uuidOf(*ds);
        const std::string title = JsonValue::toQString(room.at("title").as_string()).toStdString();
        const Answer started =
            call("POST", "/timetables/generate",
                 JsonText::toBytes(Json(JsonObject{{"degree_school_id", where.c_str()},
                                                   {"regenerate_class_ids", JsonArray{uuidOf(room).c_str()}}}))
                     .toStdString(),
                 token, where);
        ASSERT_EQ(started.status, 201) << title << started.raw.toStdString();
        const std::string id = textOf(data(started).at("generation_id"));
        // The job is reported as pending when it is created and as completed at the first look, so
        // its status is asked before its solutions.
        ASSERT_EQ(call("GET", "/timetables/generations/" + id, {}, token, where).status, 200);
        const Answer solutions = call("GET", "/timetables/generations/" + id + "/solutions", {}, token, where);
        const JsonObject& solution = data(solutions).at("solutions").as_array().at(0).as_object();
        // The solution says of itself that it is valid. The counts and the clash check that follow
        // verify this from the placements.
        EXPECT_EQ(solution.at("valid"), true) << title;
        // each course of the class as many times as its weekly hours
        std::map<std::string, int> placed;
        const JsonArray& placements = solution.at("placements_by_class").at(uuidOf(room)).as_array();
        // Counted by course uuid. A course the solution left out has no entry and reads as 0
        // below, which fails against its weekly hours.
        for (const Json& p : placements) ++placed[textOf(p.at("course_id"))];
        for (const JsonObject& course : store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
                 return number(c, "level_id") == number(room, "level_id") && number(c, "option_id") == number(room, "option_id");
             }))
            EXPECT_EQ(placed[uuidOf(course)], int(std::lround(course.at("weekly_hours").to_number<double>())))
                << title << " : " << JsonValue::toQString(course.at("title").as_string()).toStdString();
        // and never where its teacher teaches another class
        const Answer others = call("POST", "/schedules/proposal",
                                   JsonText::toBytes(Json(JsonObject{{"degree_school_id", where.c_str()}, {"load_only", true}}))
                                       .toStdString(),
                                   token, where);
        const JsonObject& seen = data(others);
        std::map<std::string, const JsonArray*> byClass;
        // The saved lessons of the class itself are left out and the new ones put in their place.
        // Keeping both would report clashes with a grid that the solution is meant to replace.
        for (const Json& c : seen.at("classes").as_array())
            if (textOf(c.at("class_room_id")) != uuidOf(room)) byClass[textOf(c.at("class_room_id"))] = &c.at("placements").as_array();
        byClass[uuidOf(room)] = &placements;
        EXPECT_TRUE(clashes(teachers(seen), byClass).empty()) << title;
    }
}

// The demo teacher gives Mathematics in both sections. Planning her secondary class "7e année EB"
// keeps her out of the hours she teaches in the primary section (whose days and hours are other
// records at the same times); a draft that puts her there is a conflict naming the other class, and
// a week saved so is not valid.
TEST_F(DemoPlannerTest, PlanningAClass_WhereItsTeacherTeachesInTheOtherSectionThen_IsAvoidedAndNamed) {
    DemoStore& store = m_server->store();
    const auto number = [](const JsonObject& row, const char* key) { return row.at(key).to_number<qint64>(); };
    const auto text = [](const JsonObject& o, const char* key) { return textOf(o.at(key)); };
    // The first record that matches. A lambda returning a value cannot use ASSERT, so a missing
    // record is reported with EXPECT and an empty object is returned.
    const auto first = [&](const char* collection, const DemoStore::Predicate& keep) {
        const std::vector<JsonObject> rows = store.select(QString::fromLatin1(collection), keep);
        EXPECT_FALSE(rows.empty()) << collection;
        return rows.empty() ? JsonObject() : rows.front();
    };
    const JsonObject marie = first("users", [](const JsonObject& u) { return u.at("email") == "enseignant@ecole-demo.test"; });
    const JsonObject primary = first("degree_schools", [](const JsonObject& d) { return d.at("title") == "École primaire La Colline"; });
    const JsonObject secondary = first("degree_schools", [](const JsonObject& d) { return d.at("title") == "Humanités La Colline"; });
    const JsonObject room = first("class_rooms", [](const JsonObject& r) { return r.at("code") == "7EB"; });
    const JsonObject holder = first("course_holders", [&](const JsonObject& h) {
        return number(h, "class_room_id") == number(room, "id") && number(h, "user_id") == number(marie, "id");
    });
    const JsonObject maths = *store.findById(QStringLiteral("courses"), number(holder, "course_id"));
    // Her primary lessons, by weekday and start, with their class.
    std::map<std::string, std::string> herPrimaryTimes;
    // Goes through every course she holds, skips the classes outside the primary section, and
    // notes when she teaches there. A key reads like "Lundi 07:30" and its value is the title of
    // the class.
    for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
             return number(h, "user_id") == number(marie, "id");
         })) {
        const auto r = store.findById(QStringLiteral("class_rooms"), number(h, "class_room_id"));
        if (!r || number(*r, "degree_school_id") != number(primary, "id")) continue;
        for (const JsonObject& slot : store.select(QStringLiteral("schedules"), [&](const JsonObject& s) {
                 return number(s, "class_room_id") == number(h, "class_room_id") && number(s, "course_id") == number(h, "course_id");
             }))
            herPrimaryTimes[text(*store.findById(QStringLiteral("study_days"), number(slot, "study_day_id")), "title") + ' ' +
                            text(*store.findById(QStringLiteral("study_hours"), number(slot, "study_hour_id")), "start_time")] =
                text(*r, "title");
    }
    // Without any such lesson the loop below would prove nothing, and begin() further down would
    // have no entry to read.
    ASSERT_FALSE(herPrimaryTimes.empty());
    const std::string where = uuidOf(secondary);
    // Turns a placement of the secondary section into the same "weekday start" text as the keys
    // above. The ids could not be compared, since each section has its own days and hours.
    const auto timeOf = [&](const Json& placement) {
        return text(*store.find(QStringLiteral("study_days"), QString::fromStdString(textOf(placement.at("study_day_id")))), "title") + ' ' +
               text(*store.find(QStringLiteral("study_hours"), QString::fromStdString(textOf(placement.at("study_hour_id")))), "start_time");
    };

    // Generated again: her five lessons of the class, none at an hour she teaches in the primary section.
    const Answer started = call("POST", "/timetables/generate",
                                JsonText::toBytes(Json(JsonObject{{"degree_school_id", where.c_str()},
                                                                  {"regenerate_class_ids", JsonArray{uuidOf(room).c_str()}}}))
                                    .toStdString(),
                                token, where);
    ASSERT_EQ(started.status, 201) << started.raw.toStdString();
    const std::string job = textOf(data(started).at("generation_id"));
    ASSERT_EQ(call("GET", "/timetables/generations/" + job, {}, token, where).status, 200);
    const Answer solutions = call("GET", "/timetables/generations/" + job + "/solutions", {}, token, where);
    const JsonObject& solution = data(solutions).at("solutions").as_array().at(0).as_object();
    EXPECT_EQ(solution.at("valid"), true);
    int hers = 0;
    for (const Json& p : solution.at("placements_by_class").at(uuidOf(room)).as_array()) {
        // Only her mathematics lessons matter here; the other courses of the class may be placed
        // at those hours.
        if (textOf(p.at("course_id")) != uuidOf(maths)) continue;
        ++hers;
        EXPECT_FALSE(herPrimaryTimes.count(timeOf(p))) << "en primaire à la même heure : " << timeOf(p);
    }
    // All her lessons must be there: leaving some out would also avoid the clash, but is not a
    // solution.
    EXPECT_EQ(hers, int(std::lround(maths.at("weekly_hours").to_number<double>())));

    // Drafted at one of those hours: the analysis names her other class and its section.
    const std::string taken = herPrimaryTimes.begin()->first, primaryClass = herPrimaryTimes.begin()->second;
    // Finds the secondary section's own record for that weekday. The space after the title makes
    // the whole weekday match, and not merely the beginning of a longer word.
    const JsonObject day = first("study_days", [&](const JsonObject& d) {
        return number(d, "degree_school_id") == number(secondary, "id") && taken.starts_with(text(d, "title") + ' ');
    });
    // Likewise the hour that starts at the same time, matched from the end of the text.
    const JsonObject hour = first("study_hours", [&](const JsonObject& h) {
        return number(h, "degree_school_id") == number(secondary, "id") && taken.ends_with(' ' + text(h, "start_time"));
    });
    const JsonArray placements{JsonObject{{"course_id", uuidOf(maths).c_str()},
                                          {"study_day_id", uuidOf(day).c_str()},
                                          {"study_hour_id", uuidOf(hour).c_str()}}};
    const JsonArray drafts{JsonObject{{"class_room_id", uuidOf(room).c_str()}, {"placements", placements}}};
    const Answer analysis = call("POST", "/schedules/proposal/analyze",
                                 JsonText::toBytes(Json(JsonObject{{"degree_school_id", where.c_str()},
                                                                   {"class_room_id", uuidOf(room).c_str()},
                                                                   {"classes", drafts}}))
                                     .toStdString(),
                                 token, where);
    ASSERT_EQ(analysis.status, 200) << analysis.raw.toStdString();
    const JsonArray& anomalies = data(analysis).at("anomalies").as_array();
    // Exactly one anomaly: the draft holds a single lesson, and that lesson clashes with the
    // primary section.
    ASSERT_EQ(anomalies.size(), 1u) << JsonText::toString(Json(anomalies)).toStdString();
    EXPECT_EQ(anomalies[0].at("type"), "teacher_conflict");
    EXPECT_EQ(anomalies[0].at("study_day_id"), uuidOf(day).c_str());
    // The class being planned comes first in the list, even though the clash lies with a class of
    // the other section.
    EXPECT_EQ(anomalies[0].at("class_room_ids").as_array().at(0), uuidOf(room).c_str());
    const std::string message = textOf(anomalies[0].at("message"));
    // The section stands after the class in brackets, because a class of another section is not on
    // the page the planner has open.
    EXPECT_NE(message.find(primaryClass + " (École primaire La Colline)"), std::string::npos) << message;

    // Saved so anyway: the weekly check of the class is not valid, for that reason.
    JsonObject slot = placements[0].as_object();
    // The slot was a draft until now; to be saved it gets a uuid, as in the sync test above.
    slot["uuid"] = "0b8f1c2e-0000-4000-8000-0000000000aa";
    const Answer saved = call("POST", "/schedules/bulk-sync",
                              JsonText::toBytes(Json(JsonObject{{"class_rooms", JsonArray{JsonObject{
                                                                     {"class_room_id", uuidOf(room).c_str()},
                                                                     {"schedules", JsonArray{slot}}}}}}))
                                  .toStdString(),
                              token, where);
    // Saving is not refused because of the clash. It is the weekly check that reports it.
    ASSERT_EQ(saved.status, 200) << saved.raw.toStdString();
    const Answer check = call("POST", "/timetables/recovery-check",
                              JsonText::toBytes(Json(JsonObject{{"degree_school_id", where.c_str()},
                                                                {"class_room_id", uuidOf(room).c_str()}}))
                                  .toStdString(),
                              token, where);
    ASSERT_EQ(check.status, 200) << check.raw.toStdString();
    EXPECT_EQ(data(check).at("feasible"), false);
    // The saved week holds one lesson only, so "not feasible" by itself could have other grounds;
    // the message has to give the clash and name the primary class.
    EXPECT_NE(textOf(data(check).at("message")).find("donne déjà cours à cette heure en " + primaryClass), std::string::npos)
        << textOf(data(check).at("message"));
}

TEST_F(DemoPlannerTest, Generation_DoneAtTheFirstLook_ItsSolutionPlacesLessonsWithoutClash) {
    // One solution is asked for, which is why the list is expected to hold exactly one below.
    const Answer started = post("/timetables/generate", JsonObject{{"degree_school_id", section.c_str()}, {"number_of_solutions", 1}});
    ASSERT_EQ(started.status, 201) << started.raw.toStdString();
    const std::string id = textOf(data(started).at("generation_id"));
    // A status the app follows until the job ends (it stops at any other).
    EXPECT_EQ(data(started).at("status"), "pending");
    // No waiting loop is needed: the first request for the status already finds the job completed.
    const Answer status = call("GET", "/timetables/generations/" + id, {}, token, section);
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(data(status).at("status"), "completed");
    const Answer solutions = call("GET", "/timetables/generations/" + id + "/solutions", {}, token, section);
    ASSERT_EQ(solutions.status, 200);
    const JsonArray& list = data(solutions).at("solutions").as_array();
    ASSERT_EQ(list.size(), 1u);
    const JsonObject& byClass = list[0].at("placements_by_class").as_object();
    EXPECT_EQ(byClass.size(), rooms.size());
    // Points into `solutions` and copies nothing; that answer stays in scope until the clash check
    // at the end.
    std::map<std::string, const JsonArray*> placed;
    size_t lessons = 0;
    for (const auto& [room, placements] : byClass) {
        placed[std::string(room)] = &placements.as_array();
        lessons += placements.as_array().size();
    }
    // More lessons than classes, so the solution cannot consist of empty grids or of a single
    // lesson for each class.
    EXPECT_GT(lessons, rooms.size());
    // The solution lists placements without teachers. This proposal is asked for its teacher
    // assignments, which clashes() needs to know who gives each course.
    const Answer built = post("/schedules/proposal", JsonObject{{"degree_school_id", section.c_str()}});
    EXPECT_TRUE(clashes(teachers(data(built)), placed).empty());
}

}  // namespace
