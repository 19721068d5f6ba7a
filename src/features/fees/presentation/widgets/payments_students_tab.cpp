/*
 * Builds a searchable, filterable, paged list of students as cards, loads a student's tranches
 * when the card is opened, and records payments against them. Control runs from a user action to a
 * coroutine that calls the server, stores the answer in the tab's members, and then redraws
 * through refreshList() or refreshCard(). Tranche data lives in m_states, keyed by student id,
 * while m_cards points at the widgets now built, so cards can be rebuilt without losing what was
 * read. Each load takes a number before it waits and drops its answer if a newer load has started.
 * A payment goes from collect() to savePayment(), which reads the remaining amount again before it
 * sends anything.
 */
#include "features/fees/presentation/widgets/payments_students_tab.h"
#include "features/fees/presentation/utils/collect_recheck.h"

#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/remaining_amount_cache.h"
#include "features/fees/presentation/widgets/payment_filter_dialog.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/students_pagination.h"

#include "shell/home_content_hooks.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_id.h"
#include "core/utils/log.h"
#include "core/utils/money_format.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/initial_badge.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/whole_widget_tap.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr StaticText kGreen = u"#2E7D32";

// The cards show no class for a "-" label.
QString classLabelOf(const StudentModel& student, const PaymentsPageScope& scope) {
    const QString label = scope.classLabelOf(student);
    return label == u"-" ? QString() : label;
}

// Prefers the student's own uuid and falls back to routeId() only when that also passes as a UUID.
// Callers must handle an empty result: both loading tranches and recording a payment turn it into
// an error instead of sending another kind of id.
std::optional<QString> studentApiId(const StudentModel& student) {
    if (auto uuid = ApiId::normalizeUuidOnly(student.uuid)) return uuid;
    return ApiId::normalizeUuidOnly(std::optional<QString>(student.routeId()));
}

}  // namespace

namespace {

// The head of a student's card: a click anywhere on it (the name, the class, the arrow's row)
// opens or closes the student, as the arrow does.
class StudentCardHeader : public QWidget {
public:
    explicit StudentCardHeader(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("studentCardHeader"));
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> onTap;

protected:
    // m_pressed carries the press over to the release, so the two handlers have to share it. An
    // event the helper doesn't take goes on to QWidget, which keeps the default handling.
    void mousePressEvent(QMouseEvent* e) override {
        if (!WholeWidgetTap::press(onTap, m_pressed, e)) QWidget::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!WholeWidgetTap::release(onTap, m_pressed, this, e)) QWidget::mouseReleaseEvent(e);
    }

private:
    bool m_pressed = false;
};

}  // namespace

// One student: the header that opens it and, when open, the tranches.
class PaymentsStudentsTab::StudentCard : public QFrame {
public:
    StudentCard(const StudentModel& student, const QString& classLabel, QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("studentPaymentCard"));
        setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(this);
        // Adding widgets to the header's layout makes them children of the header, although they
        // are created with the card as parent. That is why clicks on the plain labels reach
        // StudentCardHeader.
        auto* header = new StudentCardHeader(this);
        auto* head = new QHBoxLayout(header);
        head->setContentsMargins(0, 0, 0, 0);
        const QString name = student.displayName().simplified();
        head->addWidget(InitialBadge::create(name, QStringLiteral("studentCardBadge"), this), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->addWidget(PlainLabel::create(name, this, QStringLiteral("studentCardTitle")));
        auto* sub = new QHBoxLayout;
        auto* klass = PlainLabel::create(classLabel, this, QStringLiteral("studentCardClass"));
        klass->setProperty("role", QStringLiteral("bodySmall"));
        klass->setVisible(!classLabel.isEmpty());
        sub->addWidget(klass);
        count = PlainLabel::create(QString(), this, QStringLiteral("studentCardCount"));
        count->setProperty("role", QStringLiteral("bodySmall"));
        sub->addWidget(count);
        sub->addStretch(1);
        texts->addLayout(sub);
        head->addLayout(texts, 1);
        toggle = new QToolButton(this);
        toggle->setObjectName(QStringLiteral("studentCardToggle"));
        toggle->setCheckable(true);
        toggle->setAutoRaise(true);
        toggle->setArrowType(Qt::DownArrow);
        toggle->setToolTip(QStringLiteral("Voir les tranches"));
        head->addWidget(toggle, 0, Qt::AlignTop);
        // The header only flips the button; the tab listens to toggled, so a click on the arrow
        // and a click beside it follow one path. The button accepts its own mouse clicks, so they
        // don't also reach the header and flip it back.
        header->onTap = [this] { toggle->toggle(); };
        column->addWidget(header);
        body = new QWidget(this);
        bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(8, 0, 8, 4);
        column->addWidget(body);
        body->hide();
    }

