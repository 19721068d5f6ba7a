/*
 * Shows one agent's loans or salary advances as cards, with a dialog to create one and a confirmed
 * delete. m_state holds the records, the payroll currency and the loading, error and sending
 * flags. The coroutines change that state, then refresh() redraws the page and the Save button
 * from it. reload() reads settings and records together, and both creating and deleting end with a
 * reload, so the cards show the server's records rather than local edits. Since the section may be
 * destroyed during any wait, the coroutines work from local copies and test a QPointer to it
 * before touching members again.
 */
#include "features/payroll/presentation/widgets/payroll_agent_debts_section.h"

#include "features/payroll/presentation/widgets/payroll_text_styles.h"
#include "features/payroll/presentation/widgets/payroll_widget_parts.h"

#include "shell/agent_permissions.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/widget_tones.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PayrollDebts;

namespace {

// A field with its hint below, when it has one.
QWidget* labelled(QWidget* parent, const QString& label, QWidget* editor, const QString& hint = {}) {
    // An empty hint passes a null widget instead of an empty label.
    return PayrollWidgetParts::labelled(parent, label, editor,
                                        hint.isEmpty() ? nullptr : PayrollWidgetParts::mutedLabel(hint, parent));
}

// An absent text comes back as an empty string, so callers can compare or trim it without testing
// an optional.
QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

// Maps a status tone to a colour of the current theme. Tertiary and secondary both leave the
// switch and take the secondary colour of the last line.
QColor toneColour(Tone tone) {
    const AppTheme& theme = AppTheme::current();
    switch (tone) {
        case Tone::error:
            return theme.error;
        case Tone::primary:
            return theme.primary;
        case Tone::outline:
            return WidgetTones::outline(theme);
        case Tone::tertiary:  // the theme has no tertiary role
        case Tone::secondary:
            break;
    }
    return theme.secondary;
}

// The payroll currency's short label: symbol, else code, else name.
}  // namespace

