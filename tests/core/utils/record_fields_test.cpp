#include "core/utils/record_fields.h"

#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <functional>
#include <stdexcept>

namespace {

Json json(const char* text) {
    auto v = JsonText::parse(QByteArray(text));
    if (!v) throw std::runtime_error(std::string("bad test JSON: ") + text);
    return *v;
}

const char* kUuid = "3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c";

struct Child {
    std::optional<QString> name;
    static Child fromJson(const JsonObject& o) { return Child{JsonParse::asText(o, "name")}; }
    JsonObject toJson() const {
        JsonObject o;
        o["name"] = name ? Json(JsonValue::fromQString(*name)) : Json();
        return o;
    }
    bool operator==(const Child&) const = default;
};

// One member per reader kind, both optional and plain where the kind allows both.
struct Sample {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title = QStringLiteral("défaut");
    std::optional<QString> note;
    std::optional<qint64> count;
    qint64 rank = -1;
    std::optional<double> amount;
    std::optional<bool> active;
    std::optional<QDate> day;
    std::optional<QString> ownerUuid;
    qint64 parentId = 0;
    std::optional<QString> parentRef;
    std::optional<Child> child;
    std::optional<JsonObject> raw;
    std::optional<QList<Child>> children;
    QStringList tags;
};

namespace F = RecordFields;
using S = Sample;
constexpr F::Field<S> kFields[] = {
    F::identity<&S::id, &S::uuid>(),
    F::text<&S::title>("title"),
    F::text<&S::note>("note", F::None, "remark"),
    F::integer<&S::count>("count"),
    F::integer<&S::rank>("rank"),
    F::decimal<&S::amount>("amount"),
    F::boolean<&S::active>("active"),
    F::date<&S::day>("day"),
    F::uuid<&S::ownerUuid>("owner_uuid"),
    F::relation<&S::parentId, &S::parentRef>("parent_id"),
    F::record<&S::child>("child"),
    F::record<&S::raw>("raw", F::OmitWhenNull),
    F::list<&S::children>("children"),
    F::list<&S::tags>("tags"),
};

Sample read(const char* text) {
    Sample s;
    F::read<S>(s, json(text).as_object(), kFields);
    return s;
}

std::string written(const Sample& s) { return JsonText::serialize(Json(F::write<S>(s, kFields))); }

// Each kind read from a present value, an absent key, a null and a value of the wrong type.
struct KindCase {
    const char* name;
    const char* json;
    std::function<bool(const Sample&)> check;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name << " " << c.json; }

class RecordFieldsKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(RecordFieldsKind, Read_GivesTolerantValue) {
    const KindCase& c = GetParam();
    EXPECT_TRUE(c.check(read(c.json))) << c.json;
}

const QString kU = QString::fromLatin1(kUuid);

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordFieldsKind,
    ::testing::Values(
        KindCase{"text", R"({"title":"Maths"})", [](const S& s) { return s.title == "Maths"; }},
        KindCase{"text number", R"({"title":12})", [](const S& s) { return s.title == "12"; }},
        KindCase{"text absent keeps default", R"({})", [](const S& s) { return s.title == "défaut"; }},
        KindCase{"text null keeps default", R"({"title":null})", [](const S& s) { return s.title == "défaut"; }},
        KindCase{"text alt key", R"({"remark":"x"})", [](const S& s) { return s.note == "x"; }},
        KindCase{"text key wins over alt", R"({"note":"a","remark":"b"})", [](const S& s) { return s.note == "a"; }},
        KindCase{"int", R"({"count":3})", [](const S& s) { return s.count == 3; }},
        KindCase{"int text", R"({"count":" 7 "})", [](const S& s) { return s.count == 7; }},
        KindCase{"int real truncated", R"({"count":2.9})", [](const S& s) { return s.count == 2; }},
        KindCase{"int absent", R"({})", [](const S& s) { return !s.count && s.rank == -1; }},
        KindCase{"int wrong type", R"({"count":true,"rank":"x"})", [](const S& s) { return !s.count && s.rank == -1; }},
        KindCase{"double", R"({"amount":2.5})", [](const S& s) { return s.amount == 2.5; }},
        KindCase{"double text", R"({"amount":"10"})", [](const S& s) { return s.amount == 10.0; }},
        KindCase{"double null", R"({"amount":null})", [](const S& s) { return !s.amount; }},
        KindCase{"double wrong type", R"({"amount":"12,5"})", [](const S& s) { return !s.amount; }},
        KindCase{"bool", R"({"active":false})", [](const S& s) { return s.active == false; }},
        KindCase{"bool one is not true", R"({"active":1})", [](const S& s) { return !s.active; }},
        KindCase{"bool absent", R"({})", [](const S& s) { return !s.active; }},
        KindCase{"bool wrong type", R"({"active":"oui"})", [](const S& s) { return !s.active; }},
        KindCase{"date", R"({"day":"2024-09-01"})", [](const S& s) { return s.day == QDate(2024, 9, 1); }},
        KindCase{"date time", R"({"day":"2024-09-01T08:00:00.000000Z"})",
                 [](const S& s) { return s.day == QDate(2024, 9, 1); }},
        KindCase{"date invalid", R"({"day":"2024-13-01"})", [](const S& s) { return !s.day; }},
        KindCase{"date wrong type", R"({"day":[1]})", [](const S& s) { return !s.day; }},
        KindCase{"uuid", R"({"owner_uuid":" 3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c "})",
                 [](const S& s) { return s.ownerUuid == kU; }},
        KindCase{"uuid not one", R"({"owner_uuid":"12"})", [](const S& s) { return !s.ownerUuid; }},
        KindCase{"uuid null", R"({"owner_uuid":null})", [](const S& s) { return !s.ownerUuid; }},
        KindCase{"identity numeric", R"({"id":"5","uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"})",
                 [](const S& s) { return s.id == 5 && s.uuid == kU; }},
        KindCase{"identity derived", R"({"id":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"})",
                 [](const S& s) { return s.id == JsonParse::derivedId(kU) && s.uuid == kU; }},
        KindCase{"identity absent", R"({})", [](const S& s) { return s.id == 0 && !s.uuid; }},
        KindCase{"relation number", R"({"parent_id":9})",
                 [](const S& s) { return s.parentId == 9 && s.parentRef == "9"; }},
        KindCase{"relation uuid", R"({"parent_id":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"})",
                 [](const S& s) { return s.parentId == JsonParse::derivedId(kU) && s.parentRef == kU; }},
        KindCase{"relation null", R"({"parent_id":null})", [](const S& s) { return s.parentId == 0 && !s.parentRef; }},
        KindCase{"record", R"({"child":{"name":"A"}})", [](const S& s) { return s.child && s.child->name == "A"; }},
        KindCase{"record wrong type", R"({"child":"A","raw":[1]})", [](const S& s) { return !s.child && !s.raw; }},
        KindCase{"list of records, other items skipped", R"({"children":[{"name":"A"},3,null,{"name":"B"}]})",
                 [](const S& s) { return s.children && s.children->size() == 2 && (*s.children)[1].name == "B"; }},
        KindCase{"list null", R"({"children":null})", [](const S& s) { return !s.children; }},
        KindCase{"list wrong type", R"({"children":{"name":"A"},"tags":"a"})",
                 [](const S& s) { return !s.children && s.tags.isEmpty(); }},
        KindCase{"list of texts, blanks dropped", R"({"tags":[" a ",2,"",null]})", [](const S& s) {
                     return s.tags == QStringList{"a", "2"};
                 }}));

