// The round trip's comparison of a written body with the record read back: a list reads back
// with exactly its values, a list of records row by row (a value is not found in another row),
// unless the trip says the list is written in part.
#include "support/round_trip.h"

#include <gtest/gtest.h>

namespace {

Json parse(const char* text) { return JsonText::parse(QByteArray(text)).value_or(Json()); }

struct Case {
    const char* what;
    const char* written;
    const char* read;
    QStringList partial;
    bool faulty;
};

TEST(RoundTripCompare, ListsAndRows_ReadBackExactly_UnlessWrittenInPart) {
    const DemoIdentity noStore(QStringLiteral("/nonexistent/demo-school.sqlite"));
    const Case cases[] = {
        {"the same values in another order", R"({"ids":["a","b"]})", R"({"ids":["b","a"]})", {}, false},
        {"a value read besides the one written", R"({"ids":["a"]})", R"({"ids":["a","b"]})", {}, true},
        {"a value written twice, read once", R"({"ids":["a","a"]})", R"({"ids":["a"]})", {}, true},
        {"a value read besides, the list written in part", R"({"ids":["a"]})", R"({"ids":["a","b"]})", {"ids"}, false},
        {"the rows in another order", R"({"scores":[{"student":"s1","score":7},{"student":"s2","score":6}]})",
         R"({"scores":[{"student":"s2","score":6},{"student":"s1","score":7}]})", {}, false},
        {"the scores swapped between the rows", R"({"scores":[{"student":"s1","score":7},{"student":"s2","score":6}]})",
         R"({"scores":[{"student":"s1","score":6},{"student":"s2","score":7}]})", {}, true},
        {"a row read besides", R"({"scores":[{"student":"s1","score":7}]})",
         R"({"scores":[{"student":"s1","score":7},{"student":"s2","score":6}]})", {}, true},
        {"a row read besides, the list written in part", R"({"scores":[{"student":"s1","score":7}]})",
         R"({"scores":[{"student":"s1","score":7},{"student":"s2","score":6}]})", {"scores"}, false},
        {"one row matched twice", R"({"scores":[{"student":"s1","score":7},{"student":"s1","score":7}]})",
         R"({"scores":[{"student":"s1","score":7},{"student":"s2","score":6}]})", {}, true},
    };
    for (const Case& c : cases) {
        RoundTripCompare::Options options;
        options.partial = c.partial;
        const QStringList found = RoundTripCompare::faults(parse(c.written), parse(c.read), noStore, options);
        EXPECT_EQ(!found.isEmpty(), c.faulty) << c.what << " : " << found.join(QStringLiteral(" ; ")).toStdString();
    }
}

}  // namespace
