// The demo school is the same on every machine and at every fresh start: the seed draws from a
// fixed generator, so names, sexes, scores, payments and timetables come out alike.
#include "core/utils/json.h"
#include "demo_server/demo_server.h"
#include "demo_server/demo_store.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The records of a collection without their time stamps (which follow the clock).
std::vector<std::string> recordsOf(DemoStore& store, const char* collection) {
    std::vector<std::string> out;
    for (JsonObject row : store.select(QString::fromLatin1(collection))) {
        std::vector<std::string> stamps;
        for (const auto& entry : row)
            if (entry.key().ends_with("_at")) stamps.emplace_back(entry.key());
        for (const std::string& key : stamps) row.erase(key);
        out.push_back(boost::json::serialize(row));
    }
    return out;
}

TEST(DemoSeedTest, TwoFreshStarts_HoldTheSameSchool) {
    QTemporaryDir first, second;
    DemoServer a(DemoServer::Options{0, first.path(), false});
    DemoServer b(DemoServer::Options{0, second.path(), false});
    for (const char* collection : {"users", "students", "registrations", "class_rooms", "courses", "course_holders",
                                   "period_evaluation_scores", "exam_evaluation_scores", "schedules", "payments",
                                   "school_year_events", "cities", "course_materials"}) {
        const std::vector<std::string> left = recordsOf(a.store(), collection), right = recordsOf(b.store(), collection);
        EXPECT_FALSE(left.empty()) << collection;
        EXPECT_EQ(left, right) << collection;
    }
}

}  // namespace

// A section has one name: the announcements the seed sends to a whole section name it as the
// section's own record does (the recipient picker and the app's own announcements show that one).
TEST(DemoSeedTest, AnnouncementsToASection_NameItByItsOwnTitle) {
    QTemporaryDir dir;
    DemoServer server(DemoServer::Options{0, dir.path(), false});
    DemoStore& store = server.store();
    int checked = 0;
    for (const JsonObject& announcement : store.select(QStringLiteral("announcements"))) {
        const Json* recipients = announcement.if_contains("recipients");
        if (!recipients || !recipients->is_array()) continue;
        for (const Json& entry : recipients->as_array()) {
            const JsonObject& e = entry.as_object();
            if (e.at("recipient_type") != "App\\Models\\DegreeSchool") continue;
            const auto section =
                store.findById(QStringLiteral("degree_schools"), e.at("recipient_id").to_number<qint64>());
            ASSERT_TRUE(section);
            EXPECT_EQ(e.at("recipient").at("title"), section->at("title"));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
