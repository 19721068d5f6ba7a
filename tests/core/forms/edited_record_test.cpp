// What an edit form sends and when it asks: only the fields the person changed, a nested record
// merged with the server's, a field changed on both sides shown in the dialog with both values.
#include "support/test_support.h"

#include "core/forms/edited_record.h"
#include "core/network/api_exception.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// The parse result is dereferenced with no check, so the text must be a valid JSON object.
JsonObject object(const char* text) { return JsonText::parse(QByteArray(text))->as_object(); }

// Makes a re-read that hands back a fixed server record. The lambda holds its own copies, so it
// does not depend on the arguments of this call. The last member stays empty, which means the
// server side refuses nothing; RereadRefuses below fills it with a text.
EditedRecord::Reread answering(JsonObject body, QString updatedAt = {}) {
    return [body, updatedAt]() -> QCoro::Task<EditedRecord::Snapshot> {
        co_return EditedRecord::Snapshot{body, updatedAt, std::nullopt};
    };
}

// Returns null when no conflict dialog shows up within the wait, so each caller asserts the
// pointer before it uses it.
QDialog* conflictDialog() {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        // A QDialog is a window even when it has a parent, so it is found among the top-level
        // widgets. The visibility test passes over a dialog that exists but is not on the screen.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == "editConflictDialog")
                found = d;
        return found != nullptr;
    });
    return found;
}

// One comparison: the record as loaded, the body the form writes when nobody has touched it, the
// body it would save now, and the paths expected to count as changes. A nested field is named by
// its dotted path, as in "birth.date".
struct ChangeCase {
    const char* name;
    const char* loaded;
    const char* shown;  // "" when the form gives no shown body
    const char* mine;
    QStringList changed;
};

class ChangedFields : public ::testing::TestWithParam<ChangeCase> {};

// A field is a change only if it differs from the loaded value and also from the shown one. In the
// "content" case the form wraps the bare list in {"ops": ...}: that differs from loaded but equals
// shown, so nothing counts as changed.
TEST_P(ChangedFields, FieldsOfMine_DifferFromLoadedAndShown_AreTheChanges) {
    const ChangeCase& c = GetParam();
    EditedRecord edit;
    edit.load(object(c.loaded));
    // Skipped for a case without a shown body, because object() cannot take text that is not JSON.
    if (*c.shown) edit.shown(object(c.shown));
    EXPECT_EQ(edit.changedFields(object(c.mine)), c.changed) << c.name;
}

