/*
 * Loads a student's payment context and shows it as a summary header over two tabs, one of
 * tranches and one of past payments. load() drives the view: it awaits fetch(), turns the answer
 * into sorted entries, payments and totals, then has rebuildHeader(), fillLists() and refresh()
 * bring the widgets in line. m_kind decides where the data comes from, which texts are used and
 * whether loading and errors cover the entire view or each tab. Each load takes a new m_generation
 * and drops its answer once a later one has started. A click on a payment's receipt button runs
 * printReceipt().
 */
#include "features/fees/presentation/widgets/student_payments_view.h"

#include "features/fees/presentation/utils/payment_amounts.h"
#include "features/fees/presentation/utils/payment_receipt_pdf_builder.h"
#include "features/fees/presentation/utils/receipt_printer_name.h"
#include "features/fees/presentation/utils/student_payment_stats_helper.h"
#include "features/fees/presentation/widgets/student_installment_tile.h"
#include "features/fees/presentation/widgets/student_payment_history_tile.h"
#include "features/fees/presentation/widgets/student_payment_summary_header.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/schools/presentation/utils/degree_school_logo_cache.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/widget_tones.h"

#include <boost/json.hpp>

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values follow the order in which pages are added to m_outer and to each tab's stack. A page
// inserted before the last one would make refresh() show the wrong state.
enum StackIndex { kLoading = 0, kError = 1, kContent = 2 };

struct ViewTexts {
    QString noData;
    QString receiptErrorPrefix;
    QString tranchesEmptyMessage;
    QString historyEmptyTitle;
    QString historyEmptyMessage;
};

// Both sets are built on the first call and live until the program ends, so callers may keep the
// reference.
const ViewTexts& textsFor(bool ownPage) {
    static const ViewTexts page{
        QStringLiteral("Aucune donnée disponible pour le moment."),
        QStringLiteral("Impossible d’ouvrir le reçu: "),
        QStringLiteral("Dès que des frais seront configurés pour votre classe, ils apparaîtront ici."),
        QStringLiteral("Aucun paiement pour l’instant"),
        QStringLiteral("Vos paiements enregistrés par l’école apparaîtront ici, avec accès au reçu."),
    };
    static const ViewTexts tab{
        QString(),
        QStringLiteral("Erreur lors du reçu: "),
        QStringLiteral("Aucune échéance n’est associée à cet élève pour l’année en cours."),
        QStringLiteral("Aucun paiement effectué"),
        QStringLiteral("Les paiements enregistrés pour cet élève apparaîtront ici."),
    };
    return ownPage ? page : tab;
}

// Plain text keeps QLabel from reading a message that looks like HTML as markup.
QLabel* plainLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The error state: an icon, the text in the error colour and "Réessayer".
QWidget* errorState(const QString& name, QLabel** text, std::function<void()> retry, QWidget* parent) {
    // The message label goes back through `text` because refresh() changes its wording later,
    // while the page itself is built once.
    const LoadStatePages::Failed failed =
        LoadStatePages::failed(parent, name + QStringLiteral("Text"), name + QStringLiteral("Retry"), std::move(retry),
                               {.pageName = name,
                                .icon = QStringLiteral("error_outline"),
                                .iconSize = 48,
                                .retryIcon = true,
                                .retryAlignment = Qt::AlignHCenter});
    failed.message->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    *text = failed.message;
    return failed.widget;
}

QString rawText(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

}  // namespace

