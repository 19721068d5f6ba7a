// The actions of the payroll page on a whole month or on several runs: calculate all, validate a
// month after its summary per destination, validate or download the ticked runs, the pay-out board
// and the month's two server documents.
#include "features/payroll_runs/presentation/pages/payroll_page.h"

#include "features/payroll_runs/domain/payroll_run_values.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/app_file_saver_io.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/widgets/dialog_buttons.h"
#include "core/widgets/plain_label.h"
#include "platform/plugin_registry.h"
#include "platform/plugins.h"

#include <QDir>
#include <QFileInfo>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using PayrollRunValues::text;

// Has the server calculate the agents' pay for the selected month, then reloads the rows. A month
// in a state that no longer allows it is refused here with a message, before a request is sent.
QCoro::Task<> PayrollPage::calculateAll() {
    const QString periodId = selectedPeriodUuid();
    // Without a selected month or a school, or while another action runs, the call ends silently.
    if (periodId.isEmpty() || !m_degreeSchoolId || m_busy) co_return;
    // The page may be destroyed while a request is pending. The QPointer turns null in that case,
    // so it is tested after a co_await before a member is touched.
    QPointer self(this);
    const QString status = text(*m_selectedPeriod, "status");
    // A cancelled month is told apart from the other refused states because the user has a way
    // out: delete it and create it again.
    if (status == QLatin1String("cancelled")) {
        snackError(QStringLiteral("Mois annulé : supprimez-le puis recréez-le pour recalculer."));
        co_return;
    }
    if (status == QLatin1String("closed") || status == QLatin1String("paid") ||
        PayrollRunValues::isPeriodValidated(status)) {
        snackError(QStringLiteral("Ce mois n’est plus modifiable."));
        co_return;
    }
    setBusy(true);
    // The data source is copied into the coroutine's frame, so the pending call does not depend on
    // the page's member.
    const PayrollRemoteDataSource remote = m_ds;
    try {
        const JsonObject answer = co_await remote.calculateAll(periodId);
        if (!self) co_return;
        // Two zeros mean that no agent was taken into account, which gets a hint on what to check
        // instead of a success. With 12 and 1 the message reads "Calcul terminé : 12 ok, 1
        // échec(s)", so partial failures still go through the success bar.
        const auto [ok, failed] = PayrollRunValues::calculationCounts(answer);
        if (ok == 0 && failed == 0)
            snack(
                QStringLiteral("Aucun agent calculé. Vérifiez : Inclus dans la paie + profils complets (Personnel)."));
        else
            SnackBar::success(this, QStringLiteral("Calcul terminé : %1 ok, %2 échec(s)").arg(ok).arg(failed), 5000);
        // The calculation went through: a reload that fails says so on its own.
        m_runsCurrent = false;
        // This inner try keeps a failed reload away from the outer catch, which would report it as
        // a failed calculation.
        try {
            co_await loadRuns();
        } catch (const std::exception& e) {
            if (self) offerRetry(UserFacingError::message(e), false);
        }
        // loadRuns may also leave its error in m_runsError without throwing, so both ways of
        // failing lead to the same retry offer.
        if (self && m_runsError) offerRetry(*m_runsError, false);
    } catch (const std::exception& e) {
        if (self) snackError(UserFacingError::message(e));
    }
    // Reached after success and failure alike, because the catch above does not return. Without it
    // the page's actions would stay blocked by m_busy.
    if (self) setBusy(false);
}

