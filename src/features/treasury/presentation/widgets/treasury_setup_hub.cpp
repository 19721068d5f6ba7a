/*
 * Shows the registers, accounts and transfers of one section in three tabs and runs the actions on
 * them. reload fetches the three lists together and stores them, the rebuild methods turn the
 * stored lists into rows, and refresh updates the visible page, the counts and the add buttons.
 * Actions open a dialog or ask for confirmation, send the request, then go through reload again
 * rather than patch a list. They are coroutines that can outlive the hub, so they hold a QPointer
 * to it and test it after a wait before touching members.
 */
#include "features/treasury/presentation/widgets/treasury_setup_hub.h"

#include "features/treasury/presentation/widgets/treasury_setup_dialogs.h"
#include "features/treasury/presentation/widgets/treasury_transfer_dialog.h"
#include "features/treasury/presentation/utils/treasury_movement_rows.h"

#include "core/utils/api_id.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/settle.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/colored_badge.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/plain_label.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row that runs its action on a click when it has one.
class RowFrame : public QFrame {
public:
    // An empty onTap gives an inert row with the normal cursor, as for accounts and transfers.
    RowFrame(const QString& objectName, std::function<void()> onTap, QWidget* parent)
        : QFrame(parent), m_onTap(std::move(onTap)) {
        setObjectName(objectName);
        setFrameShape(QFrame::StyledPanel);
        if (m_onTap) setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release and checks the position, so pressing on a row and letting go outside it
    // cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_onTap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

// A one-line name or subtitle of a row: plain text cut with an ellipsis to the width it gets,
// the whole text in its tooltip (escaped, so a name is never read as markup).
class RowText : public QLabel {
public:
    RowText(const QString& text, const QString& objectName, QWidget* parent) : QLabel(parent), m_full(text) {
        setObjectName(objectName);
        setTextFormat(Qt::PlainText);
        // With the Ignored policy a long name does not widen the row; together with the zero
        // minimum width below, the label can shrink to the space left beside the balances and
        // buttons.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        elide();
    }
    // text() may hold the version cut with an ellipsis, so the whole name is read from here.
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Runs at construction and again at each resize, starting from m_full, so a text cut in a
    // narrow window comes back whole when the window widens.
    void elide() {
        const int room = contentsRect().width();
        const QString shown = room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideRight, room) : m_full;
        // Setting a label's text asks for a new layout, so an unchanged text is left alone rather
        // than start another round from resizeEvent.
        if (shown != text()) setText(shown);
        // The tooltip appears just when the text is cut. The <p> makes Qt read it as rich text,
        // which lets long names wrap and is why the name must be escaped: "A<b" becomes "A&lt;b".
        setToolTip(shown == m_full ? QString() : QStringLiteral("<p>%1</p>").arg(m_full.toHtmlEscaped()));
    }
    QString m_full;
};

QLabel* iconLabel(const QString& icon, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(AppIcons::icon(icon, AppTheme::current().primary).pixmap(28, 28));
    // Wider than the 28 px icon and the same in each row, so the texts line up from one row to the
    // next.
    label->setFixedWidth(36);
    return label;
}

// Empties a tab's list; an empty one then shows `emptyText` (named `emptyName`) in its middle.
void restartList(QVBoxLayout* list, bool empty, const QString& emptyText, const QString& emptyName) {
    LayoutClearing::deleteLater(list);
    if (!empty) return;
    // Made without a parent; adding it to the list's layout gives it one.
    auto* label = PlainLabel::create(emptyText, nullptr, emptyName);
    label->setAlignment(Qt::AlignCenter);
    list->addWidget(label);
}

// A row of a tab's list: its frame (named `name`, `onTap` on a click), `icon` on the left, then the
// column of its texts taking the free width; the caller adds what follows on the line.
struct ListRow {
    // Has no parent when listRow returns it: the caller must add it to a tab's list, which then
    // owns it along with everything inside.
    RowFrame* frame;
    QHBoxLayout* line;
    QVBoxLayout* texts;
};
// The stretch of 1 on the texts pushes whatever the caller adds later, such as balances, a menu or
// a badge, to the right edge.
ListRow listRow(const QString& name, std::function<void()> onTap, const QString& icon) {
    auto* frame = new RowFrame(name, std::move(onTap), nullptr);
    auto* line = new QHBoxLayout(frame);
    line->addWidget(iconLabel(icon, frame));
    auto* texts = new QVBoxLayout;
    line->addLayout(texts, 1);
    return {frame, line, texts};
}

// A missing text becomes an empty string, so callers need no test for none.
QString textOf(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

// The French text of a request's failure, none when it succeeded.
template <typename T>
QCoro::Task<std::optional<QString>> failureText(QCoro::Task<T> request) {
    // Catches every exception, so a submit function built on this answers the dialog with a text.
    // The dialog then reaches the code that turns its buttons back on and shows the message.
    try {
        // The request was taken by value and lives in this coroutine's frame while it is awaited;
        // its result is discarded because the dialogs just need to know whether it failed.
        co_await std::move(request);
    } catch (...) {
        co_return UserFacingError::message(std::current_exception());
    }
    co_return std::nullopt;
}


}  // namespace

TreasurySetupHub::TreasurySetupHub(QString degreeSchoolUuid, TreasuryRemoteDataSource remote,
                                   QList<CurrencyModel> currencies, bool canManage, bool isAdmin, QWidget* parent)
    : QWidget(parent),
      m_degreeSchoolUuid(std::move(degreeSchoolUuid)),
      m_remote(std::move(remote)),
      m_currencies(std::move(currencies)),
      m_canManage(canManage),
      m_isAdmin(isAdmin) {
    setObjectName(QStringLiteral("treasurySetupHub"));
    // Owned by the hub and given the endpoints of the three lists. Its callback reloads the three
    // of them, whichever one it was called for.
    new ChangeFollower(this,
                       {ApiEndpoints::cashRegisters(), ApiEndpoints::treasuryAccounts(), ApiEndpoints::treasuryTransfers()},
                       [this] { QCoro::connect(reload(), this, [] {}); });
    m_stack = ListPageParts::fillWithStack(this);

    // The order in which pages are added is a contract with refresh, which picks them by index: 0
    // loading, 1 error, 2 tabs.
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("hubLoading")));
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(m_stack, QStringLiteral("hubError"), QStringLiteral("hubRetry"), [this] { reload(); },
                               {.retryAlignment = Qt::AlignHCenter});
    m_errorLabel = failed.message;
    m_stack->addWidget(failed.widget);

    m_tabs = new QTabWidget(m_stack);
    m_tabs->setObjectName(QStringLiteral("hubTabs"));
    // Builds one tab and writes its title label, add button and row list through the pointers
    // passed in. It must have run for the three tabs before refresh or reload, which use those
    // members without testing them.
    const auto makeTab = [this](const QString& prefix, const QString& title, QLabel** titleLabel, QPushButton** add,
                                QVBoxLayout** list) {
        auto* tab = new QWidget;
        auto* column = new QVBoxLayout(tab);
        column->addWidget(buildHeader(tab, prefix, titleLabel, add));
        auto* scroll = new QScrollArea(tab);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget;
        *list = new QVBoxLayout(body);
        (*list)->setContentsMargins(0, 0, 0, 0);
        scroll->setWidget(body);
        column->addWidget(scroll, 1);
        m_tabs->addTab(tab, title);
    };
    makeTab(QStringLiteral("registers"), QStringLiteral("Caisses"), &m_registersTitle, &m_registersAdd,
            &m_registersList);
    makeTab(QStringLiteral("accounts"), QStringLiteral("Comptes"), &m_accountsTitle, &m_accountsAdd, &m_accountsList);
    makeTab(QStringLiteral("transfers"), QStringLiteral("Transferts"), &m_transfersTitle, &m_transfersAdd,
            &m_transfersList);
    // buildHeader gives the three tabs the same "Ajouter" button with a plus icon; this one is
    // changed afterwards to fit a transfer.
    m_transfersAdd->setText(QStringLiteral("Transférer"));
    m_transfersAdd->setIcon(AppIcons::icon(QStringLiteral("swap_horiz"), AppTheme::current().onPrimary));
    // The tasks started by these clicks are not kept: they run on by themselves and guard against
    // the hub's end with their own QPointer.
    connect(m_registersAdd, &QPushButton::clicked, this, [this] { createRegister(); });
    connect(m_accountsAdd, &QPushButton::clicked, this, [this] { createAccount(); });
    connect(m_transfersAdd, &QPushButton::clicked, this, [this] { doTransfer(); });
    m_stack->addWidget(m_tabs);

    refresh();
    // Comes last because a QCoro task runs at once up to its first wait, and that part already
    // writes to the stack, the titles and the buttons.
    reload();
}

