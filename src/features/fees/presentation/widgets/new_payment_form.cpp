/*
 * Builds the payment form in code and drives it from plain state members that the refresh
 * functions turn into widgets. Handlers change the state first and redraw after. Students, classes
 * and tranches are read by coroutines, each kind with its own request counter: a coroutine that
 * wakes up to find the counter moved on, or the form destroyed, leaves without touching anything.
 * Choosing a student starts the read of the tranches, the chosen tranche gives the limit for the
 * amount, and the save checks both before it sends the payment. The owner calls start() for the
 * first read and learns of the outcome through two callbacks.
 */
#include "features/fees/presentation/widgets/new_payment_form.h"
#include "features/fees/presentation/utils/collect_recheck.h"

#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/remaining_amount_cache.h"
#include "features/fees/presentation/widgets/payment_filter_combos.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/students_pagination.h"

#include "core/navigation/click_shield.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_id.h"
#include "core/utils/log.h"
#include "core/utils/money_format.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/form_error_reveal.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/row_or_column_layout.h"
#include "core/widgets/save_cancel_row.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Page numbers of the m_tranches stack. The constructor adds its pages in this same order, so a
// new state needs its page at the matching place.
enum TrancheState { kNoStudent = 0, kLoading, kFailed, kEmpty, kReady };

constexpr int kFilterMinimumWidth = 96;

// A tranche is one line of the open list: "2e tranche · 100 $ · Reste 40 $" (the item's
// accessible text), in 13 px, cut with an ellipsis when it does not fit (the whole line in its
// tooltip); one fully paid stays selectable, its text dimmed to 55 % (its foreground). The closed
// list shows the title alone, which fits a phone's width; what remains of the chosen tranche
// stands under the list.

class TrancheItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws through the style with the option sizeHint() also measures, so the row's height and
    // its text agree.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = oneLine(option, index);
        style(item)->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QStyleOptionViewItem item = oneLine(option, index);
        return style(item)->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), item.widget);
    }

private:
    QStyleOptionViewItem oneLine(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        // Works on a copy, since the view's option is const. initStyleOption() fills in the title,
        // the dimmed foreground and the selection state; the changes below must come after it or
        // it would overwrite them.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // Rows without an accessible text, such as the "Choisir une tranche" row, keep their
        // display text.
        if (const QString line = index.data(Qt::AccessibleTextRole).toString(); !line.isEmpty()) item.text = line;
        item.font.setPixelSize(13);
        // The metrics do not follow the font by themselves; left alone, the height and the
        // ellipsis would be computed for the old size.
        item.fontMetrics = QFontMetrics(item.font);
        item.features &= ~QStyleOptionViewItem::WrapText;
        item.textElideMode = Qt::ElideRight;
        return item;
    }
    static QStyle* style(const QStyleOptionViewItem& item) {
        // An option may come without a widget; the application's style then stands in.
        return item.widget ? item.widget->style() : QApplication::style();
    }
};

}  // namespace