// Validates a whole month in three stages: get its runs, show a summary to confirm, then send the
// request. The period is taken by value because the caller passes the content of m_selectedPeriod,
// which can change while this coroutine is suspended.
QCoro::Task<> PayrollPage::validatePeriod(JsonObject period) {
    const QString periodId = text(period, "uuid");
    if (periodId.isEmpty() || m_busy) co_return;
    QPointer self(this);
    // The amounts of the summary need a payroll currency, so an unset or empty one stops here.
    if (!m_payrollCurrencyId || m_payrollCurrencyId->isEmpty()) {
        snack(QStringLiteral("Configure d’abord la devise de paie dans Configuration RH."));
        co_return;
    }
    QList<JsonObject> runs;
    // The summary must be this month's: the page's rows when they are this month's and loaded,
    // else its runs asked now (its rows still loading or failed to load: asked, never a silence).
    if (periodId == selectedPeriodUuid() && m_runsCurrent) {
        runs = m_runs;
    } else {
        const PayrollRemoteDataSource remote = m_ds;
        try {
            // Rows fetched here go through alignedRuns before they are summed. m_runs is used as
            // it stands in the other branch.
            runs = PayrollRunValues::alignedRuns(co_await remote.getRuns(periodId, false));
        } catch (const std::exception& e) {
            if (self) snack(UserFacingError::message(e));
            co_return;
        }
        if (!self) co_return;
    }
    // The dialog below is filled from this one summary: the count, the net total and the rows per
    // destination.
    const PayrollRunValues::ValidationSummary summary = PayrollRunValues::validationSummary(runs);
    // With nothing to validate no dialog opens. The message depends on the reason: no run
    // validated yet means the agents must be calculated first, otherwise the number already
    // validated is given.
    if (summary.toValidate.isEmpty()) {
        snack(summary.alreadyValidated == 0
                  ? QStringLiteral("Aucun bulletin « Calculée » à valider : calculez d’abord les agents.")
                  : QStringLiteral("Aucun bulletin « Calculée » à valider (%1 déjà validé(s)).")
                        .arg(summary.alreadyValidated));
        co_return;
    }

    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("payrollValidationDialog"));
    const QString name = PayrollRunValues::periodName(period);
    dialog->setWindowTitle(QStringLiteral("Valider la paie — ") + name);
    // Leaves a margin on narrow windows: a window 1200 wide gives 460, one 400 wide gives 376.
    dialog->setMinimumWidth(std::min(460, window()->width() - 24));
    auto* outer = new QVBoxLayout(dialog);
    // Only the summary scrolls. The buttons go into the outer layout, so they stay visible however
    // many destinations there are.
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    auto* title =
        PlainLabel::create(QStringLiteral("Valider la paie — ") + name, body, QStringLiteral("payrollValidationTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    v->addWidget(title);
    QString head = QStringLiteral("%1 agent(s) à valider").arg(summary.toValidate.size());
    // The ignored part appears only when there is one, as in "12 agent(s) à valider · 3 déjà
    // validé(s) (ignorés)".
    if (summary.alreadyValidated >= 1)
        head += QStringLiteral(" · %1 déjà validé(s) (ignorés)").arg(summary.alreadyValidated);
    auto* count = PlainLabel::create(head, body, QStringLiteral("payrollValidationCount"));
    count->setStyleSheet(QStringLiteral("font-weight: 600;"));
    v->addWidget(count);
    v->addWidget(PlainLabel::create(QStringLiteral("Net total : ") + summary.netTotal.inCurrency(m_symbol), body,
                                    QStringLiteral("payrollValidationTotal")));
    auto* heading = PlainLabel::create(QStringLiteral("Répartition par destination"), body);
    heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    v->addWidget(heading);
    auto* line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);
    // One row per destination: the label takes the free width through its stretch of 1, which
    // lines the amounts up on the right.
    for (const auto& entry : summary.entries) {
        auto* row = new QWidget(body);
        row->setObjectName(QStringLiteral("payrollValidationRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->addWidget(PlainLabel::create(QStringLiteral("%1 (%2 agent(s))").arg(entry.label).arg(entry.agents), row,
                                        QStringLiteral("payrollValidationLabel")),
                     1);
        auto* amount = PlainLabel::create(entry.amount.inCurrency(m_symbol), row,
                                          QStringLiteral("payrollValidationAmount"), false);
        amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
        h->addWidget(amount);
        v->addWidget(row);
    }
    auto* note = PlainLabel::create(
        QStringLiteral("Aucun argent ne sort à cette étape : la répartition est figée et la caisse / trésorerie "
                       "confirmera chaque destination dans Trésorerie → Paies à confirmer. Les agents seront notifiés "
                       "à la confirmation."),
        body);
    note->setStyleSheet(QStringLiteral("font-size: 10pt;"));
    v->addWidget(note);
    // Set once the body has its layout and content, as QScrollArea requires the layout to exist
    // before setWidget. The scroll area owns the body from here.
    scroll->setWidget(body);
    outer->addWidget(scroll);
    auto* buttons = DialogButtons::rejectAndAccept(
        dialog, {QStringLiteral("Annuler"), QStringLiteral("payrollValidationCancel")},
        {QStringLiteral("Valider la paie"), QStringLiteral("payrollValidationConfirm"), QStringLiteral("verified")});
    outer->addWidget(buttons);
    // Nothing has been changed on the server so far, so cancelling needs no undo. The page is not
    // marked busy while the dialog is open.
    const int result = co_await Dialogs::open(dialog);
    // Anything but an explicit acceptance ends the action, including a page closed in the
    // meantime.
    if (!self || result != QDialog::Accepted) co_return;

    setBusy(true);
    const PayrollRemoteDataSource remote = m_ds;
    try {
        const JsonObject answer = co_await remote.validatePeriod(periodId);
        if (!self) co_return;
        // The validated month may not be the selected one, for instance if the selection moved
        // while the dialog was open. The page then switches to it and drops the old rows, and
        // m_runsCurrent goes false so that they cannot be taken for this month's.
        if (periodId != selectedPeriodUuid()) {
            m_selectedPeriod = period;
            m_runs.clear();
            m_runsCurrent = false;
        }
        const QString message = text(answer, "message");
        // The flag is lowered directly so that the reload runs on a page that is no longer busy.
        // The setBusy call at the end still does the regular release, and covers the failure path.
        m_busy = false;
        // Named before the co_await: GCC 12 destroys a conditional's temporary twice inside one.
        const QString shown =
            message.isEmpty() ? QStringLiteral("Paie validée RH — en attente de confirmation caisse.") : message;
        // The last argument asks for the periods to be reloaded too, as the month's own status is
        // affected by the validation.
        co_await reloadAfterSuccess(shown, 5000, true);
    } catch (const std::exception& e) {
        if (self) snack(UserFacingError::message(e));
    }
    if (self) setBusy(false);
}