    void clearBody() {
        // Later: the button that asked for the change may be among them.
        LayoutClearing::detachAndDeleteLater(bodyLayout);
    }

    // The tab works on these directly: it connects and sets the toggle, and refreshCard() writes
    // the count and refills the body.
    QToolButton* toggle;
    QLabel* count;
    QWidget* body;
    QVBoxLayout* bodyLayout;
};

// Builds the whole widget tree first and ends with refreshList(), which needs the stack, the empty
// label and the paging bar to exist. The constructor calls no load itself, so the tab starts on
// the empty text until loadStudents() is called. The scope is kept by reference and must outlive
// the tab.
PaymentsStudentsTab::PaymentsStudentsTab(const PaymentsPageScope& scope, QWidget* parent)
    : QWidget(parent), m_scope(scope) {
    setObjectName(QStringLiteral("paymentsStudentsTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher un étudiant..."),
        [this](const QString& text) {
            // The text is stored at once but the load waits for the timer, which each new
            // keystroke restarts. A load started meanwhile for another reason therefore already
            // uses the new text.
            m_search = text.trimmed();
            m_searchPause->start();
        },
        [this] { showFilterDialog(); }, content);
    m_searchBar->setObjectName(QStringLiteral("paymentsStudentsSearch"));
    column->addWidget(m_searchBar);
    if (QWidget* shortcuts = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::payments, content))
        column->addWidget(shortcuts);

    // refreshList() picks the pages by index, so the order in which they are added matters: 0 is
    // the loading indicator, 1 the empty text, 2 the list with its paging bar.
    m_stack = new QStackedWidget(content);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("paymentsStudentsLoading"));
    m_stack->addWidget(loading);
    m_empty =
        PlainLabel::create(QStringLiteral("Aucun étudiant trouvé"), m_stack, QStringLiteral("paymentsStudentsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_stack->addWidget(m_empty);
    auto* listHost = new QWidget(m_stack);
    auto* listColumn = new QVBoxLayout(listHost);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsHost = new QWidget(listHost);
    m_cardsLayout = new QVBoxLayout(m_cardsHost);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(m_cardsHost);
    m_paging = new StudentsPagination(
        PaginationMeta{}, [this] { loadStudents(m_page + 1); }, [this] { loadStudents(std::max(1, m_page - 1)); },
        listHost);
    m_paging->setObjectName(QStringLiteral("paymentsStudentsPaging"));
    listColumn->addWidget(m_paging);
    listColumn->addStretch(1);
    m_stack->addWidget(listHost);
    column->addWidget(m_stack, 1);

    // Pulling to refresh and the follower on the students endpoint both call loadStudents()
    // without a page, which reads the current page again instead of going back to page 1.
    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadStudents(); }, 2.5, this);
    scroll->setObjectName(QStringLiteral("paymentsStudentsScroll"));
    new ChangeFollower(scroll, {ApiEndpoints::students()}, [this] { loadStudents(); });
    outer->addWidget(scroll);

    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    // A new search starts at page 1, since the current page number belongs to the former results
    // and may not exist in the new ones.
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadStudents(1); });
    refreshList();
}

PaymentsStudentsTab::~PaymentsStudentsTab() = default;

// value() gives a default state for an unknown student without adding one to the hash. No value
// means the tranches were not loaded; an empty list means they were loaded and there are none.
std::optional<QList<PaymentInstallmentEntry>> PaymentsStudentsTab::installmentsOf(qint64 studentId) const {
    return m_states.value(studentId).entries;
}