// Keeps a reference to the scope, not a copy: the scope must outlive the form, and a change made
// to it is seen at the next read or redraw. No request leaves from here.
NewPaymentForm::NewPaymentForm(const PaymentsPageScope& scope, QWidget* parent) : QFrame(parent), m_scope(scope) {
    setObjectName(QStringLiteral("newPaymentForm"));
    ClickShield::watch();
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Nouveau paiement"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title, 1);
    m_close = HomeIconButton::create(QStringLiteral("paymentFormClose"), QStringLiteral("close"),
                                     QStringLiteral("Fermer"), {}, this);
    top->addWidget(m_close);
    column->addLayout(top);
    m_errorLabel = PlainLabel::create(QString(), this, QStringLiteral("paymentFormError"));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    column->addWidget(m_errorLabel);

    // The student: search, filters and one page of students, until one is chosen.
    m_studentPicker = new QWidget(this);
    auto* picker = new QVBoxLayout(m_studentPicker);
    picker->setContentsMargins(0, 0, 0, 0);
    picker->addWidget(new QLabel(QStringLiteral("Élève *"), m_studentPicker));
    m_search = new QLineEdit(m_studentPicker);
    m_search->setObjectName(QStringLiteral("paymentFormStudentSearch"));
    m_search->setPlaceholderText(QStringLiteral("Nom, prénom ou matricule..."));
    m_search->setClearButtonEnabled(true);
    picker->addWidget(m_search);
    // Side by side while each shows its longest choice, else one under the other.
    auto* filters = new RowOrColumnLayout;
    m_level = new QComboBox(m_studentPicker);
    m_level->setObjectName(QStringLiteral("paymentFormLevel"));
    m_option = new QComboBox(m_studentPicker);
    m_option->setObjectName(QStringLiteral("paymentFormOption"));
    m_class = new QComboBox(m_studentPicker);
    m_class->setObjectName(QStringLiteral("paymentFormClass"));
    for (QComboBox* combo : {m_level, m_option, m_class}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumWidth(kFilterMinimumWidth);  // a very long choice does not hold the window wide
        filters->addWidget(combo);
    }
    picker->addLayout(filters);
    // Page 0 is the spinner, page 1 the list with its pager and count; refreshStudents() picks
    // between them by these numbers.
    m_studentsStack = new QStackedWidget(m_studentPicker);
    m_studentsStack->addWidget(new LoadingIndicator(m_studentsStack));
    auto* listHost = new QWidget(m_studentsStack);
    auto* listColumn = new QVBoxLayout(listHost);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_studentList = new QListWidget(listHost);
    m_studentList->setObjectName(QStringLiteral("paymentFormStudents"));
    m_studentList->setMinimumHeight(120);
    listColumn->addWidget(m_studentList);
    // The target page is worked out at the click, from the meta of the last answer: on page 3,
    // next asks for 4 and previous for 2. The fallbacks, 1 and 2, stand for "no meta yet" and give
    // pages 2 and 1.
    m_paging = new StudentsPagination(
        PaginationMeta{}, [this] { loadStudents((m_studentsMeta ? m_studentsMeta->currentPage : 1) + 1); },
        [this] { loadStudents((m_studentsMeta ? m_studentsMeta->currentPage : 2) - 1); }, listHost);
    m_paging->setObjectName(QStringLiteral("paymentFormStudentsPaging"));
    listColumn->addWidget(m_paging);
    m_studentsCount = PlainLabel::create(QString(), listHost, QStringLiteral("paymentFormStudentsCount"));
    listColumn->addWidget(m_studentsCount);
    m_studentsStack->addWidget(listHost);
    picker->addWidget(m_studentsStack);
    column->addWidget(m_studentPicker);

    m_chosen = new QFrame(this);
    auto* chosen = new QHBoxLayout(m_chosen);
    m_chosenLabel = PlainLabel::create(QString(), m_chosen, QStringLiteral("paymentFormSelectedStudent"));
    chosen->addWidget(m_chosenLabel, 1);
    auto* change = HomeIconButton::create(QStringLiteral("paymentFormChangeStudent"), QStringLiteral("close"),
                                          QStringLiteral("Changer d'élève"), {}, m_chosen);
    chosen->addWidget(change);
    column->addWidget(m_chosen);

    // The chosen student's tranches.
    m_tranches = new QStackedWidget(this);
    // The blank page for "no student chosen". The five addWidget calls on this stack follow the
    // order of TrancheState.
    m_tranches->addWidget(new QWidget(m_tranches));
    auto* loading = new LoadingIndicator(m_tranches);
    loading->setObjectName(QStringLiteral("paymentFormTranchesLoading"));
    m_tranches->addWidget(loading);
    auto* failed = new QWidget(m_tranches);
    auto* failedRow = new QHBoxLayout(failed);
    m_tranchesError = PlainLabel::create(QString(), failed, QStringLiteral("paymentFormTranchesError"));
    m_tranchesError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    failedRow->addWidget(m_tranchesError, 1);
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), failed);
    retry->setObjectName(QStringLiteral("paymentFormTranchesRetry"));
    failedRow->addWidget(retry);
    m_tranches->addWidget(failed);
    auto* none = PlainLabel::create(QString(), m_tranches, QStringLiteral("paymentFormNoTranche"));
    none->setText(QStringLiteral("Aucune tranche de paiement disponible pour cet étudiant"));
    m_tranches->addWidget(none);
    auto* ready = new QWidget(m_tranches);
    auto* readyColumn = new QVBoxLayout(ready);
    readyColumn->setContentsMargins(0, 0, 0, 0);
    readyColumn->addWidget(new QLabel(QStringLiteral("Rechercher une tranche"), ready));
    m_trancheSearch = new QLineEdit(ready);
    m_trancheSearch->setObjectName(QStringLiteral("paymentFormTrancheSearch"));
    m_trancheSearch->setPlaceholderText(QStringLiteral("Tapez le nom de la tranche..."));
    m_trancheSearch->setClearButtonEnabled(true);
    readyColumn->addWidget(m_trancheSearch);
    readyColumn->addWidget(new QLabel(QStringLiteral("Tranche de paiement *"), ready));
    m_trancheCombo = new QComboBox(ready);
    m_trancheCombo->setObjectName(QStringLiteral("paymentFormTranche"));
    // The closed list takes its width from a fixed count of characters, so a long tranche title
    // cannot widen the form.
    m_trancheCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_trancheCombo->setMinimumContentsLength(10);
    // The combo is the delegate's parent and frees it.
    m_trancheCombo->setItemDelegate(new TrancheItemDelegate(m_trancheCombo));
    readyColumn->addWidget(m_trancheCombo);
    m_trancheCount = PlainLabel::create(QString(), ready, QStringLiteral("paymentFormTrancheCount"));
    readyColumn->addWidget(m_trancheCount);
    m_remaining = PlainLabel::create(QString(), ready, QStringLiteral("paymentFormRemaining"));
    readyColumn->addWidget(m_remaining);
    readyColumn->addWidget(new QLabel(QStringLiteral("Montant à payer"), ready));
    m_amount = new QLineEdit(ready);
    m_amount->setObjectName(QStringLiteral("paymentFormAmount"));
    NumericField::attach(m_amount, NumericSpec::positiveAmount());
    readyColumn->addWidget(m_amount);
    m_tranches->addWidget(ready);
    column->addWidget(m_tranches);

    const SaveCancelRow row = addSaveCancelRow(
        column, this,
        {QStringLiteral("paymentFormCancel"), QStringLiteral("paymentFormSave"), QStringLiteral("Créer")});
    m_cancel = row.cancel;
    m_saveButton = row.save;
    m_saveRing = new BusyButtonRing(m_saveButton, 18, 2.0);
    NumericField::gate(m_saveButton, {m_amount});

    m_searchPause = new QTimer(this);
    // Each keystroke restarts the single shot, so one read goes out once typing rests. Keys at 0,
    // 200 and 350 ms lead to a single read at 750 ms.
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] { loadStudents(1); });
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_searchPause->start(); });
    // textEdited is silent when the text is changed by code, so a field emptied that way is caught
    // here. A pause already running is left as it is.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && !m_searchPause->isActive()) m_searchPause->start();
    });
    connect(m_level, &QComboBox::activated, this, [this](int index) {
        // A new level drops the option and the class with it, as both were chosen under the former
        // level.
        m_filter = {PaymentFilterCombos::valueAt(m_level, index), std::nullopt, std::nullopt};
        m_classItems.clear();
        // Makes a class list still on its way stale; it would otherwise fill the combo with the
        // classes of the former level or option.
        ++m_classRequest;
        fillFilterCombos();
        loadStudents(1);
    });
    connect(m_option, &QComboBox::activated, this, [this](int index) {
        m_filter.optionId = PaymentFilterCombos::valueAt(m_option, index);
        m_filter.classRoomId.reset();
        m_classItems.clear();
        ++m_classRequest;
        fillFilterCombos();
        // Classes are read for a level and option pair. With both set, loadClasses() reads the
        // students itself once the classes are in; otherwise the students are read at once.
        if (m_filter.optionId && m_filter.levelId)
            loadClasses();
        else
            loadStudents(1);
    });
    connect(m_class, &QComboBox::activated, this, [this](int index) {
        m_filter.classRoomId = PaymentFilterCombos::valueAt(m_class, index);
        loadStudents(1);
    });
    connect(m_studentList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Row n of the list is m_students[n], because refreshStudents() fills the list in that
        // order. The bounds test covers a row that no longer has a student behind it.
        const int row = m_studentList->row(item);
        if (row >= 0 && row < m_students.size()) selectStudent(m_students[row]);
    });
    connect(change, &QToolButton::clicked, this, [this] {
        // The student goes first: clearing the tranche search below can run refreshTranches() at
        // once, and without a student that just shows the blank page.
        m_student.reset();
        m_entries.clear();
        m_entriesError.reset();
        m_classInstallmentId.reset();
        // An answer for the student just left must not fill the tranches of the next one.
        ++m_entriesRequest;
        m_trancheSearch->clear();
        refresh();
    });
    connect(retry, &QPushButton::clicked, this, [this] { loadInstallments(); });
    connect(m_trancheSearch, &QLineEdit::textChanged, this, [this] { refreshTranches(); });
    // activated comes from the user's choice alone, so the index set by refreshTranches() does not
    // loop back into selectTranche().
    connect(m_trancheCombo, &QComboBox::activated, this,
            [this](int index) { selectTranche(PaymentFilterCombos::valueAt(m_trancheCombo, index)); });
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (onCloseRequested) onCloseRequested();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (onCloseRequested) onCloseRequested();
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    // The amount field stays enabled during a save, so Enter can still arrive then.
    connect(m_amount, &QLineEdit::returnPressed, this, [this] {
        if (!m_saving) save();
    });
    // Puts every part in its empty state from the initial members.
    refresh();
    refreshStudents();
}

