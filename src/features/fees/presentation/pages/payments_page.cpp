/*
 * Runs the staff's payments screen: a students tab beside a history tab with search, filters,
 * paging, an entry form and one card per payment. Start-up reads the rights, then the section and
 * school year into m_scope, and only then the lists, whose requests need those ids. Answers land
 * in m_payments, are narrowed into m_filtered and drawn by refresh(). Work is done in coroutines
 * that can outlive the page, so they check a QPointer after waiting before they touch it again,
 * and counters let an overtaken answer be dropped. Changes to a payment clear the shared
 * remaining-amount cache before figures are read again.
 */
#include "features/fees/presentation/pages/payments_page.h"

#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/payment_installment_entries.h"
#include "features/fees/presentation/utils/payment_receipt_pdf_builder.h"
#include "features/fees/presentation/utils/receipt_printer_name.h"
#include "features/fees/presentation/utils/remaining_amount_cache.h"
#include "features/fees/presentation/widgets/new_payment_form.h"
#include "features/fees/presentation/widgets/payment_card.h"
#include "features/fees/presentation/widgets/payment_detail_dialog.h"
#include "features/fees/presentation/widgets/payment_edit_dialog.h"
#include "features/fees/presentation/widgets/payment_filter_dialog.h"
#include "features/fees/presentation/widgets/payments_students_tab.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/click_shield.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/page_on_screen.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/static_text.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "shell/menu_id.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Positions in m_listStack: the order here must stay the order in which buildHistoryTab adds the
// four widgets, or refreshList shows the wrong one.
enum ListIndex { kLoading = 0, kError, kEmpty, kCards };

constexpr StaticText kMissingIds =
    u"Identifiants section ou année scolaire non disponibles (UUID requis). Resélectionnez la section.";

// A numeric id, or the id its reference text stands for, equals the filter.
bool matchesEntity(qint64 id, const std::optional<QString>& ref, qint64 filter) {
    // The plain integer is tried first; the text is turned into an id only when that fails, so a
    // record that carries nothing but a reference can still match. A missing or empty text never
    // matches by itself.
    if (id == filter) return true;
    if (!ref || ref->isEmpty()) return false;
    return JsonParse::modelId(Json(JsonValue::fromQString(*ref))) == filter;
}

// Tells whether a registration belongs to the page's school year, going from the nested record to
// the bare id. With no year in scope every registration counts, so a year that could not be read
// does not empty the filters.
bool registrationMatchesYear(const RegistrationModel& r, const PaymentsPageScope& scope) {
    if (!scope.schoolYear) return true;
    const SchoolYearModel& year = *scope.schoolYear;
    // The texts the year may go by, in lower case because UUIDs can arrive in either case. The
    // route id is added whatever it holds, so the list is never empty.
    QStringList keys;
    if (scope.schoolYearApiId && !scope.schoolYearApiId->isEmpty()) keys << scope.schoolYearApiId->toLower();
    if (year.uuid && !year.uuid->isEmpty()) keys << year.uuid->toLower();
    keys << year.routeId().toLower();
    if (r.schoolYear) {
        if (r.schoolYear->id == year.id) return true;
        if (r.schoolYear->uuid && year.uuid && r.schoolYear->uuid->compare(*year.uuid, Qt::CaseInsensitive) == 0)
            return true;
        if (keys.contains(r.schoolYear->routeId().toLower())) return true;
    }
    // Zero means no id was given; without that test two unset ids would count as the same year.
    if (r.schoolYearId != 0 && r.schoolYearId == year.id) return true;
    // A key with a hyphen is taken for a UUID and turned into its derived id, which matches a
    // registration whose year came as a UUID and was stored as that number. Plain decimal keys are
    // skipped, the ids having been compared above.
    for (const QString& key : keys)
        if (key.contains(u'-') && JsonParse::modelId(Json(JsonValue::fromQString(key))) == r.schoolYearId) return true;
    // A registration that names no year at all is accepted; one that names another year is
    // refused.
    return r.schoolYearId == 0 && !r.schoolYear;
}

}  // namespace