TEST(RecordFields, Write_KeepsTableOrderAndNullsAbsentValues) {
    const Sample s = read(R"({"tags":[],"title":"T","id":4})");
    EXPECT_EQ(written(s),
              R"({"id":4,"uuid":null,"title":"T","note":null,"count":null,"rank":-1,"amount":null,"active":null,)"
              R"("day":null,"owner_uuid":null,"parent_id":0,"child":null,"children":null,"tags":[]})");
}

TEST(RecordFields, ReadThenWrite_RoundTripsEveryKind) {
    const char* full =
        R"({"id":4,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"T","note":"n","count":2,"rank":3,)"
        R"("amount":2.5,"active":true,"day":"2024-09-01","owner_uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c",)"
        R"("parent_id":"p-1","child":{"name":"A"},"raw":{"k":[1,2]},"children":[{"name":"B"}],"tags":["x"]})";
    const Sample first = read(full);
    EXPECT_EQ(written(first), full);
    const Sample second = read(written(first).c_str());
    EXPECT_TRUE(F::equal<S>(first, second, kFields));
}

TEST(RecordFields, Equal_SeesADifferenceInAnyField) {
    const Sample base = read(R"({"id":1,"parent_id":"a","children":[{"name":"A"}]})");
    Sample other = base;
    EXPECT_TRUE(F::equal<S>(base, other, kFields));
    other.parentRef = QStringLiteral("b");
    EXPECT_FALSE(F::equal<S>(base, other, kFields));
    other = base;
    (*other.children)[0].name = QStringLiteral("Z");
    EXPECT_FALSE(F::equal<S>(base, other, kFields));
}

// Strict fields throw the French type error on a wrong type, and still accept absent and null.
struct Strictly {
    QString title;
    std::optional<qint64> count;
    std::optional<bool> flag;
    std::optional<QDate> day;
    std::optional<Child> child;
    std::optional<QList<Child>> children;
};
using T = Strictly;
constexpr F::Field<T> kStrict[] = {
    F::text<&T::title>("title", F::Strict),   F::integer<&T::count>("count", F::Strict),
    F::boolean<&T::flag>("flag", F::Strict),  F::date<&T::day>("day", F::Strict),
    F::record<&T::child>("child", F::Strict), F::list<&T::children>("children", F::Strict),
};

TEST(RecordFields, StrictField_WrongType_ThrowsNamingTheKey) {
    for (const char* bad : {R"({"title":1})", R"({"count":"1"})", R"({"flag":1})", R"({"day":"demain"})",
                            R"({"child":[]})", R"({"children":{}})"}) {
        Strictly s;
        EXPECT_THROW(F::read<T>(s, json(bad).as_object(), kStrict), std::invalid_argument) << bad;
    }
    Strictly s;
    EXPECT_NO_THROW(F::read<T>(s, json(R"({"title":null,"child":null})").as_object(), kStrict));
    try {
        F::read<T>(s, json(R"({"child":"x"})").as_object(), kStrict);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("« child »"), std::string::npos) << e.what();
    }
}

}  // namespace