// Validates the ticked runs one request at a time and reports a single total. Unlike the month's
// validation it asks for no confirmation.
QCoro::Task<> PayrollPage::validateSelectedRuns() {
    // Rows that are not current may belong to another month or an older state, so nothing is
    // validated from them.
    if (m_busy || !m_runsCurrent) co_return;
    QPointer self(this);
    // The candidates are copied before the first co_await, so a change to m_runs or to the ticks
    // during the loop does not disturb it. Ticked runs in another status are left out and not
    // counted: 5 ticked with 3 calculated gives 3 requests.
    QList<JsonObject> candidates;
    for (const JsonObject& r : selectedRuns())
        if (text(r, "status") == QLatin1String("calculated")) candidates << r;
    if (candidates.isEmpty()) {
        snackError(QStringLiteral("Aucun bulletin « Calculée » dans la sélection."));
        co_return;
    }
    setBusy(true);
    const PayrollRemoteDataSource remote = m_ds;
    int ok = 0, failed = 0;
    for (const JsonObject& run : candidates) {
        const QString id = text(run, "uuid");
        // The try is inside the loop so that one refused run does not stop the next ones. With 3
        // candidates and one refusal the total is "2 ok, 1 échec(s)".
        try {
            co_await remote.validateRun(id);
            ++ok;
        } catch (const std::exception&) {
            ++failed;
        }
        // Placed after the catch so that it covers both outcomes of the request.
        if (!self) co_return;
    }
    // The counts are said whatever the reload does.
    m_busy = false;
    // Reloaded even when some runs failed, since the others have changed status on the server.
    co_await reloadAfterSuccess(
        QStringLiteral("Validation RH : %1 ok, %2 échec(s) — en attente de confirmation caisse").arg(ok).arg(failed),
        4000, true);
    if (self) setBusy(false);
}