NewPaymentForm::~NewPaymentForm() = default;

void NewPaymentForm::start() {
    // The combos are filled before the read so that they show the same filter the query uses.
    fillFilterCombos();
    loadStudents(1);
}

void NewPaymentForm::reset() {
    // Moving the three counters on turns every read in flight into a stale one. Stale reads return
    // before they lower their loading flag, which is why the flags are lowered by hand below.
    ++m_studentsRequest;
    ++m_entriesRequest;
    ++m_classRequest;
    // A pause still running would start a read of students after the reset.
    m_searchPause->stop();
    m_filter = {};
    m_classItems.clear();
    m_student.reset();
    m_entries.clear();
    m_entriesError.reset();
    m_loadingEntries = false;
    m_loadingStudents = false;
    m_classInstallmentId.reset();
    m_error.reset();
    m_saving = false;
    // The next submission gets a new UUID, even for the same student, tranche and amount.
    m_submissionUuid.reset();
    m_submissionKey.clear();
    {
        // Unblocked, emptying the student search would start the pause and so a read, and emptying
        // the tranche search would redraw in the middle of the reset.
        const QSignalBlocker a(m_search), b(m_trancheSearch);
        m_search->clear();
        m_trancheSearch->clear();
    }
    m_amount->clear();
    fillFilterCombos();
    refresh();
    // m_students is not emptied here: the last page read stays in the list until another answer
    // replaces it.
    refreshStudents();
}

