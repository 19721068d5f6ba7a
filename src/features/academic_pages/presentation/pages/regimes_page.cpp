/*
 * Shows the school regimes as searchable cards, with a form to create or edit one, a deletion with
 * confirmation, and a dialog that creates a regime's chief. Loading fills one list in memory; the
 * search filters that copy, and refreshList() redraws the stack from the current state. After a
 * successful save, deletion or chief creation the list is loaded again instead of being patched
 * locally. The requests are coroutines started from button clicks and menu actions, so after each
 * wait they check that the page, or the dialog, still exists before touching it.
 */
#include "features/academic_pages/presentation/pages/regimes_page.h"

#include "features/academic/data/datasources/regimes_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"

#include "core/forms/edited_record.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/navigation/page_on_screen.h"
#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/save_cancel_row.h"
#include "core/widgets/search_bar.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace CataloguePageParts;

namespace {

// Pages of m_stack in the order the constructor adds them: loading 0, error 1, empty 2, list 3.
// Adding a widget in another order without changing this enum makes setCurrentIndex() show the
// wrong page.
enum StackIndex { kLoading, kError, kEmpty, kList };

}  // namespace

RegimesPage::RegimesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("regimesPage"));
    // Registers this instance so that the static showAddForm() can find it without being handed a
    // pointer.
    pageOnScreen<RegimesPage>() = this;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* heading = new QLabel(QStringLiteral("Régimes scolaires"), content);
    QFont bold = heading->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.3);
    heading->setFont(bold);
    column->addWidget(heading);
    QLabel* intro = plainLabel(QStringLiteral("regimesIntro"), content);
    intro->setText(
        QStringLiteral("Gérez les régimes (privé, public, conventionné…) et créez des comptes chefs de régime."));
    column->addWidget(intro);
    // The bar's filter button has nothing to filter here.
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un régime..."),
        [this](const QString& text) {
            // The filter works on the regimes already loaded, so typing redraws the cards without
            // a request.
            m_search = text;
            refreshList();
        },
        [] {}, content);
    m_searchBar->setObjectName(QStringLiteral("regimesSearch"));
    column->addWidget(m_searchBar);

    m_form = new QFrame(content);
    m_form->setObjectName(QStringLiteral("regimeForm"));
    WriteInFlight::markForm(m_form);  // "Annuler" waits for a save on the wire
    m_form->setFrameShape(QFrame::StyledPanel);
    auto* form = new QVBoxLayout(m_form);
    m_formTitle = plainLabel(QStringLiteral("regimeFormTitle"), m_form);
    m_formTitle->setFont(bold);
    form->addWidget(m_formTitle);
    m_title = new CustomTextField(QStringLiteral("Titre"), {.hint = QStringLiteral("Ex: Privé, Public...")});
    m_title->setObjectName(QStringLiteral("regimeTitleField"));
    form->addWidget(m_title);
    m_description = new CustomTextField(QStringLiteral("Description (optionnel)"),
                                        {.hint = QStringLiteral("Description du régime"), .maxLines = 3});
    m_description->setObjectName(QStringLiteral("regimeDescriptionField"));
    form->addWidget(m_description);
    form->addWidget(new QLabel(QStringLiteral("Statut"), m_form));
    m_statusCombo = new QComboBox(m_form);
    m_statusCombo->setObjectName(QStringLiteral("regimeStatusCombo"));
    m_statusCombo->addItem(QStringLiteral("Actif"), QStringLiteral("active"));
    m_statusCombo->addItem(QStringLiteral("Inactif"), QStringLiteral("inactive"));
    form->addWidget(m_statusCombo);
    // activated fires for a choice made by the user, not for setCurrentIndex(), so refreshForm()
    // can set the combo from m_status without this handler writing m_status back.
    connect(m_statusCombo, &QComboBox::activated, this,
            [this](int index) { m_status = m_statusCombo->itemData(index).toString(); });
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), m_form);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("regimeFormCancel"));
    m_formSave = new QPushButton(m_form);
    m_formSave->setObjectName(QStringLiteral("regimeFormSave"));
    m_formSave->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_formSave, 1);
    form->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelEdit(); });
    // The returned task is dropped: a QCoro task starts at once and runs on without its Task
    // object. Nothing here would catch an exception, so saveRegime() reports its own failures.
    connect(m_formSave, &QPushButton::clicked, this, [this] { saveRegime(); });
    column->addWidget(m_form);

    m_stack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("regimesLoading"));
    m_stack->addWidget(loading);
    m_errorLabel = plainLabel(QStringLiteral("regimesError"), m_stack);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_errorLabel);
    m_emptyLabel = plainLabel(QStringLiteral("regimesEmpty"), m_stack);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setText(QStringLiteral("Aucun régime trouvé"));
    m_stack->addWidget(m_emptyLabel);
    m_list = new QWidget(m_stack);
    m_list->setObjectName(QStringLiteral("regimesList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_list);
    column->addWidget(m_stack);
    column->addStretch(1);
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadRegimes(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("regimesScroll"));
    new ChangeFollower(scroll, {ApiEndpoints::regimes()}, [this] { loadRegimes(); });
    root->addWidget(scroll);
    // Gives the form its visibility and the title and save button their texts, which were left
    // blank above. It has to come after the widgets are built, and so does loadRegimes(), which
    // calls refreshList() before its first wait.
    refresh();
    loadRegimes();
}

RegimesPage::~RegimesPage() = default;

// Does nothing when no regimes page is on screen.
void RegimesPage::showAddForm() {
    if (RegimesPage* page = pageOnScreen<RegimesPage>()) page->toggleAddForm();
}

// A missing count is shown as 0: with 3 schools, no chief count and an active regime the line
// reads "3 école(s) · 0 chef(s) · Actif".
QString RegimesPage::countsLine(const RegimeModel& regime) {
    return QStringLiteral("%1 école(s) · %2 chef(s) · %3")
        .arg(regime.schoolsCount.value_or(0))
        .arg(regime.chiefsCount.value_or(0))
        .arg(regime.isActive() ? QStringLiteral("Actif") : QStringLiteral("Inactif"));
}

// Loads may overlap, for instance a manual refresh during the reload after a save. Each takes a
// number from m_loadCounter and the latest one wins: if load 2 starts while load 1 waits, the
// answer to 1 finds the counter at 2 and is dropped, whether it succeeded or failed. Failures end
// up in m_error and are not thrown, so callers can await this inside their own try block without
// mistaking a failed reload for a failed save.
QCoro::Task<> RegimesPage::loadRegimes() {
    QPointer self(this);
    const int request = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    refreshList();
    try {
        const RegimesRemoteDataSource remote;
        QList<RegimeModel> regimes = co_await remote.getRegimes();
        // The pointer is tested first because reading m_loadCounter already needs a live page. An
        // outdated load leaves m_loading alone, since the newer load still running owns it.
        if (!self || request != m_loadCounter) co_return;
        m_regimes = std::move(regimes);
    } catch (...) {
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    refreshList();
}

// Keeps the order of m_regimes and matches the search anywhere in the title or description,
// ignoring case; "pub" finds "Public". A regime without a description is matched on its title
// alone.
QList<RegimeModel> RegimesPage::filteredRegimes() const {
    if (m_search.isEmpty()) return m_regimes;
    const QString needle = m_search.toLower();
    QList<RegimeModel> out;
    for (const RegimeModel& r : m_regimes)
        if (r.title.contains(needle, Qt::CaseInsensitive) ||
            (r.description && r.description->contains(needle, Qt::CaseInsensitive)))
            out << r;
    return out;
}

// ---- form ---------------------------------------------------------------------------------

void RegimesPage::toggleAddForm() {
    // Read before cancelEdit(), which sets m_formShown to false; read afterwards, the form could
    // never be closed from here. With an edit open, show is false, so the button closes the form
    // and drops the edit instead of switching to a blank one.
    const bool show = !m_formShown;
    cancelEdit();
    m_formShown = show;
    refreshForm();
}

// Fills the form from the card's copy of the regime and switches saveRegime() to its update branch
// through m_edited. What was typed in an open form is overwritten.
void RegimesPage::startEdit(const RegimeModel& regime) {
    m_edited = regime;
    m_formShown = true;
    m_title->setText(regime.title);
    m_description->setText(regime.description.value_or(QString()));
    m_status = regime.status;
    m_clientUuid.reset();
    // The starting point for spotting changes is built by bodyOf(), trimmed in the same way as the
    // body saveRegime() builds. A stored title "Privé " gives "Privé" on both sides, so a stray
    // space does not count as an edit.
    m_edit.load(bodyOf(regime), regime.updatedAt);
    refreshForm();
}

// Gives a regime the same shape as the form's own body, with a missing description turned into an
// empty string. It serves both the regime as loaded and the regime as reread at save time, so the
// trimming must stay in step with saveRegime().
JsonObject RegimesPage::bodyOf(const RegimeModel& regime) {
    return RegimesRemoteDataSource::updateBody(regime.title.trimmed(), regime.description.value_or(QString()).trimmed(),
                                               regime.status);
}

// Returns the form to a blank, hidden creation form. It also runs after a successful save and
// before the form is opened for a new regime, so a default value for a new field belongs here.
void RegimesPage::cancelEdit() {
    m_formShown = false;
    m_edited.reset();
    m_title->setText(QString());
    m_description->setText(QString());
    m_status = QStringLiteral("active");
    // The next creation is a different regime and must not carry the identifier of the previous
    // one.
    m_clientUuid.reset();
    refreshForm();
}

// Creates or updates depending on m_edited. A failure leaves the form open with its text, so the
// user can try again.
QCoro::Task<> RegimesPage::saveRegime() {
    // Ignores a second call while a save is running, which would otherwise create the regime twice
    // or send the update twice.
    if (m_saving) co_return;
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Le titre est requis"));
        co_return;
    }
    QPointer self(this);
    // The values and the edited regime are copied before the first wait, so what is sent and the
    // message shown at the end do not depend on later changes to the form.
    const QString description = m_description->text().trimmed();
    const QString status = m_status;
    const std::optional<RegimeModel> edited = m_edited;
    m_saving = true;
    refreshForm();
    try {
        const RegimesRemoteDataSource remote;
        if (edited) {
            // Only what the person changed goes, checked against the regime as the server holds it now.
            const QString id = edited->routeId();
            // Fetches the whole list and picks the regime by its id. If the regime is gone it
            // throws, so a deleted regime is never presented as an empty one to compare with. The
            // closure and the one below are locals of this coroutine, so their captures outlive
            // the wait on m_edit.save().
            const EditedRecord::Reread reread = [remote, id]() -> QCoro::Task<EditedRecord::Snapshot> {
                const QList<RegimeModel> all = co_await remote.getRegimes();
                for (const RegimeModel& now : all)
                    if (now.routeId() == id) co_return EditedRecord::snapshot(bodyOf(now), now.updatedAt);
                throw ApiException(QStringLiteral("Ce régime n'existe plus"));
            };
            const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
                co_await remote.updateRegime(id, std::move(body));
            };
            const QString url = ApiEndpoints::updateRegime(id);
            const JsonObject mine = RegimesRemoteDataSource::updateBody(title, description, status);
            const bool sent = co_await m_edit.save(m_form, url, mine, reread, put);
            if (!self) co_return;
            // Nothing was sent, so there is no success message and no reload; the form stays open
            // as it was and its button is enabled again.
            if (!sent) {
                m_saving = false;
                refreshForm();
                co_return;
            }
        } else {
            // Made at the first attempt and kept when it fails, so a retry of the same creation
            // carries the same identifier. cancelEdit() clears it once the creation succeeds or is
            // given up.
            if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
            const std::optional<QString> clientUuid = m_clientUuid;
            co_await remote.createRegime(title, description, status, clientUuid);
        }
        if (!self) co_return;
        // Cleared before cancelEdit(), whose refreshForm() then enables the save button again for
        // the next use.
        m_saving = false;
        SnackBar::success(this,
                          edited ? QStringLiteral("Régime mis à jour") : QStringLiteral("Régime créé avec succès"));
        cancelEdit();
        co_await loadRegimes();
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    m_saving = false;
    refreshForm();
}

// The regime is taken by value because the coroutine outlives the menu action that started it:
// refreshList() destroys the cards, and the copies held by their menus, while the request is
// running.
QCoro::Task<> RegimesPage::deleteRegime(RegimeModel regime) {
    QPointer self(this);
    const QString id = regime.routeId();
    if (m_deleting.contains(id)) co_return;
    const QString title = QStringLiteral("Supprimer le régime");
    const QString question =
        QStringLiteral("Supprimer « ") + regime.title +
        QStringLiteral(" » ? Cette action est impossible si des écoles ou chefs y sont rattachés.");
    const bool yes = co_await confirmDeletion(this, title, question);
    if (!self || !yes) co_return;
    // Marked only once the user has confirmed, then redrawn so that the card shows a spinner
    // instead of its menu. The mark is the id and not a position, so it still fits after a reload
    // or a new search.
    m_deleting.insert(id);
    refreshList();
    try {
        const RegimesRemoteDataSource remote;
        co_await remote.deleteRegime(id);
        if (!self) co_return;
        m_deleting.remove(id);
        SnackBar::success(this, QStringLiteral("« ") + regime.title + QStringLiteral(" » supprimé"));
        co_await loadRegimes();
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    // Reached after a failure: the card gets its menu back and the deletion can be tried again.
    m_deleting.remove(id);
    refreshList();
}

// ---- regime chief -------------------------------------------------------------------------

QDialog* RegimesPage::showCreateChiefDialog(const RegimeModel& regime) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("regimeChiefDialog"));
    // The page keeps no pointer to the dialog, which deletes itself on closing; this is why the
    // click handler below holds it in a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Chef de régime — ") + regime.title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QStringLiteral("Chef de régime — ") + regime.title, dialog);
    // A QLabel guesses by default whether its text is rich text; a regime title that contains tags
    // has to appear as typed.
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    // The object names given here are the link with submitChief(), which finds the fields by name.
    // A name changed on one side alone makes that field read as empty.
    auto field = [&](const char* name, const QString& label, CustomTextField::Options options) {
        auto* f = new CustomTextField(label, std::move(options), dialog);
        f->setObjectName(QString::fromLatin1(name));
        layout->addWidget(f);
        return f;
    };
    field("chiefName", QStringLiteral("Nom complet"), {});
    field("chiefEmail", QStringLiteral("Email"), {.keyboardType = KeyboardType::emailAddress});
    field("chiefPhone", QStringLiteral("Téléphone (optionnel)"), {.keyboardType = KeyboardType::phone});
    field("chiefPassword", QStringLiteral("Mot de passe"), {.obscureText = true});
    field("chiefPasswordConfirmation", QStringLiteral("Confirmer le mot de passe"), {.obscureText = true});
    QLabel* error = plainLabel(QStringLiteral("chiefError"), dialog);
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().error);
    error->setPalette(palette);
    error->hide();
    layout->addWidget(error);
    const SaveCancelRow row = addSaveCancelRow(
        layout, dialog, {QStringLiteral("chiefCancel"), QStringLiteral("chiefCreate"), QStringLiteral("Créer")});
    QPushButton* cancel = row.cancel;
    QPushButton* create = row.save;
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(create, &QPushButton::clicked, this,
            [this, d = QPointer<QDialog>(dialog), regime] { submitChief(d, regime); });
    // open() returns at once, unlike exec(), so the caller gets the dialog while it is still on
    // screen.
    dialog->open();
    return dialog;
}