// What remains decides first, and what was paid only separates the two unsettled cases. With 20000
// cents left, 10000 paid gives "Partiel" and 0 paid gives "Impayé". With 0 or less left the
// tranche is "Soldé", even if nothing was paid.
QString PaymentsStudentsTab::statusLabel(const PaymentInstallmentEntry& entry) {
    if (entry.remainingCents > 0)
        return entry.totalPaidCents > 0 ? QStringLiteral("Partiel") : QStringLiteral("Impayé");
    return QStringLiteral("Soldé");
}

// The limit is given in currency units while the amounts are held in cents: 12550 cents left gives
// a maximum of 125.5. A negative remainder, as after an overpayment, counts as 0, and since the
// amount must also be above 0, no entry passes then.
NumericSpec PaymentsStudentsTab::collectSpec(qint64 remainingCents, const QString& symbol) {
    const qint64 left = std::max<qint64>(remainingCents, 0);
    return NumericSpec::positiveAmount().withMax(double(left) / 100.0,
                                                 QStringLiteral("Le montant ne peut pas dépasser le reste à payer (") +
                                                     PaymentAmounts::withSymbol(left, symbol) + u')');
}

// Uses the same spec as the input field, so both apply the same limit. The empty case is tested
// first to get its own message; above the maximum, the spec's message naming the remaining amount
// is returned, and other faults share one general text. With 5000 cents left, 60 gives the maximum
// message and 50 passes.
std::optional<QString> PaymentsStudentsTab::validateCollect(const QString& text, qint64 remainingCents,
                                                            const QString& symbol) {
    const NumberRead read = NumberInput::read(collectSpec(remainingCents, symbol), text);
    if (read.empty) return QStringLiteral("Veuillez entrer un montant");
    if (read.ok()) return std::nullopt;
    if (read.fault == NumberFault::aboveMax) return read.error;
    return QStringLiteral("Montant invalide");
}

void PaymentsStudentsTab::resetForSection() {
    m_searchPause->stop();
    m_search.clear();
    {
        // The field's signals are blocked so that clearing it isn't taken for typing, which would
        // start the search pause again just before the load below.
        const QSignalBlocker block(m_searchBar->field());
        m_searchBar->field()->clear();
    }
    // Filter, class items and states belong to the former degree school, so they are dropped
    // together. refreshList() runs before the load so that the old cards leave the screen even
    // when loadStudents() returns at once for lack of a degree school.
    m_filter = {};
    m_classItems.clear();
    m_states.clear();
    m_students.clear();
    m_meta.reset();
    refreshList();
    loadStudents(1);
}

// Without a degree school this returns before touching the counter or the loading flag, so the
// list stays as it is. Otherwise a page below 1 becomes 1, and no page means the current one.
// While the request runs, students already listed stay visible; the loading indicator appears only
// when there are none.
QCoro::Task<> PaymentsStudentsTab::loadStudents(std::optional<int> page) {
    const std::optional<QString> degreeSchool = m_scope.degreeSchoolQueryId();
    if (!degreeSchool) co_return;
    QPointer self(this);
    // Loads can overlap, for example when a search follows a page change. If the second load is
    // number 5, the answer to number 4 no longer matches m_loadCounter when it arrives and is
    // dropped, whatever order the answers come in.
    const int request = ++m_loadCounter;
    // This load already reads the latest m_search, so a pause still running is dropped instead of
    // starting one more load.
    m_searchPause->stop();
    m_page = std::max(1, page.value_or(m_page));
    m_loading = true;
    refreshList();
    const StudentsListQuery query = m_scope.studentsQuery(m_search, m_filter, m_classItems, m_page, kPerPage);
    const QString logPrefix = QStringLiteral("Erreur lors du chargement des étudiants: ");
    PaymentFilterRequests::StudentsRead result =
        co_await PaymentFilterRequests::studentsOrLog(degreeSchool, query, logPrefix);
    // The tab may have been destroyed during the wait, so self is tested before any member is
    // read. A stale load also leaves m_loading alone, because the newer one still needs it set.
    if (!self || request != m_loadCounter) co_return;
    // Without an answer the former students and paging stay. The notice is stored either way, but
    // refreshList() shows it only when the list is empty.
    if (result.answer) {
        m_students = std::move(result.answer->data);
        m_meta = result.answer->meta;
    }
    m_notice = result.notice;
    m_loading = false;
    refreshList();
}

