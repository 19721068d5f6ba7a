// The teaching side of the demo back end over HTTP: a school's own maximum stands beside the
// catalogue's and is changed, not doubled, when set again; proclaiming again makes a new version
// with the former one archived; the check counts the scores changed since the proclamation; equal
// totals share a place; a period without evaluation says so; a new holder retires the current one.
#include "demo_server_fixture.h"

#include <QString>

#include <map>
#include <vector>

namespace {

// Ids may come as JSON numbers or strings; both end up as the same bare text, so 12 and "12"
// compare equal and can be pasted into a path or body. A null becomes the word null.
std::string text(const Json& v) {
    if (v.is_string()) return std::string(v.get_string());
    return boost::json::serialize(v);
}

class DemoTeachingTest : public DemoServerTest {
protected:
    // Each step needs the one before: the sign-in gives the token and section, the section its
    // rooms, and the first room a proclamation whose period and year the tests then work on.
    void SetUp() override {
        DemoServerTest::SetUp();
        const Answer login = call("POST", "/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin"})");
        ASSERT_EQ(login.status, 200);
        m_token = text(data(login).at("access_token"));
        m_adminName = text(data(login).at("user").at("name"));
        m_section = text(data(login).at("user").at("primary_degree_school").at("uuid"));
        const Answer rooms = get("/class-rooms/degree-school/" + m_section);
        ASSERT_EQ(rooms.status, 200);
        // Copied, because the answer it comes from ends with this function.
        m_room = rooms.body.at("data").as_array().front().as_object();
        // The seed proclaimed the first period of every class.
        const Answer proclaimed = get("/proclamations?class_room_id=" + text(m_room.at("id")));
        ASSERT_EQ(proclaimed.status, 200);
        ASSERT_FALSE(proclaimed.body.at("data").as_array().empty());
        const JsonObject& first = proclaimed.body.at("data").as_array().front().as_object();
        m_period = text(first.at("period_id"));
        m_year = text(first.at("school_year_id"));
    }

    Answer get(const std::string& path) const { return call("GET", path, {}, m_token, m_section); }
    Answer post(const std::string& path, const std::string& body) const {
        return call("POST", path, body, m_token, m_section);
    }
    std::string roomId() const { return text(m_room.at("id")); }

    // The period is a parameter so that a test can ask about one other than m_period, whereas
    // proclaim() stays with m_period.
    Answer check(const std::string& period) const {
        return post("/proclamations/check-deliberation",
                    R"({"class_room_id":")" + roomId() + R"(","school_year_id":")" + m_year +
                        R"(","target_type":"period","period_id":")" + period + R"("})");
    }
    Answer proclaim() const {
        return post("/proclamations/proclaim", R"({"class_room_id":")" + roomId() + R"(","school_year_id":")" + m_year +
                                                   R"(","target_type":"period","period_id":")" + m_period + R"("})");
    }

    // The class's scores of the period: (evaluation, student) -> score.
    std::map<std::pair<std::string, std::string>, double> scores() const {
        // Asks for the evaluations of the period, then for the scores of each one. The map sorts
        // by evaluation first and student second, so neighbouring entries are mostly students of
        // the same evaluation.
        std::map<std::pair<std::string, std::string>, double> out;
        const Answer evaluations = get("/period-evaluations?class_room_id=" + roomId() + "&period_id=" + m_period);
        for (const Json& e : evaluations.body.at("data").as_array()) {
            const Answer rows = get("/period-evaluation-scores?period_evaluation_id=" + text(e.at("id")));
            for (const Json& s : rows.body.at("data").as_array())
                out[{text(e.at("id")), text(s.at("student_id"))}] = s.at("score").to_number<double>();
        }
        return out;
    }
    // Each row is evaluation, student, score, in the order of the keys and values of scores(). All
    // rows go out in a single request.
    Answer saveScores(const std::vector<std::tuple<std::string, std::string, double>>& rows) const {
        JsonArray list;
        for (const auto& [evaluation, student, score] : rows)
            list.push_back(JsonObject{{"period_evaluation_id", evaluation}, {"student_id", student}, {"score", score}});
        return post("/period-evaluation-scores/bulk", JsonText::toString(JsonObject{{"scores", list}}).toStdString());
    }

    // Ids are kept as text whatever their JSON type. The token and section go with every get() and
    // post().
    std::string m_token, m_adminName, m_section, m_period, m_year;
    JsonObject m_room;
};

