// What the academic records read from an answer and write back, key for key: the readers are
// tolerant (numbers as text, alternative keys, UUID-only ids) and toJson keeps one key order.
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/regime_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/academic/data/models/study_sub_domain_model.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// Parses a literal of the table. Bad JSON throws std::runtime_error, which is not the
// std::invalid_argument a row may expect, so a typo in a row fails the test instead of passing as
// a rejected record.
Json json(const char* text) {
    auto v = JsonText::parse(QByteArray(text));
    if (!v) throw std::runtime_error(std::string("bad test JSON: ") + text);
    return *v;
}

// Reads a record and writes it straight back as text. Comparing text rather than JSON values is
// what makes key order count, since Boost.JSON objects keep insertion order but ignore it when
// compared. Each instantiation has the same signature, so rows for different models fit in one
// table.
template <typename Model>
std::string roundTrip(const Json& in) {
    return JsonText::serialize(Json(Model::fromJson(in).toJson()));
}

// One row of the table: the model to run, the answer it is given and the exact text it must write.
struct WireCase {
    const char* record;
    std::string (*readWrite)(const Json&);
    const char* in;
    const char* out;  // nullptr: the read throws std::invalid_argument
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WireCase. Without it a failing row would be printed as raw bytes instead of its record name and
// input.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.record << " " << c.in; }

class AcademicRecordWire : public ::testing::TestWithParam<WireCase> {};

// Runs once per row. A row with expected text is checked twice, first against that text and then
// by feeding the output back in. The second pass matters because input and output differ:
// "abreviation" is read but "abbreviation" is written, so the reader has to accept both spellings.
TEST_P(AcademicRecordWire, FromJsonThenToJson_GivesTheSameKeysInOrder) {
    const WireCase& c = GetParam();
    // Parsed outside EXPECT_THROW, so only the record's own reader can satisfy the expected
    // exception.
    const Json in = json(c.in);
    if (!c.out) {
        EXPECT_THROW(c.readWrite(in), std::invalid_argument);
        return;
    }
    const std::string first = c.readWrite(in);
    EXPECT_EQ(first, c.out);
    // What a record writes reads back to the same record.
    EXPECT_EQ(c.readWrite(json(first.c_str())), first);
}

// Macros rather than constants, because adjacent string literals are joined at compile time and
// this lets a UUID be spliced between two raw strings. When a row gives U1 as its only id, the
// record gets the number 6961850858919454, whether the UUID came under "uuid" or "id" and
// whichever model reads it. The expected texts spell the UUIDs out, so changing a macro means
// changing those too.
#define U1 "3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c"
#define U2 "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"

// Wrong types are not all treated alike. In the first level row the text "junk" is dropped from
// options, yet a 5 among courses throws, as does a degree or section that isn't an object. Option
// ids [" a ","",3,null] become [" a ","3"]: empty and null go, numbers turn to text and spaces
// stay, though the uuid is trimmed. Fractions are cut, 1.7 to 1, and an order of "x" becomes null.
// A numeric title throws for a level but becomes "2" for a regime. A null regime status becomes
// "active", and a null sub-domain title falls back to "name".
INSTANTIATE_TEST_SUITE_P(
    Records, AcademicRecordWire,
    ::testing::
        Values(WireCase{"level", &roundTrip<LevelModel>,
                        R"({"id":"7","uuid":" )" U1
                        R"( ","title":"1ère","abreviation":"1A","order":"2","degree_id":")" U2
                        R"(","created_at":"2024-01-01","degree":{"id":3,"title":"Maths"},"courses":[{"id":1}],)"
                        R"("courses_count":2.0,"option_ids":[" a ","",3,null],"options":[{"uuid":")" U1
                        R"(","title":"Bio","degree_id":"x"},"junk"]})",
                        R"({"id":7,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"1ère","abbreviation":"1A","order":2,"degree_id":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","created_at":"2024-01-01","updated_at":null,"deleted_at":null,"degree":{"id":3,"uuid":null,"title":"Maths","code":"","term":"","periods_count":0,"exams_count":0,"max_students_per_class":null,"order":null,"created_at":null,"updated_at":null},"courses":[{"id":1}],"courses_count":2,"option_ids":[" a ","3"],"options":[{"id":6961850858919454,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"Bio","abbreviation":null,"degree_id":"x","section_id":null,"created_at":null,"updated_at":null,"deleted_at":null,"degree":null,"section":null}]})"},
               WireCase{
                   "level", &roundTrip<LevelModel>, R"({"id":")" U1 R"(","degree_id":4,"abbreviation":"L"})",
                   R"({"id":6961850858919454,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"","abbreviation":"L","order":null,"degree_id":"4","created_at":null,"updated_at":null,"deleted_at":null,"degree":null,"courses":null,"courses_count":null,"option_ids":[],"options":null})"},
               WireCase{"level", &roundTrip<LevelModel>, R"({"title":5})", nullptr},
               WireCase{"level", &roundTrip<LevelModel>, R"({"degree":[1]})", nullptr},
               WireCase{"level", &roundTrip<LevelModel>, R"({"courses":[{"id":1},5]})", nullptr},
               WireCase{
                   "option", &roundTrip<OptionModel>,
                   R"({"uuid":")" U1 R"(","title":"Sci","abbreviation":null,"abreviation":"S","degree_id":")" U2
                   R"(","section_id":"4","section":{"k":1},"degree":{"id":2},"deleted_at":12})",
                   R"({"id":6961850858919454,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"Sci","abbreviation":"S","degree_id":"9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d","section_id":4,"created_at":null,"updated_at":null,"deleted_at":"12","degree":{"id":2,"uuid":null,"title":"","code":"","term":"","periods_count":0,"exams_count":0,"max_students_per_class":null,"order":null,"created_at":null,"updated_at":null},"section":{"k":1}})"},
               WireCase{
                   "option", &roundTrip<OptionModel>, R"({"id":5,"degree_id":8})",
                   R"({"id":5,"uuid":null,"title":"","abbreviation":null,"degree_id":"8","section_id":null,"created_at":null,"updated_at":null,"deleted_at":null,"degree":null,"section":null})"},
               WireCase{"option", &roundTrip<OptionModel>, R"({"section":"x"})", nullptr},
               WireCase{
                   "regime", &roundTrip<RegimeModel>, R"({"id":1,"title":2,"status":null,"schools_count":"3"})",
                   R"({"id":1,"uuid":null,"title":"2","description":null,"status":"active","schools_count":3,"chiefs_count":null,"created_at":null,"updated_at":null})"},
               WireCase{
                   "regime", &roundTrip<RegimeModel>,
                   R"({"uuid":")" U1 R"(","status":"inactive","description":"d","chiefs_count":1.5})",
                   R"({"id":6961850858919454,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"","description":"d","status":"inactive","schools_count":null,"chiefs_count":1,"created_at":null,"updated_at":null})"},
               WireCase{
                   "study domain", &roundTrip<StudyDomainModel>, R"({"id":")" U1 R"(","title":"Lang","order":1.7,"degree_id":2,"level_id":3,"option_id":"4"})",
                   R"({"id":6961850858919454,"uuid":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"Lang","abbreviation":null,"order":1,"degree_id":"2","level_id":"3","option_id":"4","created_at":null,"updated_at":null,"deleted_at":null,"degree":null,"level":null,"option":null,"courses_count":null,"assignments":[]})"},
               WireCase{"study domain", &roundTrip<StudyDomainModel>, R"([1])", nullptr},
               WireCase{
                   "study sub-domain", &roundTrip<StudySubDomainModel>, R"({"id":2,"name":"Algèbre","study_domain_id":")" U1 R"(","study_domain":{"id":1,"title":"M","degree_id":2,"level_id":3,"option_id":4}})", R"({"id":2,"uuid":null,"study_domain_id":"3f2c1a9e-8b7d-4c6e-9a1b-2d3e4f5a6b7c","title":"Algèbre","abbreviation":null,"order":null,"study_domain":{"id":1,"uuid":null,"title":"M","abbreviation":null,"order":null,"degree_id":"2","level_id":"3","option_id":"4","created_at":null,"updated_at":null,"deleted_at":null,"degree":null,"level":null,"option":null,"courses_count":null,"assignments":[]}})"},
               WireCase{
                   "study sub-domain", &roundTrip<StudySubDomainModel>,
                   R"({"title":null,"name":"N","study_domain_id":4,"order":"x"})",
                   R"({"id":0,"uuid":null,"study_domain_id":"4","title":"N","abbreviation":null,"order":null,"study_domain":null})"},
               WireCase{"study sub-domain", &roundTrip<StudySubDomainModel>, R"("x")", nullptr}));

}  // namespace
