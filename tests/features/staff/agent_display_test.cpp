// How an agent is read out of its role assignments: the user key, the grouping of a page per
// person, the texts of a row, the user id in a server answer, and the payroll keys of a sheet.
#include "support/test_support.h"

#include "features/staff/presentation/utils/agent_display.h"
#include "features/staff/presentation/widgets/create_agent_form.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

// The parser throws on malformed text, so a mistake in a literal fails the test instead of passing
// as an empty object.
JsonObject obj(const char* json) { return boost::json::parse(json).as_object(); }

TEST(AgentDisplay, UserKey_UserIdThenUuidThenNumericId) {
    // Both keys are present and user_id wins. In the next case the empty uuid is skipped and the
    // number 7 becomes text.
    EXPECT_EQ(AgentDisplay::agentUserKey(obj(R"({"user_id":"u-1","user":{"uuid":"x"}})")), "u-1");
    EXPECT_EQ(AgentDisplay::agentUserKey(obj(R"({"user":{"uuid":"","id":7}})")), "7");
    EXPECT_EQ(AgentDisplay::agentUserKey(obj(R"({"role":{"name":"agent"}})")), std::nullopt);
}

TEST(AgentDisplay, Grouping_KeepsFirstEntryOrderAndDropsKeylessEntries) {
    // Two entries for b, one for a and one with no user key. The result is two groups, b before a
    // because b is met first, and the keyless entry is left out.
    const QList<JsonObject> entries = {obj(R"({"user_id":"b","role":{"name":"agent"}})"),
                                       obj(R"({"user_id":"a"})"), obj(R"({"role":{"name":"x"}})"),
                                       obj(R"({"user_id":"b","role":{"name":"enseignant"}})")};
    const auto groups = AgentDisplay::groupAgentsByUser(entries);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].key, "b");
    EXPECT_EQ(groups[0].entries.size(), 2);
    EXPECT_EQ(groups[1].key, "a");
    const JsonObject map = AgentDisplay::agentMap(groups[0]);
    // The map made for a person keeps every one of their entries, so the detail can show all the
    // roles and not just the first.
    EXPECT_EQ(map.at("_allAssignments").as_array().size(), 2u);
    EXPECT_EQ(AgentDisplay::countLine(1), "1 agent");
    EXPECT_EQ(AgentDisplay::countLine(2), "2 agents");
    // Other pages: the whole list's number (not the page's) and which page this is.
    PaginationMeta meta;
    meta.currentPage = 1;
    meta.lastPage = 2;
    meta.total = 24;
    // With more than one page the 15 entries passed in are ignored in favour of the total, 24.
    EXPECT_EQ(AgentDisplay::countLine(15, meta), "24 agents · page 1 sur 2");
    // two further roles of people already listed are not two more agents
    EXPECT_EQ(AgentDisplay::countLine(13, meta, 2), "22 agents · page 1 sur 2");
    meta.lastPage = 1;
    // With a single page the count passed in is used, even though the total still says 24.
    EXPECT_EQ(AgentDisplay::countLine(9, meta), "9 agents");
    QMap<int, QList<JsonObject>> pages;
    // Page 1 repeats a once. On page 2, b was already seen on page 1, c is new and the last entry
    // has no key. That makes 2 repeats, counted across pages and not within each one.
    pages.insert(1, {obj(R"({"user_id":"a"})"), obj(R"({"user_id":"b"})"), obj(R"({"user_id":"a"})")});
    pages.insert(2, {obj(R"({"user_id":"b"})"), obj(R"({"user_id":"c"})"), obj(R"({"role":"x"})")});
    EXPECT_EQ(AgentDisplay::repeatedRoles(pages), 2);
}