// Sets the maximum twice, then reads it back in three places: the list of maxima, the deliberation
// matrix and a student's grades.
TEST_F(DemoTeachingTest, ASchoolsOwnMaximum_StandsBesideTheCataloguesIsChangedWhenSetAgain_AndCountsEverywhere) {
    const Answer courses =
        get("/courses?level_id=" + text(m_room.at("level_id")) + "&option_id=" + text(m_room.at("option_id")));
    const std::string course = text(courses.body.at("data").as_array().front().at("id"));
    // The request names the course and year but no period, so other periods are filtered out here.
    // Every call asks the server afresh, which lets the same lambda serve before and after the
    // change.
    const auto maximaOfPeriod = [&] {
        std::vector<JsonObject> out;
        const Answer held = get("/max-periods?course_id=" + course + "&school_year_id=" + m_year);
        for (const Json& m : held.body.at("data").as_array())
            if (text(m.at("period_id")) == m_period) out.push_back(m.as_object());
        return out;
    };
    ASSERT_EQ(maximaOfPeriod().size(), 1u);  // the catalogue's
    // Left open after "max": so that each request adds its own number and the closing brace, as in
    // 25}.
    const std::string body = R"({"course_id":")" + course + R"(","period_id":")" + m_period +
                             R"(","school_year_id":")" + m_year + R"(","degree_school_id":")" + m_section +
                             R"(","max":)";
    // The first request creates a record and answers 201; the second finds it and answers 200 with
    // the same id, which shows that it was changed in place.
    const Answer first = post("/max-periods", body + "25}");
    ASSERT_EQ(first.status, 201) << first.raw.toStdString();
    const Answer again = post("/max-periods", body + "30}");
    ASSERT_EQ(again.status, 200) << again.raw.toStdString();
    EXPECT_EQ(data(again).at("id"), data(first).at("id"));

    const std::vector<JsonObject> held = maximaOfPeriod();
    ASSERT_EQ(held.size(), 2u);  // the catalogue's and the school's own, once
    // The order of the two records is not relied on: 30 only has to be among them.
    std::vector<double> maxima;
    for (const JsonObject& m : held) maxima.push_back(m.at("max").to_number<double>());
    EXPECT_NE(std::find(maxima.begin(), maxima.end(), 30.0), maxima.end());

    // The deliberation and a student's grades count the course on the school's maximum.
    const Answer checked = check(m_period);
    // Stays 0 if the course is missing from the matrix, so an absent course fails the comparison
    // with 30 too.
    double matrixMax = 0;
    for (const Json& c : data(checked).at("matrix").at("courses").as_array())
        if (text(c.at("id")) == course) matrixMax = c.at("max").to_number<double>();
    EXPECT_EQ(matrixMax, 30.0);
    const Answer students = get("/students?class_room_id=" + roomId() + "&paginate=false");
    const std::string student = text(students.body.at("data").as_array().front().at("id"));
    const Answer grades = get("/students/" + student + "/evaluations");
    ASSERT_EQ(grades.status, 200) << grades.raw.toStdString();
    // The grades nest terms, periods and courses, so the course is looked up under the one period
    // whose maximum was set. As above, 0 means it was not found.
    double sheetMax = 0;
    for (const Json& term : data(grades).at("terms").as_array())
        for (const Json& p : term.at("periods").as_array())
            if (text(p.at("id")) == m_period)
                for (const Json& c : p.at("courses").as_array())
                    if (text(c.at("id")) == course) sheetMax = c.at("max_period").to_number<double>();
    EXPECT_EQ(sheetMax, 30.0);
}