void NewPaymentForm::fillFilterCombos() {
    // Hands the current choices and class items to the three combos. Call it after every change to
    // m_filter or m_classItems, or the combos show an old choice.
    PaymentFilterCombos::fill(m_level, m_option, m_class, m_scope.filters, m_classItems, m_filter);
}

// ---- students -----------------------------------------------------------------------------

QCoro::Task<> NewPaymentForm::loadStudents(int page) {
    // Without a degree school there is nothing to query: the call ends with the list and the flags
    // untouched.
    const std::optional<QString> degreeSchool = m_scope.degreeSchoolQueryId();
    if (!degreeSchool) co_return;
    // The form can be destroyed while the coroutine is suspended. The guard is tested after the
    // wait, before any member is read.
    QPointer self(this);
    const int request = ++m_studentsRequest;
    // This read already takes the current search text, so a pending pause would only ask the same
    // thing again.
    m_searchPause->stop();
    m_loadingStudents = true;
    refreshStudents();
    // The query is built before the wait, from the filter as it stands now. Pages below 1 are
    // raised to 1.
    const StudentsListQuery query =
        m_scope.studentsQuery(m_search->text().trimmed(), m_filter, m_classItems, std::max(1, page), kStudentsPerPage);
    const QString logPrefix = QStringLiteral("Erreur chargement étudiants formulaire: ");
    PaymentFilterRequests::StudentsRead result =
        co_await PaymentFilterRequests::studentsOrLog(degreeSchool, query, logPrefix);
    // Only the answer to the latest query is shown.
    if (!self || request != m_studentsRequest) co_return;
    // Without an answer the previous students and their meta stay, so a failed page change does
    // not empty the list.
    if (result.answer) {
        m_students = std::move(result.answer->data);
        m_studentsMeta = result.answer->meta;
    }
    // Set on every outcome, so a notice from an earlier read does not linger. It shows only when
    // the list is empty.
    m_studentsNotice = result.notice;
    m_loadingStudents = false;
    refreshStudents();
}