// Builds both tabs with nothing loaded. A given permissions value takes the place of the stored
// ones when initialize() runs.
PaymentsPage::PaymentsPage(QWidget* parent, std::optional<AgentPermissions> permissions)
    : QWidget(parent), m_permissionsOverride(std::move(permissions)) {
    setObjectName(QStringLiteral("paymentsPage"));
    // showAddForm() is static and finds its page through this pointer.
    pageOnScreen<PaymentsPage>() = this;
    setMaximumWidth(1500);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("paymentsTabs"));
    m_studentsTab = new PaymentsStudentsTab(m_scope, m_tabs);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without an
    // owner. The same holds for the other loads started from buttons and timers.
    m_studentsTab->onPaymentRecorded = [this](StudentModel student) { refreshAfterPayment(student); };
    m_tabs->addTab(m_studentsTab, AppIcons::icon(QStringLiteral("people")), QStringLiteral("Élèves"));
    auto* history = new QWidget;
    buildHistoryTab(history);
    m_tabs->addTab(history, AppIcons::icon(QStringLiteral("receipt_long")), QStringLiteral("Historique"));
    root->addWidget(m_tabs);

    m_searchPause = new QTimer(this);
    // Single shot and restarted on each keystroke, so a search is sent once typing has paused for
    // kSearchPauseMs. It asks for page 1, since the current page number means nothing in a new
    // result.
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadPayments(1); });
    // Must follow buildHistoryTab, as it sets the visibility of widgets made there. It also gives
    // the page a settled look before the first answer.
    refresh();
    // The degree school and the rights are read once the page sits in the home page's tree.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

PaymentsPage::~PaymentsPage() = default;

// Opens the form from the shell's add action. Nothing happens when no payments page is on screen
// or the user may not create payments.
void PaymentsPage::showAddForm() {
    PaymentsPage* page = pageOnScreen<PaymentsPage>();
    if (!page || !page->m_scope.canCreatePayments) return;
    // The form sits in the history tab, index 1, so that tab has to come forward first.
    page->m_tabs->setCurrentIndex(1);
    // An open form is left alone: toggling it would close it and lose what was typed.
    if (!page->m_formShown) page->toggleAddForm();
}