TEST_F(DemoTeachingTest, ScoresChangedSinceTheProclamation_AreCountedAndMarked_AndAProclamationAgainArchivesTheFormer) {
    // The starting point matters: the period must be proclaimed with no change since, or the count
    // of 3 further down would prove nothing.
    const Answer before = check(m_period);
    ASSERT_EQ(before.status, 200) << before.raw.toStdString();
    EXPECT_TRUE(data(before).at("already_proclaimed").as_bool());
    EXPECT_FALSE(data(before).at("has_post_proclamation_changes").as_bool());

    // Three scores changed, one set again to what it was.
    const auto held = scores();
    // Three entries to change and a fourth to send back as it is.
    ASSERT_GE(held.size(), 4u);
    std::vector<std::tuple<std::string, std::string, double>> rows;
    auto it = held.begin();
    // Each value must really differ from the stored one: 12 becomes 11, while 0 becomes 1 because
    // lowering it would give -1. The iterator is left on the fourth entry for the row after the
    // loop.
    for (int i = 0; i < 3; ++i, ++it)
        rows.emplace_back(it->first.first, it->first.second, it->second == 0 ? 1 : it->second - 1);
    // Saved with its old value, this row must not count: the summary has to say 3, not 4.
    rows.emplace_back(it->first.first, it->first.second, it->second);
    ASSERT_EQ(saveScores(rows).status, 200);

    const Answer after = check(m_period);
    const JsonObject& d = data(after);
    EXPECT_TRUE(d.at("ready").as_bool());
    EXPECT_TRUE(d.at("has_post_proclamation_changes").as_bool());
    EXPECT_EQ(d.at("summary").at("modified_after_proclamation").to_number<int>(), 3);
    // Counts the marked cells on their own, so the summary and the matrix are checked against each
    // other. The flag may be absent from a cell, which counts as unmarked. Reaching 3 needs the
    // changed scores to lie in three different cells, which taking neighbouring keys, and so
    // different students of one evaluation, provides.
    int marked = 0;
    for (const Json& s : d.at("matrix").at("students").as_array())
        for (const Json& c : s.at("cells").as_array())
            if (const auto* flag = c.as_object().if_contains("is_modified_after_proclamation"); flag && flag->as_bool())
                ++marked;
    EXPECT_EQ(marked, 3);

    const Answer proclaimed = proclaim();
    ASSERT_EQ(proclaimed.status, 201) << proclaimed.raw.toStdString();
    const Answer versions = get("/proclamations?class_room_id=" + roomId() + "&period_id=" + m_period);
    // Keyed by version number, so the order in which the server lists the proclamations does not
    // matter.
    std::map<int, JsonObject> byVersion;
    for (const Json& p : versions.body.at("data").as_array())
        byVersion[p.at("version").to_number<int>()] = p.as_object();
    ASSERT_EQ(byVersion.size(), 2u);
    EXPECT_FALSE(byVersion[1].at("is_current").as_bool());
    EXPECT_TRUE(byVersion[2].at("is_current").as_bool());
    EXPECT_EQ(text(byVersion[2].at("proclaimed_by_user").at("name")), m_adminName);
    EXPECT_FALSE(byVersion[2].contains("scores_snapshot"));  // what was frozen stays on the server
    // The filter must leave one record out of the two, the new version.
    const Answer current =
        get("/proclamations?class_room_id=" + roomId() + "&period_id=" + m_period + "&is_current=true");
    EXPECT_EQ(current.body.at("data").as_array().size(), 1u);

    // The new version froze the changed scores: nothing is changed since.
    const Answer again = check(m_period);
    EXPECT_FALSE(data(again).at("has_post_proclamation_changes").as_bool());
}

// Gives two students full marks throughout, so their totals are equal and nobody can stand above
// them. With evaluations out of 10 and 20, both reach 30.
TEST_F(DemoTeachingTest, EqualTotals_ShareAPlace_AndTheNextPlaceSkips) {
    // Two students get the best mark in every evaluation of the period: the same total.
    std::map<std::string, double> maxOf;
    const Answer evaluations = get("/period-evaluations?class_room_id=" + roomId() + "&period_id=" + m_period);
    for (const Json& e : evaluations.body.at("data").as_array())
        maxOf[text(e.at("id"))] = e.at("max").to_number<double>();
    // Read before saving, only to pick two students who have scores in this period.
    const auto held = scores();
    const std::string a = held.begin()->first.second;
    // The loop keeps the last student who differs from a; the class needs at least two with
    // scores.
    std::string b;
    for (const auto& [key, score] : held)
        if (key.second != a) b = key.second;
    std::vector<std::tuple<std::string, std::string, double>> rows;
    // Every evaluation must be covered for both students, since one left at its old score could
    // make the totals differ.
    for (const auto& [evaluation, max] : maxOf) {
        rows.emplace_back(evaluation, a, max);
        rows.emplace_back(evaluation, b, max);
    }
    ASSERT_EQ(saveScores(rows).status, 200);

    const Answer checked = check(m_period);
    const JsonArray& students = data(checked).at("matrix").at("students").as_array();
    std::map<std::string, int> place;
    // Keeps the places in the order of the matrix, while the map above finds them by student.
    std::vector<int> places;
    for (const Json& s : students) {
        place[text(s.at("student_id"))] = s.at("place").to_number<int>();
        places.push_back(s.at("place").to_number<int>());
    }
    EXPECT_EQ(place[a], 1);
    EXPECT_EQ(place[b], 1);
    ASSERT_GE(places.size(), 3u);
    // Relies on the matrix listing students by place, and on no third student having full marks:
    // the first three places then read 1, 1, 3.
    EXPECT_EQ(places[2], 3);  // no place 2
}

