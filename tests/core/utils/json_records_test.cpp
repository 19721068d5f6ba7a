/*
 * Parses small JSON texts and checks which items the JsonRecords readers keep, which shapes they
 * refuse, and what a refusal says. Most tables turn a text into Probe records and then into a list
 * of ids, so one comparison covers both the items kept and their order. Where a shape is wrong,
 * the lenient readers leave the item out or give nothing, while the strict ones throw
 * std::invalid_argument; a null field is no fault even for the strict ones. The tests share no
 * state, since each parses its own text.
 */
#include "core/utils/json_records.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// A record that remembers its "id", so that a test sees which items were read.
struct Probe {
    // A missing "id" reads as 0, so the items in the tables carry ids other than 0: a 0 in a
    // result would mean an item was read without its id.
    qint64 id = 0;
    static Probe fromJson(const JsonObject& json) { return {JsonParse::asIntOr(JsonParse::field(json, "id"), 0)}; }
};

// The parse result is dereferenced unchecked, so the text must be valid JSON with an object at its
// root. The object is returned by value and outlives the parsed whole.
JsonObject object(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

QList<qint64> ids(const QList<Probe>& probes) {
    QList<qint64> out;
    for (const Probe& p : probes) out << p.id;
    return out;
}

// Runs one strict read, of the list "items" or of the record "item", and gives back its message. A
// read that does not throw gives "no failure", which then shows up as a plain text mismatch.
// Exceptions other than std::invalid_argument pass through and fail the test.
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

// Reads each text three ways. With [{"id":1},3,"x",{"id":4}] the lenient read keeps 1 and 4, the
// default strict read throws on the 3, and the strict read with Skip keeps 1 and 4 again. Skip
// forgives items only: an object or a text in place of the list still throws.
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
        // Wrapped in a lambda so that the read runs inside whichever macro is chosen below, where
        // a throw can be expected.
        const auto skipping = [&] { return JsonRecords::strictList<Probe>(json, "items", JsonRecords::OtherItems::Skip); };
        if (c.skippingThrows)
            EXPECT_THROW(skipping(), std::invalid_argument) << c.json;
        else
            EXPECT_EQ(ids(skipping()), c.strict) << c.json;
    }
}

// The message gives the expected type first, then the one received. For a wrong item it names the
// field that holds the list, not the item's position.
TEST(JsonRecords, StrictFailures_NameTheFieldInFrench) {
    EXPECT_EQ(failure(R"({"items":"x"})", true),
              QStringLiteral("Donnée invalide pour « items » : liste attendu, texte reçu."));
    EXPECT_EQ(failure(R"({"items":[{"id":1},2]})", true),
              QStringLiteral("Donnée invalide pour « items » : objet attendu, nombre reçu."));
    EXPECT_EQ(failure(R"({"item":[1]})", false),
              QStringLiteral("Donnée invalide pour « item » : objet attendu, liste reçu."));
}

TEST(JsonRecords, Records_LenientTakesNonObjectsAsAbsent) {
    // The parsed object is a temporary that lives to the end of the statement, long enough for the
    // id to be read.
    EXPECT_EQ(JsonRecords::lenientRecord<Probe>(object(R"({"item":{"id":7}})"), "item")->id, 7);
    EXPECT_FALSE(JsonRecords::lenientRecord<Probe>(object(R"({"item":[1]})"), "item"));
    EXPECT_FALSE(JsonRecords::strictRecord<Probe>(object(R"({"item":null})"), "item"));
    EXPECT_EQ(JsonRecords::strictRecord<Probe>(object(R"({"item":{"id":8}})"), "item")->id, 8);
}

// Follows "data" down until it meets something else: in the third row v holds an object, its data
// another object, and that one's data the list with id 3, while "meta" is ignored. Both ways of
// reading, unwrapping by hand and lenientDataList, must agree on each row.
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
        EXPECT_EQ(ids(JsonRecords::lenientDataList<Probe>(json, "v")), c.expected) << c.json;
    }
}

// The name passed in serves the message only and is not looked up: {"data":[{"id":1}]} is refused
// as an object although it has a list under that very name.
TEST(JsonRecords, StrictListOfAValue_NullIsEmptyAndErrorsUseTheGivenName) {
    const struct {
        const char* json;
        QList<qint64> expected;
        const char* error;  // nullptr when the value reads
    } cases[] = {
        {"null", {}, nullptr},
        {R"([{"id":1},{"id":2}])", {1, 2}, nullptr},
        {R"({"data":[{"id":1}]})", {}, "Donnée invalide pour « data » : liste attendu, objet reçu."},
        {R"([{"id":1},true])", {}, "Donnée invalide pour « data » : objet attendu, booléen reçu."},
    };
    for (const auto& c : cases) {
        const Json value = *JsonText::parse(QByteArray(c.json));
        if (!c.error) {
            EXPECT_EQ(ids(JsonRecords::strictList<Probe>(value, "data")), c.expected) << c.json;
            continue;
        }
        try {
            JsonRecords::strictList<Probe>(value, "data");
            // Reached only when the strict read did not throw; without it a missing error would
            // pass unnoticed.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.error)) << c.json;
        }
    }
}

TEST(JsonRecords, ObjectItems_KeptAsSentOrReadInPlace) {
    const JsonObject json = object(R"({"items":[{"id":1,"name":"Aïcha"},3,{"id":2}]})");
    // A reference, not a copy, because the addresses of these items are compared further down. It
    // stays valid only while json lives, as do the pointers read in place.
    const JsonArray& items = json.at("items").as_array();

    const QList<JsonObject> copies = JsonRecords::lenientList<JsonObject>(json, "items");
    // Stops the test on a wrong size, so the indexing below stays in range. The 3 is left out,
    // which is why the second copy matches items[2].
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies[0], items[0].as_object());
    EXPECT_EQ(copies[1], items[2].as_object());

    // The pointers are the answer's own objects: no copy is made.
    const QList<const JsonObject*> inPlace = JsonRecords::lenientList<const JsonObject*>(json, "items");
    ASSERT_EQ(inPlace.size(), 2);
    EXPECT_EQ(inPlace[0], &items[0].as_object());
    EXPECT_EQ(inPlace[1], &items[2].as_object());

    EXPECT_THROW(JsonRecords::strictList<JsonObject>(json, "items"), std::invalid_argument);
    const QList<JsonObject> kept = JsonRecords::strictList<JsonObject>(json, "items", JsonRecords::OtherItems::Skip);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1], items[2].as_object());
}

// Unlike the unwrapping above, this goes down one level at most. A value that yields no list gives
// something that is not an array, which the lenient read then takes as empty instead of throwing.
TEST(JsonRecords, ListOrPage_TakesABareListOrOnePageOnly) {
    const struct {
        const char* json;
        bool isList;
        QList<qint64> expected;
    } cases[] = {
        {R"([{"id":1}])", true, {1}},
        {R"({"data":[{"id":2}],"current_page":1,"last_page":3})", true, {2}},
        {R"({"data":{"data":[{"id":3}]}})", false, {}},  // a page inside a page is not read
        {R"({"data":null,"total":0})", false, {}},
        {R"({"id":4})", false, {}},
        {R"("x")", false, {}},
        {"null", false, {}},
    };
    for (const auto& c : cases) {
        const Json value = *JsonText::parse(QByteArray(c.json));
        const Json& rows = JsonRecords::listOrPage(value);
        EXPECT_EQ(rows.is_array(), c.isList) << c.json;
        EXPECT_EQ(ids(JsonRecords::lenientList<Probe>(rows)), c.expected) << c.json;
    }
}