QCoro::Task<> NewPaymentForm::loadClasses() {
    const std::optional<QString> degreeSchool = m_scope.degreeSchoolQueryId();
    // Both ids are dereferenced below, so a missing one ends the call here.
    if (!degreeSchool || !m_filter.levelId || !m_filter.optionId) co_return;
    QPointer self(this);
    const int request = ++m_classRequest;
    const QString level = m_scope.filters.apiLevelId(*m_filter.levelId);
    const QString option = m_scope.filters.apiOptionId(*m_filter.optionId);
    try {
        QList<PaymentFilterItem> items = co_await PaymentFilterRequests::classRooms(*degreeSchool, level, option);
        if (!self || request != m_classRequest) co_return;
        // The class items are stored before the students are read, because the students query is
        // built from them too.
        m_classItems = std::move(items);
        // A class chosen while the list was on its way belongs to the former items.
        m_filter.classRoomId.reset();
        fillFilterCombos();
        loadStudents(1);
    } catch (...) {
        // A late failure must not empty the class list of a newer level and option, so the same
        // test stands here as after the answer.
        if (!self || request != m_classRequest) co_return;
        Log::error(QStringLiteral("Erreur lors du chargement des classes: ") +
                   UserFacingError::message(std::current_exception()));
        m_classItems.clear();
        m_filter.classRoomId.reset();
        fillFilterCombos();
    }
}

void NewPaymentForm::selectStudent(const StudentModel& student) {
    // A copy, so the chosen student survives when a later read replaces m_students.
    m_student = student;
    // The tranche id belongs to the former student; it is dropped before the new tranches are
    // read.
    m_classInstallmentId.reset();
    m_entries.clear();
    m_trancheSearch->clear();
    loadInstallments();
}

std::optional<QString> NewPaymentForm::studentApiId() const {
    if (!m_student) return std::nullopt;
    // The student's own uuid comes first, then the route id, each accepted only if it normalizes
    // to a UUID. With neither the result is empty, and both callers turn that into an error
    // message.
    if (auto uuid = ApiId::normalizeUuidOnly(m_student->uuid)) return uuid;
    return ApiId::normalizeUuidOnly(std::optional<QString>(m_student->routeId()));
}

QCoro::Task<> NewPaymentForm::loadInstallments() {
    if (!m_student) co_return;
    QPointer self(this);
    // If a second student is picked while the first one's tranches are loading, the first answer
    // carries the older number and is dropped.
    const int request = ++m_entriesRequest;
    m_loadingEntries = true;
    m_entriesError.reset();
    // Emptied before the wait, so that no tranche can be chosen from an older read while the new
    // one runs.
    m_entries.clear();
    refresh();
    try {
        const std::optional<QString> apiId = studentApiId();
        // Thrown inside the try so that a missing id ends like a failed read: message shown,
        // loading over, retry offered.
        if (!apiId) throw std::runtime_error("UUID étudiant introuvable pour le chargement des paiements");
        const StudentsRemoteDataSource remote;
        const QString id = *apiId;
        const JsonObject raw = co_await remote.getStudentPaymentsContext(id);
        if (!self || request != m_entriesRequest) co_return;
        const StudentPaymentContextModel context = StudentPaymentContextModel::fromJson(raw);
        // No class and no tranche is told as an error. A class without tranches gives an empty
        // list and the "no tranche" page instead, and tranches without a class are still listed.
        if (!context.classRoom && context.installments.isEmpty())
            m_entriesError = QStringLiteral("L'étudiant n'a pas de classe assignée pour cette année scolaire");
        else
            m_entries = PaymentInstallmentEntries::fromContext(context);
    } catch (const std::runtime_error& e) {
        // A runtime_error puts its message on the screen without a log line here; the branch below
        // also logs.
        if (!self || request != m_entriesRequest) co_return;
        m_entriesError = UserFacingError::message(e);
    } catch (...) {
        if (!self || request != m_entriesRequest) co_return;
        m_entriesError = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors du chargement des tranches de paiement: ") + *m_entriesError);
    }
    // Reached by the latest request alone. A stale one returned earlier and leaves the flag to the
    // newer request that raised it.
    m_loadingEntries = false;
    refresh();
}

// ---- tranche and amount -------------------------------------------------------------------

const PaymentInstallmentEntry* NewPaymentForm::selectedEntry() const {
    // Looked up by id at each call instead of keeping a pointer, since m_entries is replaced at
    // every load. The result is valid until m_entries next changes, and is null when nothing is
    // chosen or the id is not in the list.
    if (!m_classInstallmentId) return nullptr;
    for (const PaymentInstallmentEntry& entry : m_entries)
        if (entry.classInstallment.id == *m_classInstallmentId) return &entry;
    return nullptr;
}

QString NewPaymentForm::symbolOfSelection() const {
    const PaymentInstallmentEntry* entry = selectedEntry();
    return PaymentInstallmentEntries::currencySymbol(entry ? std::optional(entry->classInstallment) : std::nullopt);
}