StudentPaymentsView::StudentPaymentsView(Kind kind, std::optional<StudentModel> student, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_student(std::move(student)) {
    const bool ownPage = m_kind == Kind::ownPage;
    m_outer = ListPageParts::fillWithStack(this);
    m_outer->addWidget(new LoadingIndicator(m_outer));
    m_outer->addWidget(errorState(
        QStringLiteral("paymentsError"), &m_outerError, [this] { QCoro::connect(load(), this, [] {}); }, m_outer));

    auto* content = new QWidget(m_outer);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header is replaced at each load, so it gets a holder of its own that keeps its place
    // above the tabs.
    m_headerHolder = new QWidget(content);
    m_headerHolder->setObjectName(QStringLiteral("paymentsHeaderHolder"));
    auto* headerLayout = new QVBoxLayout(m_headerHolder);
    const int pad = ResponsiveHelper::isMobile(this) ? 8 : 16;
    headerLayout->setContentsMargins(pad, pad, pad, 0);
    column->addWidget(m_headerHolder);
    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("studentPaymentsTabs"));
    m_tabs->setDocumentMode(true);
    if (!ownPage) m_tabs->tabBar()->setFixedHeight(36);
    // buildTabPage() returns a stack without a parent; addTab() takes ownership of it.
    m_tabs->addTab(buildTabPage(true), AppIcons::icon(QStringLiteral("account_balance_wallet")),
                   QStringLiteral("Tranches"));
    m_tabs->addTab(buildTabPage(false), AppIcons::icon(QStringLiteral("receipt_long")), QStringLiteral("Historique"));
    column->addWidget(m_tabs, 1);
    m_outer->addWidget(content);

    refresh();
    // Must come last: a QCoro task starts at once, and load() reaches the header holder, the
    // stacks and their error labels before its first wait.
    QCoro::connect(load(), this, [] {});
}

StudentPaymentsView::~StudentPaymentsView() = default;

// Fills m_tranchesPage or m_historyPage, whose stack, rows and error label the later methods use.
// Both tabs show parts of one answer, so a retry or a pull in either one runs the same load() for
// both.
QWidget* StudentPaymentsView::buildTabPage(bool installmentsTab) {
    TabPage& page = installmentsTab ? m_tranchesPage : m_historyPage;
    const QString prefix = installmentsTab ? QStringLiteral("tranches") : QStringLiteral("history");
    page.stack = new QStackedWidget;
    page.stack->setObjectName(prefix + QStringLiteral("Stack"));
    page.stack->addWidget(new LoadingIndicator(page.stack));
    page.stack->addWidget(errorState(
        prefix + QStringLiteral("Error"), &page.errorText, [this] { QCoro::connect(load(), this, [] {}); },
        page.stack));
    auto* list = new QWidget;
    list->setObjectName(prefix + QStringLiteral("List"));
    page.rows = new QVBoxLayout(list);
    const int pad = ResponsiveHelper::isMobile(this) ? 8 : 16;
    page.rows->setContentsMargins(pad, pad, pad, pad);
    page.rows->setSpacing(8);
    auto* scroll = new RefreshScrollArea(list, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->load();
    });
    new ChangeFollower(scroll, {ApiEndpoints::payments(), ApiEndpoints::students()},
                       [this] { QCoro::connect(load(), this, [] {}); });
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    page.stack->addWidget(scroll);
    return page.stack;
}

void StudentPaymentsView::setStudentToShow(StudentModel student) {
    // Only another route id loads again. For the same student the model is still replaced, because
    // printReceipt() takes the student and the file name from it.
    const bool other = !m_student || m_student->routeId() != student.routeId();
    m_student = std::move(student);
    if (other) QCoro::connect(load(), this, [] {});
}

// Changes no member and reports failure by throwing, so load() can decide after the wait whether
// the answer still counts.
QCoro::Task<StudentPaymentContextModel> StudentPaymentsView::fetch() const {
    if (m_kind == Kind::ownPage) {
        const ApiClient client;
        const QString url = ApiEndpoints::studentMyPaymentsContext();
        const ApiResponse response = co_await client.get(url);
        const Json& data = ApiEnvelope::data(response.data);
        if (!ApiEnvelope::isSuccess(response.data) || data.is_null()) throw ApiException(textsFor(true).noData);
        co_return StudentPaymentContextModel::fromJson(data);
    }
    // The id is read before the first wait, so a student set meanwhile does not change this
    // request.
    const QString studentId = m_student ? m_student->routeId() : QString();
    const StudentsRemoteDataSource source;
    const JsonObject context = co_await source.getStudentPaymentsContext(studentId);
    co_return StudentPaymentContextModel::fromJson(context);
}