void TreasurySetupHub::setInputs(QString degreeSchoolUuid, QList<CurrencyModel> currencies, bool canManage,
                                 bool isAdmin) {
    // Compared before the move below, which replaces the stored section.
    const bool sectionChanged = degreeSchoolUuid != m_degreeSchoolUuid;
    m_degreeSchoolUuid = std::move(degreeSchoolUuid);
    m_currencies = std::move(currencies);
    m_canManage = canManage;
    m_isAdmin = isAdmin;
    // The held lists belong to the former section, so they are fetched again. reload calls refresh
    // itself and rebuilds the rows once the new lists arrive.
    if (sectionChanged) {
        reload();
        return;
    }
    // With the same section nothing is fetched, but the rows are rebuilt from the held lists:
    // their menus and delete buttons depend on the two rights, and the amounts of transfers depend
    // on the currencies.
    refresh();
    rebuildRegisters();
    rebuildAccounts();
    rebuildTransfers();
}

// Hands the title label and add button back through the two pointers. The title stays empty until
// refresh writes the count into it.
QWidget* TreasurySetupHub::buildHeader(QWidget* parent, const QString& prefix, QLabel** title, QPushButton** add) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    *title = PlainLabel::create(QString(), header, prefix + QStringLiteral("Title"), false);
    (*title)->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    row->addWidget(*title, 1);
    auto* refreshButton = new QToolButton(header);
    refreshButton->setObjectName(prefix + QStringLiteral("Refresh"));
    refreshButton->setIcon(AppIcons::icon(QStringLiteral("refresh")));
    refreshButton->setToolTip(QStringLiteral("Actualiser"));
    refreshButton->setAutoRaise(true);
    // Whichever tab it sits in, the button reloads the three lists, not just the one in view.
    connect(refreshButton, &QToolButton::clicked, this, [this] { reload(); });
    row->addWidget(refreshButton);
    *add = new QPushButton(AppIcons::icon(QStringLiteral("add"), AppTheme::current().onPrimary),
                           QStringLiteral("Ajouter"), header);
    (*add)->setObjectName(prefix + QStringLiteral("Add"));
    row->addWidget(*add);
    return header;
}