void NewPaymentForm::selectTranche(std::optional<qint64> classInstallmentId) {
    // The id is stored before the redraw, which reads it to set the combo's row, the remaining
    // amount and the amount's placeholder.
    m_classInstallmentId = classInstallmentId;
    refreshTranches();
}

QCoro::Task<> NewPaymentForm::save() {
    // Enter and the button both lead here; a second call during a save would send a second
    // payment.
    if (m_saving) co_return;
    QPointer self(this);
    const QString text = m_amount->text().trimmed();
    const PaymentInstallmentEntry* entry = selectedEntry();
    const NumberRead read = NumericField::read(m_amount);
    const std::optional<double> amount = read.value;
    QWidget* wrongField = m_amount;  // the field the message is about
    // The first check that fails gives the single message shown, so the order runs from the
    // plainest cause to the one that needs a valid amount and a tranche.
    if (text.isEmpty()) {
        m_error = QStringLiteral("Veuillez entrer un montant");
    } else if (!m_student || !entry || !m_scope.degreeSchool || !m_scope.schoolYear) {
        m_error = QStringLiteral("Veuillez remplir tous les champs requis");
        // Points to the search when no student is chosen; the other gaps of this branch point to
        // the tranche list.
        wrongField = !m_student ? static_cast<QWidget*>(m_search) : m_trancheCombo;
    } else if (read.fault == NumberFault::aboveMax) {
        m_error = read.error;
    } else if (!amount || PaymentAmounts::toCents(*amount) <= 0) {
        m_error = QStringLiteral("Le montant doit être un nombre positif");
    } else if (PaymentAmounts::toCents(*amount) > entry->remainingCents) {
        // Amounts are compared in whole cents, free of floating-point drift. With 40 $ left, 40
        // gives 4000 and passes, while 41 gives 4100 > 4000 and is refused. A fully paid tranche
        // has 0 left, so every positive amount stops here; an overpaid one is shown as 0, not as a
        // negative figure.
        m_error = QStringLiteral("Le montant ne peut pas dépasser le reste à payer (") +
                  PaymentAmounts::withSymbol(std::max<qint64>(0, entry->remainingCents), symbolOfSelection()) +
                  QLatin1Char(')');
    } else {
        m_error.reset();
    }
    if (m_error) {
        refresh();
        FormErrorReveal::reveal(m_errorLabel, wrongField);
        co_return;
    }
    // Raised before the first wait, so the form is locked for the whole save. Each path below that
    // leaves the form alive lowers it again.
    m_saving = true;
    refresh();
    try {
        const std::optional<QString> student = studentApiId();
        // The throws from here on land in the handlers at the end, which unlock the form and show
        // the message.
        if (!student) throw std::runtime_error("UUID étudiant introuvable pour la création du paiement");
        const std::optional<QString> tranche = entry->classInstallment.apiUuid();
        if (!tranche)
            throw std::runtime_error("Identifiant de la tranche introuvable : rechargez les tranches de l'élève");
        if (!m_scope.ready())
            throw std::runtime_error(
                "Identifiants section ou année scolaire non disponibles (UUID requis). Resélectionnez la section.");
        // The same submission keeps its UUID: a retry after a lost answer is the same payment.
        const QString key = QString::number(m_student->id) + QLatin1Char('|') + *tranche + QLatin1Char('|') +
                            QString::number(PaymentAmounts::toCents(*amount));
        if (!m_submissionUuid || key != m_submissionKey) {
            m_submissionUuid = UuidHelper::v4();
            m_submissionKey = key;
        }
        const PaymentsRemoteDataSource remote;
        // Passing through cents sends the very amount that was checked and that the key was made
        // from.
        const double value = PaymentAmounts::fromCents(PaymentAmounts::toCents(*amount));
        // These copies are taken before the wait and live in the coroutine, so what is sent stays
        // what was checked even if the scope changes meanwhile.
        const QString trancheId = *tranche;
        const QString degreeSchoolId = *m_scope.degreeSchoolApiId;
        const QString schoolYearId = *m_scope.schoolYearApiId;
        const QString studentId = *student;
        const std::optional<QString> relations = QStringLiteral("student,classInstallment,degreeSchool,schoolYear");
        const std::optional<QString> uuid = m_submissionUuid;
        // What is left to pay, read again: the collect is never decided on the figure shown.
        const bool goOn = co_await CollectRecheck::beforeCollect(this, m_student->id, student, entry->classInstallment,
                                                                 entry->remainingCents, PaymentAmounts::toCents(*amount),
                                                                 symbolOfSelection(), uuid.value_or(QString()));
        if (!self) co_return;
        // Stopped at the recheck: nothing was sent and no error is set here. The typed values and
        // the UUID stay, so submitting the same again continues the same submission.
        if (!goOn) {
            m_saving = false;
            refresh();
            co_return;
        }
        co_await remote.createPayment(value, trancheId, degreeSchoolId, schoolYearId, studentId, relations, uuid);
        // Stands before the guard on purpose of order: the payment is recorded even if the form is
        // gone, so cached remaining amounts are out of date either way.
        RemainingAmountCache::clear();
        if (!self) co_return;
        // Copied first because the callback may reset the form, which empties m_student.
        const StudentModel paid = *m_student;
        m_saving = false;
        // Dropped after success, so an identical second payment counts as a new one. The key may
        // stay: without a UUID it is not looked at.
        m_submissionUuid.reset();
        // The last step. The form is not touched after it, so the callback is free to reset it.
        if (onCreated) onCreated(paid);
        co_return;
    } catch (const std::runtime_error& e) {
        if (!self) co_return;
        // The UUID is kept on failure, since the payment may have been recorded although its
        // answer was lost.
        m_error = UserFacingError::message(e);
    } catch (...) {
        if (!self) co_return;
        m_error = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur lors de l'enregistrement du paiement: ") + *m_error);
    }
    m_saving = false;
    refresh();
    FormErrorReveal::reveal(m_errorLabel);
}