// Shows one of the three stack pages and, for the list, rebuilds all the cards from m_students. On
// the two early returns the old cards are not deleted, only hidden, so m_cards can still hold
// students that m_students no longer has.
void PaymentsStudentsTab::refreshList() {
    if (m_loading && m_students.isEmpty()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_students.isEmpty()) {
        m_empty->setText(m_notice.text(QStringLiteral("Aucun étudiant trouvé")));
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    // The pointers go before the widgets they point at, so m_cards holds no deleted card while the
    // new ones are built. refreshCard() then fills each new card from m_states, which brings back
    // tranches already read.
    m_cards.clear();
    LayoutClearing::deleteNow(m_cardsLayout);
    for (const StudentModel& student : m_students) {
        auto* card = new StudentCard(student, classLabelOf(student, m_scope), m_cardsHost);
        m_cardsLayout->addWidget(card);
        m_cards.insert(student.id, card);
        // The connection captures the id and not the student, since m_students may be replaced
        // while the card exists.
        connect(card->toggle, &QToolButton::toggled, this,
                [this, id = student.id](bool open) { setExpanded(id, open); });
        refreshCard(student.id);
    }
    const bool paged = m_meta && m_meta->lastPage > 1;
    m_paging->setVisible(paged);
    if (paged) m_paging->setMeta(*m_meta);
}

void PaymentsStudentsTab::setExpanded(qint64 studentId, bool expanded) {
    StudentState& state = m_states[studentId];
    state.expanded = expanded;
    if (StudentCard* card = m_cards.value(studentId)) {
        // When the call comes from the button itself, its state is already right; when it comes
        // from code, setChecked() would emit toggled and enter this method again. Blocking the
        // signal keeps it to one pass and so one load per opening.
        const QSignalBlocker block(card->toggle);
        card->toggle->setChecked(expanded);
        card->toggle->setArrowType(expanded ? Qt::UpArrow : Qt::DownArrow);
    }
    refreshCard(studentId);
    if (!expanded) return;
    // Each opening loads the tranches again.
    for (const StudentModel& student : m_students)
        if (student.id == studentId) loadInstallments(student);
}

// The student is taken by value because the coroutine still uses it after the wait, when the
// m_students entry it came from may be gone. Without a school year or degree school nothing is
// asked and the state is left unchanged.
QCoro::Task<> PaymentsStudentsTab::loadInstallments(StudentModel student) {
    if (!m_scope.schoolYear || !m_scope.degreeSchool) co_return;
    QPointer self(this);
    const qint64 id = student.id;
    StudentState& state = m_states[id];
    // Requests are numbered per student, so loading one student's tranches doesn't cancel
    // another's, while opening the same card twice keeps the later answer.
    const int request = ++state.request;
    state.loading = true;
    state.error.reset();
    refreshCard(id);
    // The outcome is collected in locals, and no member is touched until the checks after the try
    // block have passed. A missing UUID is thrown inside the block so that it is shown on the card
    // like a failed request.
    std::optional<QList<PaymentInstallmentEntry>> entries;
    std::optional<QString> error;
    try {
        const std::optional<QString> apiId = studentApiId(student);
        if (!apiId) throw std::runtime_error("UUID étudiant introuvable pour le chargement des tranches");
        const StudentsRemoteDataSource remote;
        const QString key = *apiId;
        const JsonObject raw = co_await remote.getStudentPaymentsContext(key);
        entries = PaymentInstallmentEntries::fromContext(StudentPaymentContextModel::fromJson(raw));
    } catch (const std::runtime_error& e) {
        error = UserFacingError::message(e);
    } catch (...) {
        error = UserFacingError::message(std::current_exception());
    }
    if (!self) co_return;
    // The state is looked up again because the hash may have grown or been cleared during the
    // wait, which would leave the earlier reference dangling.
    StudentState& now = m_states[id];
    if (request != now.request) co_return;
    if (error) Log::error(QStringLiteral("Erreur lors du chargement des tranches: ") + *error);
    now.loading = false;
    now.error = error;
    // A failed load keeps the tranches read before. The body then shows the error, as
    // refreshCard() tests it first, while the count in the header still comes from the earlier
    // tranches.
    if (entries) now.entries = std::move(entries);
    refreshCard(id);
}

// Redraws one card from its state: the count in the header first, open or closed, then the body if
// open. Loading comes before error, and error before the tranches, so one of these is shown at a
// time. It can be called for a student who isn't on the page, and then does nothing.
void PaymentsStudentsTab::refreshCard(qint64 studentId) {
    StudentCard* card = m_cards.value(studentId);
    if (!card) return;
    const StudentState state = m_states.value(studentId);
    const StudentModel* student = nullptr;
    for (const StudentModel& s : m_students)
        if (s.id == studentId) student = &s;
    // A card can outlast its student in m_students when the list has become empty, and the buttons
    // below need a student to copy.
    if (!student) return;

    if (state.entries && !state.entries->isEmpty()) {
        int settled = 0;
        qint64 owed = 0;
        for (const PaymentInstallmentEntry& e : *state.entries) {
            if (e.remainingCents <= 0) ++settled;
            // Negative remainders count as 0 so that an overpaid tranche can't hide a debt on
            // another. With -500 and 500 cents left, a plain sum would be 0 and the count would
            // turn green; here 500 is owed and the text reads "1/2 soldées" in the normal colour.
            owed += std::max<qint64>(0, e.remainingCents);
        }
        card->count->setText(QString::number(settled) + QLatin1Char('/') + QString::number(state.entries->size()) +
                             QStringLiteral(" soldées"));
        card->count->setStyleSheet(owed <= 0 ? QStringLiteral("color: #388E3C;") : QString());
        card->count->show();
    } else {
        card->count->hide();
    }

    card->body->setVisible(state.expanded);
    // The body is emptied even when the card is closed, so a later opening starts from nothing
    // instead of adding to old rows.
    card->clearBody();
    if (!state.expanded) return;
    QWidget* body = card->body;
    if (state.loading) {
        auto* loading = new LoadingIndicator(body);
        loading->setObjectName(QStringLiteral("studentCardLoading"));
        card->bodyLayout->addWidget(loading);
        return;
    }
    if (state.error) {
        // A failure is shown as such, with a way to try again.
        auto* row = new QWidget(body);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = PlainLabel::create(*state.error, row, QStringLiteral("studentCardError"));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
        line->addWidget(text, 1);
        auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), row);
        retry->setObjectName(QStringLiteral("studentCardRetry"));
        // The button keeps its own copy of the student, because the pointer into m_students is
        // good only until the list is next replaced.
        connect(retry, &QPushButton::clicked, this, [this, s = *student] { loadInstallments(s); });
        line->addWidget(retry);
        card->bodyLayout->addWidget(row);
        return;
    }
    // An empty list gets the text for no tranche. No list at all, with neither loading nor error,
    // means nothing was read, for example without a school year; the body then stays blank, as
    // claiming there is no tranche would be false.
    if (!state.entries || state.entries->isEmpty()) {
        if (state.entries)
            card->bodyLayout->addWidget(PlainLabel::create(QStringLiteral("Aucune tranche définie pour cet élève."),
                                                           body, QStringLiteral("studentCardEmpty")));
        return;
    }
    for (const PaymentInstallmentEntry& entry : *state.entries) {
        auto* box = new QFrame(body);
        box->setObjectName(QStringLiteral("installmentCard"));
        box->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(box);
        auto* head = new QHBoxLayout;
        head->addWidget(PlainLabel::create(PaymentInstallmentEntries::trancheTitle(entry.classInstallment), box,
                                           QStringLiteral("installmentCardTitle")),
                        1);
        const QString status = statusLabel(entry);
        auto* statusText = PlainLabel::create(status, box, QStringLiteral("installmentCardStatus"));
        statusText->setWordWrap(false);
        statusText->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;")
                                      .arg(status == u"Soldé"     ? kGreen
                                           : status == u"Partiel" ? QStringLiteral("#E65100")
                                                                  : AppTheme::current().error.name()));
        head->addWidget(statusText);
        column->addLayout(head);
        const QString symbol = PaymentInstallmentEntries::currencySymbol(entry.classInstallment);
        auto* metrics = new QHBoxLayout;
        // Adds one label and value pair to the row. It captures by reference, which holds because
        // it is called only within this pass of the loop.
        const auto metric = [&](const QString& name, const QString& label, const QString& value,
                                const QString& colour) {
            auto* cell = new QVBoxLayout;
            cell->addWidget(new QLabel(label, box));
            auto* v = PlainLabel::create(value, box, name);
            v->setStyleSheet(QStringLiteral("font-weight: bold;") +
                             (colour.isEmpty() ? QString() : QStringLiteral(" color: %1;").arg(colour)));
            cell->addWidget(v);
            metrics->addLayout(cell, 1);
        };
        metric(QStringLiteral("installmentCardAmount"), QStringLiteral("Montant"),
               PaymentAmounts::withSymbol(entry.installmentAmountCents, symbol), QString());
        metric(QStringLiteral("installmentCardPaid"), QStringLiteral("Payé"),
               PaymentAmounts::withSymbol(entry.totalPaidCents, symbol), entry.totalPaidCents > 0 ? kGreen : QString());
        // The figure shown stops at 0, so an overpaid tranche reads as nothing left and not as a
        // negative amount.
        metric(QStringLiteral("installmentCardRemaining"), QStringLiteral("Reste"),
               PaymentAmounts::withSymbol(std::max<qint64>(0, entry.remainingCents), symbol),
               entry.remainingCents > 0 ? AppTheme::current().error.name() : kGreen);
        column->addLayout(metrics);
        // The status text also decides whether money can be collected, so changing the wording in
        // statusLabel() means changing this comparison and the colour choice above.
        if (status != u"Soldé" && m_scope.canCreatePayments) {
            auto* collectButton = new QPushButton(QStringLiteral("Encaisser"), box);
            collectButton->setObjectName(QStringLiteral("installmentCollectButton"));
            collectButton->setProperty("variant", QStringLiteral("tonal"));
            collectButton->setProperty("compact", true);
            // Student and tranche are copied into the connection. The button is deleted by the
            // next refreshCard(), so collect() works on its own copies and not on anything held by
            // the card.
            connect(collectButton, &QPushButton::clicked, this, [this, s = *student, entry] { collect(s, entry); });
            column->addWidget(collectButton, 0, Qt::AlignRight);
        }
        card->bodyLayout->addWidget(box);
    }
}