// Updates what surrounds the rows and leaves the rows alone; code that changes a list or a right
// must also call the matching rebuild method.
void TreasurySetupHub::refresh() {
    // Loading wins over an error, and an error over the tabs: while m_loading is set the index is
    // 0 whatever m_error holds.
    m_stack->setCurrentIndex(m_loading ? 0 : (m_error ? 1 : 2));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_registersTitle->setText(QStringLiteral("Caisses · %1").arg(m_registers.size()));
    m_accountsTitle->setText(QStringLiteral("Comptes · %1").arg(m_accounts.size()));
    m_transfersTitle->setText(QStringLiteral("%1 transfert(s)").arg(m_transfers.size()));
    m_registersAdd->setVisible(m_canManage);
    m_accountsAdd->setVisible(m_canManage);
    m_transfersAdd->setVisible(m_canManage);
    // Off from the opening of the transfer dialog until it closes, the same flag that doTransfer
    // tests on entry.
    m_transfersAdd->setEnabled(!m_transferring);
}

// ---- loads --------------------------------------------------------------------------------

QCoro::Task<> TreasurySetupHub::reload() {
    QPointer self(this);
    // Numbers the loads so that the latest one wins. If load 4 is still waiting when load 5
    // starts, load 4 finds the counter at 5 when it resumes and drops its lists, whichever answer
    // came first.
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    refresh();
    // Copies kept in the coroutine's frame, so the requests do not read members of a hub that may
    // go away or change section during the wait.
    const TreasuryRemoteDataSource remote = m_remote;
    const QString section = m_degreeSchoolUuid;
    // The three lists are asked together; the first failure is the one shown.
    auto registersTask = remote.getCashRegisters(section);
    auto accountsTask = remote.getTreasuryAccounts(section);
    auto transfersTask = remote.getTreasuryTransfers(section);
    std::exception_ptr failure;
    QList<CashRegisterModel> registers;
    QList<TreasuryAccountModel> accounts;
    QList<TreasuryTransferModel> transfers;
    // The tasks were started above, so awaiting them one after the other does not make the
    // requests wait for each other.
    co_await Settle::into(registersTask, registers, failure);
    co_await Settle::into(accountsTask, accounts, failure);
    co_await Settle::into(transfersTask, transfers, failure);
    // A load that has been overtaken leaves m_loading set on purpose: the newer load is still
    // running and will clear it.
    if (!self || request != m_loadCounter) co_return;
    m_loading = false;
    // Looked at once the three requests have ended, so the lists are replaced together or not at
    // all. After a failure the previous lists stay in the members while the error page covers the
    // tabs.
    if (failure) {
        m_error = UserFacingError::message(failure);
    } else {
        m_registers = std::move(registers);
        m_accounts = std::move(accounts);
        m_transfers = std::move(transfers);
        // The rebuild methods read the members, so they come after the three moves above.
        rebuildRegisters();
        rebuildAccounts();
        rebuildTransfers();
    }
    refresh();
}

// ---- registers ----------------------------------------------------------------------------

QCoro::Task<> TreasurySetupHub::createRegister() {
    // The add button is hidden without this right; the test here holds for any other caller too.
    if (!m_canManage) co_return;
    QPointer self(this);
    // The submit function below captures these copies and not the hub, so a save under way does
    // not depend on the hub's members.
    const TreasuryRemoteDataSource remote = m_remote;
    const QString section = m_degreeSchoolUuid;
    // One uuid for this dialog: a save retried after a lost answer is the same register.
    const QString uuid = UuidHelper::v4();
    QPointer<RegisterDialog> dialog = new RegisterDialog(
        std::nullopt,
        [remote, section, uuid](RegisterDialog::Values v) -> QCoro::Task<std::optional<QString>> {
            const std::optional<QString> id = uuid;
            auto request =
                remote.createCashRegister(v.code, section, v.isPrimary, v.name, v.receivesStudentPayments, id);
            co_return co_await failureText(std::move(request));
        },
        this);
    const int result = co_await Dialogs::open(dialog);
    // Cancelling has changed nothing, so the lists are fetched again just after an accepted save.
    if (!self || result != QDialog::Accepted) co_return;
    co_await reload();
}