TEST(AgentDisplay, RowTexts_NameRulesAndSex) {
    struct Case {
        const char* entry;
        const char* name;
        const char* sex;
    };
    // In order: a full name is trimmed and put in capitals; an empty one is built from last and
    // first name; an email keeps its case and an unknown sex its text; "other" is translated; an
    // entry without a person gives dashes.
    const Case cases[] = {
        {R"({"user":{"person":{"full_name":" Mbala Claire ","gender":"female"}}})", "MBALA CLAIRE", "F"},
        {R"({"user":{"person":{"full_name":"","first_name":"Xa","last_name":"Yb","gender":"M"}}})", "YB XA", "M"},
        {R"({"user":{"name":"","email":"Some.One@Ecole.cd","person":{"gender":"Homme"}}})", "Some.One@Ecole.cd",
         "Homme"},
        {R"({"user":{"name":"jean k","person":{"gender":"other"}}})", "JEAN K", "Autre"},
        {R"({"user_id":"z"})", "—", "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const JsonObject entry = obj(c.entry);
        EXPECT_EQ(AgentDisplay::agentName(entry), QString::fromUtf8(c.name));
        EXPECT_EQ(AgentDisplay::agentGender(entry), QString::fromUtf8(c.sex));
    }
}

TEST(AgentDisplay, UserIdInAnswer_ListsAndNestedData) {
    // The first element has no user and is passed over. In the next answer two levels of "data"
    // are opened and the number 42 is returned as text.
    EXPECT_EQ(AgentDisplay::extractUserRouteIdFromAgentPayload(
                  boost::json::parse(R"([{"role":"agent"},{"user":{"uuid":"u-2"}}])")),
              "u-2");
    EXPECT_EQ(AgentDisplay::extractUserRouteIdFromAgentPayload(
                  boost::json::parse(R"({"data":{"data":{"user_id":42}}})")),
              "42");
    EXPECT_EQ(AgentDisplay::extractUserRouteIdFromAgentPayload(boost::json::parse("[]")), std::nullopt);
}

TEST(CreateAgentFormPayload, UntouchedAndFilledPayrollBlocks) {
    const JsonObject untouched = CreateAgentForm::buildPayrollPayload({});
    // An untouched form still sends its defaults, with the function as an explicit null, but
    // leaves out the grade, hire date and matricule.
    EXPECT_EQ(untouched, obj(R"({"is_aligned":true,"is_payroll_eligible":true,"payroll_function_id":null,
                                 "payroll_functions":[],"children_count":0})"));
    CreateAgentForm::PayrollInputs in;
    in.gradeId = QStringLiteral("g-1");
    in.hireDate = QDate(2021, 9, 1);
    in.matricule = QStringLiteral("  MAT-7 ");
    // Not a number, so children_count is omitted from the result instead of being sent as 0.
    in.childrenCount = QStringLiteral("deux");
    in.aligned = false;
    const JsonObject filled = CreateAgentForm::buildPayrollPayload(in);
    EXPECT_EQ(filled, obj(R"({"is_aligned":false,"is_payroll_eligible":true,"payroll_grade_id":"g-1",
                              "payroll_function_id":null,"payroll_functions":[],"hire_date":"2021-09-01",
                              "matricule":"MAT-7"})"));
    // Only some spellings are recognised: "F" becomes "female", whereas "Female" gives no value,
    // and formatGender then shows the text as it was.
    EXPECT_EQ(CreateAgentForm::normalizeGender(QStringLiteral("Female")), std::nullopt);
    EXPECT_EQ(CreateAgentForm::normalizeGender(QStringLiteral("F")), "female");
    EXPECT_EQ(CreateAgentForm::formatGender(QStringLiteral("Female")), "Female");
    EXPECT_EQ(CreateAgentForm::formatBirthDate(QStringLiteral("1990-04-12")), "12/04/1990");
    // Text that is not a date is returned unchanged, so what was recorded stays readable.
    EXPECT_EQ(CreateAgentForm::formatBirthDate(QStringLiteral("vers 1990")), "vers 1990");
}

}  // namespace