// Numbers compare by value, so 5 and 5.0 are the same. A list compares whole and in order:
// ["1","2"] against ["2","1"] reports "ids" once, with no path to an element.
INSTANTIATE_TEST_SUITE_P(
    EditedRecord, ChangedFields,
    ::testing::Values(
        ChangeCase{"untouched", R"({"a":"x","n":5})", "", R"({"a":"x","n":5.0})", {}},
        ChangeCase{"one field", R"({"a":"x","b":"y"})", "", R"({"a":"x","b":"z"})", {"b"}},
        ChangeCase{"a nested field", R"({"birth":{"date":"2010-01-01","place":"Goma"}})", "",
                   R"({"birth":{"date":"2010-02-01","place":"Goma"}})", {"birth.date"}},
        ChangeCase{"a field the form leaves out is no change", R"({"a":"x","b":"y"})", "", R"({"a":"x"})", {}},
        ChangeCase{"a field the form writes its own way", R"({"content":"[{\"insert\":\"Bonjour\\n\"}]"})",
                   R"({"content":"{\"ops\":[{\"insert\":\"Bonjour\\n\"}]}"})",
                   R"({"content":"{\"ops\":[{\"insert\":\"Bonjour\\n\"}]}"})", {}},
        ChangeCase{"a list is one field", R"({"ids":["1","2"]})", "", R"({"ids":["2","1"]})", {"ids"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest takes only letters, digits and underscores in a case name, so "a nested
        // field" becomes "a_nested_field". The cast matters because isalnum is undefined for a
        // negative char.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Here the changes are only the fields the person altered, not the whole form body as in
// ChangeCase.
struct ConflictCase {
    const char* name;
    const char* loaded;
    const char* changes;
    const char* server;
    // Equal times mean the record did not move, and the bodies then raise no conflict. Two empty
    // times prove nothing: "both changed it" has none and still expects "a".
    QString loadedAt, serverAt;
    QStringList conflicts;
};

class Conflicts : public ::testing::TestWithParam<ConflictCase> {};

// A conflict needs three different values. With x loaded and y typed, a server value of z
// conflicts, while x (untouched) or y (same change) does not.
TEST_P(Conflicts, FieldChangedOnBothSides_WithOtherValues_IsAConflict) {
    const ConflictCase& c = GetParam();
    QStringList keys;
    for (const EditedRecord::Conflict& conflict :
         EditedRecord::conflicts({object(c.loaded), c.loadedAt}, object(c.changes), {object(c.server), c.serverAt}))
        keys << conflict.key;
    EXPECT_EQ(keys, c.conflicts) << c.name;
}

// In the nested case the server also moved first_name from A to D, but the person did not touch
// it, so only person.middle_name is reported.
INSTANTIATE_TEST_SUITE_P(
    EditedRecord, Conflicts,
    ::testing::Values(
        ConflictCase{"server untouched", R"({"a":"x"})", R"({"a":"y"})", R"({"a":"x"})", {}, {}, {}},
        ConflictCase{"server changed another field", R"({"a":"x","b":"1"})", R"({"a":"y"})", R"({"a":"x","b":"2"})", {},
                     {}, {}},
        ConflictCase{"both changed it", R"({"a":"x"})", R"({"a":"y"})", R"({"a":"z"})", {}, {}, {"a"}},
        ConflictCase{"both made the same change", R"({"a":"x"})", R"({"a":"y"})", R"({"a":"y"})", {}, {}, {}},
        ConflictCase{"a nested field", R"({"person":{"first_name":"A","middle_name":"B"}})",
                     R"({"person":{"middle_name":"C"}})", R"({"person":{"first_name":"D","middle_name":"E"}})", {}, {},
                     {"person.middle_name"}},
        ConflictCase{"the record did not move", R"({"a":"x"})", R"({"a":"y"})", R"({"a":"z"})", "2026-01-01T10:00:00Z",
                     "2026-01-01T10:00:00Z", {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Names must stay distinct after this replacement: GoogleTest stops on two cases of one
        // suite with the same name.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// B changed the birth place, A the birth date: the birth goes as the server holds it with A's date.
TEST(EditedRecord, NestedRecordChangedOnEachSide_GoesAsTheServerHoldsItWithTheChange) {
    EditedRecord edit;
    edit.load(object(R"({"last_name":"Kabila","birth":{"date":"2010-01-01","place":"Goma"}})"));
    const JsonObject mine = object(R"({"last_name":"Kabila","birth":{"date":"2010-02-01","place":"Goma"}})");
    // No dialog is needed, hence the null parent: the date moved only here and the place only on
    // the server.
    const std::optional<JsonObject> body = TestSupport::await(edit.check(
        nullptr, QStringLiteral("http://h/api/v1/students/1"), mine,
        answering(object(R"({"last_name":"Kabila","birth":{"date":"2010-01-01","place":"Bukavu"}})"))));
    ASSERT_TRUE(body);
    // The place is Bukavu from the re-read, not the Goma the form still holds. The last name is
    // equal everywhere and stays out.
    EXPECT_EQ(Json(*body), Json(object(R"({"birth":{"date":"2010-02-01","place":"Bukavu"}})")));
    // The check leaves a mark for the address it was given, and the mark is found again although
    // this address carries a query.
    EXPECT_TRUE(EditedRecord::takeChecked(QStringLiteral("http://h/api/v1/students/1?with=person")));
}

TEST(EditedRecord, ContextKeys_GoWithEverySave) {
    EditedRecord edit;
    edit.setContext({QStringLiteral("degree_id")});
    edit.load(object(R"({"title":"A","degree_id":""})"));
    // With no re-read given there is no server record to compare or merge with. The title is as
    // loaded, so it does not go.
    const std::optional<JsonObject> body = TestSupport::await(
        edit.check(nullptr, QStringLiteral("http://h/x"), object(R"({"title":"A","degree_id":"d1"})"), {}));
    ASSERT_TRUE(body);
    EXPECT_EQ(Json(*body), Json(object(R"({"degree_id":"d1"})")));
}

// A failed read does not stop the save: the changes alone go (what was not touched never does).
TEST(EditedRecord, RereadFails_OnlyTheChangesGo) {
    EditedRecord edit;
    edit.load(object(R"({"a":"x","b":"y"})"));
    // The co_return is never reached, but it makes the lambda a coroutine: the exception is kept
    // in the task and comes out when it is awaited, not from the call itself.
    const EditedRecord::Reread failing = []() -> QCoro::Task<EditedRecord::Snapshot> {
        throw ApiException(QStringLiteral("Erreur réseau"));
        co_return EditedRecord::Snapshot{};
    };
    const std::optional<JsonObject> body =
        TestSupport::await(edit.check(nullptr, QStringLiteral("http://h/x"), object(R"({"a":"x2","b":"y"})"), failing));
    ASSERT_TRUE(body);
    EXPECT_EQ(Json(*body), Json(object(R"({"a":"x2"})")));
}

// Unlike a re-read that throws, one that answers with a refusal text stops the save. The server's
// amount equals the loaded one, so no conflict plays a part here.
TEST(EditedRecord, RereadRefuses_TheSaveFailsWithItsText) {
    EditedRecord edit;
    edit.load(object(R"({"amount":100.0})"));
    const EditedRecord::Reread validated = []() -> QCoro::Task<EditedRecord::Snapshot> {
        co_return EditedRecord::Snapshot{object(R"({"amount":100.0})"), {}, QStringLiteral("Opération validée")};
    };
    try {
        TestSupport::await(edit.check(nullptr, QStringLiteral("http://h/x"), object(R"({"amount":120.0})"), validated));
        FAIL() << "la sauvegarde devait échouer";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Opération validée"));
    }
}

// The object name of the button to click, and the body the check must then give back.
struct ChoiceCase {
    const char* button;
    std::optional<const char*> body;  // none: the person went back
};

class ConflictChoice : public ::testing::TestWithParam<ChoiceCase> {};

// A changed the telephone and the address; B changed the telephone: the dialog names it with both
// values; the address goes in every case but "Annuler".
TEST_P(ConflictChoice, DialogChoice_DecidesWhatGoes) {
    QWidget form;
    form.show();
    EditedRecord edit({{QStringLiteral("contact_phone"), QStringLiteral("N° TELEPHONE")}});
    edit.load(object(R"({"contact_phone":"0811","contact_address":"Av. 1"})"));
    const JsonObject mine = object(R"({"contact_phone":"0822","contact_address":"Av. 2"})");
    // The task is kept and not awaited yet: it cannot finish until a button is clicked, and that
    // click comes further down in this same function.
    QCoro::Task<std::optional<JsonObject>> saving =
        edit.check(&form, QStringLiteral("http://h/x"), mine, answering(object(R"({"contact_phone":"0999","contact_address":"Av. 1"})")));
    QDialog* dialog = conflictDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictText")->text(), EditedRecord::kConflictText);
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictField")->text(), "N° TELEPHONE");
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictServer")->text(), "Sur le serveur : 0999");
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictMine")->text(), "Votre saisie : 0822");
    QTest::mouseClick(dialog->findChild<QPushButton*>(GetParam().button), Qt::LeftButton);
    const std::optional<JsonObject> body = TestSupport::await(std::move(saving));
    // Going back gives no body at all, which the caller can tell apart from a body without fields.
    if (!GetParam().body) {
        EXPECT_FALSE(body);
        return;
    }
    ASSERT_TRUE(body);
    EXPECT_EQ(Json(*body), Json(object(*GetParam().body)));
}

// Taking the server's value leaves the telephone out of the body; 0999 is not sent back.
INSTANTIATE_TEST_SUITE_P(EditedRecord, ConflictChoice,
                         ::testing::Values(ChoiceCase{"editConflictKeepMine", R"({"contact_phone":"0822","contact_address":"Av. 2"})"},
                                           ChoiceCase{"editConflictTakeServer", R"({"contact_address":"Av. 2"})"},
                                           ChoiceCase{"editConflictCancel", std::nullopt}));

// On a phone's screen the three choices stand one under the other, each with its whole text.
TEST(EditedRecord, ConflictOnANarrowScreen_EveryChoiceWhole) {
    QWidget form;
    form.resize(300, 800);
    form.show();
    EditedRecord edit;
    edit.load(object(R"({"contact_phone":"0811"})"));
    QCoro::Task<std::optional<JsonObject>> saving = edit.check(&form, QStringLiteral("http://h/x"), object(R"({"contact_phone":"0822"})"),
                                                               answering(object(R"({"contact_phone":"0999"})")));
    QDialog* dialog = conflictDialog();
    ASSERT_TRUE(dialog);
    // Lets pending layout work run, so that the sizes measured below are the final ones.
    QApplication::processEvents();
    EXPECT_LE(dialog->width(), form.width());
    for (const char* name : {"editConflictCancel", "editConflictTakeServer", "editConflictKeepMine"}) {
        const auto* b = dialog->findChild<QPushButton*>(name);
        EXPECT_GE(b->width(), b->sizeHint().width()) << name << " is cut";
        // A widget's geometry is in its parent's coordinates, so this comparison holds for buttons
        // placed directly in the dialog.
        EXPECT_TRUE(dialog->rect().contains(b->geometry())) << name << " is outside the dialog";
    }
    // Closing the dialog without a button counts as going back, and it lets the task end while the
    // form still exists.
    dialog->reject();
    EXPECT_FALSE(TestSupport::await(std::move(saving)));
}

// Before a validation: the amount shown moved on the server; the person sees both and goes on
// with the server's, or goes back.
TEST(EditedRecord, RecheckOfAFigureThatMoved_ShowsItAndGoesOnWithTheServers) {
    QWidget screen;
    screen.show();
    // The first snapshot is what the screen shows. Nothing was typed, so the dialog says "Affiché"
    // where an edit says "Votre saisie", and the button to keep one's own value is hidden.
    QCoro::Task<std::optional<EditedRecord::Snapshot>> checking = EditedRecord::recheck(
        &screen, {object(R"({"amount":10000.0})"), {}, std::nullopt}, answering(object(R"({"amount":5000.0})")),
        {{QStringLiteral("amount"), QStringLiteral("Montant")}});
    QDialog* dialog = conflictDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictMine")->text(), "Affiché : 10000");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("editConflictKeepMine")->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>("editConflictTakeServer"), Qt::LeftButton);
    const std::optional<EditedRecord::Snapshot> fresh = TestSupport::await(std::move(checking));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Json(fresh->body), Json(object(R"({"amount":5000.0})")));
}

// 5000 and 5000.0 are the same figure, so no dialog opens and the null parent is enough. The
// result still holds a snapshot, since an empty one would mean the person went back.
TEST(EditedRecord, RecheckOfAnUnmovedFigure_AsksNothing) {
    const std::optional<EditedRecord::Snapshot> fresh = TestSupport::await(EditedRecord::recheck(
        nullptr, {object(R"({"amount":5000})"), {}, std::nullopt}, answering(object(R"({"amount":5000.0})")), {}));
    EXPECT_TRUE(fresh);
}

}  // namespace