// Takes the register by value: the row whose click passed it can be rebuilt during the wait, which
// would destroy the copy held by that row's handler.
QCoro::Task<> TreasurySetupHub::editRegister(CashRegisterModel reg) {
    if (!m_canManage) co_return;
    QPointer self(this);
    const TreasuryRemoteDataSource remote = m_remote;
    const std::optional<QString> id = reg.uuid;
    const QString section = m_degreeSchoolUuid;
    // What a save compares with: the register as the dialog is filled from it.
    const auto bodyOf = [](const CashRegisterModel& r) {
        return TreasuryRemoteDataSource::cashRegisterBody(r.code.trimmed(), r.isPrimary, r.name.trimmed(),
                                                          r.receivesStudentPayments);
    };
    // Pairs the keys of the request body with the French names of the fields. A field added to
    // cashRegisterBody for editing needs its pair here as well.
    EditedRecord edit({{QStringLiteral("code"), QStringLiteral("Code")},
                       {QStringLiteral("name"), QStringLiteral("Nom")},
                       {QStringLiteral("receives_student_payments"), QStringLiteral("Reçoit les paiements des élèves")},
                       {QStringLiteral("is_primary"), QStringLiteral("Caisse principale")}});
    // The starting point is trimmed as RegisterDialog::values trims, so a stored code of "C1 " and
    // an untouched field both give "C1" and do not count as a change.
    edit.load(bodyOf(reg));
    QPointer<RegisterDialog> dialog = new RegisterDialog(
        reg,
        [remote, id, section, edit, bodyOf](RegisterDialog::Values v) -> QCoro::Task<std::optional<QString>> {
            // A register without uuid cannot be named: the dialog closes and nothing is sent.
            if (!id) co_return std::nullopt;
            // Past the test above the uuid exists; the plain string is what the two functions
            // below capture.
            const QString uuid = *id;
            // Only what the person changed goes, checked against the register as the server holds it now.
            const EditedRecord::Reread reread = [remote, section, uuid, bodyOf]() -> QCoro::Task<EditedRecord::Snapshot> {
                // Finds the register by uuid in the section's whole list, since that list is what
                // gives its current state here.
                const QList<CashRegisterModel> all = co_await remote.getCashRegisters(section);
                for (const CashRegisterModel& now : all)
                    if (now.uuid == uuid) co_return EditedRecord::Snapshot{bodyOf(now), {}, std::nullopt};
                // Reached when the uuid is no longer in the list: another person may have deleted
                // the register while the dialog was open.
                throw ApiException(QStringLiteral("Cette caisse n'existe plus"));
            };
            // Called with the body to send, and kept apart from the reread so that the save can
            // look at the server's state before writing.
            const EditedRecord::Put put = [remote, uuid](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateCashRegister(uuid, std::move(body));
            };
            const QString url = ApiEndpoints::cashRegisterDetail(ApiId::normalize(uuid));
            // Built by the same function as the starting point and the reread, so the three bodies
            // have the same keys and can be compared field by field.
            const JsonObject mine = TreasuryRemoteDataSource::cashRegisterBody(v.code, v.isPrimary, v.name,
                                                                               v.receivesStudentPayments);
            // Sent from the dialog on top: a conflict is asked over it.
            QWidget* form = QApplication::activeModalWidget();
            auto request = edit.save(form, url, mine, reread, put);
            std::optional<QString> failure;
            try {
                // A false answer means the save was given up without an error. The empty text is
                // still a refusal for TreasurySaveDialog::save, so the dialog stays open with its
                // message line hidden.
                if (!co_await std::move(request)) failure = QString();  // back to the dialog, nothing said
            } catch (...) {
                failure = UserFacingError::message(std::current_exception());
            }
            co_return failure;
        },
        this);
    const int result = co_await Dialogs::open(dialog);
    // Without a uuid the dialog was accepted but nothing was sent, so there is nothing to fetch.
    if (!self || result != QDialog::Accepted || !id) co_return;
    co_await reload();
}

// Works straight from the row's menu without a dialog, so its outcome is told in a snack bar. A
// register without uuid is ignored, as the server could not be told which one is meant.
QCoro::Task<> TreasurySetupHub::markRegisterPrimary(CashRegisterModel reg) {
    if (!m_canManage || !reg.uuid) co_return;
    QPointer self(this);
    const TreasuryRemoteDataSource remote = m_remote;
    const QString id = *reg.uuid;
    try {
        co_await remote.markCashRegisterPrimary(id);
    } catch (...) {
        // The hub may be gone when the failure arrives; the message needs it as its parent, so it
        // is then dropped.
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
        co_return;
    }
    if (!self) co_return;
    co_await reload();
    // Tested again because reload is another wait during which the hub can be destroyed.
    if (self) SnackBar::success(this, QStringLiteral("Caisse principale définie"));
}