// Lays out the history tab from top to bottom: the add button, the form, the search bar, the
// stacked list states and the paging row. The form and the button are both built here and shown in
// turn by refresh().
void PaymentsPage::buildHistoryTab(QWidget* tab) {
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    m_newButton =
        new QPushButton(AppIcons::onFilled(QStringLiteral("add")), QStringLiteral("Nouveau paiement"), content);
    m_newButton->setObjectName(QStringLiteral("newPaymentButton"));
    column->addWidget(m_newButton, 0, Qt::AlignRight);
    connect(m_newButton, &QPushButton::clicked, this, &PaymentsPage::toggleAddForm);
    m_form = new NewPaymentForm(m_scope, content);
    m_form->onCloseRequested = [this] {
        if (m_formShown) toggleAddForm();
    };
    // The form is closed first, then the lists are read again, and the success message waits for
    // that reading, so it appears over a list that has been asked for anew. Passing the page as
    // context drops the message if the page is gone by then.
    m_form->onCreated = [this](StudentModel student) {
        if (m_formShown) toggleAddForm();
        QPointer self(this);
        QCoro::connect(refreshAfterPayment(student), this,
                       [this] { SnackBar::success(this, QStringLiteral("Paiement créé avec succès"), 2000); });
    };
    column->addWidget(m_form);

    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un paiement..."),
        [this](const QString& text) {
            // Only the text is kept here; the request goes out when the pause timer fires, or
            // earlier if another load starts and takes the text with it.
            m_search = text.trimmed();
            m_searchPause->start();
        },
        [this] { showFilterDialog(); }, content);
    m_searchBar->setObjectName(QStringLiteral("paymentsSearch"));
    column->addWidget(m_searchBar);

    m_listStack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_listStack);
    loading->setObjectName(QStringLiteral("paymentsListLoading"));
    m_listStack->addWidget(loading);
    auto* failed = new QWidget(m_listStack);
    auto* failedColumn = new QVBoxLayout(failed);
    m_errorLabel = new QLabel(failed);
    m_errorLabel->setObjectName(QStringLiteral("paymentsListError"));
    // Error texts can carry words from the server, so they are shown as plain text and not read as
    // markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    failedColumn->addWidget(m_errorLabel);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), failed);
    retry->setObjectName(QStringLiteral("paymentsRetry"));
    failedColumn->addWidget(retry, 0, Qt::AlignHCenter);
    // No page number is given, so the page that failed is asked again.
    connect(retry, &QPushButton::clicked, this, [this] { loadPayments(); });
    m_listStack->addWidget(failed);
    auto* empty = new QLabel(QStringLiteral("Aucun paiement trouvé"), m_listStack);
    empty->setObjectName(QStringLiteral("paymentsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(empty);
    m_cards = new QWidget(m_listStack);
    m_cards->setObjectName(QStringLiteral("paymentsCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_listStack->addWidget(m_cards);
    column->addWidget(m_listStack);

    m_paging = new QWidget(content);
    m_paging->setObjectName(QStringLiteral("paymentsPaging"));
    auto* pagingRow = new QHBoxLayout(m_paging);
    pagingRow->addStretch(1);
    m_previous = HomeIconButton::create(QStringLiteral("paymentsPrevious"), QStringLiteral("chevron_left"),
                                        QStringLiteral("Page précédente"), {}, m_paging);
    m_pageLabel = new QLabel(m_paging);
    m_pageLabel->setObjectName(QStringLiteral("paymentsPageLabel"));
    m_next = HomeIconButton::create(QStringLiteral("paymentsNext"), QStringLiteral("chevron_right"),
                                    QStringLiteral("Page suivante"), {}, m_paging);
    pagingRow->addWidget(m_previous);
    pagingRow->addWidget(m_pageLabel);
    pagingRow->addWidget(m_next);
    pagingRow->addStretch(1);
    // Going below the first page is harmless: loadPayments raises any number under 1 to 1.
    connect(m_previous, &QToolButton::clicked, this, [this] { loadPayments(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { loadPayments(m_page + 1); });
    column->addWidget(m_paging);
    column->addStretch(1);

    // The reload is awaited here, so the scroll area's refresh lasts as long as the request does.
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadPayments(); }, 2.5, tab);
    scroll->setObjectName(QStringLiteral("paymentsScroll"));
    new ChangeFollower(scroll, {ApiEndpoints::payments()}, [this] { loadPayments(); });
    // The levels, options and classes the filters, the form and the students tab offer.
    new ChangeFollower(this, {ApiEndpoints::filtersContext()}, [this] { QCoro::connect(loadFilterData(), this, [] {}); });
    outer->addWidget(scroll);
}

// ---- start-up and scope -------------------------------------------------------------------

QCoro::Task<> PaymentsPage::initialize() {
    QPointer self(this);
    // The rights are read before any request, so the add button can appear without waiting for the
    // network.
    const AgentPermissions permissions = m_permissionsOverride ? *m_permissionsOverride : AgentPermissions::load();
    m_scope.canCreatePayments = permissions.canCreateOnMenu(int(MenuId::payments));
    m_scope.canEditOrDeletePayments = permissions.canEditOrDeletePayments();
    refresh();
    // Started without waiting, to have the fonts under way before a receipt is asked for;
    // printReceipt awaits them itself.
    PdfFonts::warm();
    const int section = m_sectionCounter;
    // Has to finish before the loads below, which take the section and year ids from m_scope.
    co_await loadScope();
    if (!self || section != m_sectionCounter) co_return;
    // The filters context serves the filter pickers and the payment form only: the two lists,
    // unfiltered at first, do not wait for it, so the three answers travel at once.
    QCoro::Task<> filters = loadFilterData();
    m_studentsTab->loadStudents(1);
    QCoro::Task<> list = loadPayments(m_page);
    co_await std::move(filters);
    co_await std::move(list);
    if (!self) co_return;
    m_ready = true;
    // Section changes are followed only from here on, after the first load, so that a change does
    // not start a second load in the middle of it. The comparison below catches a change that came
    // in the meantime.
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this)) {
        connect(degreeSchools, &DegreeSchoolCubit::changed, this, [this] { sectionChanged(); });
        // The section chosen, or given its UUID, while the page read its scope (a start that
        // reopens this page from the device's copy): read again for it.
        const std::optional<DegreeSchoolModel>& now = degreeSchools->state();
        const std::optional<DegreeSchoolModel>& read = m_scope.degreeSchool;
        if (now.has_value() != read.has_value() || (now && (now->id != read->id || now->apiUuid() != read->apiUuid())))
            sectionChanged();
    }
}

// Fills m_scope with the section and the school year. The section is taken afresh on each call,
// while the year is requested only as long as none is held.
QCoro::Task<> PaymentsPage::loadScope() {
    QPointer self(this);
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this)) m_scope.degreeSchool = degreeSchools->state();
    // Only a UUID is kept for requests; a section known by its number alone leaves this empty.
    m_scope.degreeSchoolApiId =
        m_scope.degreeSchool ? ApiId::normalizeUuidOnly(m_scope.degreeSchool->apiUuid()) : std::nullopt;
    // A change of section therefore costs no new year request. After a failure the year is still
    // unset, so the next call tries again.
    if (m_scope.schoolYear) co_return;
    try {
        AuthRemoteDataSource remote;
        SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        if (!self) co_return;
        m_scope.schoolYearApiId = ApiId::normalizeUuidOnly(year.uuid);
        // The route id is the fallback when the uuid field gives nothing usable.
        if (!m_scope.schoolYearApiId) m_scope.schoolYearApiId = ApiId::normalizeUuidOnly(std::optional(year.routeId()));
        // Moved last, because the lines above still read from it.
        m_scope.schoolYear = std::move(year);
    } catch (...) {
        // The failure is logged and not passed on; the caller goes on with the year unset.
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur lors du chargement de l'année scolaire: ") +
                   UserFacingError::message(std::current_exception()));
    }
}

