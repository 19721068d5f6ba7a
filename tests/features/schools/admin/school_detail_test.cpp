// A school's detail for the super administrator: regime, test flag, the school-server dialog
// (addresses checked before anything is sent), its QR code read back, and the purge that only the
// exact name unlocks.
#include "admin_test_support.h"

#include "features/schools/presentation/pages/school_detail_content.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/widgets/school_server_dialog.h"

#include "core/media/qr_code_reader.h"
#include "core/network/school_local_qr_dialog.h"
#include "core/network/school_local_qr_payload.h"
#include "core/state/scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kSchoolId = QStringLiteral("5c000000-0000-4000-8000-000000000002");
// Built from kSchoolId, so it has to stay below it: globals of one source file are initialised in
// the order they are written.
const QString kDetailPath = QStringLiteral("/schools/") + kSchoolId;

// Serves both as the record the view is built from and as the answer to its refresh. Its regime
// ends in 99 while the active list holds just the one ending in 3, which is what brings up the
// warning.
const char* kDetail = R"({"success":true,"data":{
  "id":2,"uuid":"5c000000-0000-4000-8000-000000000002","name":"Complexe scolaire Amani","email":"amani@example.cd",
  "slug":"amani","registration_status":"approved","is_test_school":true,"regime_uuid":"7e000000-0000-4000-8000-000000000099",
  "regime":{"id":99,"title":"Ancien régime"},
  "local_mode_enabled":true,"local_server_kind":"lan","local_api_base_url":"http://192.168.1.20:8000/api/v1",
  "local_web_base_url":"http://192.168.1.20","created_at":"2024-05-01T23:30:00Z","addresses":[],
  "owner":{"id":9,"name":"Jean Amani","email":"jean@amani.cd"}}})";

// Hosts the detail view of one school as a super administrator. Tests act on the widgets and then
// read the PUT bodies, and the stored record stays the same whatever is sent.
class SchoolDetailTest : public AdminPageTest {
protected:
    void SetUp() override {
        AdminPageTest::SetUp();
        // The role is stored before the view is built. It lives outside the fixture, which is why
        // TearDown clears it again.
        TokenStorage::saveUserData(parseObject(R"({"id":"1","roles":[{"name":"super_admin"}]})"));
        server.onJson("GET", "/regimes/active",
                      R"({"success":true,"data":[{"id":3,"uuid":"7e000000-0000-4000-8000-000000000003","title":"Public"}]})");
        server.onJson("GET", kDetailPath, kDetail);
        // Accepts a change without altering what GET returns, so a refresh after a save brings
        // back the original record.
        server.onJson("PUT", kDetailPath, R"({"success":true,"data":{}})");
    }
    // The user data and the root scope outlast a single test. Without this, the next one could
    // start with this role or with the cubit of the purge test.
    void TearDown() override {
        TokenStorage::saveUserData({});
        Scope::resetRoot();
        AdminPageTest::TearDown();
    }
    // Builds the view from the record and waits until its own refresh and the list of regimes are
    // both in. A test that acted sooner could have its change overwritten by the refresh.
    SchoolDetailContent* open() {
        const Json answer = *JsonText::parse(QByteArray(kDetail));
        // The last callback counts completed purges in purged; the one before it does nothing
        // here.
        detail = new SchoolDetailContent(SchoolModel::fromJson(answer.as_object().at("data")), [] {}, [this] { ++purged; });
        host(detail);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return !detail->isRefreshing() && detail->regimes().size() == 1; }));
        return detail;
    }
    // Polls until a child with this name and type exists and is visible, so it can be called
    // straight after the click that opens the dialog.
    template <typename T>
    T* waitDialog(const char* name) {
        T* found = nullptr;
        TestSupport::waitUntil([&] { return (found = detail->findChild<T*>(name)) && found->isVisible(); });
        return found;
    }
    // Read afresh at each call, so it can be used inside a wait condition.
    QList<RecordedRequest> puts() const { return server.requests("PUT", kDetailPath); }

    SchoolDetailContent* detail = nullptr;
    int purged = 0;
};

TEST_F(SchoolDetailTest, Regime_UnlistedWarnsAndAucunSendsNull) {
    open();
    auto* combo = detail->findChild<QComboBox*>("regimeCombo");
    // A regime missing from the active list cannot be selected, so the combo stays on its first
    // entry and the label below names the real one.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(detail->findChild<QLabel*>("regimeWarning")->text(),
              QStringLiteral("Régime actuel non listé dans les régimes actifs (Ancien régime)."));
    combo->setCurrentIndex(0);
    // activated is sent for a user's choice, not for setCurrentIndex, and the index is already 0
    // here. It is emitted by hand to stand for someone picking the entry shown.
    emit combo->activated(0);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return puts().size() == 1; }));
    // The key is sent with null rather than left out, since a missing key would not tell the
    // server to remove the regime.
    EXPECT_EQ(QString::fromUtf8(puts()[0].body), QStringLiteral(R"({"regime_uuid":null})"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return SnackBar::current(detail) && SnackBar::current(detail)->text() == "Régime mis à jour"; }));
}