// Sends the dialog's fields and puts a failure back into the same dialog. Both arguments are held
// by value across the wait: the pointer turns null if the dialog is destroyed, and the regime copy
// does not depend on the list.
QCoro::Task<> RegimesPage::submitChief(QPointer<QDialog> dialog, RegimeModel regime) {
    if (!dialog) co_return;
    QPointer self(this);
    auto text = [&](const char* name) {
        auto* f = dialog->findChild<CustomTextField*>(QString::fromLatin1(name));
        return f ? f->text() : QString();
    };
    const QString name = text("chiefName").trimmed();
    const QString email = text("chiefEmail").trimmed();
    const QString phone = text("chiefPhone").trimmed();
    // Passwords are not trimmed, since a space at either end may be part of them; the other fields
    // are. A blank phone is passed as no value, not as an empty string.
    const QString password = text("chiefPassword");
    const QString confirmation = text("chiefPasswordConfirmation");
    const std::optional<QString> phoneOrNone = phone.isEmpty() ? std::nullopt : std::optional(phone);
    const QString regimeId = regime.routeId();
    // Kept open and greyed while the server answers: a refusal leaves what was typed.
    auto setBusy = [&](bool busy) {
        for (auto* f : dialog->findChildren<CustomTextField*>()) f->setFieldEnabled(!busy);
        for (auto* b : dialog->findChildren<QPushButton*>()) b->setEnabled(!busy);
    };
    setBusy(true);
    // Kept as a property of the dialog: a retry after an error reuses the identifier of the first
    // attempt, while a newly opened dialog starts with a fresh one.
    const std::optional<QString> clientUuid = dialog->property("clientUuid").isValid()
                                                  ? std::optional(dialog->property("clientUuid").toString())
                                                  : std::optional(UuidHelper::v4());
    dialog->setProperty("clientUuid", *clientUuid);
    try {
        const RegimesRemoteDataSource remote;
        co_await remote.createRegimeChief(regimeId, name, email, password, confirmation, phoneOrNone, clientUuid);
        if (dialog) dialog->accept();  // the dialog and its passwords go with it
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Chef de régime créé avec succès"));
        // The cards take their chief count from the loaded list, so it changes only with a reload.
        co_await loadRegimes();
        co_return;
    } catch (...) {
        const QString message = UserFacingError::message(std::current_exception());
        // setBusy() dereferences the dialog, so this test has to come before it.
        if (!dialog) co_return;
        setBusy(false);
        auto* error = dialog->findChild<QLabel*>(QStringLiteral("chiefError"));
        if (error) {
            error->setText(message);
            error->show();
        }
        if (self) SnackBar::error(this, message);
    }
}