// m_state is built from m_userId because the userId parameter has been moved from. Members are
// initialised in declaration order, so m_userId has to be declared before m_state.
PayrollAgentDebtsSection::PayrollAgentDebtsSection(QString degreeSchoolId, QString userId,
                                                   PayrollRemoteDataSource dataSource, PayrollDebtKind kind,
                                                   QWidget* parent)
    : QWidget(parent),
      m_degreeSchoolId(std::move(degreeSchoolId)),
      m_userId(std::move(userId)),
      m_dataSource(std::move(dataSource)),
      m_kind(kind),
      m_state(kind, m_userId) {
    // The kind is fixed for the life of the section: it picks the object name here, the wording,
    // the JSON keys read by the cards and the requests sent.
    setObjectName(isLoans() ? QStringLiteral("payrollLoansSection") : QStringLiteral("payrollAdvancesSection"));
    const AppTheme& theme = AppTheme::current();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    QLabel* title = PlainLabel::create(isLoans() ? QStringLiteral("Prêts") : QStringLiteral("Avances sur salaire"),
                                       this, QStringLiteral("debtsTitle"));
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleMedium, true);
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(WidgetTones::css(theme.primary)));
    titles->addWidget(title);
    QLabel* flow = PlainLabel::create(QStringLiteral("RH enregistre → caisse confirme → retenues sur bulletin"), this);
    PayrollTextStyles::setRole(flow, AppTheme::TextRole::bodySmall);
    PayrollTextStyles::setTone(flow, "secondary");
    titles->addWidget(flow);
    header->addLayout(titles, 1);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("debtsRefresh"));
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    m_refresh->setToolTip(QStringLiteral("Actualiser"));
    m_refresh->setAutoRaise(true);
    // A slot cannot await, so the task is handed to QCoro::connect with an empty continuation. The
    // coroutine starts when reload() is called, and it reports its outcome through m_state, not
    // through a result.
    connect(m_refresh, &QToolButton::clicked, this, [this] { QCoro::connect(reload(), this, [] {}); });
    header->addWidget(m_refresh, 0, Qt::AlignTop);
    root->addLayout(header);

    // The order in which pages are added is a contract with refresh(), which selects them by
    // number: 0 loading, 1 error with retry, 2 empty list, 3 cards. A page inserted between them
    // would shift the later numbers.
    m_stack = new QStackedWidget(this);
    root->addWidget(m_stack, 1);
    auto* loading = new QWidget(m_stack);
    (new QVBoxLayout(loading))->addWidget(new LoadingIndicator(loading), 0, Qt::AlignHCenter | Qt::AlignTop);
    m_stack->addWidget(loading);
    auto* failed = new QFrame(m_stack);
    failed->setObjectName(QStringLiteral("debtsErrorBox"));
    // The selector names this one frame, so the tinted background does not spread to the label and
    // button inside it.
    failed->setStyleSheet(QStringLiteral("QFrame#debtsErrorBox { background: %1; border-radius: 10px; }")
                              .arg(WidgetTones::css(WidgetTones::withOpacity(theme.error, 0.12))));
    auto* failedColumn = new QVBoxLayout(failed);
    m_errorLabel = PlainLabel::create(QString(), failed, QStringLiteral("debtsError"));
    failedColumn->addWidget(m_errorLabel);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), failed);
    retry->setObjectName(QStringLiteral("debtsRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { QCoro::connect(reload(), this, [] {}); });
    failedColumn->addWidget(retry, 0, Qt::AlignLeft);
    auto* failedPage = new QWidget(m_stack);
    auto* failedPageColumn = new QVBoxLayout(failedPage);
    failedPageColumn->setContentsMargins(0, 0, 0, 0);
    failedPageColumn->addWidget(failed);
    failedPageColumn->addStretch(1);
    m_stack->addWidget(failedPage);
    QLabel* empty = PlainLabel::create(
        isLoans() ? QStringLiteral("Aucun prêt pour cet agent. Utilise le + en haut pour en ajouter.")
                  : QStringLiteral("Aucune avance sur salaire pour cet agent. Utilise le + en haut pour en ajouter."),
        m_stack, QStringLiteral("debtsEmpty"));
    empty->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    PayrollTextStyles::setTone(empty, "secondary");
    m_stack->addWidget(empty);
    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("debtsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards = new QWidget(scroll);
    m_cardsColumn = new QVBoxLayout(m_cards);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    // This stretch keeps the cards at the top when they don't fill the height. It has to stay the
    // last item: refresh() removes the cards before it and inserts the new ones ahead of it.
    m_cardsColumn->addStretch(1);
    scroll->setWidget(m_cards);
    m_stack->addWidget(scroll);

    // Set before the first refresh and the first load, so it is in place by the time any card asks
    // the state whether its record may be deleted.
    m_state.isAdmin = AgentPermissions::load().isSchoolWideAdmin();
    refresh();
    QCoro::connect(reload(), this, [] {});
}

PayrollAgentDebtsSection::~PayrollAgentDebtsSection() {
    // The create dialog is a child of this section: QWidget's destructor deletes it after this
    // object's own part is gone, and its `destroyed` must not reach back into that part then.
    for (QDialog* dialog : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) QObject::disconnect(dialog, nullptr, this, nullptr);
}

// Null while no create dialog is open.
QDialog* PayrollAgentDebtsSection::createDialog() const { return m_dialog.data(); }

// Reads the payroll settings and this agent's records, then applies both or, on failure, keeps the
// error text for the error page. Errors end here, so callers can await it without a try of their
// own.
QCoro::Task<> PayrollAgentDebtsSection::reload() {
    QPointer self(this);
    // Each call takes a new number, and only the call holding the latest one may change the state
    // after its wait. If load 1 is still running when load 2 starts, the counter is 2: load 1
    // finds 1 != 2 and leaves, whether it succeeded or failed, and the loading page stays until
    // load 2 ends.
    const int request = ++m_loadCounter;
    // Copied before the first wait, because the section and its members may be gone when the
    // coroutine resumes.
    const PayrollRemoteDataSource source = m_dataSource;
    const QString school = m_degreeSchoolId;
    const QString user = m_userId;
    const bool loans = isLoans();
    // Clearing the old error along with setting the flag lets the end of this load choose the page
    // from its own outcome alone.
    m_state.loading = true;
    m_state.error.reset();
    refresh();
    try {
        // QCoro tasks start when they are called, so both requests are on their way before the
        // first await and the wait is about that of the slower one. Awaiting each call directly
        // would run them one after the other.
        auto settingsTask = source.getPayrollSettings(school);
        auto listTask = loans ? source.getEmployeeLoans(school, user) : source.getAdvances(school, user);
        const JsonObject settings = co_await std::move(settingsTask);
        QList<JsonObject> records = co_await std::move(listTask);
        // Nothing is applied until both answers are in, so a failure of either leaves the previous
        // settings and records in the state.
        if (!self || request != m_loadCounter) co_return;
        m_state.applySettings(settings);
        m_state.setRecords(std::move(records));
    } catch (const std::exception& e) {
        if (!self || request != m_loadCounter) co_return;
        m_state.error = UserFacingError::message(e);
    }
    // Reached by the newest load only, after success or failure. The older ones returned above
    // without clearing a flag that now belongs to another load.
    m_state.loading = false;
    refresh();
}

// Brings the widgets in line with m_state and has to be called after each change of its flags or
// records. Loading comes first, then the error, then the empty list, so records kept from an
// earlier load stay hidden behind an error.
void PayrollAgentDebtsSection::refresh() {
    m_refresh->setEnabled(!m_state.loading);
    const QList<JsonObject>& records = m_state.records();
    if (m_state.loading) {
        m_stack->setCurrentIndex(0);
    } else if (m_state.error) {
        m_errorLabel->setText(*m_state.error);
        m_stack->setCurrentIndex(1);
    } else if (records.isEmpty()) {
        m_stack->setCurrentIndex(2);
    } else {
        // Stops at one item, the trailing stretch: with three cards the count goes from 4 to 1.
        // takeAt() hands the layout item to the caller and does not delete its widget, so both are
        // deleted here.
        while (m_cardsColumn->count() > 1) {
            QLayoutItem* item = m_cardsColumn->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < records.size(); ++i) m_cardsColumn->insertWidget(i, buildCard(records[i], m_cards));
        m_stack->setCurrentIndex(3);
    }
    // The create dialog can be open during a load, for instance one started when an earlier send
    // got no answer. Save stays disabled until neither a send nor a load is running.
    if (m_dialogSave) m_dialogSave->setEnabled(!m_state.sending && !m_state.loading);
}

// Builds one card from top to bottom: kind and status, amounts, then the awaiting note, the reason
// and the repayments when the record has them. Cards are not updated in place; refresh() replaces
// them all.
QWidget* PayrollAgentDebtsSection::buildCard(const JsonObject& record, QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("debtCard"));
    card->setStyleSheet(QStringLiteral("QFrame#debtCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(WidgetTones::css(WidgetTones::withOpacity(WidgetTones::outline(theme), 0.25))));
    auto* column = new QVBoxLayout(card);
    auto* head = new QHBoxLayout;
    QLabel* kind = PlainLabel::create(isLoans() ? QStringLiteral("Prêt") : QStringLiteral("Avance sur salaire"), card,
                                      QString(), false);
    PayrollTextStyles::setRole(kind, AppTheme::TextRole::titleSmall, true);
    head->addWidget(kind);
    const StatusLook look = statusLook(JsonParse::asText(record, "status"));
    auto* badge = new ColoredBadge(look.label, toneColour(look.tone), card);
    badge->setObjectName(QStringLiteral("debtStatus"));
    head->addWidget(badge);
    head->addStretch(1);
    if (m_state.canDelete(record)) {
        auto* remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("debtDelete"));
        remove->setIcon(AppIcons::icon(QStringLiteral("delete"), theme.error));
        remove->setToolTip(QStringLiteral("Supprimer"));
        remove->setAutoRaise(true);
        // The record is captured by value, so the button does not depend on the list in m_state,
        // which a reload replaces.
        connect(remove, &QToolButton::clicked, this,
                [this, record] { QCoro::connect(confirmDelete(record), this, [] {}); });
        head->addWidget(remove);
    }
    column->addLayout(head);
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    line->setProperty("divider", true);
    column->addWidget(line);

    // May be a lone dash, which the amounts show as it is and the repayment lines further down
    // leave out.
    const QString currency = currencyText(record);
    auto* amounts = new QGridLayout;
    amounts->setColumnStretch(0, 1);
    struct AmountLine {
        QString label;
        const char* key;
        bool bold;
    };
    // Loans and advances name the same figures differently: the amount granted is principal_amount
    // or amount, and what is left is remaining_balance or remaining_amount. The other two keys are
    // common to both kinds.
    const QList<AmountLine> lines{
        {isLoans() ? QStringLiteral("Capital") : QStringLiteral("Montant accordé"),
         isLoans() ? "principal_amount" : "amount", false},
        {QStringLiteral("Mensualité"), "monthly_installment", false},
        {QStringLiteral("Reste à rembourser"), isLoans() ? "remaining_balance" : "remaining_amount", true},
        {QStringLiteral("Retenue prévue ce mois"), "due_this_period", false},
    };
    for (int r = 0; r < lines.size(); ++r) {
        amounts->addWidget(PlainLabel::create(lines[r].label, card, QString(), false), r, 0);
        QLabel* value = PlainLabel::create(moneyText(JsonParse::field(record, lines[r].key)), card,
                                           QStringLiteral("debtAmount"), false);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Figures of equal width, so that the amounts of a card line up.
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font brings its own size, so the label's size is put back to match
        // the rest of the card.
        f.setPointSizeF(value->font().pointSizeF());
        if (lines[r].bold) f.setBold(true);
        value->setFont(f);
        amounts->addWidget(value, r, 1);
        QLabel* cur = PlainLabel::create(currency, card, QString(), false);
        cur->setMinimumWidth(36);
        amounts->addWidget(cur, r, 2);
    }
    column->addLayout(amounts);
    const Json& awaiting = JsonParse::field(record, "awaiting_disbursement");
    // Either sign is enough: the status text or the separate flag. The flag counts only as a real
    // JSON boolean, and get_bool() may be called only once is_bool() has held.
    if (textOf(record, "status") == u"awaiting_disbursement" || (awaiting.is_bool() && awaiting.get_bool())) {
        QLabel* note = PlainLabel::create(
            QStringLiteral("En attente de confirmation du caissier (Sorties caisse). Pas encore de retenue paie."),
            card, QStringLiteral("debtAwaitingNote"));
        note->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetTones::css(theme.secondary)));
        column->addWidget(note);
    }
    // A reason made only of spaces counts as none, but one that is shown keeps its text untrimmed.
    if (const QString reason = textOf(record, "reason"); !reason.trimmed().isEmpty()) {
        QLabel* r = PlainLabel::create(QStringLiteral("Motif : ") + reason, card, QStringLiteral("debtReason"));
        PayrollTextStyles::setTone(r, "secondary");
        column->addWidget(r);
    }
    if (const JsonArray* repayments = JsonParse::field(record, "repayments").if_array();
        repayments && !repayments->empty()) {
        QLabel* heading = PlainLabel::create(QStringLiteral("Historique"), card);
        PayrollTextStyles::setRole(heading, AppTheme::TextRole::labelLarge, true);
        column->addWidget(heading);
        const QString recordCurrency = currency == u"—" ? QString() : currency;
        int shown = 0;
        for (const Json& element : *repayments) {
            // At most five repayments are shown, in the order of the array. Only objects count:
            // with seven elements of which the second is not an object, elements 1, 3, 4, 5 and 6
            // appear.
            if (shown == 5) break;
            const JsonObject* repayment = element.if_object();
            if (!repayment) continue;
            ++shown;
            QString date = DateTimeFormat::formatDate(JsonParse::asText(*repayment, "created_at"));
            if (date.isEmpty()) date = QStringLiteral("—");
            // Reads as the date, the amount after a minus sign, the currency if known, then what
            // remained after that repayment.
            QStringList parts{date, QStringLiteral("−") + moneyText(JsonParse::field(*repayment, "amount"))};
            if (!recordCurrency.isEmpty()) parts << recordCurrency;
            parts << QStringLiteral("reste ") + moneyText(JsonParse::field(*repayment, "remaining_after"));
            column->addWidget(PlainLabel::create(parts.join(u' '), card, QStringLiteral("debtRepayment")));
        }
    }
    return card;
}

