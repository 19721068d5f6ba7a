// What the weekly-loads tests share: a fake back end made the cloud with a known current school
// year, and sample answers.
#pragma once

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/api_context_ids.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace WeeklyLoadsSample {

// Points the application's base-URL service at a fake server owned by the fixture and makes the
// current school year resolve to kYear. The helpers build the JSON bodies a test registers under
// kPath, and the fixture counts the GET requests that reached that path.
inline const QString kSection = QStringLiteral("3f2b8c1e-5d4a-4e7b-9c1a-2b3c4d5e6f70");
inline const QString kYear = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
inline const QString kPath = QStringLiteral("/academic-structure/teachers-weekly-hours");

// The data is spliced in as it stands, so it must already be valid JSON.
inline QByteArray envelope(const QByteArray& data) { return R"({"success":true,"data":)" + data + '}'; }

// An answer with teachers of the given names, in that order.
inline QByteArray teachers(const QStringList& names, const QByteArray& classFilters = "[]") {
    // Names go in unescaped: a quote or backslash in one would break the JSON.
    QByteArray list;
    for (const QString& name : names) {
        // The comma comes before each entry but the first, so no names gives a valid empty list.
        if (!list.isEmpty()) list += ',';
        list += R"({"user_id":")" + name.toUtf8() + R"(","name":")" + name.toUtf8() +
                R"(","total_weekly_hours":10,"assignments":[{"course_title":"Maths","counted_hours":10}]})";
    }
    return envelope(R"({"teachers":[)" + list + R"(],"class_filters":)" + classFilters + "}");
}

}  // namespace WeeklyLoadsSample

class WeeklyLoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset hands over this fixture's server address before init runs.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
            co_return RecordIdentity{3, WeeklyLoadsSample::kYear};
        });
    }
    // The loader is set through a static call and outlives the fixture, so it is cleared for the
    // next test.
    void TearDown() override { ApiContextIds::setCurrentSchoolYearLoader({}); }

    int requestCount() const { return server.count(QStringLiteral("GET"), WeeklyLoadsSample::kPath); }

    // GoogleTest builds a new fixture for each test, so request counts start from zero.
    FakeApiServer server;
};