// Saves one PDF per ticked run into a single folder. The ticked runs are copied first, so later
// changes to the selection do not alter the batch.
QCoro::Task<> PayrollPage::downloadSelectedPayslips() {
    const QList<JsonObject> runs = selectedRuns();
    if (runs.isEmpty() || m_busy) co_return;
    QPointer self(this);
    // One folder for the whole selection: the downloads folder, else the one the user picks once.
    QString folder = AppFileSaverIo::downloadsFolder();
    // A folder that is missing, is not a directory or cannot be written to is discarded, and the
    // emptied string leads to the picker.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        folder.clear();
        // The plugin may be absent from the registry. In that case, or when the user cancels, the
        // folder stays empty and the message below ends the action.
        if (FileSelectionPlugin* picker = Plugins::registry().fileSelection) {
            const std::optional<QString> picked =
                co_await picker->pickDirectory(this, QStringLiteral("Dossier des bulletins"));
            if (!self) co_return;
            if (picked) folder = *picked;
        }
    }
    if (folder.isEmpty()) {
        snackError(QStringLiteral("Aucun dossier choisi : bulletins non enregistrés."));
        co_return;
    }
    // Busy starts only now, so an abandoned folder choice has nothing to release.
    setBusy(true);
    const PayrollRemoteDataSource remote = m_ds;
    int ok = 0, failed = 0;
    std::optional<QString> lastSaved;
    for (const JsonObject& run : runs) {
        const QString id = text(run, "uuid");
        try {
            // The detail is fetched first because the agent's name in the file name is read from
            // it, not from the table row.
            const JsonObject detail = co_await remote.getRun(id);
            if (!self) co_return;
            // Falls back on the row's id when the detail carries no uuid.
            const QString detailId = text(detail, "uuid").isEmpty() ? id : text(detail, "uuid");
            const QByteArray bytes = co_await remote.downloadPayslipPdf(detailId);
            if (!self) co_return;
            const QString agent = text(detail, "agent_name_snapshot");
            const QString name = QStringLiteral("Bulletin-paie-") +
                                 (agent.isEmpty() ? QStringLiteral("agent") : agent) + QStringLiteral(".pdf");
            // A run counts as ok only once its file is written. A failed write is counted like a
            // failed request, and the loop goes on.
            if (const auto saved = AppFileSaverIo::writeUnique(folder, name, bytes)) {
                lastSaved = saved;
                ++ok;
            } else
                ++failed;
        } catch (const std::exception&) {
            // The page is tested here as well, because an exception skips the tests that follow
            // the two requests.
            if (!self) co_return;
            ++failed;
        }
    }
    // Only the last file written is revealed, once, instead of one file window per payslip.
    if (ok > 0 && lastSaved)
        if (SharingPlugin* sharing = Plugins::registry().sharing) sharing->revealFile(*lastSaved);
    // Says where the bulletins went.
    const QString summary =
        QStringLiteral("PDF : %1 ok, %2 échec(s)").arg(ok).arg(failed) +
        (ok > 0 ? QStringLiteral(" — enregistrés dans ") + QDir::toNativeSeparators(folder) : QString());
    // A single failure is enough for the error style, even if other files were saved. The folder
    // is named only when at least one was.
    if (failed > 0)
        snackError(summary);
    else
        SnackBar::success(this, summary);
    // No test of self is needed: nothing is awaited since the last one.
    setBusy(false);
}

