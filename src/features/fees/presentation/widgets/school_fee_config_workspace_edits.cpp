// The writes of the fee configuration workspace: fills, copy and save of the amounts, and the
// creation, change and deletion of tranches.
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"

#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"
#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/fee_dates.h"
#include "features/fees/presentation/widgets/fee_amount_dialog.h"
#include "features/fees/presentation/widgets/fee_amounts_model.h"
#include "features/fees/presentation/widgets/fee_tranche_add_panel.h"
#include "features/fees/presentation/widgets/fee_tranche_edit_panel.h"
#include "features/treasury/data/models/currency_model.h"

#include "core/utils/api_id.h"
#include "core/network/api_exception.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Shared by the add and the edit of tranches. Both test end < start, so a tranche that starts and
// ends on the same day is accepted.
constexpr StaticText kEndBeforeStart = u"La date de fin doit être après la date de début";

// French plural: the s comes from 2 up, so 0 and 1 stay singular. plural(1, " tranche") gives "
// tranche", plural(2, " tranche") gives " tranches".
QString plural(int n, const QString& word) { return word + (n >= 2 ? QStringLiteral("s") : QString()); }

// "Copier les montants depuis…": the other tranches by title; a click on one chooses it.
QCoro::Task<std::optional<int>> chooseSource(QWidget* parent, QStringList titles) {
    QPointer<QDialog> dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("copySourceDialog"));
    dialog->setWindowTitle(QStringLiteral("Copier les montants depuis…"));
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QStringLiteral("Copier les montants depuis…"), dialog);
    layout->addWidget(heading);
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("copySourceList"));
    list->addItems(titles);
    layout->addWidget(list);
    // Starts at -1 so that a dialog closed without a click is not read as row 0. The value is
    // shared with the click handler and held by this coroutine too, so it can still be read once
    // the dialog is gone.
    auto chosen = std::make_shared<int>(-1);
    QObject::connect(list, &QListWidget::itemClicked, dialog, [dialog, list, chosen](QListWidgetItem* item) {
        *chosen = list->row(item);
        // Accepting comes after the row is stored, since it ends the wait below and the row is
        // read right after.
        dialog->accept();
    });
    const int result = co_await Dialogs::open(dialog);
    // The result is a row of `titles`, so the caller must index a list kept in that same order.
    if (result != QDialog::Accepted || *chosen < 0) co_return std::nullopt;
    co_return *chosen;
}

}  // namespace

// ---- amounts ------------------------------------------------------------------------------

QCoro::Task<> SchoolFeeConfigWorkspace::promptFillLevel(qint64 levelId, QString levelTitle) {
    if (!canWrite()) co_return;
    // The workspace can be destroyed while the dialog is open. After each wait in these coroutines
    // `self` is tested before a member is touched, otherwise the code would run on a deleted
    // widget.
    QPointer self(this);
    const QString title = QStringLiteral("Remplir le niveau « ") + levelTitle + QStringLiteral(" »");
    const std::optional<double> amount = co_await FeeAmountDialog::ask(this, title);
    if (!self || !amount) co_return;
    // Only the grid's model changes here: nothing reaches the server until saveAmounts. A
    // cancelled dialog gives no amount and has already returned above.
    m_amountsModel->applyAmount(m_amountsModel->keysOfLevel(levelId), *amount);
}

// Same course as promptFillLevel, with the keys of every class instead of those of one level. It
// overwrites the grid's amounts in one go and also waits for a save to be stored.
QCoro::Task<> SchoolFeeConfigWorkspace::promptFillAll() {
    if (!canWrite()) co_return;
    QPointer self(this);
    const QString title = QStringLiteral("Remplir toutes les classes");
    const std::optional<double> amount = co_await FeeAmountDialog::ask(this, title);
    if (!self || !amount) co_return;
    m_amountsModel->applyAmount(m_amountsModel->allKeys(), *amount);
}

