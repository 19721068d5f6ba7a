// The cashier paying a month out agent after agent in "Paies à confirmer", against a back end that
// keeps what was withdrawn: the destination's detail stays open and the list stays where it was
// after every "Valider retrait", so three payouts in a row need no reopening nor scrolling back;
// the count of agents is of agents, not of their lines.
#include "core/network/network_test_fixture.h"

#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"

#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <mutex>

namespace {

const QString kSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");

FakeResponse envelope(const Json& data, const QString& message = {}) {
    JsonObject out{{"success", true}, {"data", data}};
    if (!message.isEmpty()) out["message"] = JsonValue::fromQString(message);
    return FakeApiServer::json(JsonText::toBytes(out));
}

// One validated month: 23 agents made available at the main register, each paid through the
// register and the bank (two lines, one agent); a settled payment is withdrawn on the next load.
struct PayoutBackend {
    std::mutex mutex;
    QSet<QString> settled;

    JsonArray rows() const {
        JsonArray cash, bank;
        for (int i = 0; i < 23; ++i) {
            const QString id = QStringLiteral("pay-%1").arg(i);
            const bool done = settled.contains(id);
            JsonArray pending;
            if (!done) pending.push_back(JsonValue::fromQString(id));
            cash.push_back(JsonObject{{"agent_name", JsonValue::fromQString(QStringLiteral("Agent %1").arg(i, 2, 10, QLatin1Char('0')))},
                                      {"user_id", JsonValue::fromQString(QStringLiteral("u%1").arg(i))},
                                      {"due_amount", 300},
                                      {"made_available_amount", 300},
                                      {"remaining_amount", 0},
                                      {"pending_withdrawal_amount", done ? 0 : 300},
                                      {"withdrawn_amount", done ? 300 : 0},
                                      {"pending_payment_ids", pending},
                                      {"disbursement_id", JsonValue::fromQString(id)}});
            bank.push_back(JsonObject{{"agent_name", JsonValue::fromQString(QStringLiteral("Agent %1").arg(i, 2, 10, QLatin1Char('0')))},
                                      {"user_id", JsonValue::fromQString(QStringLiteral("u%1").arg(i))},
                                      {"due_amount", 100},
                                      {"remaining_amount", 100}});
        }
        JsonObject register_{{"key", "caisse:main"}, {"label", "Caisse principale"}, {"destination_type", "caisse"},
                             {"destination_id", "reg-1"}, {"can_confirm", true}, {"can_settle", true},
                             {"due_amount", 6900}, {"paid_amount", 6900}, {"remaining_amount", 0},
                             {"available_balance", 10000}, {"agents", cash}};
        JsonObject account{{"key", "treasury_account:b"}, {"label", "Banque"}, {"destination_type", "treasury_account"},
                           {"destination_id", "acc-1"}, {"can_confirm", true}, {"due_amount", 2300},
                           {"remaining_amount", 2300}, {"available_balance", 5000}, {"agents", bank}};
        return JsonArray{JsonObject{{"period", JsonObject{{"uuid", "per-nov"}, {"name", "Novembre 2026"}}},
                                    {"currency_symbol", "$"},
                                    {"pending_destinations_count", 1},
                                    {"destinations", JsonArray{register_, account}}}};
    }

    void install(FakeApiServer& server) {
        server.on("GET", "/payroll/confirmations", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return envelope(rows());
        });
        server.on("POST", "/payroll/disbursement-payments/*/settle", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            settled.insert(r.relativePath.section(u'/', -2, -2));
            return envelope(JsonObject{}, QStringLiteral("Retrait validé"));
        });
    }
};

class PayrollPayoutRunJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-caisse")));
        backend.install(server);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible()) w->close();
        tab.reset();
        server.stop();
        NetworkTest::TearDown();
    }
    void open(int width) {
        TreasuryPayrollTabInputs inputs;
        inputs.degreeSchoolUuid = kSchool;
        // The finance page reloads the tab after a payout, as it does when it hosts it.
        inputs.reloadPage = [this] {
            ++reloads;
            if (tab) tab->reload();
        };
        tab = std::make_unique<TreasuryPayrollConfirmationsTab>(inputs);
        tab->resize(width, 700);
        tab->show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->rows().isEmpty(); }, 10000));
    }
    QScrollBar* bar() const { return tab->findChild<QScrollArea*>(QStringLiteral("confirmationsScroll"))->verticalScrollBar(); }
    // The agent lines' table of the register's open detail, none while it is closed.
    PcResponsiveTable* registerAgents() const {
        for (auto* table : tab->findChildren<PcResponsiveTable*>(QStringLiteral("confirmationsAgentTable")))
            if (table->isVisible() && table->rowCount() == 23) return table;
        return nullptr;
    }
    static void pressInDialog(const QString& text) {
        QDialog* dialog = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) dialog = d;
                return dialog != nullptr;
            },
            10000));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text) {
                b->click();
                return;
            }
        FAIL() << "no button " << text.toStdString();
    }

    FakeApiServer server;
    PayoutBackend backend;
    std::unique_ptr<TreasuryPayrollConfirmationsTab> tab;
    int reloads = 0;
};

}  // namespace

TEST_F(PayrollPayoutRunJourney, ThreePayoutsInARow_TheDetailStaysOpenAndTheListWhereItWas) {
    for (const int width : {1280, 760}) {
        SCOPED_TRACE(width);
        backend.settled.clear();
        reloads = 0;
        open(width);
        // 23 agents, each paid through two destinations: counted once.
        EXPECT_TRUE(tab->toolbar()->summaryText().startsWith(QStringLiteral("23 agents")))
            << tab->toolbar()->summaryText().toStdString();
        tab->setDetailExpanded(QStringLiteral("per-nov"), QStringLiteral("caisse:main"), true);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return registerAgents() != nullptr; }));
        QApplication::processEvents();
        // Down the list, inside the open detail.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return bar()->maximum() > 600; }));
        bar()->setValue(600);
        QApplication::processEvents();
        for (int agent = 4; agent < 7; ++agent) {
            SCOPED_TRACE(agent);
            const int before = bar()->value();
            QCoro::connect(tab->settleAgent(0, 0, agent), tab.get(), [] {});
            pressInDialog(QStringLiteral("Valider retrait"));
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] { return reloads == agent - 3 && !tab->isLoading() && tab->busyKeys().isEmpty(); }, 10000));
            QApplication::processEvents();
            // The payout is shown withdrawn, the detail open, the list where the cashier left it.
            ASSERT_TRUE(registerAgents()) << "the register's detail closed";
            EXPECT_EQ(bar()->value(), before);
            EXPECT_TRUE(backend.settled.contains(QStringLiteral("pay-%1").arg(agent)));
        }
        tab.reset();
    }
}