TEST_F(SchoolDetailTest, TestFlag_PutsTheNewValueAndShowsTheStoredOne) {
    open();
    auto* flag = detail->findChild<QCheckBox*>("testSchoolSwitch");
    ASSERT_TRUE(flag->isVisible());
    EXPECT_TRUE(flag->isChecked());
    flag->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return puts().size() == 1; }));
    EXPECT_EQ(QString::fromUtf8(puts()[0].body), QStringLiteral(R"({"is_test_school":false})"));
    // The refreshed record still says true: the switch shows it.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !detail->isRefreshing(); }));
    EXPECT_TRUE(flag->isChecked());
}

TEST(SchoolServerSettingsTest, Validation_Table) {
    struct Case {
        // The values are, in order: enabled, kind, API address, web address and notes.
        SchoolServerSettings settings;
        bool accepted;
    };
    // Plain http passes for the private and loopback addresses of a "lan" server. Over https a
    // public name is accepted for "lan" too, and a wrong web address is enough to refuse a correct
    // API address.
    const QList<Case> cases = {
        {{true, "lan", "ftp://x", "", ""}, false},
        {{true, "lan", "http://", "", ""}, false},
        {{true, "lan", "   ", "", ""}, false},                              // enabled without address
        {{true, "lan", "http://203.0.113.7:8000/api/v1", "", ""}, false},   // public host over http
        {{true, "hosted", "http://api.ecole.cd/api/v1", "", ""}, false},    // hosted must be https
        {{true, "lan", "http://192.168.1.20:8000/api/v1", "ftp://w", ""}, false},
        {{true, "lan", "http://192.168.1.20:8000/api/v1", "", ""}, true},
        {{true, "lan", "http://127.0.0.1:8000/api/v1", "http://127.0.0.1", ""}, true},
        {{true, "lan", "https://ecole.example.cd/api/v1", "", ""}, true},
        {{true, "hosted", "https://api.ecole.cd/api/v1", "https://ecole.cd/app", ""}, true},
        {{false, "hosted", "n'importe quoi", "", ""}, true},  // off: nothing is used
    };
    for (const Case& c : cases) {
        // validationError is empty when the settings are valid, hence the negation.
        EXPECT_EQ(!c.settings.validationError().has_value(), c.accepted)
            << c.settings.kind.toStdString() << " " << c.settings.apiUrl.toStdString() << " "
            << c.settings.webUrl.toStdString();
    }
    // When switched off, the body falls back to the kind "lan", sends both addresses as null and
    // trims the notes, whatever the settings held before.
    const SchoolServerSettings off{false, "hosted", "https://x.cd/api/v1", "https://x.cd", "  note "};
    EXPECT_EQ(JsonText::toString(off.toBody()),
              QStringLiteral(R"({"local_mode_enabled":false,"local_server_kind":"lan","local_api_base_url":null,)"
                             R"("local_web_base_url":null,"local_notes":"note"})"));
}

TEST_F(SchoolDetailTest, ServerDialog_BadAddressesRefusedWithNoPutThenSwitchedOff) {
    open();
    QTest::mouseClick(detail->findChild<QPushButton*>("configureServerButton"), Qt::LeftButton);
    auto* dialog = waitDialog<SchoolServerDialog>("schoolServerDialog");
    ASSERT_NE(dialog, nullptr);
    auto* api = dialog->findChild<QLineEdit*>("apiUrlField");
    auto* save = dialog->findChild<QPushButton*>("saveButton");
    // The dialog opens on the stored record, enabled and "lan", so the address is the one thing
    // wrong in these rounds. The empty text is refused because an enabled server needs an address.
    for (const char* bad : {"ftp://x", "http://", "http://8.8.8.8/api/v1", ""}) {
        api->setText(QString::fromUtf8(bad));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << bad;
        EXPECT_TRUE(dialog->findChild<QLabel*>("serverError")->isVisible()) << bad;
    }
    // Changes the rule that applies: a hosted server needs https, and the message has to say so.
    dialog->findChild<QToolButton*>("kindHosted")->click();
    api->setText(QStringLiteral("http://api.ecole.cd/api/v1"));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(dialog->findChild<QLabel*>("serverError")->text().contains(QStringLiteral("https://")));
    // Nothing sent has to be watched for a while, because a request could still reach the server
    // after the clicks.
    EXPECT_TRUE(TestSupport::staysTrue([this] { return puts().isEmpty(); }));

    // Off: both addresses null; the kind ("lan") and the notes, as loaded, are not sent again.
    dialog->findChild<QCheckBox*>("localModeSwitch")->setChecked(false);
    // The http address refused a moment ago is still in the field. Saving works now because a
    // switched off server is not validated.
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return puts().size() == 1; }));
    // The kind was switched to hosted above, but switching off brings it back to "lan", which
    // equals the stored value and therefore counts as unchanged.
    EXPECT_EQ(QString::fromUtf8(puts()[0].body),
              QStringLiteral(R"({"local_mode_enabled":false,"local_api_base_url":null,"local_web_base_url":null})"));
}