// Deletion depends on m_isAdmin and not on m_canManage, the same rule by which registerMenuValues
// offers it.
QCoro::Task<> TreasurySetupHub::deleteRegister(CashRegisterModel reg) {
    if (!m_isAdmin || !reg.uuid) co_return;
    const TreasuryRemoteDataSource remote = m_remote;
    const QString id = *reg.uuid;
    const QString title = QStringLiteral("Supprimer la caisse");
    // Wrapped in a function because a QCoro task starts as soon as it is created: calling
    // deleteCashRegister here would send the deletion before the person has confirmed it.
    const std::function<QCoro::Task<>()> send = [remote, id] { return remote.deleteCashRegister(id); };
    co_await deleteConfirmed(title, reg.name, send);
}

// The common end of both deletions: ask, send, reload. The parameters are taken by value because
// they must last through the waits.
QCoro::Task<> TreasurySetupHub::deleteConfirmed(QString title, QString name, std::function<QCoro::Task<>()> send) {
    QPointer self(this);
    const QString question = QStringLiteral("Supprimer « ") + name + QStringLiteral(" » ?");
    const bool yes = co_await confirmDeletion(this, title, question);
    // A refusal ends here, before send has been called, so nothing has left for the server.
    if (!self || !yes) co_return;
    try {
        co_await send();
    } catch (...) {
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
        // The lists are left as they are, since a failed deletion gives no new state to show.
        co_return;
    }
    if (self) co_await reload();
}

// ---- accounts -----------------------------------------------------------------------------

QCoro::Task<> TreasurySetupHub::createAccount() {
    if (!m_canManage) co_return;
    // An account takes the currencies of its section, so creation stops with a message while the
    // section has none.
    if (m_currencies.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Créez d’abord une devise."));
        co_return;
    }
    QPointer self(this);
    const TreasuryRemoteDataSource remote = m_remote;
    const QString section = m_degreeSchoolUuid;
    // Made before the dialog opens and captured by the submit function, so repeated attempts in
    // one dialog carry the same id, as for a register.
    const QString uuid = UuidHelper::v4();
    QPointer<AccountDialog> dialog = new AccountDialog(
        [remote, section, uuid](AccountDialog::Values v) -> QCoro::Task<std::optional<QString>> {
            // The account holds the section's currencies, as a register does: none is sent.
            const std::optional<QString> noCurrency;
            const std::optional<QString> id = uuid;
            auto request =
                remote.createTreasuryAccount(v.accountNumber, noCurrency, section, v.name, v.provider, v.type, id);
            // The text of a failure goes back to the dialog, which stays open with the typed
            // values.
            co_return co_await failureText(std::move(request));
        },
        this);
    const int result = co_await Dialogs::open(dialog);
    if (!self || result != QDialog::Accepted) co_return;
    co_await reload();
}

// Same path as deleteRegister: the admin right and a uuid are required, and the request starts
// when deleteConfirmed calls send.
QCoro::Task<> TreasurySetupHub::deleteAccount(TreasuryAccountModel account) {
    if (!m_isAdmin || !account.uuid) co_return;
    const TreasuryRemoteDataSource remote = m_remote;
    const QString id = *account.uuid;
    const QString title = QStringLiteral("Supprimer le compte");
    const std::function<QCoro::Task<>()> send = [remote, id] { return remote.deleteTreasuryAccount(id); };
    co_await deleteConfirmed(title, account.name, send);
}

// ---- transfers ----------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> TreasurySetupHub::sendTransfer(TreasuryTransferRequest request) {
    QPointer self(this);
    const TreasuryRemoteDataSource remote = m_remote;
    // The uuids held before sending. They must be collected now, because the reload below replaces
    // m_transfers and new ones could no longer be told from old ones.
    QSet<QString> known;
    for (const TreasuryTransferModel& t : m_transfers)
        if (t.uuid) known.insert(*t.uuid);
    std::optional<QString> failure;
    bool unanswered = false;
    try {
        co_await remote.createTreasuryTransfer(request);
    } catch (const ApiException& e) {
        failure = UserFacingError::message(e);
        // No status code means no HTTP answer came back, so the outcome is unknown. With a code
        // such as 400 the server did answer, and its refusal goes to the dialog as it is.
        unanswered = !e.statusCode();
    } catch (...) {
        failure = UserFacingError::message(std::current_exception());
    }
    // Leaves at once after a success, after an answered refusal, or when the hub is gone; the rest
    // deals with the unknown outcome.
    if (!failure || !unanswered || !self) co_return failure;
    // Without an answer the server may still have recorded it, and a transfer carries no uuid
    // that would make a second attempt the same one: the list is read again before "Confirmer"
    // can be pressed, and a transfer that appeared there is the one just sent.
    co_await reload();
    if (!self) co_return failure;
    // Both tests are needed. The uuid rules out an earlier transfer with the same amount and the
    // same ends; the comparison of contents rules out a new one that someone else made in the
    // meantime.
    if (std::any_of(m_transfers.cbegin(), m_transfers.cend(), [&](const TreasuryTransferModel& t) {
            return t.uuid && !known.contains(*t.uuid) && isTransferOf(t, request);
        }))
        co_return std::nullopt;
    co_return *failure + QStringLiteral(" Le transfert n'a pas été enregistré : vous pouvez réessayer.");
}