QCoro::Task<> SchoolFeeConfigWorkspace::copyFromOtherInstallment() {
    // The selected tranche is the target of the copy, so without one there is nowhere to put the
    // amounts.
    if (!canWrite() || !m_selected) co_return;
    QPointer self(this);
    QList<PaymentInstallmentModel> others;
    for (const PaymentInstallmentModel& t : m_installments)
        if (t.id != m_selected->id) others << t;
    if (others.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucune autre tranche à copier"));
        co_return;
    }
    // Built from `others` in its own order, because the row chosen is an index into `others` and
    // not into m_installments. With tranches A, B, C and B selected, the rows are A and C, and row
    // 1 gives C.
    QStringList titles;
    for (const PaymentInstallmentModel& t : others) titles << t.title;
    const std::optional<int> chosen = co_await chooseSource(this, titles);
    if (!self || !chosen) co_return;
    const PaymentInstallmentModel source = others[*chosen];
    // The copy lands in the tranche selected now; a tab change meanwhile drops it.
    const int selection = m_amountsCounter;
    try {
        const ClassInstallmentsRemoteDataSource remote;
        // The id and the empty relations are named locals, so they stay alive in the coroutine
        // while the request is under way.
        const QString sourceId = source.apiRouteId();
        const std::optional<QString> noRelations;
        const QList<ClassInstallmentModel> records =
            co_await remote.getClassInstallmentsByPaymentInstallment(sourceId, noRelations);
        if (!self || selection != m_amountsCounter) co_return;
        // m_savedRecords is left as it is: it still holds what the server keeps for the selected
        // tranche, so a later save compares the copied amounts with the right ones.
        m_amountsModel->setAmounts(amountsFor(records));
        refresh();
        SnackBar::show(this, QStringLiteral("Montants copiés depuis « ") + source.title +
                                 QStringLiteral(" ». Enregistrez pour confirmer."));
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> SchoolFeeConfigWorkspace::saveAmounts() {
    // m_savingAmounts stops a second click from sending the amounts twice. m_amountsPending also
    // covers silent loads, during which the grid may not yet show the selected tranche's amounts.
    if (!canWrite() || m_savingAmounts || m_amountsPending) co_return;
    QPointer self(this);
    if (!m_selected || !m_inputs.schoolYear) {
        SnackBar::validation(this, QStringLiteral("Contexte année scolaire manquant"));
        co_return;
    }
    // A field that does not read is never taken as 0: the user corrects it first.
    if (const int unreadable = m_amountsModel->invalidCount(); unreadable > 0) {
        SnackBar::validation(
            this, unreadable >= 2
                      ? QStringLiteral("%1 montants sont illisibles : corrigez les champs marqués").arg(unreadable)
                      : QStringLiteral("Un montant est illisible : corrigez le champ marqué"));
        co_return;
    }
    // `items` becomes the request; `lowered` keeps, for the check of payments, the classes whose
    // new amount is under the stored one, each with its new amount in cents.
    QList<JsonObject> items;
    QList<std::pair<ClassInstallmentModel, qint64>> lowered;
    for (const FeeClassCombination& c : m_amountsModel->combinations()) {
        const double amount = m_amountsModel->amount(c.key);
        // Only amounts above 0 become items, so a grid with nothing but zeros ends at the message
        // asking for at least one amount.
        if (amount <= 0) continue;
        // The pointer leads into m_savedRecords, which a reload may replace, so the record is
        // copied into `lowered` before any wait. A class with no stored record has nothing to be
        // lowered from.
        if (const ClassInstallmentModel* kept = findExisting(c.level, c.option, m_savedRecords)) {
            // Compared in whole cents, so that rounding of doubles does not pass for a change. A
            // stored 50 against a typed 40 is 5000 > 4000 and counts as lowered; a stored amount
            // that cannot be read counts as 0 and never does.
            const qint64 cents = PaymentAmounts::toCents(amount);
            if (PaymentAmounts::parseCents(kept->amount).value_or(0) > cents) lowered.append({*kept, cents});
        }
        JsonObject item;
        // Option and level go by uuid when they have one, else by their numeric id written as
        // text, so both fields are strings in either case.
        item["option_id"] = JsonValue::fromQString(c.option.uuid ? *c.option.uuid : QString::number(c.option.id));
        item["level_id"] = JsonValue::fromQString(c.level.uuid ? *c.level.uuid : QString::number(c.level.id));
        item["amount"] = amount;
        items << item;
    }
    if (items.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Définissez au moins un montant"));
        co_return;
    }
    // A copy, because m_selected can change or be emptied during the waits below. The request, the
    // count and the reload all go by this tranche, whatever is shown by then.
    const PaymentInstallmentModel tranche = *m_selected;
    // A class's amount brought below what pupils already paid leaves them overpaid: asked first.
    if (!lowered.isEmpty()) {
        // The check of payments can take several requests, so the save counts as running meanwhile
        // and a second one cannot start.
        m_savingAmounts = true;
        refresh();
        const QStringList above = co_await paidAboveNewAmounts(lowered);
        if (!self) co_return;
        // Released before the question is asked: a refusal returns directly, and a flag still set
        // then would block every later save.
        m_savingAmounts = false;
        refresh();
        if (!above.isEmpty()) {
            const bool confirmed = co_await Dialogs::confirm(
                this, QStringLiteral("Montant inférieur à ce qui est déjà payé"),
                above.join(u'\n') + QStringLiteral("\n\nCes élèves auront payé plus que le montant de leur classe."),
                QStringLiteral("Enregistrer quand même"));
            // A refusal sends nothing and leaves the typed amounts in the grid.
            if (!self || !confirmed) co_return;
            if (!m_selected || m_selected->id != tranche.id) co_return;  // another tranche is shown now
        }
    }
    // The school's id is looked for in turn: the workspace's inputs, the school held by the
    // tranche, the tranche's reference to it, and last its numeric id. Each source is tried only
    // while the id is still empty.
    QString degreeSchoolId = degreeSchoolApiId();
    if (degreeSchoolId.isEmpty() && tranche.degreeSchool) degreeSchoolId = tranche.degreeSchool->apiRouteId();
    if (degreeSchoolId.isEmpty() && tranche.degreeSchoolRef) degreeSchoolId = *tranche.degreeSchoolRef;
    if (degreeSchoolId.isEmpty()) degreeSchoolId = QString::number(tranche.degreeSchoolId);
    const QString trancheId = tranche.apiRouteId();
    const QString schoolYearId = m_inputs.schoolYear->routeId();
    // Counted before the request: each item is one class with an amount above 0, which is what the
    // tranche's badge shows.
    const int saved = int(items.size());
    m_savingAmounts = true;
    refresh();
    try {
        const ClassInstallmentsRemoteDataSource remote;
        co_await remote.createOrUpdateClassInstallments(degreeSchoolId, items, trancheId, schoolYearId);
        if (!self) co_return;
        m_savingAmounts = false;
        // Gives the badge its new count at once; the read of the counts below then replaces this
        // provisional value.
        m_configuredCounts.insert(tranche.id, saved);
        refresh();
        SnackBar::success(this, QStringLiteral("Montants enregistrés"));
        // The badges' read of every tranche brings the saved one back too: the grid takes it from
        // there instead of asking that tranche again.
        co_await refreshConfiguredCounts();
        if (!self) co_return;
        // Reloaded only if the user has stayed on this tranche, so that the end of a save does not
        // pull them back from another tab.
        if (m_selected && m_selected->id == tranche.id) co_await selectInstallment(tranche, true);
        if (self) m_justRead.clear();  // only this reload reuses them
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    // Reached only after a failure, as the success path lowers the flag itself and returns. No
    // amounts are reloaded here, so the user can try again with what was typed.
    m_savingAmounts = false;
    refresh();
}

QCoro::Task<QStringList> SchoolFeeConfigWorkspace::paidAboveNewAmounts(
    QList<std::pair<ClassInstallmentModel, qint64>> lowered) {
    QPointer self(this);
    QString symbol;
    // Read before the first wait, while m_selected is still the tranche being saved. The
    // currency's symbol is preferred, then its code; with neither, the text gets an empty symbol.
    if (m_selected && m_selected->currency) {
        symbol = JsonParse::asText(*m_selected->currency, "symbol").value_or(QString()).trimmed();
        if (symbol.isEmpty()) symbol = JsonParse::asText(*m_selected->currency, "code").value_or(QString()).trimmed();
    }
    // By new amount: "12 élèves ont déjà payé plus que 40 $" for every class lowered to 40 $.
    QMap<qint64, int> pupilsByAmount;
    const PaymentsRemoteDataSource payments;
    for (const auto& [record, cents] : lowered) {
        try {
            const QString id = record.routeId();
            // One request per lowered class, each sent after the previous answer. The amount to
            // compare with differs from class to class, so the payments are counted class by
            // class.
            const QList<PaymentModel> paid = co_await payments.getPaymentsByClassInstallment(id);
            if (!self) co_return {};
            // Classes lowered to the same amount add up under one key: 7 pupils in one and 5 in
            // another, both brought to 4000 cents, make one line for 12. A class with no pupil
            // above its new amount adds nothing.
            if (const int pupils = PaymentAmounts::pupilsPaidAbove(paid, cents); pupils > 0)
                pupilsByAmount[cents] += pupils;
        } catch (...) {
            // The first failure ends the check and drops the counts made so far. The line returned
            // is not empty, so saveAmounts still asks for confirmation before it sends anything.
            if (!self) co_return {};
            // Not known: said as such rather than saved unseen.
            co_return QStringList{QStringLiteral("Les paiements déjà reçus n'ont pas pu être vérifiés : ") +
                                  UserFacingError::message(std::current_exception())};
        }
    }
    QStringList lines;
    // The map is sorted by key, so the lines run from the lowest new amount to the highest. No
    // entry means an empty list, and the save goes on without a question.
    for (auto it = pupilsByAmount.cbegin(); it != pupilsByAmount.cend(); ++it)
        lines << PaymentAmounts::paidAboveText(it.value(), it.key(), symbol);
    co_return lines;
}

// ---- tranches -----------------------------------------------------------------------------

QCoro::Task<> SchoolFeeConfigWorkspace::openAddPanel() {
    if (!canWrite()) co_return;
    QPointer self(this);
    // The currencies may be missing here, for instance after a load that failed, so they are asked
    // for again: a tranche cannot be created without one.
    if (m_currencies.isEmpty()) {
        try {
            co_await loadCurrencies();
        } catch (...) {
            co_return;
        }
    }
    if (!self) co_return;
    if (m_currencies.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucune devise configurée pour cette section"));
        co_return;
    }
    // One panel at a time: opening the add panel closes the edit panel, and openInlineEdit does
    // the reverse.
    closeInlineEdit();
    // The lines are reset before the panel is shown, so it does not open on those of an earlier
    // use.
    m_addPanel->reset(m_currencies);
    m_addPanelOpen = true;
    refresh();
}

void SchoolFeeConfigWorkspace::closeAddPanel() {
    // While drafts are being sent the panel must stay: if one fails, submitAddDrafts leaves the
    // unsent lines in it.
    if (m_creating) return;
    m_addPanelOpen = false;
    refresh();
}

QCoro::Task<> SchoolFeeConfigWorkspace::submitAddDrafts() {
    if (!canWrite() || m_creating) co_return;
    QPointer self(this);
    const QList<FeeTrancheDraft> drafts = m_addPanel->completeLines();
    if (drafts.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Renseignez au moins une tranche complète"));
        co_return;
    }
    // All drafts are checked before the first is sent. A wrong date in the third line therefore
    // stops the whole batch instead of leaving two tranches created.
    for (const FeeTrancheDraft& d : drafts) {
        if (d.end < d.start) {
            SnackBar::validation(this, kEndBeforeStart + QStringLiteral(" (« ") + d.title + QStringLiteral(" »)"));
            co_return;
        }
    }
    if (!m_inputs.degreeSchool) co_return;
    // The currencies and both ids are copied before the loop, so every draft of the batch is sent
    // with the same ones even if the workspace changes during a request.
    const QList<CurrencyModel> currencies = m_currencies;
    const QString feeTypeId = m_inputs.feeType.apiRouteId();
    const QString degreeSchoolId = degreeSchoolApiId();
    m_creating = true;
    m_addPanel->setBusy(true);
    int created = 0;
    std::optional<QString> failure;
    const PaymentInstallmentsRemoteDataSource remote;
    // Sent one by one in the panel's order, stopping at the first failure. That keeps the rule
    // used below: the first `created` drafts are exactly those the server accepted.
    for (const FeeTrancheDraft& d : drafts) {
        // The first currency stands in when the draft's id matches none of the list; an empty list
        // gives an empty currency id.
        const CurrencyModel* currency = currencies.isEmpty() ? nullptr : &currencies.first();
        for (const CurrencyModel& c : currencies)
            if (c.id == d.currencyId) currency = &c;
        const PaymentInstallmentInput input{d.title, FeeDates::iso(d.start), FeeDates::iso(d.end),
                                            currency ? currency->apiRouteId() : QString()};
        // The line's own uuid goes with the request. A line kept after a failure keeps it, so
        // sending it again carries the same one.
        const std::optional<QString> uuid = d.uuid;
        try {
            co_await remote.createPaymentInstallment(feeTypeId, degreeSchoolId, input, uuid);
            ++created;
        } catch (...) {
            // Only noted here: the list must be reloaded afterwards, and C++ does not allow
            // co_await inside a catch block.
            failure = UserFacingError::message(std::current_exception());
            break;
        }
        if (!self) co_return;
    }
    // Tested again because the break after a failure skips the test at the end of the loop.
    if (!self) co_return;
    m_creating = false;
    m_addPanel->setBusy(false);
    if (!failure) {
        m_addPanelOpen = false;
        refresh();
        SnackBar::success(this, QString::number(created) + plural(created, QStringLiteral(" tranche")) +
                                    plural(created, QStringLiteral(" créée")));
        co_await loadInstallments(true);
        co_return;
    }
    // The lines not created stay in the panel, to be sent again as they are; the list shows the
    // ones that were.
    QStringList remaining;
    // `created` is also the index of the draft that failed. With 5 drafts and 2 created, those at
    // 2, 3 and 4 stay: the failed one and the two never tried.
    for (int i = created; i < drafts.size(); ++i) remaining << drafts[i].uuid;
    m_addPanel->keepOnly(remaining);
    refresh();
    SnackBar::error(this, *failure);
    // If the very first draft failed, the list has not changed and is not read again.
    if (created > 0) co_await loadInstallments(true);
}

void SchoolFeeConfigWorkspace::openInlineEdit(const PaymentInstallmentModel& tranche) {
    if (!canWrite()) return;
    m_addPanelOpen = false;
    m_editPanel->open(tranche, m_currencies);
    // What a save compares with: the tranche as the panel was filled.
    m_trancheEdit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                             {QStringLiteral("start_date"), QStringLiteral("Début")},
                             {QStringLiteral("end_date"), QStringLiteral("Fin")},
                             {QStringLiteral("currency_id"), QStringLiteral("Devise")}});
    // Built with the same inputOf and updateBody as the later save, so a field left alone has the
    // same form on both sides and does not pass for a change.
    m_trancheEdit.load(PaymentInstallmentsRemoteDataSource::updateBody(FeeTrancheEditPanel::inputOf(tranche, m_currencies)),
                       tranche.updatedAt);
    refresh();
}

void SchoolFeeConfigWorkspace::closeInlineEdit() {
    // Also called when no tranche is being edited, as openAddPanel does before it shows its own
    // panel.
    m_editPanel->clear();
    refresh();
}

QCoro::Task<> SchoolFeeConfigWorkspace::saveInlineEdit() {
    if (!canWrite() || !m_editPanel->tranche()) co_return;
    QPointer self(this);
    QPointer<FeeTrancheEditPanel> panel(m_editPanel);
    // The fields are copied before any wait, so what is checked is also what is sent, whatever the
    // panel holds later.
    const QString title = panel->title();
    const std::optional<QDate> start = panel->start();
    const std::optional<QDate> end = panel->end();
    const std::optional<QString> currencyId = panel->currencyApiId();
    if (title.isEmpty() || !start || !end || !currencyId) {
        SnackBar::show(this, QStringLiteral("Complétez tous les champs"));
        co_return;
    }
    if (*end < *start) {
        SnackBar::validation(this, kEndBeforeStart);
        co_return;
    }
    const QString trancheId = panel->tranche()->apiRouteId();
    const PaymentInstallmentInput input{title, FeeDates::iso(*start), FeeDates::iso(*end), *currencyId};
    // Set only once the checks have passed: a refused entry returns above and must leave the panel
    // usable.
    panel->setBusy(true);
    try {
        const PaymentInstallmentsRemoteDataSource remote;
        // Only what the person changed goes, checked against the tranche as the server holds it now.
        const QString feeTypeId = m_inputs.feeType.apiRouteId();
        // Both lambdas capture copies and never the workspace, so they can run after it is gone. A
        // coroutine lambda reads its captures from the lambda object, so these locals must live
        // until save has finished.
        const EditedRecord::Reread reread = [remote, feeTypeId, trancheId,
                                             currencies = m_currencies]() -> QCoro::Task<EditedRecord::Snapshot> {
            const QList<PaymentInstallmentModel> all = co_await remote.getPaymentInstallmentsByFeeType(feeTypeId);
            const std::optional<PaymentInstallmentModel> now = EditedRecord::findIn(all, trancheId);
            // A tranche deleted in the meantime leaves nothing to compare with, so the reread
            // fails with this message instead of returning an empty record.
            if (!now) throw ApiException(QStringLiteral("Cette tranche n'existe plus"));
            co_return EditedRecord::snapshot(
                PaymentInstallmentsRemoteDataSource::updateBody(FeeTrancheEditPanel::inputOf(*now, currencies)), now->updatedAt);
        };
        const EditedRecord::Put put = [remote, trancheId](JsonObject body) -> QCoro::Task<> {
            co_await remote.updatePaymentInstallmentBody(trancheId, std::move(body));
        };
        const QString url = ApiEndpoints::updatePaymentInstallment(ApiId::normalize(trancheId));
        const JsonObject mine = PaymentInstallmentsRemoteDataSource::updateBody(input);
        // The save gets three states to work with: the tranche as loaded into the panel, `mine` as
        // typed, and the server's current one through `reread`. `put` then sends the body it is
        // handed.
        const bool sent = co_await m_trancheEdit.save(panel, url, mine, reread, put);
        if (!self) co_return;
        // Not sent without an error: the panel is freed and stays open with what was typed, and
        // neither the success message nor the reload follows.
        if (!sent) {
            if (panel) panel->setBusy(false);
            co_return;
        }
        // The panel closes once the change is stored; until then it keeps what was typed.
        if (panel) closeInlineEdit();
        SnackBar::success(this, QStringLiteral("Tranche mise à jour"));
        co_await loadInstallments(true);
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    // Reached only after an error: the panel becomes usable again and keeps its fields for another
    // try.
    if (panel) panel->setBusy(false);
}

QCoro::Task<> SchoolFeeConfigWorkspace::deleteInstallment(PaymentInstallmentModel tranche) {
    // A tranche whose deletion is under way is refused, so the same one is not deleted twice.
    // Other tranches can still be deleted meanwhile.
    if (!canWrite() || m_deletingIds.contains(tranche.id)) co_return;
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer la tranche");
    const QString question = QStringLiteral("Supprimer « ") + tranche.title + QStringLiteral(" » ?");
    const QString confirmLabel = QStringLiteral("Supprimer");
    const QString cancelLabel = QStringLiteral("Annuler");
    const bool yes = co_await Dialogs::confirm(this, title, question, confirmLabel, cancelLabel, true);
    if (!self || !yes) co_return;
    // Marked only after the user has agreed, so a cancelled question leaves nothing to undo.
    m_deletingIds.insert(tranche.id);
    refresh();
    try {
        const PaymentInstallmentsRemoteDataSource remote;
        const QString trancheId = tranche.apiRouteId();
        co_await remote.deletePaymentInstallment(trancheId);
        if (!self) co_return;
        // The selection and the edit panel let go of the tranche before the list is reloaded, so
        // neither still points to one that no longer exists. `tranche` is a copy and stays valid
        // throughout.
        if (m_selected && m_selected->id == tranche.id) m_selected.reset();
        if (m_editPanel->tranche() && m_editPanel->tranche()->id == tranche.id) closeInlineEdit();
        m_deletingIds.remove(tranche.id);
        co_await loadInstallments(true);
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    // After a failure the mark must go too, otherwise this tranche could not be deleted until the
    // workspace is opened again.
    m_deletingIds.remove(tranche.id);
    refresh();
}
