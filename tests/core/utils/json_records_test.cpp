#include "core/utils/json_records.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// A record that remembers its "id", so that a test sees which items were read.
struct Probe {
    qint64 id = 0;
    static Probe fromJson(const JsonObject& json) { return {JsonParse::asIntOr(JsonParse::field(json, "id"), 0)}; }
};

JsonObject object(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

QList<qint64> ids(const QList<Probe>& probes) {
    QList<qint64> out;
    for (const Probe& p : probes) out << p.id;
    return out;
}

QString failure(const char* text, bool list) {
    try {
        const JsonObject json = object(text);
        if (list)
            JsonRecords::strictList<Probe>(json, "items");
        else
            JsonRecords::strictRecord<Probe>(json, "item");
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("no failure");
}

}  // namespace

TEST(JsonRecords, Lists_LenientKeepsTheObjectsStrictRefusesAWrongShape) {
    const struct {
        const char* json;
        QList<qint64> lenient;
        QList<qint64> strict;  // also what a strict read that leaves other items out keeps
        bool strictThrows;
        bool skippingThrows;  // a strict read that leaves other items out still refuses a wrong list
    } cases[] = {
        {R"({})", {}, {}, false, false},
        {R"({"items":null})", {}, {}, false, false},
        {R"({"items":[{"id":1},{"id":2}]})", {1, 2}, {1, 2}, false, false},
        {R"({"items":[{"id":1},3,"x",{"id":4}]})", {1, 4}, {1, 4}, true, false},
        {R"({"items":{"id":1}})", {}, {}, true, true},
        {R"({"items":"x"})", {}, {}, true, true},
    };
    for (const auto& c : cases) {
        const JsonObject json = object(c.json);
        EXPECT_EQ(ids(JsonRecords::lenientList<Probe>(json, "items")), c.lenient) << c.json;
        if (c.strictThrows)
            EXPECT_THROW(JsonRecords::strictList<Probe>(json, "items"), std::invalid_argument) << c.json;
        else
            EXPECT_EQ(ids(JsonRecords::strictList<Probe>(json, "items")), c.strict) << c.json;
        const auto skipping = [&] { return JsonRecords::strictList<Probe>(json, "items", JsonRecords::OtherItems::Skip); };
        if (c.skippingThrows)
            EXPECT_THROW(skipping(), std::invalid_argument) << c.json;
        else
            EXPECT_EQ(ids(skipping()), c.strict) << c.json;
    }
}

TEST(JsonRecords, StrictFailures_NameTheFieldInFrench) {
    EXPECT_EQ(failure(R"({"items":"x"})", true),
              QStringLiteral("Donnée invalide pour « items » : liste attendu, texte reçu."));
    EXPECT_EQ(failure(R"({"items":[{"id":1},2]})", true),
              QStringLiteral("Donnée invalide pour « items » : objet attendu, nombre reçu."));
    EXPECT_EQ(failure(R"({"item":[1]})", false),
              QStringLiteral("Donnée invalide pour « item » : objet attendu, liste reçu."));
}

TEST(JsonRecords, Records_LenientTakesNonObjectsAsAbsent) {
    EXPECT_EQ(JsonRecords::lenientRecord<Probe>(object(R"({"item":{"id":7}})"), "item")->id, 7);
    EXPECT_FALSE(JsonRecords::lenientRecord<Probe>(object(R"({"item":[1]})"), "item"));
    EXPECT_FALSE(JsonRecords::strictRecord<Probe>(object(R"({"item":null})"), "item"));
    EXPECT_EQ(JsonRecords::strictRecord<Probe>(object(R"({"item":{"id":8}})"), "item")->id, 8);
}

TEST(JsonRecords, UnwrapData_FindsTheListUnderAnyDepthOfData) {
    const struct {
        const char* json;
        QList<qint64> expected;
    } cases[] = {
        {R"({"v":[{"id":1}]})", {1}},
        {R"({"v":{"data":[{"id":2}]}})", {2}},
        {R"({"v":{"data":{"data":[{"id":3}],"meta":{}}}})", {3}},
        {R"({"v":{"data":null,"id":4}})", {}},  // an object without data is no list
    };
    for (const auto& c : cases) {
        const JsonObject json = object(c.json);
        EXPECT_EQ(ids(JsonRecords::lenientList<Probe>(JsonRecords::unwrapData(JsonParse::field(json, "v")))),
                  c.expected)
            << c.json;
    }
}