// Does nothing in a section that shows loans, so an advance can't be created through the wrong
// kind of section; openCreateLoan() is its mirror.
QCoro::Task<> PayrollAgentDebtsSection::openCreateAdvance() {
    if (isLoans()) co_return;
    co_await openCreate();
}

QCoro::Task<> PayrollAgentDebtsSection::openCreateLoan() {
    if (!isLoans()) co_return;
    co_await openCreate();
}

// Makes sure a payroll currency is known, builds the dialog, and waits until it closes. The
// sending is done by submitCreate() while this coroutine waits, which is why the input fields are
// kept as members.
QCoro::Task<> PayrollAgentDebtsSection::openCreate() {
    QPointer self(this);
    // One create dialog at a time: the field members can point to the inputs of a single dialog.
    if (m_dialog) co_return;
    // The currency may be missing because the first load is still running or has failed, so the
    // settings are asked for once more before giving up.
    if (!m_state.currencyId()) {
        const PayrollRemoteDataSource source = m_dataSource;
        const QString school = m_degreeSchoolId;
        try {
            const JsonObject settings = co_await source.getPayrollSettings(school);
            if (!self) co_return;
            m_state.applySettings(settings, true);
        } catch (const std::exception&) {
            // The message below says why no dialog opens.
        }
        if (!self) co_return;
    }
    if (!m_state.currencyId()) {
        SnackBar::show(this, QStringLiteral("Configure d’abord la devise de paie dans RH → Paie → Configuration."));
        co_return;
    }
    // Read once for the whole dialog: a load that ends while it is open does not change the
    // currency shown in it.
    const QString description = m_state.currencyDescription();
    const QString suffix = m_state.currencySuffix();

    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("debtCreateDialog"));
    dialog->setWindowTitle(isLoans() ? QStringLiteral("Nouveau prêt") : QStringLiteral("Nouvelle avance sur salaire"));
    auto* outer = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    content->setMinimumWidth(300);
    auto* column = new QVBoxLayout(content);
    QLabel* title = PlainLabel::create(dialog->windowTitle(), content);
    PayrollTextStyles::setRole(title, AppTheme::TextRole::titleMedium, true);
    column->addWidget(title);
    auto* currencyField = new QLineEdit(description, content);
    currencyField->setObjectName(QStringLiteral("debtCurrency"));
    // Shown for information only; the currency comes from the payroll settings and is not chosen
    // here.
    currencyField->setReadOnly(true);
    column->addWidget(labelled(content, QStringLiteral("Devise de paie"), currencyField));
    // An amount field with the currency's short label after it.
    const auto amountField = [&](const QString& name, QLineEdit** out) {
        auto* row = new QWidget(content);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* edit = new QLineEdit(row);
        edit->setObjectName(name);
        // Both amounts take the same numeric rules from PayrollDebts::fieldSpec().
        NumericField::attach(edit, PayrollDebts::fieldSpec());
        line->addWidget(edit, 1);
        if (!suffix.isEmpty())
            line->addWidget(PlainLabel::create(suffix, row, QStringLiteral("debtAmountSuffix"), false));
        *out = edit;
        return row;
    };
    QWidget* amountRow = amountField(QStringLiteral("debtAmountEdit"), &m_amountEdit);
    column->addWidget(
        labelled(content, isLoans() ? QStringLiteral("Capital *") : QStringLiteral("Montant accordé *"), amountRow,
                 suffix.isEmpty() ? QStringLiteral("Configure la devise de paie dans Config RH") : QString()));
    QWidget* installmentRow = amountField(QStringLiteral("debtInstallmentEdit"), &m_installmentEdit);
    column->addWidget(labelled(content, QStringLiteral("Mensualité à retenir *"), installmentRow,
                               QStringLiteral("Après décaissement caisse : retenue auto chaque mois jusqu’au solde.")));
    m_reasonEdit = PayrollWidgetParts::noteEdit(content, QStringLiteral("debtReasonEdit"), QString(), 2);
    column->addWidget(labelled(content, QStringLiteral("Motif"), m_reasonEdit));
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    const SaveCancelRow row =
        addSaveCancelRow(outer, dialog, {QStringLiteral("debtCancel"), QStringLiteral("debtSave")});
    QPushButton* cancel = row.cancel;
    m_dialogSave = row.save;
    PayrollTextStyles::setTextButton(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(m_dialogSave, &QPushButton::clicked, this, [this] { QCoro::connect(submitCreate(), this, [] {}); });
    NumericField::gate(m_dialogSave, {m_amountEdit, m_installmentEdit});
    dialog->resize(440, 560);
    // Covers a dialog deleted while this section lives on: the raw pointers to its inputs would
    // otherwise dangle.
    connect(dialog, &QObject::destroyed, this, [this] {
        m_amountEdit = nullptr;
        m_installmentEdit = nullptr;
        m_reasonEdit = nullptr;
        m_dialogSave = nullptr;
    });
    m_dialog = dialog;
    // Gives the new Save button its right state at once, since a load may already be running.
    refresh();
    // The dialog may be deleted while it is awaited, so only this guarded pointer tells whether it
    // still has to be disposed of.
    QPointer<QDialog> opened(dialog);
    co_await Dialogs::open(dialog);
    if (!self) co_return;
    // A closed dialog is not kept: left as a child, it would end with this section and reach back
    // into it from there.
    if (opened) {
        // deleteLater() acts later, when the members may already point to the fields of a newer
        // dialog. Without this disconnect, the old dialog's destroyed handler would then clear
        // them.
        QObject::disconnect(opened, nullptr, this, nullptr);
        opened->deleteLater();
    }
    m_dialog.clear();
    m_amountEdit = nullptr;
    m_installmentEdit = nullptr;
    m_reasonEdit = nullptr;
    m_dialogSave = nullptr;
}