// ---- screen -------------------------------------------------------------------------------

void RegimesPage::refresh() {
    refreshForm();
    refreshList();
}

void RegimesPage::refreshForm() {
    m_form->setVisible(m_formShown);
    m_formTitle->setText(m_edited ? QStringLiteral("Modifier le régime") : QStringLiteral("Nouveau régime"));
    m_formSave->setText(m_edited ? QStringLiteral("Mettre à jour") : QStringLiteral("Créer"));
    m_formSave->setEnabled(!m_saving);
    // A status the combo does not offer gives index -1 and an empty selection. m_status keeps that
    // value, so saving without touching the combo sends it back unchanged.
    m_statusCombo->setCurrentIndex(m_statusCombo->findData(m_status));
}

// Rebuilds the stack from m_loading, m_error, m_regimes, m_search and m_deleting; call it after
// changing one of them. During a load or after an error it returns early and leaves the old cards
// in place behind the page shown.
void RegimesPage::refreshList() {
    if (showLoadingOrError(m_stack, m_errorLabel, m_loading, m_error)) return;
    const QList<RegimeModel> shown = filteredRegimes();
    if (shown.isEmpty()) {
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    // New cards are appended to the layout, so the old ones must go first or each regime would
    // appear again at every redraw.
    clearCards(m_listLayout);
    for (int i = 0; i < shown.size(); ++i) {
        const RegimeModel& regime = shown[i];
        auto* card = new QFrame(m_list);
        // Numbered from 1 by position among the cards shown, so the same regime can change number
        // when the search changes.
        card->setObjectName(QStringLiteral("regimeCard_%1").arg(i + 1));
        card->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(card);
        auto* texts = new QVBoxLayout;
        QLabel* title = plainLabel(QStringLiteral("regimeTitle"), card);
        title->setText(regime.title);
        QFont semi = title->font();
        semi.setWeight(QFont::DemiBold);
        title->setFont(semi);
        texts->addWidget(title);
        if (regime.description && !regime.description->isEmpty()) {
            QLabel* description = plainLabel(QStringLiteral("regimeDescription"), card);
            description->setText(*regime.description);
            texts->addWidget(description);
        }
        QLabel* counts = plainLabel(QStringLiteral("regimeCounts"), card);
        counts->setText(countsLine(regime));
        texts->addWidget(counts);
        row->addLayout(texts, 1);
        // Without its menu, a regime being deleted cannot be edited or deleted again from its
        // card.
        if (m_deleting.contains(regime.routeId())) {
            auto* spinner = new CircularSpinner(24, 2, card);
            spinner->setObjectName(QStringLiteral("regimeDeleting"));
            row->addWidget(spinner);
        } else {
            auto* button = new QToolButton(card);
            button->setObjectName(QStringLiteral("regimeMenu_%1").arg(i + 1));
            button->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
            button->setAutoRaise(true);
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            QAction* edit = menu->addAction(QStringLiteral("Modifier"));
            edit->setObjectName(QStringLiteral("regimeEdit"));
            QAction* chief = menu->addAction(QStringLiteral("Créer un chef de régime"));
            chief->setObjectName(QStringLiteral("regimeChief"));
            QAction* remove = menu->addAction(QStringLiteral("Supprimer"));
            remove->setObjectName(QStringLiteral("regimeDelete"));
            // Each action holds its own copy of the regime: the reference points into a local list
            // that is gone when this method returns, long before a click.
            connect(edit, &QAction::triggered, this, [this, regime] { startEdit(regime); });
            connect(chief, &QAction::triggered, this, [this, regime] { showCreateChiefDialog(regime); });
            connect(remove, &QAction::triggered, this, [this, regime] { deleteRegime(regime); });
            button->setMenu(menu);
            row->addWidget(button, 0, Qt::AlignTop);
        }
        m_listLayout->addWidget(card);
    }
    m_stack->setCurrentIndex(kList);
}