QCoro::Task<> StudentPaymentsView::load() {
    // Deleting the widget does not stop a suspended coroutine, so `self` is tested after the wait
    // before a member is touched.
    QPointer self(this);
    // A newer load (a retry, a pull, another student) makes this one's answer stale.
    const int generation = ++m_generation;
    // Started without waiting for it; printReceipt() awaits the same call before it builds a
    // receipt.
    QCoro::connect(PdfFonts::warm(), this, [] {});
    m_isLoading = true;
    m_error.reset();
    // The staff tab can change student, so the previous one's figures must go before the request,
    // also in case it fails. The own page keeps its data, which refresh() hides while loading.
    if (m_kind == Kind::staffTab) {
        m_paymentContext.reset();
        m_totals = {};
        m_installments.clear();
        m_payments.clear();
        rebuildHeader();
    }
    refresh();
    try {
        QCoro::Task<StudentPaymentContextModel> request = fetch();
        StudentPaymentContextModel context = co_await std::move(request);
        // `self` has to be tested first, since m_generation is a member. If load 1 is still
        // waiting when load 2 starts, m_generation is 2 and load 1 stops here. It must not clear
        // m_isLoading either, as load 2 may still be running.
        if (!self || generation != m_generation) co_return;
        QList<PaymentModel> payments = context.payments;
        // Newest first by comparing the texts, which follows time as long as the dates share one
        // ISO form. A payment without a date compares as empty and goes last; equal dates keep the
        // order of the answer.
        std::stable_sort(payments.begin(), payments.end(), [](const PaymentModel& a, const PaymentModel& b) {
            return a.createdAt.value_or(QString()) > b.createdAt.value_or(QString());
        });
        m_paymentContext = context;  // the entries' currency labels read its currencies
        QList<InstallmentEntry> entries = entriesOf(context);
        // compareForDisplay() reads maps, so each entry is given as one. The due date goes in as
        // text and is parsed during the comparison; without a date the key is left out.
        const auto asMap = [](const InstallmentEntry& e) {
            QVariantMap map{{QStringLiteral("title"), e.title},
                            {QStringLiteral("remaining"), PaymentAmounts::fromCents(e.remainingCents)}};
            if (e.dueDate) map.insert(QStringLiteral("dueDate"), *e.dueDate);
            return map;
        };
        std::stable_sort(entries.begin(), entries.end(), [&](const InstallmentEntry& a, const InstallmentEntry& b) {
            return StudentInstallmentTile::compareForDisplay(asMap(a), asMap(b)) < 0;
        });
        m_totals = StudentPaymentStatsHelper::compute(context);
        m_installments = std::move(entries);
        m_payments = std::move(payments);
        DegreeSchoolLogoCache::instance().prefetchDegreeSchool(context.degreeSchool);
    } catch (const std::exception& e) {
        // The failure of an outdated load is dropped too, or it would put an error over newer
        // data.
        if (!self || generation != m_generation) co_return;
        if (m_kind == Kind::ownPage)
            Log::error(QStringLiteral("Erreur lors du chargement des paiements étudiants: ") +
                       QString::fromUtf8(e.what()));
        // The failed case runs on to the same final steps: with m_error set, rebuildHeader()
        // leaves no header and refresh() shows the error page.
        m_error = UserFacingError::message(e);
    }
    // refresh() comes last because it shows the holder only if rebuildHeader() has made a header.
    m_isLoading = false;
    rebuildHeader();
    fillLists();
    refresh();
}

void StudentPaymentsView::rebuildHeader() {
    // The member is cleared right after the delete, since refresh() tests it and the early return
    // below would leave it dangling.
    delete m_header;
    m_header = nullptr;
    if (m_error || !m_paymentContext) return;
    m_header = new StudentPaymentSummaryHeader(*m_paymentContext, m_totals, m_headerHolder);
    m_header->setObjectName(QStringLiteral("studentPaymentSummaryHeader"));
    m_headerHolder->layout()->addWidget(m_header);
}