// Checks the typed values, sends them, then either closes the dialog and reloads or leaves it open
// with its text so that the user can try again.
QCoro::Task<> PayrollAgentDebtsSection::submitCreate() {
    QPointer self(this);
    QPointer<QDialog> dialog = m_dialog;
    // The disabled Save button shows this rule, and the test here enforces it however the method
    // is called: one send at a time, and none while the list is being read.
    if (!dialog || m_state.sending || m_state.loading) co_return;
    // The inputs are read before any wait, while the dialog is known to exist. The result is
    // either a refusal to show, with nothing sent, or the fields of the request.
    const std::variant<QString, JsonObject> made =
        m_state.createFields(m_amountEdit->text(), m_installmentEdit->text(), m_reasonEdit->toPlainText());
    if (const QString* refusal = std::get_if<QString>(&made)) {
        SnackBar::show(dialog, *refusal);
        co_return;
    }
    const JsonObject fields = std::get<JsonObject>(made);
    const PayrollRemoteDataSource source = m_dataSource;
    const QString school = m_degreeSchoolId;
    const bool loans = isLoans();
    // From here until the answer Save is disabled, but the dialog can still be closed, hence the
    // guarded pointer tested after the wait.
    m_state.sending = true;
    refresh();
    std::optional<QString> failure;
    bool unanswered = false;
    try {
        if (loans)
            co_await source.createEmployeeLoan(fields, school);
        else
            co_await source.createAdvance(fields, school);
    } catch (const ApiException& e) {
        failure = UserFacingError::message(e);
        // No status code means that no answer came, so the outcome is unknown. A refusal such as
        // 422 has one: unanswered stays false, and the list is not read again.
        unanswered = !e.statusCode();
    } catch (const std::exception& e) {
        failure = UserFacingError::message(e);
    }
    if (!self) co_return;
    // No refresh follows directly: Save stays disabled until the reload, or the last line of this
    // method, updates it. That leaves no gap in which a second send could slip in before the list
    // is read.
    m_state.sending = false;
    if (!failure) {
        // Closing the dialog lets openCreate() resume and dispose of it. The message then goes on
        // the section, which outlasts the dialog.
        if (dialog) dialog->accept();
        SnackBar::show(this, loans ? QStringLiteral("Prêt créé — en attente de décaissement caisse")
                                   : QStringLiteral("Avance créée — en attente de décaissement caisse"));
        co_await reload();
        co_return;
    }
    // If the user closed the dialog during the send, the failure is shown on the section instead.
    SnackBar::show(dialog ? static_cast<QWidget*>(dialog) : this, *failure);
    // No answer: the record may exist. The list is read again (and shown) before another send.
    if (unanswered) co_await reload();
    // Enables Save again after an answered failure. Following a reload it changes nothing unless a
    // newer load is running, in which case Save stays disabled.
    if (self) refresh();
}

