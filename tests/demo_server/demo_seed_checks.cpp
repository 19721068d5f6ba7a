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