// Shows, for one month, what has been paid and what remains per destination. It only reads, so it
// neither tests nor sets m_busy.
QCoro::Task<> PayrollPage::showDisbursementBoard(JsonObject period) {
    const QString periodId = text(period, "uuid");
    if (periodId.isEmpty()) co_return;
    QPointer self(this);
    const PayrollRemoteDataSource remote = m_ds;
    // Declared outside the try so that the dialog can be built after it, with the catch covering
    // the request alone.
    JsonObject answer;
    try {
        answer = co_await remote.getPeriodConfirmations(periodId);
    } catch (const std::exception& e) {
        if (self) snack(UserFacingError::message(e));
        co_return;
    }
    if (!self) co_return;
    const QList<JsonObject> destinations = JsonRecords::lenientList<JsonObject>(answer, "destinations");
    const std::optional<QString> answerSymbol = JsonParse::asText(answer, "currency_symbol");
    // The symbol sent with the answer wins over the page's own, which serves only when the answer
    // has none.
    const QString symbol = answerSymbol.value_or(m_symbol);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("payrollBoardDialog"));
    const QString name = PayrollRunValues::periodName(period);
    dialog->setWindowTitle(QStringLiteral("Suivi caisse — ") + name);
    dialog->setMinimumWidth(std::min(520, window()->width() - 24));
    auto* v = new QVBoxLayout(dialog);
    auto* title = PlainLabel::create(QStringLiteral("Suivi caisse — ") + name, dialog);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 600;"));
    v->addWidget(title);
    if (destinations.isEmpty())
        v->addWidget(PlainLabel::create(QStringLiteral("Aucune répartition : validez d’abord la paie (RH)."), dialog,
                                        QStringLiteral("payrollBoardEmpty")));
    for (const JsonObject& d : destinations) {
        auto* row = new QWidget(dialog);
        row->setObjectName(QStringLiteral("payrollBoardRow"));
        auto* h = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        const QString label = JsonParse::asText(d, "label").value_or(QStringLiteral("Destination"));
        texts->addWidget(PlainLabel::create(label, row, QStringLiteral("payrollBoardTitle")));
        // Each amount has a preferred field and a fallback: paid_amount, else confirmed_amount.
        // The choice rests on whether the field is there, so a paid_amount of 0 is shown as 0 and
        // not replaced.
        const MoneyCents paid = PayrollRunValues::has(d, "paid_amount")
                                    ? PayrollRunValues::money(d, "paid_amount")
                                    : PayrollRunValues::money(d, "confirmed_amount");
        // Same rule for what remains: remaining_amount, else pending_amount.
        const MoneyCents rest = PayrollRunValues::has(d, "remaining_amount")
                                    ? PayrollRunValues::money(d, "remaining_amount")
                                    : PayrollRunValues::money(d, "pending_amount");
        // The two amounts are filled in one arg call, so a percent sign inside the first cannot be
        // taken for a placeholder. The next arg then fills %3.
        QString sub = QStringLiteral("Payé : %1 · Reste : %2 (%3 agent(s))")
                          .arg(paid.inCurrency(symbol), rest.inCurrency(symbol))
                          .arg(PayrollRunValues::wholeCount(JsonParse::field(d, "pending_agents_count")));
        const Json& tranches = JsonParse::field(d, "tranches_count");
        // The number of instalments is added only if it is a number above zero; a missing field or
        // 0 leaves the line as it is.
        if (tranches.is_number() && PayrollRunValues::numberCount(tranches) > 0)
            sub += QStringLiteral(" · %1 tranche(s)").arg(PayrollRunValues::numberCount(tranches));
        texts->addWidget(PlainLabel::create(sub, row, QStringLiteral("payrollBoardSubtitle")));
        h->addLayout(texts, 1);
        const QString status = text(d, "status");
        // Green for confirmed, blue for partial, orange for anything else, including a missing
        // status. The colour follows the status code while the words come from status_label.
        const QColor colour = status == QLatin1String("confirmed") ? QColor(0xFF388E3C)
                              : status == QLatin1String("partial") ? QColor(0xFF1976D2)
                                                                   : QColor(0xFFF57C00);
        auto* statusLabel = PlainLabel::create(JsonParse::asText(d, "status_label").value_or(QString()), row,
                                               QStringLiteral("payrollBoardStatus"), false);
        statusLabel->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(colour.name()));
        h->addWidget(statusLabel);
        v->addWidget(row);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("payrollBoardClose"));
    // A button box only emits rejected; without this connection the button would not close the
    // dialog.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    v->addWidget(buttons);
    co_await Dialogs::open(dialog);
}

QCoro::Task<> PayrollPage::downloadGeneralState() {
    co_await downloadPeriodPdf(&PayrollRemoteDataSource::downloadGeneralStatePdf,
                               QStringLiteral("Télécharger l'état de paie"), QStringLiteral("Etat-paie-"));
}

QCoro::Task<> PayrollPage::downloadPaymentJustification() {
    co_await downloadPeriodPdf(&PayrollRemoteDataSource::downloadPaymentJustificationPdf,
                               QStringLiteral("Télécharger la pièce justificative"), QStringLiteral("PJ-paie-"));
}

// Common path of the month's two documents, which differ by the request, the title and the file
// prefix. The request comes as a pointer to a member function of the data source.
QCoro::Task<> PayrollPage::downloadPeriodPdf(PeriodPdf pdf, QString title, QString filePrefix) {
    const QString periodId = selectedPeriodUuid();
    if (periodId.isEmpty()) co_return;
    // Read before the request, so the file keeps the name of the month asked for even if the
    // selection moves meanwhile. A month without a name uses its id, giving for example
    // "Etat-paie-" followed by the uuid.
    const QString name = JsonParse::asText(*m_selectedPeriod, "name").value_or(periodId);
    const PayrollRemoteDataSource remote = m_ds;
    auto request = (remote.*pdf)(periodId);
    const std::optional<QByteArray> bytes = co_await answerOf(std::move(request));
    // No bytes means there is nothing to save, and the action stops before the save step.
    if (!bytes) co_return;
    co_await saveDocument(*bytes, title, filePrefix + name + QStringLiteral(".pdf"));
}