// Asks for confirmation, deletes on the server, then reloads. The record is taken by value so that
// it lives in the coroutine through its waits, even if its card is rebuilt meanwhile.
QCoro::Task<> PayrollAgentDebtsSection::confirmDelete(JsonObject record) {
    QPointer self(this);
    // The uuid is preferred and the id is used only when there is none. A record with neither
    // can't be named to the server, so the method ends before asking anything.
    const std::optional<QString> id = [&]() -> std::optional<QString> {
        if (auto uuid = JsonParse::asText(record, "uuid")) return uuid;
        return JsonParse::asText(record, "id");
    }();
    if (!id) co_return;
    const QString noun = isLoans() ? QStringLiteral("ce prêt") : QStringLiteral("cette avance sur salaire");
    // A record counted as disbursed gets a stronger warning, because its deletion also removes the
    // linked cash outflow and changes the cash balance.
    const QString text =
        m_state.countsAsDisbursed(record)
            ? QStringLiteral(
                  "Attention admin : %1 est déjà décaissé(e). La suppression est définitive et retirera "
                  "aussi la sortie caisse liée (le solde caisse sera recalculé).")
                  .arg(noun)
            : QStringLiteral(
                  "La sortie caisse liée (si encore en attente) sera aussi supprimée. Cette action est "
                  "définitive pour %1.")
                  .arg(noun);
    const QString title = isLoans() ? QStringLiteral("Supprimer le prêt ?") : QStringLiteral("Supprimer l'avance ?");
    const bool yes =
        co_await Dialogs::confirm(this, title, text, QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // The section may have been closed while the question was on screen, in which case nothing is
    // deleted even if the answer was yes.
    if (!self || !yes) co_return;
    const PayrollRemoteDataSource source = m_dataSource;
    const bool loans = isLoans();
    try {
        if (loans)
            co_await source.deleteEmployeeLoan(*id);
        else
            co_await source.deleteAdvance(*id);
        if (!self) co_return;
        SnackBar::show(this, loans ? QStringLiteral("Prêt supprimé") : QStringLiteral("Avance supprimée"));
        co_await reload();
    } catch (const std::exception& e) {
        if (!self) co_return;
        // After a failed delete the list is not read again, so the card stays and the deletion can
        // be tried once more.
        SnackBar::show(this, UserFacingError::message(e));
    }
}