bool TreasurySetupHub::isTransferOf(const TreasuryTransferModel& t, const TreasuryTransferRequest& r) {
    // None, an empty text and spaces count as the same, so a blank note that was sent matches a
    // transfer that comes back without one.
    const auto same = [](const std::optional<QString>& a, const std::optional<QString>& b) {
        return a.value_or(QString()).trimmed() == b.value_or(QString()).trimmed();
    };
    // The amount of the request is wrapped in an optional, so a transfer read without an amount
    // does not match. The four ids cover both ends, whether register or account.
    return t.type == r.type && t.amount == std::optional<MoneyCents>(r.amount) && same(t.note, r.note) &&
           same(t.cashRegisterId, r.cashRegisterId) && same(t.toCashRegisterId, r.toCashRegisterId) &&
           same(t.treasuryAccountId, r.treasuryAccountId) && same(t.fromTreasuryAccountId, r.fromTreasuryAccountId);
}

QCoro::Task<> TreasurySetupHub::doTransfer() {
    // The flag is set before the first wait, so a second click cannot open another transfer dialog
    // over this one.
    if (!m_canManage || m_transferring) co_return;
    if (m_currencies.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Configurez d'abord les devises de la section."));
        co_return;
    }
    QPointer self(this);
    m_transferring = true;
    refresh();
    // The dialog gets the registers, accounts and currencies as they stand when it opens.
    QPointer<TreasuryTransferDialog> dialog = new TreasuryTransferDialog(
        m_registers, m_accounts, m_currencies,
        [this, self](TreasuryTransferRequest request) -> QCoro::Task<std::optional<QString>> {
            // This submit function needs the hub, because sendTransfer reads and reloads its list,
            // so it checks that the hub still exists and otherwise answers a general error.
            if (!self) co_return QStringLiteral("Une erreur est survenue");
            co_return co_await sendTransfer(std::move(request));
        },
        this);
    const int result = co_await Dialogs::open(dialog);
    if (!self) co_return;
    // Reset before the result is looked at, so the button comes back after a cancelled dialog as
    // well as after an accepted one.
    m_transferring = false;
    refresh();
    if (result != QDialog::Accepted) co_return;
    co_await reload();
    if (self) SnackBar::success(this, QStringLiteral("Transfert enregistré — en attente de validation"));
}

// ---- rows ---------------------------------------------------------------------------------

QList<TreasuryBalanceEntry> TreasurySetupHub::parseBalances(const QList<JsonObject>& balances,
                                                            std::optional<TreasuryAmount> fallbackAmount,
                                                            const QString& fallbackLabel) {
    // Amounts are read as optional and an unreadable one does not drop its entry, so the result
    // has one entry per balance received.
    QList<TreasuryBalanceEntry> out;
    for (const JsonObject& map : balances) {
        TreasuryBalanceEntry e;
        e.code = textOf(map, "currency_code");
        const std::optional<QString> symbol = JsonParse::asText(map, "currency_symbol");
        // A balance without a symbol is labelled by its code: "USD" alone shows as "USD".
        e.symbol = symbol ? *symbol : e.code;
        e.amount = TreasuryRead::amount(map, "balance");
        out << e;
    }
    // The fallback stands in for an empty list and is not added to a filled one. Without a
    // fallback amount the list stays empty and balancesColumn draws a dash.
    if (out.isEmpty() && fallbackAmount)
        out << TreasuryBalanceEntry{*fallbackAmount, QString(), fallbackLabel.trimmed()};
    return out;
}

// An active main register with code "C1" and no pupil payments gives "C1 · Caisse principale".
// With none of the parts the result is empty, and rebuildRegisters leaves the line out.
QString TreasurySetupHub::registerSubtitle(const CashRegisterModel& reg) {
    QStringList parts;
    if (!reg.code.isEmpty()) parts << reg.code;
    if (reg.isPrimary) parts << QStringLiteral("Caisse principale");
    if (reg.receivesStudentPayments) parts << QStringLiteral("Paiements élèves");
    if (!reg.isActive) parts << QStringLiteral("Inactive");
    return parts.join(QStringLiteral(" · "));
}

// The type comes first, so the line is not empty; anything other than "mobile_money" reads as
// "Banque". An inactive bank account with number 00123 and no provider gives "Banque · 00123 ·
// Inactif".
QString TreasurySetupHub::accountSubtitle(const TreasuryAccountModel& account) {
    QStringList parts;
    parts << (account.type == QLatin1String("mobile_money") ? QStringLiteral("Mobile Money")
                                                            : QStringLiteral("Banque"));
    if (account.provider && !account.provider->isEmpty()) parts << *account.provider;
    if (account.accountNumber && !account.accountNumber->isEmpty()) parts << *account.accountNumber;
    if (!account.isActive) parts << QStringLiteral("Inactif");
    return parts.join(QStringLiteral(" · "));
}