QList<StudentPaymentsView::InstallmentEntry> StudentPaymentsView::entriesOf(
    const StudentPaymentContextModel& context) const {
    // Pairs each tranche of the context with what was paid on it. Payments are summed as whole
    // cents, so repeated additions do not collect the rounding errors of doubles.
    QList<InstallmentEntry> out;
    for (const JsonObject& raw : context.installments) {
        InstallmentEntry e;
        e.id = JsonParse::asInt(JsonParse::field(raw, "id")).value_or(0);
        e.classInstallment = ClassInstallmentModel::fromJson(raw);
        const JsonObject* tranche = JsonParse::asObjectMapOrNull(JsonParse::field(raw, "payment_installment"));
        e.title = tranche ? rawText(*tranche, "title") : QString();
        if (e.title.isEmpty()) e.title = QStringLiteral("Tranche");
        if (tranche)
            if (const JsonObject* fee = JsonParse::asObjectMapOrNull(JsonParse::field(*tranche, "fee_type")))
                if (const QString title = rawText(*fee, "title"); !title.isEmpty()) e.feeTitle = title;
        e.amountCents = PaymentAmounts::toCents(JsonParse::asDouble(JsonParse::field(raw, "amount")).value_or(0));
        for (const PaymentModel& payment : context.payments)
            if (payment.matchesClassInstallment(e.classInstallment))
                e.paidCents += PaymentAmounts::toCents(payment.amount);
        // Of 10 000 cents with 2 500 and 4 000 paid, 3 500 remain. With 12 000 paid the result is
        // 0 and not -2 000, so an overpayment does not show as a negative balance.
        e.remainingCents = std::max<qint64>(0, e.amountCents - e.paidCents);
        // The entry's own date wins; the nested tranche's date is used only when that one is
        // absent.
        if (const auto due = JsonParse::asText(raw, "due_date"))
            e.dueDate = due;
        else if (tranche)
            e.dueDate = JsonParse::asText(*tranche, "due_date");
        const std::optional<JsonObject> ownCurrency =
            e.classInstallment.paymentInstallment ? e.classInstallment.paymentInstallment->currency : std::nullopt;
        const std::optional<JsonObject> rawTranche = tranche ? std::optional<JsonObject>(*tranche) : std::nullopt;
        e.currencyLabel =
            currencyLabel(StudentPaymentStatsHelper::resolveCurrency(context.currencies, ownCurrency, rawTranche));
        out << std::move(e);
    }
    return out;
}

QString StudentPaymentsView::currencyLabel(const std::optional<JsonObject>& currency) const {
    const QString label = StudentPaymentStatsHelper::currencyLabel(currency);
    // With no label to show, the staff tab falls back on the currency's name, while the own page
    // leaves the label empty.
    if (!label.isEmpty() || m_kind == Kind::ownPage || !currency) return label;
    return rawText(*currency, "name");
}

// The pointer goes into m_installments and is good only until a load() replaces that list, so it
// must not be used across a co_await. The first match wins.
const StudentPaymentsView::InstallmentEntry* StudentPaymentsView::entryForPayment(const PaymentModel& payment) const {
    // By identity on both screens: a tranche known only by its UUID has no integer id to compare.
    for (const InstallmentEntry& e : m_installments) {
        const ClassInstallmentModel& c = e.classInstallment;
        if (payment.matchesClassInstallmentIdentity(c.id, c.routeId(), c.apiUuid())) return &e;
    }
    return nullptr;
}

QString StudentPaymentsView::paymentCurrencyLabel(const PaymentModel& payment) const {
    if (payment.classInstallment && payment.classInstallment->paymentInstallment) {
        const PaymentInstallmentModel& tranche = *payment.classInstallment->paymentInstallment;
        // Puts the tranche's currency fields back into a JSON object, the form in which
        // entriesOf() also hands a tranche to resolveCurrency(). The reference is preferred and
        // currencyId used without one.
        JsonObject lookup;
        lookup["currency_id"] =
            tranche.currencyRef ? Json(JsonValue::fromQString(*tranche.currencyRef)) : Json(tranche.currencyId);
        lookup["currency"] = tranche.currency ? Json(*tranche.currency) : Json();
        const QList<JsonObject> currencies = m_paymentContext ? m_paymentContext->currencies : QList<JsonObject>{};
        const std::optional<JsonObject> found =
            StudentPaymentStatsHelper::resolveCurrency(currencies, tranche.currency, lookup);
        if (found) return currencyLabel(found);
    }
    if (const InstallmentEntry* e = entryForPayment(payment)) return e->currencyLabel;
    return {};
}

