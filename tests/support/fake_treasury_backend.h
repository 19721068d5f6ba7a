// The treasury of one section as the back end keeps it, served by a FakeApiServer for journeys:
// cash registers (with "mark-primary" and balances per currency), treasury accounts, transfers
// (created pending, approved or rejected), currencies (the list of a section and its paged,
// searchable list) and the movements: cash-ins, cash-outs and agent credits, created pending,
// updated, approved, rejected, deleted, and credits repaid. A create of a register, an account or
// a movement that repeats a uuid already held answers that record and adds nothing, as the real
// back end holds each write once.
// Balances follow the movements, as the real back end keeps them: a register's (or account's)
// balances are what it was given (and what transfers moved) plus the approved cash-ins it took,
// less the approved cash-outs it paid, at each GET of the registers, the accounts or the
// dashboard. The dashboard adds the totals of the approved movements, what open credits still owe
// and the pending counts.
// Writes change the state that the next GET returns; every request still goes to the server's log.
#pragma once

#include "support/fake_api_server.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class FakeTreasuryBackend {
public:
    struct State {
        std::mutex mutex;
        QString degreeSchoolId;
        QList<JsonObject> registers;
        QList<JsonObject> accounts;
        QList<JsonObject> transfers;
        QList<JsonObject> currencies;
        QList<JsonObject> cashIns;
        QList<JsonObject> cashOuts;
        QList<JsonObject> loans;
        QList<JsonObject> agents;  // the section's user assignments
        JsonObject cashFlow;       // the cash flow answered as it is
        qint64 nextId = 1000;      // ids given to created movements
        // Asked before every write: an answer given here is sent instead and nothing changes.
        std::function<std::optional<FakeResponse>(const RecordedRequest&)> beforeWrite;
        // Asked after a write has changed the state, with its answer (a lost answer: dropConnection).
        std::function<void(const RecordedRequest&, FakeResponse&)> afterWrite;
        // How long to wait before answering a request (0: at once).
        std::function<int(const RecordedRequest&)> delayFor;
    };

    FakeTreasuryBackend(FakeApiServer& server, QString degreeSchoolId);

    // Set the lists before the first request; later changes go through these, under the lock.
    State& state() { return *m_state; }
    void setBeforeWrite(std::function<std::optional<FakeResponse>(const RecordedRequest&)> hook);
    void setDelay(std::function<int(const RecordedRequest&)> delayFor);
    void setAfterWrite(std::function<void(const RecordedRequest&, FakeResponse&)> hook);
    // A copy of a list, taken under the state's lock.
    QList<JsonObject> registers() const;
    QList<JsonObject> accounts() const;
    QList<JsonObject> transfers() const;
    QList<JsonObject> currencies() const;
    QList<JsonObject> cashIns() const;
    QList<JsonObject> cashOuts() const;
    QList<JsonObject> loans() const;
    void setCashFlow(JsonObject cashFlow);
    void setAgents(QList<JsonObject> agents);
    static JsonObject makeAgent(const QString& userUuid, const QString& fullName);

    static JsonObject makeRegister(const QString& uuid, const QString& name, const QString& code,
                                   const QList<std::pair<QString, double>>& balances = {}, bool primary = false,
                                   bool receivesStudents = false);
    static JsonObject makeAccount(const QString& uuid, const QString& name,
                                  const QList<std::pair<QString, double>>& balances = {});
    static JsonObject makeCurrency(const QString& uuid, const QString& code, const QString& title,
                                   const QString& symbol = QString(), bool isDefault = false);

private:
    std::shared_ptr<State> m_state;
};