// ---- screen -------------------------------------------------------------------------------

void NewPaymentForm::refresh() {
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    // The picker and the chosen student's line exclude each other: one of the two is visible at a
    // time.
    m_studentPicker->setVisible(!m_student);
    m_chosen->setVisible(m_student.has_value());
    if (m_student) {
        const QString label = m_scope.classLabelOf(*m_student);
        m_chosenLabel->setText(QStringLiteral("Élève : ") + m_student->displayName() +
                               (label.isEmpty() ? QString() : QStringLiteral(" · ") + label));
    }
    m_close->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_saveRing->setBusy(m_saving);
    m_saveButton->setEnabled(!m_saving);
    // The list of students is not rebuilt here; refreshStudents() does that when the students or
    // their loading state change.
    refreshTranches();
}

void NewPaymentForm::refreshStudents() {
    // The spinner shows only while there is nothing to display. When turning pages, the former
    // page stays visible until the answer comes.
    m_studentsStack->setCurrentIndex(m_loadingStudents && m_students.isEmpty() ? 0 : 1);
    m_studentList->clear();
    for (const StudentModel& student : m_students) {
        const QString label = m_scope.classLabelOf(student);
        m_studentList->addItem(student.displayName() + (label.isEmpty() ? QString() : QStringLiteral(" · ") + label));
    }
    // The pager and the count share one place. With 60 students at 25 a page there are 3 pages and
    // the pager shows; with 12 there is one page and the label reads "12 élève(s)".
    const bool paged = m_studentsMeta && m_studentsMeta->lastPage > 1;
    m_paging->setVisible(paged);
    if (paged) m_paging->setMeta(*m_studentsMeta);
    m_studentsCount->setVisible(!paged && !m_loadingStudents);
    // An empty list shows the notice of the last read, with "Aucun élève trouvé" as its default
    // text. The total comes from the meta, or from the rows at hand without one.
    m_studentsCount->setText(m_students.isEmpty()
                                 ? m_studentsNotice.text(QStringLiteral("Aucun élève trouvé"))
                                 : QString::number(m_studentsMeta ? m_studentsMeta->total : int(m_students.size())) +
                                       QStringLiteral(" élève(s)"));
}