// Clears and refills both lists from m_installments and m_payments. load() calls it after a
// failure as well, so it has to cope with empty lists, which get a picture and two texts in place
// of rows.
void StudentPaymentsView::fillLists() {
    const ViewTexts& texts = textsFor(m_kind == Kind::ownPage);
    const auto emptyState = [](QVBoxLayout* rows, const QString& prefix, const QString& icon, const QString& title,
                               const QString& message) {
        QWidget* parent = rows->parentWidget();
        rows->addSpacing(72);
        auto* picture = new QLabel(parent);
        picture->setPixmap(AppIcons::pixmap(icon, 48, WidgetTones::onSurfaceVariant(AppTheme::current())));
        picture->setAlignment(Qt::AlignCenter);
        rows->addWidget(picture);
        rows->addWidget(plainLabel(title, prefix + QStringLiteral("EmptyTitle"), parent));
        rows->addWidget(plainLabel(message, prefix + QStringLiteral("EmptyMessage"), parent));
    };

    LayoutClearing::deleteNow(m_tranchesPage.rows);
    QWidget* tranchesParent = m_tranchesPage.rows->parentWidget();
    for (const InstallmentEntry& e : std::as_const(m_installments)) {
        auto* tile = new StudentInstallmentTile(
            e.title, e.feeTitle, PaymentAmounts::fromCents(e.amountCents), PaymentAmounts::fromCents(e.paidCents),
            PaymentAmounts::fromCents(e.remainingCents), e.currencyLabel,
            e.dueDate ? SchoolYearModel::parseIsoDateTime(e.dueDate->trimmed()) : std::nullopt, tranchesParent);
        m_tranchesPage.rows->addWidget(tile);
    }
    if (m_installments.isEmpty())
        emptyState(m_tranchesPage.rows, QStringLiteral("tranches"), QStringLiteral("account_balance_wallet"),
                   QStringLiteral("Aucune tranche à payer"), texts.tranchesEmptyMessage);
    // Takes up the height left below the rows, which would otherwise be spread apart.
    m_tranchesPage.rows->addStretch();

    LayoutClearing::deleteNow(m_historyPage.rows);
    QWidget* historyParent = m_historyPage.rows->parentWidget();
    for (const PaymentModel& payment : std::as_const(m_payments)) {
        QString title = QStringLiteral("Paiement");
        if (payment.classInstallment && payment.classInstallment->paymentInstallment)
            title = payment.classInstallment->paymentInstallment->title;
        // The callback holds its own copy of the payment, since a reload replaces m_payments. The
        // guarded pointer makes it do nothing once the view is gone.
        auto* tile = new StudentPaymentHistoryTile(
            title, payment.amount, paymentCurrencyLabel(payment), payment.createdAt,
            [self = QPointer(this), payment] {
                if (self) QCoro::connect(self->printReceipt(payment), self.data(), [] {});
            },
            historyParent);
        m_historyPage.rows->addWidget(tile);
    }
    if (m_payments.isEmpty())
        emptyState(m_historyPage.rows, QStringLiteral("history"), QStringLiteral("receipt_long"),
                   texts.historyEmptyTitle, texts.historyEmptyMessage);
    m_historyPage.rows->addStretch();
}

void StudentPaymentsView::refresh() {
    const bool ownPage = m_kind == Kind::ownPage;
    const QString errorText = m_error.value_or(QStringLiteral("Une erreur est survenue"));
    // Loading hides the header even while an old one exists, as on the own page, where load() does
    // not remove it first.
    const bool showHeader = !m_isLoading && !m_error && m_header;
    m_headerHolder->setVisible(showHeader);

    // The two modes use the nested stacks in opposite ways. The own page keeps the outer stack on
    // its content, so the tabs stay visible and each shows loading or the error. The staff tab
    // covers everything with the outer stack and keeps the inner ones on their content.
    if (ownPage) {
        m_outer->setCurrentIndex(kContent);
        for (TabPage* page : {&m_tranchesPage, &m_historyPage}) {
            page->errorText->setText(errorText);
            page->stack->setCurrentIndex(m_isLoading ? kLoading : m_error ? kError : kContent);
        }
    } else {
        m_outerError->setText(errorText);
        m_outer->setCurrentIndex(m_isLoading ? kLoading : m_error ? kError : kContent);
        for (TabPage* page : {&m_tranchesPage, &m_historyPage}) page->stack->setCurrentIndex(kContent);
    }
}