QCoro::Task<> PaymentsPage::loadFilterData() {
    QPointer self(this);
    const std::optional<QString> degreeSchool = m_scope.degreeSchoolQueryId();
    const int section = m_sectionCounter;
    // Emptied before the request, so the choices of an earlier section are not offered while the
    // new ones travel, nor after a failure or when there is no section.
    m_scope.filters.apply(std::nullopt);
    if (!degreeSchool) co_return;
    try {
        // One filters context per degree school, shared by the list, the form and the students tab.
        const AcademicStructureRemoteDataSource remote;
        const QString id = *degreeSchool;
        FiltersContextModel context = co_await remote.getFiltersContext(id);
        // An answer for a section left in the meantime is dropped, as it would put that section's
        // classes into the new one's filters.
        if (!self || section != m_sectionCounter) co_return;
        m_scope.filters.apply(std::move(context));
    } catch (...) {
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur lors du chargement des données de filtres de paiements: ") +
                   UserFacingError::message(std::current_exception()));
    }
}

// Starts the page over for another degree school: clears what it holds, then reads the scope, the
// filters and the two lists in that order, each step needing the one before. The typed search is
// kept and applies to the new section.
QCoro::Task<> PaymentsPage::sectionChanged() {
    QPointer self(this);
    // Raising the counter makes earlier runs stop at their next comparison, including a previous
    // call of this method when sections are switched quickly.
    const int section = ++m_sectionCounter;
    // Nothing of the previous degree school may reach a payment of the new one.
    if (m_formShown) toggleAddForm();
    // Also done when the form was already closed, since toggleAddForm resets it only when it is
    // called.
    m_form->reset();
    m_filter = {};
    m_payments.clear();
    m_filtered.clear();
    m_meta.reset();
    co_await loadScope();
    if (!self || section != m_sectionCounter) co_return;
    co_await loadFilterData();
    if (!self || section != m_sectionCounter) co_return;
    m_studentsTab->resetForSection();
    co_await loadPayments(1);
}

// ---- list ---------------------------------------------------------------------------------