// The two rights are independent. A manager who is not an admin gets "edit" alone on the main
// register and "edit", "primary" on another; an admin without the managing right gets "delete"
// alone.
QStringList TreasurySetupHub::registerMenuValues(const CashRegisterModel& reg, bool canManage, bool isAdmin) {
    QStringList values;
    if (canManage) values << QStringLiteral("edit");
    if (canManage && !reg.isPrimary) values << QStringLiteral("primary");
    if (isAdmin) values << QStringLiteral("delete");
    return values;
}

QString TreasurySetupHub::transferFirstLine(const TreasuryTransferModel& t) {
    return TreasuryTransferDialog::typeLabel(t.type) + QStringLiteral(" · ") + t.sourceName() + QStringLiteral(" → ") +
           t.destinationName();
}

// Pairs a currency's uuid with the label to show. A currency lacking either one is skipped, as it
// could not be looked up or displayed.
QList<CurrencyLabelEntry> TreasurySetupHub::currencyLabels(const QList<CurrencyModel>& currencies) {
    QList<CurrencyLabelEntry> out;
    for (const CurrencyModel& c : currencies)
        if (const std::optional<QString> uuid = c.apiUuid())
            if (const std::optional<QString> label = MoneyFormat::currencyLabel(c.symbol, c.code))
                out.append({*uuid, *label});
    return out;
}

QString TreasurySetupHub::transferSecondLine(const TreasuryTransferModel& t, const QList<CurrencyLabelEntry>& currencies) {
    QStringList parts;
    // In its own currency, else the section's currency its id names; neither known, marked.
    parts << TreasuryRead::amountText(t.amount, t.currencyLabelAmong(currencies));
    // The first date that is present and not empty is used: confirmation, then creation, then the
    // transfer's own date.
    std::optional<QString> when = t.confirmationAt();
    if (!when || when->isEmpty()) when = t.createdAt;
    if (!when || when->isEmpty()) when = t.transferredAt;
    const QString date = DateTimeFormat::format(when);
    // A date that formats to nothing is left out with its separator, so the line has no empty
    // part.
    if (!date.isEmpty()) parts << date;
    if (t.note && !t.note->isEmpty()) parts << QStringLiteral("Motif: ") + *t.note;
    return parts.join(QStringLiteral(" · "));
}