// The payment comes by value because the coroutine goes on after the click, when the tile and its
// callback may have been deleted.
QCoro::Task<> StudentPaymentsView::printReceipt(PaymentModel payment) {
    QPointer self(this);
    const bool ownPage = m_kind == Kind::ownPage;
    const QString prefix = textsFor(ownPage).receiptErrorPrefix;
    try {
        co_await AppPdfPreviewDialog::showPreparing(this);
        if (!self) co_return;
        co_await PdfFonts::warm();
        if (!self) co_return;

        // Looked up after the waits above, as a load finishing during one of them replaces
        // m_installments. The entry is not used past the next co_await, for the same reason.
        const InstallmentEntry* entry = entryForPayment(payment);
        std::optional<double> trancheAmount;
        // The tranche sent with the payment gives the total, and the entry in the list stands in
        // when there is none. An amount that does not parse counts as 0; with neither source the
        // total stays unset.
        if (payment.classInstallment)
            trancheAmount =
                PaymentAmounts::fromCents(PaymentAmounts::parseCents(payment.classInstallment->amount).value_or(0));
        else if (entry)
            trancheAmount = PaymentAmounts::fromCents(entry->amountCents);
        const std::optional<double> trancheRemaining =
            entry ? std::optional<double>(PaymentAmounts::fromCents(entry->remainingCents)) : std::nullopt;
        const PaymentAmounts::ReceiptAmounts amounts =
            PaymentAmounts::forReceipt(payment, trancheAmount, trancheRemaining);

        // What the payment carries wins, and the view's own data only fills the gaps. m_student is
        // used on the staff tab alone.
        std::optional<StudentModel> student = payment.student;
        if (!student && !ownPage) student = m_student;
        std::optional<DegreeSchoolModel> degreeSchool = payment.degreeSchool;
        std::optional<SchoolYearModel> schoolYear = payment.schoolYear;
        std::optional<QString> classTitle;
        if (m_paymentContext) {
            if (!degreeSchool) degreeSchool = m_paymentContext->degreeSchool;
            if (!schoolYear) schoolYear = m_paymentContext->schoolYear;
            if (m_paymentContext->classRoom) classTitle = m_paymentContext->classRoom->classTitleLabel();
        }
        PaymentModel copy = payment.copyWith(student, degreeSchool, schoolYear);
        // A payment listed without its tranche prints the context's: its title, fee, total and currency.
        if (!copy.classInstallment && entry) copy.classInstallment = entry->classInstallment;
        const std::optional<QString> printer = receiptPrinterName(this);
        const QString fileName = ownPage || !m_student
                                     ? QStringLiteral("Recu_paiement.pdf")
                                     : QStringLiteral("Recu ") + m_student->displayName() + QStringLiteral(".pdf");

        QCoro::Task<QByteArray> building = PaymentReceiptPdfBuilder::build(std::move(copy), printer, amounts.remaining,
                                                                           amounts.alreadyPaid, classTitle);
        const QByteArray bytes = co_await std::move(building);
        if (!self) co_return;
        // hidePreparing() is called on both ways out: before the preview here, and before the
        // message in the catch block.
        AppPdfPreviewDialog::hidePreparing(this);
        const PdfPageFormat format = PaymentReceiptPdfBuilder::pageFormat();
        co_await AppPdfPreviewDialog::show(this, fileName, bytes, QStringLiteral("Reçu de paiement"), format);
    } catch (const std::exception& e) {
        if (!self) co_return;
        AppPdfPreviewDialog::hidePreparing(this);
        SnackBar::error(this, prefix + UserFacingError::message(e));
    }
}