void NewPaymentForm::refreshTranches() {
    // The order of these tests matters: entries are also empty while loading and after a failure,
    // so "no tranche" may be concluded only once both are ruled out.
    if (!m_student) {
        m_tranches->setCurrentIndex(kNoStudent);
        return;
    }
    if (m_loadingEntries) {
        m_tranches->setCurrentIndex(kLoading);
        return;
    }
    if (m_entriesError) {
        // A failure is never shown as "no tranche".
        m_tranchesError->setText(*m_entriesError);
        m_tranches->setCurrentIndex(kFailed);
        return;
    }
    if (m_entries.isEmpty()) {
        m_tranches->setCurrentIndex(kEmpty);
        return;
    }
    m_tranches->setCurrentIndex(kReady);
    const QString query = m_trancheSearch->text().toLower();
    QList<const PaymentInstallmentEntry*> shown;
    for (const PaymentInstallmentEntry& entry : m_entries) {
        const ClassInstallmentModel& ci = entry.classInstallment;
        // Title, level and option are joined by line breaks, which a single-line field cannot
        // contain, so a search never matches across two of them.
        const QString haystack = (ci.paymentInstallment ? ci.paymentInstallment->title : QString()) +
                                 QLatin1Char('\n') + (ci.level ? ci.level->title : QString()) + QLatin1Char('\n') +
                                 (ci.option ? ci.option->title : QString());
        if (query.isEmpty() || haystack.contains(query, Qt::CaseInsensitive)) shown << &entry;
    }
    {
        // The rebuild empties the combo and sets its index again; listeners are kept from hearing
        // these passing states.
        const QSignalBlocker block(m_trancheCombo);
        m_trancheCombo->clear();
        if (shown.isEmpty())
            m_trancheCombo->addItem(QStringLiteral("Aucune tranche trouvée"));
        else
            m_trancheCombo->addItem(QStringLiteral("Choisir une tranche"));
        for (const PaymentInstallmentEntry* entry : shown) {
            const QString symbol = PaymentInstallmentEntries::currencySymbol(entry->classInstallment);
            const QString line = PaymentInstallmentEntries::trancheTitle(entry->classInstallment) +
                                 QStringLiteral(" · ") +
                                 PaymentAmounts::withSymbol(entry->installmentAmountCents, symbol) +
                                 QStringLiteral(" · Reste ") +
                                 PaymentAmounts::withSymbol(std::max<qint64>(0, entry->remainingCents), symbol);
            // The row carries the class installment's id as its data, while the first row has
            // none. The id, not the row number, identifies the tranche, because filtering shifts
            // the rows.
            m_trancheCombo->addItem(PaymentInstallmentEntries::trancheTitle(entry->classInstallment),
                                    QVariant::fromValue(entry->classInstallment.id));
            const int at = m_trancheCombo->count() - 1;
            m_trancheCombo->setItemData(at, line, Qt::AccessibleTextRole);
            // Escaped because Qt renders tooltip text that looks like rich text; markup in a title
            // is not interpreted.
            m_trancheCombo->setItemData(at, line.toHtmlEscaped(), Qt::ToolTipRole);
            if (entry->remainingCents <= 0) {
                QColor dimmed = m_trancheCombo->palette().color(QPalette::Text);
                dimmed.setAlphaF(0.55f);
                m_trancheCombo->setItemData(at, QBrush(dimmed), Qt::ForegroundRole);
            }
        }
        // findData() gives -1 when the search hides the chosen tranche, and the combo falls back
        // to row 0. The stored id is not changed, so the row is selected again once the search
        // lets it through.
        const int index =
            m_classInstallmentId ? m_trancheCombo->findData(QVariant::fromValue(*m_classInstallmentId)) : -1;
        m_trancheCombo->setCurrentIndex(std::max(0, index));
    }
    // The count appears only when the search hides at least one tranche.
    m_trancheCount->setVisible(shown.size() != m_entries.size());
    m_trancheCount->setText(QString::number(shown.size()) + QStringLiteral(" tranche(s) trouvée(s)"));
    const PaymentInstallmentEntry* entry = selectedEntry();
    m_remaining->setVisible(entry != nullptr);
    if (entry) {
        const QString symbol = symbolOfSelection();
        // Zero and below both count as fully paid, in line with the dimmed rows of the list.
        if (entry->remainingCents > 0) {
            m_remaining->setText(QStringLiteral("Reste à payer: ") +
                                 PaymentAmounts::withSymbol(entry->remainingCents, symbol));
            m_remaining->setStyleSheet(QStringLiteral("color: #2E7D32; font-weight: bold;"));
            m_amount->setPlaceholderText(QStringLiteral("Maximum: ") +
                                         PaymentAmounts::withSymbol(entry->remainingCents, symbol));
        } else {
            m_remaining->setText(QStringLiteral("Cette tranche est entièrement payée"));
            m_remaining->setStyleSheet(QStringLiteral("color: grey; font-weight: bold;"));
            m_amount->setPlaceholderText(QStringLiteral("Montant"));
        }
    } else {
        // Without a tranche there is no limit to announce, so the "Maximum" of an earlier choice
        // must be removed.
        m_amount->setPlaceholderText(QStringLiteral("Montant"));
    }
}