TEST_F(SchoolDetailTest, ShowQr_DecodesBackToTheSchoolServerPayload) {
    open();
    QTest::mouseClick(detail->findChild<QPushButton*>("showQrButton"), Qt::LeftButton);
    SchoolLocalQrDialog* qr = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The dialog may be a window of its own or a child of one, so both are checked for each
        // top-level widget.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = w->findChild<SchoolLocalQrDialog*>(); d && d->isVisible()) qr = d;
            if (auto* d = qobject_cast<SchoolLocalQrDialog*>(w); d && d->isVisible()) qr = d;
        }
        return qr != nullptr;
    }));
    // The address, web address, id and name all come from kDetail, so a change there has to be
    // repeated here.
    const SchoolLocalQrPayload expected{QStringLiteral("http://192.168.1.20:8000/api/v1"),
                                        QStringLiteral("http://192.168.1.20"), kSchoolId,
                                        QStringLiteral("Complexe scolaire Amani")};
    // Reads the code from a picture of the dialog as drawn, which tests its size and contrast
    // along with its content.
    const QStringList decoded = QrCodeReader::decode(qr->grab().toImage());
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded.first(), expected.encodeForQr());
    qr->close();
}

TEST_F(SchoolDetailTest, Purge_OnlyTheExactNameUnlocksAndTheSelectedSchoolIsCleared) {
    // The cubit is provided at the root, where a lookup without a widget finds it. TearDown resets
    // that scope.
    Scope::provideRoot<SchoolCubit>([] { return new SchoolCubit; });
    auto* cubit = Scope::of<SchoolCubit>(nullptr);
    ASSERT_NE(cubit, nullptr);
    // The app works on that school (a record without its own server: the app stays on the cloud).
    TestSupport::await(cubit->selectSchool(SchoolModel::fromJson(
        parseObject(R"({"id":2,"uuid":"5c000000-0000-4000-8000-000000000002","name":"Complexe scolaire Amani"})"))));
    server.onJson("DELETE", kDetailPath + "/purge", R"({"success":true})");
    open();

    QTest::mouseClick(detail->findChild<QPushButton*>("purgeButton"), Qt::LeftButton);
    auto* dialog = waitDialog<QDialog>("purgeConfirmDialog");
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>("purgeNameField");
    auto* confirm = dialog->findChild<QPushButton*>("confirmPurgeButton");
    // A beginning of the name, the name with one character too many, and nothing at all.
    for (const char* typed : {"Complexe scolaire", "Complexe scolaire Amani!", ""}) {
        field->setText(QString::fromUtf8(typed));
        EXPECT_FALSE(confirm->isEnabled()) << typed;
    }
    // Case and outer spaces are ignored in the comparison, so "exact" refers to the words of the
    // name.
    field->setText(QStringLiteral("  complexe SCOLAIRE amani "));
    ASSERT_TRUE(confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return purged == 1; }));
    // The body carries the school's stored name and not the text as typed, which differed in case
    // and spacing.
    EXPECT_EQ(QString::fromUtf8(server.requests("DELETE", kDetailPath + "/purge").first().body),
              QStringLiteral(R"({"confirmation":"Complexe scolaire Amani"})"));
    // The purged school was the one the app was working on, so the selection must be emptied
    // rather than keep pointing to a deleted record.
    EXPECT_FALSE(cubit->state().has_value());
}

TEST_F(SchoolDetailTest, Purge_RefusedKeepsTheViewWithTheServerMessage) {
    // No error status is given here: "success":false in the body is enough to count as a refusal.
    server.onJson("DELETE", kDetailPath + "/purge", R"({"success":false,"message":"Seules les écoles de test"})");
    open();
    QTest::mouseClick(detail->findChild<QPushButton*>("purgeButton"), Qt::LeftButton);
    auto* dialog = waitDialog<QDialog>("purgeConfirmDialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("purgeNameField")->setText(QStringLiteral("Complexe scolaire Amani"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("confirmPurgeButton"), Qt::LeftButton);
    // The message and the end of the purge are awaited together, because the button checked below
    // depends on the purge being over.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return SnackBar::current(detail) && !detail->isPurging(); }));
    EXPECT_EQ(SnackBar::current(detail)->text(), QStringLiteral("Seules les écoles de test"));
    // The callback must not run on a refusal, since its owner would take the school as gone.
    EXPECT_EQ(purged, 0);
    EXPECT_TRUE(detail->findChild<QPushButton*>("purgeButton")->isEnabled());
}

}  // namespace
