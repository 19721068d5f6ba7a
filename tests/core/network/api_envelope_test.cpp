/*
 * Runs ApiEnvelope::dataOrThrow over a table of server answers and checks that it hands back the
 * data or throws an ApiException with the expected text. A row with a null thrown text expects
 * data; the other rows give the refusal's message. The table runs through one parameterised test,
 * while a separate test covers the mode that ignores the server's own message.
 */
#include "core/network/api_envelope.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

using ApiEnvelope::Need;
using ApiEnvelope::Refusal;

// Dereferences the parse result unchecked, so the text passed in must be valid JSON.
Json json(const char* text) { return *JsonText::parse(QByteArray(text)); }

struct EnvelopeCase {
    const char* answer;
    Need need;
    const char* thrown;  // nullptr: data is returned
};
void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.answer << " need " << int(c.need); }

class DataOrThrow : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(DataOrThrow, GivesDataOrTheRefusal) {
    const EnvelopeCase& c = GetParam();
    const Json answer = json(c.answer);
    const QString fallback = QStringLiteral("Erreur de secours");
    if (!c.thrown) {
        // Compares addresses, not values: the call must return a reference into the answer itself,
        // so a returned copy would fail even with equal content.
        EXPECT_EQ(&ApiEnvelope::dataOrThrow(answer, fallback, c.need), &answer.as_object().at("data"));
        return;
    }
    try {
        ApiEnvelope::dataOrThrow(answer, fallback, c.need);
        FAIL() << "no refusal";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.thrown));
    }
}

// The string "true" is not the boolean true, so that row is refused, and having no message it
// yields the fallback. A message of two blanks also counts as none.
INSTANTIATE_TEST_SUITE_P(
    Answers, DataOrThrow,
    ::testing::Values(EnvelopeCase{R"({"success":true,"data":null})", Need::Any, nullptr},
                      EnvelopeCase{R"({"success":true,"data":[1]})", Need::List, nullptr},
                      EnvelopeCase{R"({"success":true,"data":{}})", Need::Object, nullptr},
                      EnvelopeCase{R"({"success":true,"data":0})", Need::Present, nullptr},
                      EnvelopeCase{R"({"success":false,"message":"Refusé","data":{}})", Need::Any, "Refusé"},
                      EnvelopeCase{R"({"success":"true","data":{}})", Need::Any, "Erreur de secours"},
                      EnvelopeCase{R"({"success":false,"message":"  ","data":{}})", Need::Any, "Erreur de secours"},
                      EnvelopeCase{R"({"success":true,"data":null})", Need::Present, "Erreur de secours"},
                      EnvelopeCase{R"({"success":true,"message":"Vide","data":[]})", Need::Object, "Vide"},
                      EnvelopeCase{R"({"success":true,"data":{}})", Need::List, "Erreur de secours"}));

TEST(DataOrThrowRefusal, FallbackOnly_IgnoresTheServerMessage) {
    const Json answer = json(R"({"success":false,"message":"Refusé"})");
    try {
        ApiEnvelope::dataOrThrow(answer, QStringLiteral("Texte de l'écran"), Need::Any, Refusal::FallbackOnly);
        FAIL() << "no refusal";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Texte de l'écran"));
    }
}

}  // namespace