QCoro::Task<> PaymentsStudentsTab::showFilterDialog() {
    QPointer self(this);
    QPointer<PaymentFilterDialog> dialog =
        new PaymentFilterDialog(QStringLiteral("Filtrer les étudiants"), m_scope, m_filter, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int result = co_await Dialogs::open(dialog);
    // The dialog deletes itself after closing, so its selection can be read only while the pointer
    // is still set. Cancelling leaves the former filter in force and loads nothing.
    if (!self || !dialog) co_return;
    if (result != QDialog::Accepted) co_return;
    m_filter = dialog->selection();
    // The class items are taken along with the selection because studentsQuery() is given both.
    // The load then starts at page 1, as the old page number belonged to the former filter.
    m_classItems = dialog->classItems();
    co_await loadStudents(1);
}

// Builds the payment dialog and waits until it closes; the work happens in the handlers connected
// here. Those handlers can run after this coroutine has moved on, so what they share, the
// remaining amount and the submission id, is held by shared pointers that they own.
QCoro::Task<> PaymentsStudentsTab::collect(StudentModel student, PaymentInstallmentEntry entry) {
    if (!m_scope.canCreatePayments) co_return;
    QPointer self(this);
    const QString symbol = PaymentInstallmentEntries::currencySymbol(entry.classInstallment);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("collectPaymentDialog"));
    dialog->setWindowTitle(QStringLiteral("Effectuer un paiement"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(PlainLabel::create(QStringLiteral("Étudiant: ") + student.displayName(), dialog,
                                         QStringLiteral("collectStudent")));
    const QString title =
        entry.classInstallment.paymentInstallment && !entry.classInstallment.paymentInstallment->title.isEmpty()
            ? entry.classInstallment.paymentInstallment->title
            : QStringLiteral("N/A");
    column->addWidget(
        PlainLabel::create(QStringLiteral("Tranche: ") + title, dialog, QStringLiteral("collectTranche")));
    QLabel* remainingLabel =
        PlainLabel::create(QStringLiteral("Reste à payer: ") + PaymentAmounts::withSymbol(entry.remainingCents, symbol),
                           dialog, QStringLiteral("collectRemaining"));
    column->addWidget(remainingLabel);
    column->addWidget(new QLabel(QStringLiteral("Montant"), dialog));
    auto* amount = new QLineEdit(dialog);
    amount->setObjectName(QStringLiteral("collectAmount"));
    amount->setPlaceholderText(QStringLiteral("Montant à payer"));
    NumericField::attach(amount, collectSpec(entry.remainingCents, symbol));
    column->addWidget(amount);
    auto* error = PlainLabel::create(QString(), dialog, QStringLiteral("collectError"));
    error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    error->hide();
    column->addWidget(error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setObjectName(QStringLiteral("collectCancel"));
    auto* pay = new QPushButton(QStringLiteral("Payer"), dialog);
    pay->setObjectName(QStringLiteral("collectPay"));
    pay->setDefault(true);
    auto* payRing = new BusyButtonRing(pay, 18, 2.0);
    buttons->addWidget(cancel);
    buttons->addWidget(pay);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    NumericField::gate(pay, {amount});

    // What remains of the tranche as last read: the card's figure, then the server's after an answer.
    auto remaining = std::make_shared<qint64>(entry.remainingCents);
    // After any answer the card, and the dialog still open, show what the server now holds.
    const auto refreshFromServer = [this, dialog, remainingLabel, amount, remaining, student, entry, symbol] {
        // loadInstallments() updates the card by itself; the callback then carries the new figure
        // from m_states into the dialog. With the tab as context, the callback is not run once the
        // tab is gone.
        QCoro::connect(loadInstallments(student), this,
                       [this, dialog, remainingLabel, amount, remaining, studentId = student.id, entry, symbol] {
                           if (!dialog) return;
                           const StudentState state = m_states.value(studentId);
                           if (!state.entries) return;
                           for (const PaymentInstallmentEntry& e : *state.entries) {
                               // The tranche is matched by its class installment id, since the
                               // reloaded list holds new entries and may be in another order.
                               if (e.classInstallment.id != entry.classInstallment.id) continue;
                               *remaining = e.remainingCents;
                               remainingLabel->setText(QStringLiteral("Reste à payer: ") +
                                                       PaymentAmounts::withSymbol(e.remainingCents, symbol));
                               // The field's limit must follow the new remainder. If 10000 cents
                               // were left and another payment took 4000, the dialog now accepts
                               // at most 60 and not 100.
                               NumericField::setSpec(amount, collectSpec(e.remainingCents, symbol));
                           }
                       });
    };

    // One client UUID per submission of this dialog, kept for a retry of the same amount.
    auto uuid = std::make_shared<std::pair<QString, qint64>>();
    connect(pay, &QPushButton::clicked, dialog,
            [this, dialog, amount, error, payRing, cancel, student, entry, uuid, remaining, refreshFromServer, symbol] {
        // Checks against the shared remainder, which a refresh may have lowered since the dialog
        // opened, and not against the figure in entry.
        const std::optional<QString> problem = validateCollect(amount->text(), *remaining, symbol);
        error->setVisible(problem.has_value());
        error->setText(problem.value_or(QString()));
        if (problem) {
            dialog->adjustSize();  // the message in full, on as many lines as it takes
            return;
        }
        // Reading the money without a test relies on validateCollect() having just accepted the
        // same text.
        const qint64 cents = NumericField::read(amount).money->cents();
        // Trying 5000 cents again after a failure sends the same UUID, so both attempts carry one
        // identity. Changing the amount to 4000 makes it a different payment and gives it a new
        // UUID.
        if (uuid->first.isEmpty() || uuid->second != cents) *uuid = {UuidHelper::v4(), cents};
        payRing->setBusy(true);
        cancel->setEnabled(false);
        // The tab is the context here, not the dialog, so the result is still handled after the
        // dialog has closed. An empty optional means success; a text, even an empty one, means
        // nothing was confirmed as recorded.
        QCoro::connect(savePayment(student, entry.classInstallment, PaymentAmounts::fromCents(cents), uuid->first,
                                   *remaining),
                       this, [this, dialog, error, payRing, cancel, student, refreshFromServer](std::optional<QString> failure) {
                           // Recorded even when the dialog was closed meanwhile: the tab still refreshes.
                           if (!failure) {
                               if (dialog) dialog->accept();
                               SnackBar::success(this, QStringLiteral("Paiement enregistré avec succès"), 2000);
                               if (onPaymentRecorded) onPaymentRecorded(student);
                               return;
                           }
                           // Refused: the card and the dialog show what the server holds now.
                           refreshFromServer();
                           // The error label, the ring and the cancel button belong to the dialog,
                           // so they may be used only after this test.
                           if (!dialog) return;
                           // An empty text comes from a recheck that chose not to go on: the
                           // dialog becomes usable again without showing an error.
                           error->setText(failure->isEmpty() ? QString() : QStringLiteral("Erreur: ") + *failure);
                           error->setVisible(!failure->isEmpty());
                           dialog->adjustSize();
                           payRing->setBusy(false);
                           cancel->setEnabled(true);
                       });
    });
    co_await Dialogs::open(dialog);
}

// Returns no value on success, an empty text when there is nothing to report, and a message
// otherwise. The order matters: the recheck comes first and may stop the payment, and only then is
// the request built and sent.
QCoro::Task<std::optional<QString>> PaymentsStudentsTab::savePayment(StudentModel student,
                                                                     ClassInstallmentModel installment, double amount,
                                                                     QString uuid, qint64 shownRemainingCents) {
    // What is left to pay, read again: the collect is never decided on the figure shown.
    QPointer self(this);
    // The recheck is given the active modal window as its screen, or the tab when there is none.
    // The pointer is guarded because that window can close during the wait.
    QPointer<QWidget> screen(QApplication::activeModalWidget());
    if (!screen) screen = this;
    const QString symbol = PaymentInstallmentEntries::currencySymbol(installment);
    try {
        const bool goOn = co_await CollectRecheck::beforeCollect(screen, student.id, studentApiId(student), installment,
                                                                 shownRemainingCents, PaymentAmounts::toCents(amount),
                                                                 symbol, uuid);
        if (!goOn) co_return QString();  // back to the dialog, nothing to say
    } catch (const std::exception& e) {
        co_return UserFacingError::message(e);
    }
    // The function below reads the tab's scope, so it must not be built or run once the tab is
    // gone.
    if (!self) co_return QString();
    // The tab is read before the request only.
    std::function<QCoro::Task<>()> send = [this, student, installment, amount, uuid]() -> QCoro::Task<> {
        // Tested here and not on entry because the scope can change while the recheck waits. The
        // test also covers the lines below: value_or() evaluates its argument even when the first
        // id is present, so degreeSchool and schoolYear are dereferenced in each case.
        if (!m_scope.degreeSchool || !m_scope.schoolYear)
            throw std::runtime_error("Degree school ou année scolaire non définis");
        const std::optional<QString> studentId = studentApiId(student);
        if (!studentId) throw std::runtime_error("UUID étudiant introuvable pour l'enregistrement");
        const QString degreeSchoolId = m_scope.degreeSchoolApiId.value_or(
            m_scope.degreeSchool->apiUuid().value_or(m_scope.degreeSchool->routeId()));
        const QString schoolYearId = m_scope.schoolYearApiId.value_or(m_scope.schoolYear->routeId());
        const QString trancheId = installment.routeId();
        // These named values live in the coroutine's frame until the request ends, so they stay
        // valid throughout the wait even if the tab or its scope changes.
        const QString studentKey = *studentId;
        const std::optional<QString> relations;
        const std::optional<QString> clientId = uuid;
        const PaymentsRemoteDataSource remote;
        co_await remote.createPayment(amount, trancheId, degreeSchoolId, schoolYearId, studentKey, relations, clientId);
    };
    // send is a local of this coroutine and therefore outlives the wait. That matters because a
    // lambda coroutine reads its captures from the lambda object, not from its own frame.
    co_return co_await RemainingAmountCache::sendChange(send);
}