QWidget* TreasurySetupHub::balancesColumn(const QList<TreasuryBalanceEntry>& entries, QWidget* parent) const {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("balances"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    const AppTheme& theme = AppTheme::current();
    // No balance at all gives a dash under the same object name as a real line, which keeps the
    // column in place.
    if (entries.isEmpty()) {
        auto* none = PlainLabel::create(QStringLiteral("—"), box, QStringLiteral("balanceLine"), false);
        none->setAlignment(Qt::AlignRight);
        column->addWidget(none);
    }
    for (const TreasuryBalanceEntry& e : entries) {
        // Trimmed so that an entry with an empty symbol leaves no stray space at the right edge.
        auto* line = PlainLabel::create(TreasuryRead::amountText(e.amount, e.symbol).trimmed(), box,
                                        QStringLiteral("balanceLine"), false);
        line->setAlignment(Qt::AlignRight);
        // A missing amount is not negative, so it takes the primary colour and not the error one.
        const bool negative = e.amount && e.amount->isNegative();
        line->setProperty("negative", negative);
        line->setStyleSheet(
            QStringLiteral("color: %1; font-weight: 600;").arg((negative ? theme.error : theme.primary).name()));
        column->addWidget(line);
    }
    return box;
}

void TreasurySetupHub::rebuildRegisters() {
    restartList(m_registersList, m_registers.isEmpty(), QStringLiteral("Aucune caisse"),
                QStringLiteral("registersEmpty"));
    for (const CashRegisterModel& reg : m_registers) {
        // Stays empty without the managing right, which makes RowFrame ignore clicks and keep the
        // normal cursor.
        std::function<void()> onTap;
        // Captures a copy of the register, since a later reload replaces the list this loop walks.
        if (m_canManage) onTap = [this, reg] { editRegister(reg); };
        // The star comes before the school icon: a main register that also receives pupil payments
        // shows the star, and its subtitle tells both.
        const QString icon =
            reg.isPrimary ? QStringLiteral("star")
                          : (reg.receivesStudentPayments ? QStringLiteral("school") : QStringLiteral("point_of_sale"));
        const ListRow listed = listRow(QStringLiteral("registerRow"), onTap, icon);
        RowFrame* row = listed.frame;
        QHBoxLayout* line = listed.line;
        listed.texts->addWidget(new RowText(reg.name, QStringLiteral("rowName"), row));
        const QString subtitle = registerSubtitle(reg);
        if (!subtitle.isEmpty()) listed.texts->addWidget(new RowText(subtitle, QStringLiteral("rowSubtitle"), row));
        line->addWidget(balancesColumn(parseBalances(reg.balances), row));
        const QStringList values = registerMenuValues(reg, m_canManage, m_isAdmin);
        // Matches registerMenuValues: managing gives at least "edit" and admin gives "delete", so
        // the menu button does not appear with an empty menu.
        if (m_canManage || m_isAdmin) {
            auto* menuButton = new QToolButton(row);
            menuButton->setObjectName(QStringLiteral("registerMenu"));
            menuButton->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
            menuButton->setPopupMode(QToolButton::InstantPopup);
            menuButton->setAutoRaise(true);
            menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
            // A child of its button, so it goes away with the row when the list is rebuilt.
            auto* menu = new QMenu(menuButton);
            for (const QString& value : values) {
                QAction* action = nullptr;
                if (value == QLatin1String("edit")) {
                    action = menu->addAction(QStringLiteral("Modifier"));
                    connect(action, &QAction::triggered, this, [this, reg] { editRegister(reg); });
                } else if (value == QLatin1String("primary")) {
                    action = menu->addAction(QStringLiteral("Définir comme caisse principale"));
                    connect(action, &QAction::triggered, this, [this, reg] { markRegisterPrimary(reg); });
                } else {
                    // This branch takes any value other than "edit" and "primary". A value added
                    // to registerMenuValues needs its own branch above, or it would show up as a
                    // deletion.
                    action = menu->addAction(QStringLiteral("Supprimer"));
                    connect(action, &QAction::triggered, this, [this, reg] { deleteRegister(reg); });
                }
                action->setObjectName(QStringLiteral("registerMenu_") + value);
            }
            menuButton->setMenu(menu);
            line->addWidget(menuButton);
        }
        m_registersList->addWidget(row);
    }
    // Takes the height left over, so a few rows stay together at the top instead of spreading over
    // the tab.
    m_registersList->addStretch(1);
}

void TreasurySetupHub::rebuildAccounts() {
    restartList(m_accountsList, m_accounts.isEmpty(), QStringLiteral("Aucun compte"), QStringLiteral("accountsEmpty"));
    for (const TreasuryAccountModel& account : m_accounts) {
        const QString icon = account.type == QLatin1String("mobile_money") ? QStringLiteral("phone_android")
                                                                           : QStringLiteral("account_balance");
        // Given no action: an account row does not open anything, and its delete button is its one
        // control.
        const ListRow listed = listRow(QStringLiteral("accountRow"), {}, icon);
        RowFrame* row = listed.frame;
        QHBoxLayout* line = listed.line;
        listed.texts->addWidget(new RowText(account.name, QStringLiteral("rowName"), row));
        listed.texts->addWidget(new RowText(accountSubtitle(account), QStringLiteral("rowSubtitle"), row));
        // Unlike a register, an account passes its single balance and currency label as a
        // fallback, used when its list of balances is empty.
        line->addWidget(balancesColumn(parseBalances(account.balances, account.balance, account.currencyLabel()), row));
        if (m_isAdmin) {
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("accountDelete"));
            remove->setIcon(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().error));
            remove->setToolTip(QStringLiteral("Supprimer"));
            remove->setAutoRaise(true);
            // The handler keeps its own copy of the account, which stays valid after this loop and
            // until the row is destroyed.
            connect(remove, &QToolButton::clicked, this, [this, account] { deleteAccount(account); });
            line->addWidget(remove);
        }
        m_accountsList->addWidget(row);
    }
    m_accountsList->addStretch(1);
}

void TreasurySetupHub::rebuildTransfers() {
    restartList(m_transfersList, m_transfers.isEmpty(), QStringLiteral("Aucun transfert"),
                QStringLiteral("transfersEmpty"));
    // Computed once per rebuild and shared by the rows, since the currencies do not change during
    // the loop.
    const QList<CurrencyLabelEntry> currencies = currencyLabels(m_currencies);
    for (const TreasuryTransferModel& t : m_transfers) {
        // Transfers have no click action here; the row informs through its two lines, its badge
        // and, for some, its tooltip.
        const ListRow listed = listRow(QStringLiteral("transferRow"), {}, QStringLiteral("swap_horiz"));
        listed.texts->addWidget(
            PlainLabel::create(transferFirstLine(t), listed.frame, QStringLiteral("transferFirstLine")));
        listed.texts->addWidget(
            PlainLabel::create(transferSecondLine(t, currencies), listed.frame, QStringLiteral("transferSecondLine")));
        // Where the transfer stands: a rejected one never reads as done.
        auto* status = new ColoredBadge(treasuryStatusLabel(t.status), treasuryStatusColor(t.status), listed.frame);
        status->setObjectName(QStringLiteral("transferStatus"));
        // A rejected one tells why when its row is pointed at (the badge's own tooltip is its
        // text, when cut).
        if (t.isRejected() && t.rejectionReason && !t.rejectionReason->trimmed().isEmpty())
            listed.frame->setToolTip((QStringLiteral("Motif du rejet : ") + t.rejectionReason->trimmed()).toHtmlEscaped());
        // Aligned to the top so the badge sits beside the first line when the texts take several
        // lines.
        listed.line->addWidget(status, 0, Qt::AlignTop);
        m_transfersList->addWidget(listed.frame);
    }
    m_transfersList->addStretch(1);
}
