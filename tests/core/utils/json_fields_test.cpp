// The strict readers name what is wrong with a value the server sent: its type, or, for a number
// no value holds ("1e999"), its size — never "nombre attendu, nombre reçu".
#include "core/utils/json.h"
#include "core/utils/json_fields.h"

#include <gtest/gtest.h>

#include <QList>

#include <functional>

namespace {

QString refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(lu)");
}

TEST(JsonFields, StrictNumbers_OutOfRangeSaysSo_AnotherTypeNamesIt) {
    struct Case {
        const char* json;
        bool whole;  // read as a count, else as a decimal
        const char* message;
    };
    const QList<Case> cases{
        {R"({"n":1e999})", true, "Donnée invalide pour « n » : nombre hors limites."},
        {R"({"n":1e999})", false, "Donnée invalide pour « n » : nombre hors limites."},
        {R"({"n":-1e999})", false, "Donnée invalide pour « n » : nombre hors limites."},
        {R"({"n":18446744073709551615})", true, "Donnée invalide pour « n » : nombre hors limites."},
        {R"({"n":"douze"})", true, "Donnée invalide pour « n » : nombre attendu, texte reçu."},
        {R"({"n":12})", true, "(lu)"},
        {R"({"n":"12.5"})", false, "(lu)"},
    };
    for (const Case& c : cases) {
        const JsonObject object = JsonText::parse(QByteArray(c.json))->as_object();
        const QString said = refusal([&] {
            if (c.whole)
                (void)JsonFields::strictCount(object, "n");
            else
                (void)JsonFields::strictDecimal(object, "n");
        });
        EXPECT_EQ(said.toStdString(), std::string(c.message)) << c.json;
    }
}

}  // namespace