QCoro::Task<> PaymentsPage::loadPayments(std::optional<int> page) {
    QPointer self(this);
    // Taken before anything else, so even a call that stops for missing ids makes the earlier
    // requests stale.
    const int request = ++m_loadCounter;
    // This request already carries the latest text, so a pending search would only repeat it.
    m_searchPause->stop();
    // From page 1, the previous button would pass 0, which becomes 1.
    if (page) m_page = std::max(1, *page);
    if (!m_scope.ready()) {
        m_loading = false;
        m_error = kMissingIds;
        refresh();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    // Drawn before the wait: the spinner shows only if there are no payments yet, otherwise the
    // old cards stay up until the answer comes.
    refresh();
    const std::optional<QString> degreeSchool = m_scope.degreeSchoolApiId;
    const std::optional<QString> schoolYear = m_scope.schoolYearApiId;
    PaymentsListOptions options;
    options.page = m_page;
    if (!m_search.isEmpty()) options.search = m_search;
    // Newest payments first, sorted by the server because only one page is held here.
    options.sortBy = QStringLiteral("created_at");
    options.sortDirection = QStringLiteral("desc");
    try {
        const PaymentsRemoteDataSource remote;
        const QString relations = PaymentsRemoteDataSource::pageRelations();
        PaginatedResult<PaymentModel> result =
            co_await remote.getPayments(degreeSchool, kPerPage, schoolYear, relations, options);
        // A newer request (a search typed on, another page) has the last word.
        if (!self || request != m_loadCounter) co_return;
        // The whole page is kept beside the filtered one, and the paging data stays the server's,
        // so local filters change the cards but not the page count.
        m_payments = std::move(result.data);
        m_meta = result.meta;
        applyFilters();
    } catch (...) {
        // A failure of an overtaken request is ignored too; it must not cover the newer one's
        // result with an error.
        if (!self || request != m_loadCounter) co_return;
        m_error = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors du chargement des paiements: ") + *m_error);
    }
    m_loading = false;
    refresh();
}

// Decides whether a loaded payment is shown. The year is always tested; level, option and class
// are looked up in the student's registrations, as the payment itself does not name them.
bool PaymentsPage::passesFilters(const PaymentModel& payment) const {
    if (!payment.matchesSchoolYear(m_scope.schoolYear, m_scope.schoolYearApiId)) return false;
    // Returning here lets a payment without a nested student through as long as no such filter is
    // set.
    if (!m_filter.levelId && !m_filter.optionId && !m_filter.classRoomId) return true;
    // With a filter set, a payment that brings no registrations cannot be placed and is hidden.
    if (!payment.student || !payment.student->registrations) return false;
    // Counts only registrations of the page's year that carry their class record, so a class from
    // an earlier year does not make a student match.
    const auto anyRegistration = [&](const std::function<bool(const ClassRoomModel&)>& test) {
        for (const RegistrationModel& r : *payment.student->registrations)
            if (registrationMatchesYear(r, m_scope) && r.classRoom && test(*r.classRoom)) return true;
        return false;
    };
    if (m_filter.levelId && !anyRegistration([&](const ClassRoomModel& c) {
            // The class may name its level by number, by text or by a nested record. With filter
            // 3, a class with levelId 0, no text and a nested level of id 3 fails the first test
            // and passes on the second.
            return matchesEntity(c.levelId, c.levelRef, *m_filter.levelId) ||
                   (c.level && c.level->id == *m_filter.levelId);
        }))
        return false;
    if (m_filter.optionId && !anyRegistration([&](const ClassRoomModel& c) {
            return matchesEntity(c.optionId, c.optionRef, *m_filter.optionId) ||
                   (c.option && c.option->id == *m_filter.optionId);
        }))
        return false;
    if (m_filter.classRoomId) {
        bool found = false;
        // The id on the registration is enough here, so the nested class record is not required as
        // it is for level and option.
        for (const RegistrationModel& r : *payment.student->registrations)
            if (registrationMatchesYear(r, m_scope) && r.classRoomId == *m_filter.classRoomId) found = true;
        if (!found) return false;
    }
    return true;
}

// Narrows the page already loaded and redraws; no request is made, and payments on other pages are
// not searched.
void PaymentsPage::setFilter(PaymentFilterSelection filter) {
    m_filter = filter;
    applyFilters();
    refresh();
}

void PaymentsPage::applyFilters() {
    // Rebuilt from m_payments each time, so loosening a filter brings payments back without a
    // reload.
    m_filtered.clear();
    for (const PaymentModel& payment : m_payments)
        if (passesFilters(payment)) m_filtered << payment;
}

QCoro::Task<> PaymentsPage::showFilterDialog() {
    QPointer self(this);
    QPointer<PaymentFilterDialog> dialog = new PaymentFilterDialog(QStringLiteral("Filtres"), m_scope, m_filter, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int result = co_await Dialogs::open(dialog);
    // The dialog deletes itself on closing, so its pointer is tested before the selection is read
    // from it. A dismissed dialog leaves the filter as it was.
    if (!self || !dialog || result != QDialog::Accepted) co_return;
    setFilter(dialog->selection());
}

// ---- screen -------------------------------------------------------------------------------

void PaymentsPage::refresh() {
    // The button and the form exclude each other, and without the right to create neither is
    // shown.
    m_newButton->setVisible(m_scope.canCreatePayments && !m_formShown);
    m_form->setVisible(m_scope.canCreatePayments && m_formShown);
    refreshList();
}

// Picks the one list state to show. The order of the tests matters: a first load comes before an
// error, and an error before cards that may remain from an earlier answer.
void PaymentsPage::refreshList() {
    if (m_loading && m_payments.isEmpty()) {
        m_listStack->setCurrentIndex(kLoading);
    } else if (m_error) {
        m_errorLabel->setText(QStringLiteral("Erreur: ") + *m_error);
        m_listStack->setCurrentIndex(kError);
    } else if (m_filtered.isEmpty()) {
        // A reload whose current page is wholly filtered out shows the spinner, as it is too early
        // to say there is nothing.
        m_listStack->setCurrentIndex(m_loading ? kLoading : kEmpty);
    } else {
        // The cards are built anew on each refresh, so a change in m_busy or in the rights shows
        // without updating a card in place.
        LayoutClearing::detachAndDeleteLater(m_cardsLayout);
        for (const PaymentModel& payment : m_filtered) {
            PaymentCard::Actions actions;
            // Each action holds its own copy of the payment, because the next answer replaces
            // m_payments while the card can still be pressed.
            actions.receipt = [this, payment] { printReceipt(payment); };
            actions.detail = [this, payment] { showDetail(payment); };
            // Without the right these two actions stay unset on the card.
            if (m_scope.canEditOrDeletePayments) {
                actions.edit = [this, payment] { editPayment(payment); };
                actions.remove = [this, payment] { deletePayment(payment); };
            }
            m_cardsLayout->addWidget(new PaymentCard(payment, m_busy.contains(payment.id), actions, m_cards));
        }
        m_listStack->setCurrentIndex(kCards);
    }
    m_paging->setVisible(m_meta.has_value());
    if (m_meta) {
        // On page 1 of 3 only the next button shows, on page 2 both, on page 3 only the previous
        // one.
        m_previous->setVisible(m_meta->currentPage > 1);
        m_next->setVisible(m_meta->currentPage < m_meta->lastPage);
        m_pageLabel->setText(QStringLiteral("Page ") + QString::number(m_meta->currentPage) + QStringLiteral(" sur ") +
                             QString::number(m_meta->lastPage));
    }
}

void PaymentsPage::toggleAddForm() {
    if (!m_scope.canCreatePayments) return;
    m_formShown = !m_formShown;
    // Closed by one of its own buttons: a second press there must not reach the list it uncovers.
    if (!m_formShown) ClickShield::shieldLastPressOn(m_form);
    // Done in both directions: opening starts from a blank form, and closing leaves no student or
    // amount behind. It comes before start(), which would otherwise have its work wiped.
    m_form->reset();
    if (m_formShown) m_form->start();
    refresh();
}

// ---- students behind payments -------------------------------------------------------------

std::optional<StudentModel> PaymentsPage::studentForPayment(const PaymentModel& payment) const {
    // The record nested in the payment wins. Otherwise the students already loaded by the form and
    // then by the students tab are searched, with no request, so the result can be empty.
    if (payment.student) return payment.student;
    for (const QList<StudentModel>* list : {&m_form->students(), &m_studentsTab->students()})
        for (const StudentModel& student : *list)
            if (payment.belongsToStudent(student)) return student;
    return std::nullopt;
}

// Finds the student's UUID for requests, from the student record's uuid, then its route id, then
// the text the payment carried. Empty when none of them is a UUID, which callers must handle.
std::optional<QString> PaymentsPage::studentApiIdFor(const PaymentModel& payment) const {
    if (const std::optional<StudentModel> student = studentForPayment(payment)) {
        if (auto uuid = ApiId::normalizeUuidOnly(student->uuid)) return uuid;
        if (auto uuid = ApiId::normalizeUuidOnly(std::optional(student->routeId()))) return uuid;
    }
    return ApiId::normalizeUuidOnly(payment.studentRef);
}

QCoro::Task<> PaymentsPage::refreshAfterPayment(std::optional<StudentModel> student) {
    QPointer self(this);
    // Comes before both reloads, since a figure cached before the change would leave out the
    // payment just made, edited or deleted.
    RemainingAmountCache::clear();
    // Started but not yet awaited, so the list and the tranches load side by side. Nothing waits
    // between here and the use of m_studentsTab, so the page is still there.
    QCoro::Task<> list = loadPayments();
    if (student) {
        const StudentModel paid = *student;
        QCoro::Task<> tranches = m_studentsTab->loadInstallments(paid);
        co_await std::move(tranches);
    }
    co_await std::move(list);
}

// ---- one payment --------------------------------------------------------------------------

void PaymentsPage::showDetail(const PaymentModel& payment) {
    // The dialog offers the same actions under the same right as the card, and each works on its
    // own copy of the payment.
    PaymentDetailDialog::Actions actions;
    actions.receipt = [this, payment] { printReceipt(payment); };
    if (m_scope.canEditOrDeletePayments) {
        actions.edit = [this, payment] { editPayment(payment); };
        actions.remove = [this, payment] { deletePayment(payment); };
    }
    auto* dialog = new PaymentDetailDialog(payment, studentApiIdFor(payment), actions, this);
    // Nothing holds on to the dialog after open() returns, so it has to free itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

// Prepares the figures, builds the PDF and opens the preview. The payment is taken by value
// because the coroutine outlives the card or dialog that started it.
QCoro::Task<> PaymentsPage::printReceipt(PaymentModel payment) {
    QPointer self(this);
    try {
        co_await AppPdfPreviewDialog::showPreparing(this);
        if (!self) co_return;
        co_await PdfFonts::warm();
        if (!self) co_return;
        std::optional<double> trancheAmount;
        std::optional<double> trancheRemaining;
        if (payment.classInstallment) {
            // An amount that cannot be read counts as 0. Without a nested installment both tranche
            // figures stay empty.
            trancheAmount =
                PaymentAmounts::fromCents(PaymentAmounts::parseCents(payment.classInstallment->amount).value_or(0));
            // What is left counts every payment of the student, not only those of this list page.
            if (!payment.remainingAmount) {
                // Asked only when the payment does not state what remained, which saves a request
                // for those that do.
                const std::optional<QString> studentId = studentApiIdFor(payment);
                const ClassInstallmentModel installment = *payment.classInstallment;
                const std::optional<qint64> cents =
                    co_await RemainingAmountCache::remainingCents(payment.studentId, studentId, installment);
                if (!self) co_return;
                // An unknown remainder stays empty and is not turned into 0, which would read as
                // fully paid.
                if (cents) trancheRemaining = PaymentAmounts::fromCents(*cents);
            }
        }
        const PaymentAmounts::ReceiptAmounts amounts =
            PaymentAmounts::forReceipt(payment, trancheAmount, trancheRemaining);
        // Looked up after the waits, so students loaded meanwhile are found. The copy then carries
        // the student for the PDF even when the payment arrived without one.
        const std::optional<StudentModel> student = studentForPayment(payment);
        PaymentModel copy = payment.copyWith(student);
        const std::optional<QString> printer = receiptPrinterName(this);
        // Runs of spaces and line breaks in the name become single spaces: "A  B" gives "Recu A
        // B.pdf".
        const QString fileName =
            QStringLiteral("Recu ") + PaymentCard::studentName(student).simplified() + QStringLiteral(".pdf");
        QCoro::Task<QByteArray> building =
            PaymentReceiptPdfBuilder::build(std::move(copy), printer, amounts.remaining, amounts.alreadyPaid);
        const QByteArray bytes = co_await std::move(building);
        if (!self) co_return;
        // Closed before the preview opens; the catch below closes it as well, so a failure does
        // not leave it on screen.
        AppPdfPreviewDialog::hidePreparing(this);
        const PdfPageFormat format = PaymentReceiptPdfBuilder::pageFormat();
        const QString title = QStringLiteral("Reçu de paiement");
        co_await AppPdfPreviewDialog::show(this, fileName, bytes, title, format);
    } catch (const std::exception& e) {
        if (!self) co_return;
        Log::error(QStringLiteral("Erreur lors de l'impression du reçu: ") + QString::fromUtf8(e.what()));
        AppPdfPreviewDialog::hidePreparing(this);
        SnackBar::error(this, QStringLiteral("Erreur lors du reçu: ") + UserFacingError::message(e));
    }
}

QCoro::Task<> PaymentsPage::deletePayment(PaymentModel payment) {
    if (!m_scope.canEditOrDeletePayments) co_return;
    QPointer self(this);
    const QString title = QStringLiteral("Supprimer le paiement");
    const QString question =
        QStringLiteral("Êtes-vous sûr de vouloir supprimer ce paiement ? Cette action est irréversible.");
    const QString confirmLabel = QStringLiteral("Supprimer");
    const QString cancelLabel = QStringLiteral("Annuler");
    const bool yes = co_await Dialogs::confirm(this, title, question, confirmLabel, cancelLabel, true);
    if (!self || !yes) co_return;
    // Marks the payment's card as busy on the redraw that follows, until the request ends.
    m_busy.insert(payment.id);
    refresh();
    try {
        const PaymentsRemoteDataSource remote;
        const QString id = payment.apiRouteId();
        co_await remote.deletePayment(id);
        // Comes before the page check: the cache does not belong to the page and must be emptied
        // even if the page was closed during the request.
        RemainingAmountCache::clear();
        if (!self) co_return;
        SnackBar::success(this, QStringLiteral("Paiement supprimé avec succès"));
        // Unmarked before the reload, which redraws the cards, and because the return below skips
        // the clean-up at the end.
        m_busy.remove(payment.id);
        co_await refreshAfterPayment(studentForPayment(payment));
        co_return;
    } catch (...) {
        if (!self) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors de la suppression du paiement: ") + message);
        SnackBar::error(this, QStringLiteral("Erreur: ") + message);
    }
    // Reached only after a failed request: the payment stays in the list and its card becomes
    // usable again.
    m_busy.remove(payment.id);
    refresh();
}

QCoro::Task<> PaymentsPage::editPayment(PaymentModel payment) {
    if (!m_scope.canEditOrDeletePayments) co_return;
    QPointer self(this);
    // Taken before the waits, and used both for the dialog's label and for the reload after
    // saving.
    const std::optional<StudentModel> student = studentForPayment(payment);
    // The edit reads the student's tranches for itself: the new-payment form keeps its own.
    std::optional<PaymentInstallmentEntry> entry;
    // The tranches give the entry that helps to bound the new amount. Without a student UUID
    // nothing is requested and the entry stays empty.
    if (const std::optional<QString> studentId = studentApiIdFor(payment)) {
        try {
            const StudentsRemoteDataSource remote;
            const QString id = *studentId;
            const JsonObject raw = co_await remote.getStudentPaymentsContext(id);
            if (!self) co_return;
            entry = PaymentInstallmentEntries::entryForPayment(
                PaymentInstallmentEntries::fromContext(StudentPaymentContextModel::fromJson(raw)), payment);
        } catch (...) {
            // A failed read does not stop the edit: the dialog still opens, with the bound worked
            // out from the payment alone.
            if (!self) co_return;
            Log::error(QStringLiteral("Erreur lors du chargement des tranches de paiement: ") +
                       UserFacingError::message(std::current_exception()));
        }
    }
    const std::optional<qint64> bound = PaymentInstallmentEntries::maxEditAmountCents(payment, entry);
    // The payment's own installment comes first, then the one found in the context; with neither,
    // the title and currency helpers receive an empty value.
    const std::optional<ClassInstallmentModel> installment =
        payment.classInstallment ? payment.classInstallment
                                 : (entry ? std::optional(entry->classInstallment) : std::nullopt);
    const QString label = PaymentCard::studentName(student) + QStringLiteral(" · ") +
                          PaymentInstallmentEntries::trancheTitle(installment);
    // The dialog is given updatePayment as a callback, so the request is sent from there while
    // this coroutine waits for it to close.
    QPointer<PaymentEditDialog> dialog = new PaymentEditDialog(
        label, payment.amount, bound, PaymentInstallmentEntries::currencySymbol(installment),
        [this, payment](double amount) { return updatePayment(payment, amount); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int result = co_await Dialogs::open(dialog);
    // Anything but an accepted dialog ends here, with no reload and no message.
    if (!self || result != QDialog::Accepted) co_return;
    RemainingAmountCache::clear();
    co_await refreshAfterPayment(student);
    if (!self) co_return;
    SnackBar::success(this, QStringLiteral("Paiement modifié avec succès"));
}

// Sends a changed amount for one payment. The ids are gathered first and a missing student or
// tranche UUID stops the change before any request; the save then compares with the server's
// current payment.
QCoro::Task<std::optional<QString>> PaymentsPage::updatePayment(PaymentModel payment, double amount) {
    // The page is read before the request only.
    std::function<QCoro::Task<>()> send = [this, payment, amount]() -> QCoro::Task<> {
        // Tested again at the moment of sending, as the dialog may have been open for some time
        // since editPayment looked.
        if (!m_scope.canEditOrDeletePayments)
            throw std::runtime_error("Seul l'administrateur de l'école peut modifier un paiement.");
        const std::optional<QString> studentId = studentApiIdFor(payment);
        if (!studentId) throw std::runtime_error("UUID étudiant introuvable pour la modification");
        std::optional<QString> trancheId;
        // The nested installment is asked first, then the reference text the payment came with.
        if (payment.classInstallment) trancheId = ApiId::normalizeUuidOnly(payment.classInstallment->apiUuid());
        if (!trancheId) trancheId = ApiId::normalizeUuidOnly(payment.classInstallmentRef);
        if (!trancheId) throw std::runtime_error("UUID tranche introuvable pour la modification");
        // The page's section and year are preferred, with the payment's own texts as fallback.
        // Unlike the student and the tranche, these two may stay empty without stopping the
        // change.
        const std::optional<QString> degreeSchoolId =
            m_scope.degreeSchoolApiId ? m_scope.degreeSchoolApiId : payment.degreeSchoolRef;
        const std::optional<QString> schoolYearId =
            m_scope.schoolYearApiId ? m_scope.schoolYearApiId : payment.schoolYearRef;
        const QString id = payment.apiRouteId();
        const QString tranche = *trancheId;
        const QString student = *studentId;
        const PaymentsRemoteDataSource remote;
        // Only the amount goes when it changed, checked against the payment as the server holds it now.
        EditedRecord edit({{QStringLiteral("amount"), QStringLiteral("Montant")}});
        edit.setContext({QStringLiteral("student_id"), QStringLiteral("class_installment_id"),
                         QStringLiteral("degree_school_id"), QStringLiteral("school_year_id")});
        // The starting point is the amount and update time the page had loaded, so a change made
        // elsewhere since then can be told apart from this one.
        edit.load(JsonObject{{"amount", payment.amount}}, payment.updatedAt);
        // The current state is read from the tranche's payments and picked out by route id. Both
        // this and the sending function capture copies and not the page, so they stay valid if it
        // closes during a request.
        const EditedRecord::Reread reread = [remote, tranche, id]() -> QCoro::Task<EditedRecord::Snapshot> {
            const QList<PaymentModel> all = co_await remote.getPaymentsByClassInstallment(tranche);
            for (const PaymentModel& now : all)
                if (now.apiRouteId() == id) co_return EditedRecord::snapshot(JsonObject{{"amount", now.amount}}, now.updatedAt);
            // A payment no longer in its tranche's list is reported as gone, and the edit is not
            // sent.
            throw std::runtime_error("Ce paiement n'existe plus");
        };
        const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
            co_await remote.updatePayment(id, std::move(body));
        };
        const QString url = ApiEndpoints::updatePayment(id.trimmed());
        const JsonObject mine = PaymentsRemoteDataSource::updateBody(amount, tranche, degreeSchoolId, schoolYearId, student);
        // A false result means the change was not saved, and it is raised as an error so that it
        // is not taken for success.
        if (!co_await edit.save(this, url, mine, reread, put))
            throw std::runtime_error("Modification non enregistrée : le paiement a été modifié entre-temps.");
    };
    // The function and its captures live in this coroutine's frame, which must last until the
    // change has ended; awaiting here, and not just returning the task, ensures that.
    co_return co_await RemainingAmountCache::sendChange(send);
}