TEST_F(DemoTeachingTest, APeriodWithoutEvaluation_IsBlockedForThatReason) {
    // The second term's first period: nothing evaluated yet.
    const Answer periods = get("/periods");
    // The abbreviation alone is not enough, as periods belong to a degree: the match must also be
    // of the room's own degree. It stays empty if none is found, which the assertion below
    // catches.
    std::string later;
    for (const Json& p : periods.body.at("data").as_array())
        if (text(p.at("abbreviation")) == "P3" &&
            text(p.at("degree_id")) == text(m_room.at("degree_school").at("degree_id")))
            later = text(p.at("id"));
    ASSERT_FALSE(later.empty());
    const Answer checked = check(later);
    const JsonObject& d = data(checked);
    EXPECT_FALSE(d.at("ready").as_bool());
    EXPECT_EQ(d.at("evaluations_count").to_number<int>(), 0);
    // A class with students shows that the block comes from the missing evaluations and not from
    // an empty room.
    EXPECT_GT(d.at("students_count").to_number<int>(), 0);
    for (const Json& s : d.at("matrix").at("students").as_array())
        for (const Json& c : s.at("cells").as_array()) EXPECT_EQ(text(c.at("status")), "missing_evaluation");
}

// Gives a course that already has an active holder to another teacher, then checks both the
// holders and the weekly hours of the former one.
TEST_F(DemoTeachingTest, ANewHolder_RetiresTheCurrentOne_WhoseWeeklyLoadLosesTheCourse) {
    const Answer holders = get("/course-holders?class_room_id=" + roomId() + "&status=active");
    // A reference into holders, which therefore has to stay a named variable.
    const JsonObject& current = holders.body.at("data").as_array().front().as_object();
    const std::string course = text(current.at("course_id")), former = text(current.at("user_id"));
    // The loads name a teacher by uuid, as the app knows the signed-in user.
    const std::string formerUuid = text(current.at("teacher").at("uuid"));
    // A teacher who is not listed counts as 0 hours, so the last check also holds if the former
    // holder had no other course and drops out of the list. Each call asks the server again.
    const auto hoursOf = [&](const std::string& user) {
        const Answer loads = get("/academic-structure/teachers-weekly-hours?degree_school_id=" + m_section);
        for (const Json& t : data(loads).at("teachers").as_array())
            if (text(t.at("user_id")) == user) return t.at("total_weekly_hours").to_number<double>();
        return 0.0;
    };
    const double formerHours = hoursOf(formerUuid);
    // Needed for the final comparison: from 0 hours the load could not get any smaller.
    ASSERT_GT(formerHours, 0.0);
    // Another teacher of the section.
    std::string other;
    // Asked without a class, so that teachers of other rooms can be found too. The last holder who
    // is not the former one is taken.
    const Answer everyHolder = get("/course-holders?status=active");
    for (const Json& h : everyHolder.body.at("data").as_array())
        if (text(h.at("user_id")) != former) other = text(h.at("user_id"));
    ASSERT_FALSE(other.empty());

    // Same course, room and year as the current holder, with only the user changed. Nothing in the
    // request mentions the former holder, so retiring that one is the server's own doing.
    const Answer created =
        post("/course-holders", R"({"course_id":")" + course + R"(","class_room_id":")" + roomId() +
                                    R"(","school_year_id":")" + m_year + R"(","user_id":")" + other +
                                    R"(","degree_school_id":")" + m_section + R"(","status":"active"})");
    ASSERT_EQ(created.status, 201) << created.raw.toStdString();
    int active = 0;
    // No status filter here, so a retired record may be listed as well; only active ones are
    // counted, and the one found must be the new teacher's.
    const Answer holdersAfter = get("/course-holders?class_room_id=" + roomId() + "&course_id=" + course);
    for (const Json& h : holdersAfter.body.at("data").as_array()) {
        if (text(h.at("status")) == "active") {
            ++active;
            EXPECT_EQ(text(h.at("user_id")), other);
        }
    }
    EXPECT_EQ(active, 1);
    // Only a smaller load is asked for, not an exact figure, because the former holder may keep
    // other courses.
    EXPECT_LT(hoursOf(formerUuid), formerHours);
}

}  // namespace
