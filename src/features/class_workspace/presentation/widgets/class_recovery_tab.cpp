/*
 * Shows who has paid a chosen installment of the class's fees, with search, status and gender
 * filters, a summary, and a printed list. The data and the filters live in ClassFinanceState:
 * controls here only change that state or ask it to load, and its signals bring control back to
 * refreshInstallments() and refresh(), which redraw from it. maybeLoad() starts the requests when
 * the tab is shown, after the class detail has settled, since the detail may already bring the
 * installments. The rows appear only once the user has chosen an installment.
 */
#include "features/class_workspace/presentation/widgets/class_recovery_tab.h"

#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_finance_state.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/utils/recovery_list_pdf_builder.h"
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"
#include "features/class_workspace/presentation/widgets/recovery_cards_view.h"

#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/chip.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

namespace {

// Creates a named label that is filled later. Plain text matters because several of these show
// messages and titles that come from outside, which Qt would otherwise test for markup.
QLabel* plain(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The label stays unset when the installment carries no currency, and currencySuffix() then
// supplies the mark for an unknown one.
QString entryCurrency(const ClassInstallmentModel& installment) {
    std::optional<QString> label;
    if (installment.paymentInstallment && installment.paymentInstallment->currency) {
        const JsonObject& currency = *installment.paymentInstallment->currency;
        label = MoneyFormat::currencyLabel(JsonParse::asText(currency, "code"), JsonParse::asText(currency, "symbol"));
    }
    // Never another currency's symbol: an unknown one is marked.
    return MoneyFormat::currencySuffix(label);
}

// Builds the combo entry as title, amount and currency, such as "Tranche 1 · 50 $" for a title
// "Tranche 1", an amount formatted as "50" and the suffix "$". Without payment details the title
// falls back to "Tranche".
QString entryLabel(const ClassInstallmentModel& installment) {
    const QString title =
        installment.paymentInstallment ? installment.paymentInstallment->title : QStringLiteral("Tranche");
    return title + QStringLiteral(" · ") + ClassFeeFigures::installmentAmount(installment).format() + QLatin1Char(' ') +
           entryCurrency(installment);
}

}  // namespace

// Builds all widgets once, connects the state's signals, then draws what the state already holds.
// No load is asked for here; that waits for tabShown().
ClassRecoveryTab::ClassRecoveryTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent),
      m_workspace(&workspace),
      m_state(workspace.state()),
      m_finance(ClassFinanceState::of(workspace.state())) {
    setObjectName(QStringLiteral("classRecoveryTab"));
    auto* content = new QWidget;
    // Pulling to refresh reloads what the user is looking at: the students' payments once an
    // installment is chosen, otherwise the list of installments. The guarded pointer covers a
    // state object that has been destroyed.
    auto* scroll = new RefreshScrollArea(content, [finance = QPointer(m_finance)]() -> QCoro::Task<> {
        if (!finance) co_return;
        if (finance->selectedInstallment())
            co_await finance->loadRecoveryStudents();
        else
            co_await finance->loadRecoveryInstallments();
    });
    scroll->setParent(this);
    scroll->setObjectName(QStringLiteral("recoveryScroll"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    layout->setContentsMargins(side, 16, side, 8);
    layout->setSpacing(10);

    m_installmentsLoading = new LoadingIndicator(content);
    m_installmentsLoading->setObjectName(QStringLiteral("recoveryInstallmentsLoading"));
    m_installmentsLoading->setMinimumHeight(40);
    layout->addWidget(m_installmentsLoading);
    auto* comboRow = new QHBoxLayout;
    auto* comboLabel = new QLabel(QStringLiteral("Tranche"), content);
    m_combo = new QComboBox(content);
    m_combo->setObjectName(QStringLiteral("recoveryInstallmentCombo"));
    // The width follows a minimum of 12 characters instead of the longest entry, so a long
    // installment title cannot push the page wider than a phone.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(12);
    comboLabel->setBuddy(m_combo);
    comboRow->addWidget(comboLabel);
    comboRow->addWidget(m_combo, 1);
    layout->addLayout(comboRow);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (m_filling) return;
        const QString id = m_combo->itemData(index).toString();
        // The id is looked up in the current list to get the full installment. The "Aucune
        // tranche" entry exists only when that list is empty, so choosing it leaves this unset and
        // clears the selection.
        std::optional<ClassInstallmentModel> chosen;
        for (const ClassInstallmentModel& installment : m_finance->availableInstallments())
            if (installment.routeId() == id) chosen = installment;
        m_finance->selectInstallment(chosen);
    });
    m_installmentsErrorRow = new QWidget(content);
    auto* errorRow = new QHBoxLayout(m_installmentsErrorRow);
    errorRow->setContentsMargins(0, 0, 0, 0);
    m_installmentsError = plain(QStringLiteral("recoveryInstallmentsError"), m_installmentsErrorRow);
    m_installmentsError->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    auto* installmentsRetry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")),
                                              QStringLiteral("Réessayer"), m_installmentsErrorRow);
    installmentsRetry->setObjectName(QStringLiteral("recoveryInstallmentsRetry"));
    connect(installmentsRetry, &QPushButton::clicked, this, [this] { m_finance->loadRecoveryInstallments(); });
    errorRow->addWidget(m_installmentsError, 1);
    errorRow->addWidget(installmentsRetry);
    layout->addWidget(m_installmentsErrorRow);

    // Holds everything that depends on a chosen installment, so refresh() can hide it all with one
    // call.
    m_body = new QWidget(content);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    m_amount = plain(QStringLiteral("recoveryAmount"), m_body);
    QFont bold = m_amount->font();
    bold.setBold(true);
    m_amount->setFont(bold);
    body->addWidget(m_amount);
    m_search = new CustomSearchBar(
        QStringLiteral("Rechercher…"),
        [this](const QString& text) {
            RecoveryFilters filters = m_finance->recoveryFilters();
            // Stops when nothing changed, for instance when the constructor puts the stored search
            // back into the field; otherwise the state would be set again with the same filters.
            if (filters.search == text) return;
            filters.search = text;
            m_finance->setRecoveryFilters(filters);
        },
        {}, m_body);
    m_search->setObjectName(QStringLiteral("recoverySearch"));
    body->addWidget(m_search);

    auto* chips = new QWidget(m_body);
    // The chips wrap on a phone's width.
    auto* chipsRow = new FlowLayout(chips, 6);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    // Captures locals by reference, which is fine because it is used only inside this constructor.
    const auto chip = [&](const QString& name, const QString& text) {
        auto* c = new Chip(text, true, chips);
        c->setObjectName(name);
        chipsRow->addWidget(c);
        return c;
    };
    m_all = chip(QStringLiteral("recoveryChipAll"), QStringLiteral("Tous"));
    m_paid = chip(QStringLiteral("recoveryChipPaid"), QStringLiteral("Payé"));
    m_inProgress = chip(QStringLiteral("recoveryChipInProgress"), QStringLiteral("En cours"));
    m_notYet = chip(QStringLiteral("recoveryChipNotYet"), QStringLiteral("Pas encore"));
    m_male = chip(QStringLiteral("recoveryChipMale"), QStringLiteral("♂"));
    m_female = chip(QStringLiteral("recoveryChipFemale"), QStringLiteral("♀"));
    m_print = new QToolButton(chips);
    m_print->setObjectName(QStringLiteral("recoveryPrintButton"));
    m_print->setIcon(AppIcons::icon(QStringLiteral("print")));
    m_print->setToolTip(QStringLiteral("Imprimer la liste filtrée"));
    m_print->setAccessibleName(QStringLiteral("Imprimer la liste filtrée"));
    m_print->setAutoRaise(true);
    chipsRow->addWidget(m_print);
    body->addWidget(chips);
    // The four status chips exclude one another because they write the same field, while the two
    // gender chips switch on and off. Clicks only change the shared filters; refresh() sets the
    // checked marks from them.
    connect(m_all, &Chip::clicked, this, [this] { setStatusFilter(QStringLiteral("all")); });
    connect(m_paid, &Chip::clicked, this, [this] { setStatusFilter(QStringLiteral("paid")); });
    connect(m_inProgress, &Chip::clicked, this, [this] { setStatusFilter(QStringLiteral("in_progress")); });
    connect(m_notYet, &Chip::clicked, this, [this] { setStatusFilter(QStringLiteral("not_yet")); });
    connect(m_male, &Chip::clicked, this, [this] { toggleGender(QStringLiteral("male")); });
    connect(m_female, &Chip::clicked, this, [this] { toggleGender(QStringLiteral("female")); });
    connect(m_print, &QToolButton::clicked, this, [this] { printRecoveryList(); });

    m_summary = new QLabel(m_body);
    m_summary->setObjectName(QStringLiteral("recoverySummary"));
    m_summary->setTextFormat(Qt::RichText);  // numbers and fixed words only
    m_summary->setProperty("role", "bodySmall");
    body->addWidget(m_summary);

    m_noticeRow = new QWidget(m_body);
    auto* noticeRow = new QHBoxLayout(m_noticeRow);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    m_notice = plain(QStringLiteral("recoveryNotice"), m_noticeRow);
    m_retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_noticeRow);
    m_retry->setObjectName(QStringLiteral("recoveryRetry"));
    // One reload serves both cases in which refresh() shows this button: a payments error and a
    // warning about the students.
    connect(m_retry, &QPushButton::clicked, this, [this] { m_finance->loadRecoveryStudents(); });
    noticeRow->addWidget(m_notice, 1);
    noticeRow->addWidget(m_retry, 0, Qt::AlignTop);
    body->addWidget(m_noticeRow);

    m_loading = new LoadingIndicator(m_body);
    m_loading->setObjectName(QStringLiteral("recoveryLoading"));
    m_loading->setMinimumHeight(48);
    m_empty = plain(QStringLiteral("recoveryEmpty"), m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    m_table = new TailwindDataTable(m_body);
    m_table->setObjectName(QStringLiteral("recoveryTable"));
    // The table takes the height of all its rows, as m_cards does through its fixed height in
    // refresh().
    m_table->setFitsRows(true);  // the page scrolls, not the table
    m_cards = new RecoveryCardsView(m_body);
    m_cards->setObjectName(QStringLiteral("recoveryCards"));
    body->addWidget(m_loading);
    body->addWidget(m_empty);
    body->addWidget(m_table);
    body->addWidget(m_cards);
    layout->addWidget(m_body);
    layout->addStretch(1);

    // A change of installments can alter both the combo and the selection, so both parts are
    // redrawn; recoveryChanged touches the body only and leaves the combo alone.
    connect(m_finance, &ClassFinanceState::installmentsChanged, this, [this] {
        refreshInstallments();
        refresh();
    });
    connect(m_finance, &ClassFinanceState::recoveryChanged, this, &ClassRecoveryTab::refresh);
    // Resumes a load that maybeLoad() had put off. The flag is cleared first, because maybeLoad()
    // may set it again if the detail is still not settled.
    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, [this] {
        if (m_waitingForDetail && !m_state->isLoadingClassRoomDetail()) {
            m_waitingForDetail = false;
            maybeLoad();
        }
    });
    // The filters are kept in the finance state, so a search already stored there must reappear in
    // the field, or the list would look filtered for no visible reason.
    m_search->field()->setText(m_finance->recoveryFilters().search);
    refreshInstallments();
    refresh();
}

ClassRecoveryTab::~ClassRecoveryTab() = default;

// Called when the tab comes to the front; repeated calls are fine, because maybeLoad() asks only
// for what is absent and not already on its way.
void ClassRecoveryTab::tabShown() { maybeLoad(); }

// Starts the requests that are still needed, in order: wait for the class detail, then the
// installments, then the rows of the chosen installment.
void ClassRecoveryTab::maybeLoad() {
    // Waits while the detail is loading and also when it has neither loaded nor failed, meaning it
    // has not been fetched yet. After a detail error it goes on, and the installments are
    // requested directly.
    if (m_state->isLoadingClassRoomDetail() ||
        (!m_state->classRoomDetailLoaded() && !m_state->classRoomDetailError())) {
        // The class detail usually carries the installments: wait for it rather than ask the server.
        m_waitingForDetail = true;
        return;
    }
    // A list that came with the detail makes this request unnecessary.
    if (m_finance->availableInstallments().isEmpty() && !m_finance->isLoadingInstallments())
        m_finance->loadRecoveryInstallments();
    // After a payments error nothing is sent again by itself: showing the tab once more keeps the
    // message, and the retry button starts the next attempt.
    if (m_finance->selectedInstallment() && m_finance->recoveryRows().isEmpty() &&
        !m_finance->isLoadingRecoveryRows() && !m_finance->recoveryPaymentsError())
        m_finance->loadRecoveryStudents();
}

// Gives the suffix of the chosen installment, or the mark for an unknown currency when none is
// chosen.
QString ClassRecoveryTab::currency() const {
    const auto& selected = m_finance->selectedInstallment();
    return selected ? entryCurrency(*selected) : MoneyFormat::currencySuffix(std::nullopt);
}

// Refills the combo from the state. m_filling is set from clear() until the index is final, so the
// handler connected in the constructor ignores anything that happens in between and the selection
// in the state is left alone.
void ClassRecoveryTab::refreshInstallments() {
    m_filling = true;
    m_combo->clear();
    const auto& list = m_finance->availableInstallments();
    // The placeholder has an empty id, which matches no selection.
    if (list.isEmpty()) m_combo->addItem(QStringLiteral("Aucune tranche"), QString());
    for (const ClassInstallmentModel& installment : list)
        m_combo->addItem(entryLabel(installment), installment.routeId());
    const auto& selected = m_finance->selectedInstallment();
    // findData() returns -1 when the selected installment is not in the list, and -1 leaves the
    // combo blank, just as with no selection. An empty list uses index 0 instead, to show the
    // placeholder.
    const int index = selected ? m_combo->findData(selected->routeId()) : -1;
    // No installment is ever chosen for the user: without a choice the field stays blank.
    m_combo->setCurrentIndex(list.isEmpty() ? 0 : index);
    m_filling = false;
}

// Works on a copy of the filters so that the search and the gender are kept. "Tous" stores the
// word "all" instead of clearing the field; refresh() treats both alike.
void ClassRecoveryTab::setStatusFilter(const QString& status) {
    RecoveryFilters filters = m_finance->recoveryFilters();
    filters.status = status;
    m_finance->setRecoveryFilters(filters);
}

// A second click on the same chip removes the gender filter. From "male", clicking ♂ clears it,
// while clicking ♀ changes it to "female".
void ClassRecoveryTab::toggleGender(const QString& gender) {
    RecoveryFilters filters = m_finance->recoveryFilters();
    if (filters.gender == gender)
        filters.gender.reset();
    else
        filters.gender = gender;
    m_finance->setRecoveryFilters(filters);
}

// The width decides between table and cards, and refresh() fills only the one shown, so it has to
// run again after a resize.
void ClassRecoveryTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

// Redraws everything below the combo's entries from the finance state and keeps no data of its
// own, so any signal may call it. It returns early when there is no installment or no row to show.
void ClassRecoveryTab::refresh() {
    const bool loadingInstallments = m_finance->isLoadingInstallments();
    m_installmentsLoading->setVisible(loadingInstallments);
    m_combo->setVisible(!loadingInstallments);
    const auto& installmentsError = m_finance->installmentsError();
    m_installmentsErrorRow->setVisible(installmentsError.has_value());
    if (installmentsError)
        m_installmentsError->setText(QStringLiteral("Tranches indisponibles : ") + *installmentsError);

    const auto& selected = m_finance->selectedInstallment();
    // The return below is required as well as the hiding: the rest reads the selected installment.
    m_body->setVisible(selected.has_value());
    if (!selected) return;
    const QString currencyText = currency();
    m_amount->setText(QStringLiteral("Montant · ") +
                      ClassFeeFigures::formatWhole(ClassFeeFigures::installmentAmount(*selected)) + QLatin1Char(' ') +
                      currencyText);
    const RecoveryFilters& filters = m_finance->recoveryFilters();
    // No status and "all" both mean no status filter. For the other chips, comparing an unset
    // optional with a text gives false, so they stay unchecked.
    const bool allStatus = !filters.status || *filters.status == QLatin1String("all");
    m_all->setChecked(allStatus);
    m_paid->setChecked(filters.status == QStringLiteral("paid"));
    m_inProgress->setChecked(filters.status == QStringLiteral("in_progress"));
    m_notYet->setChecked(filters.status == QStringLiteral("not_yet"));
    m_male->setChecked(filters.gender == QStringLiteral("male"));
    m_female->setChecked(filters.gender == QStringLiteral("female"));

    // The summary counts all rows, not the filtered ones. With 30 students of whom 10 have paid,
    // choosing "Payé" lists 10 but the summary still says 30 élève(s).
    const QList<RecoveryRow>& rows = m_finance->recoveryRows();
    const QList<RecoveryRow>& shown = m_finance->filteredRecoveryRows();
    const RecoveryRows::Counts counts = RecoveryRows::count(rows);
    m_summary->setVisible(!rows.isEmpty());
    m_summary->setText(QStringLiteral("<b style='color:#4CAF50'>%1 payé</b> · <b style='color:#FF9800'>%2 cours</b> · "
                                      "<b style='color:#F44336'>%3 pas encore</b> · <span>%4 élève(s)</span>")
                           .arg(counts.paid)
                           .arg(counts.inProgress)
                           .arg(counts.notYet)
                           .arg(counts.total));

    const auto& paymentsError = m_finance->recoveryPaymentsError();
    // Up to three messages can apply together; they share one label, one per line.
    QStringList notes;
    if (paymentsError)
        notes << QStringLiteral("Paiements indisponibles : ") + *paymentsError +
                     QStringLiteral(". Les statuts ne peuvent pas être établis.");
    if (const auto& cap = m_finance->recoveryPaymentsCapNote()) notes << *cap;
    if (const auto& warning = m_finance->recoveryStudentsWarning()) notes << *warning;
    m_noticeRow->setVisible(!notes.isEmpty());
    m_notice->setText(notes.join(QLatin1Char('\n')));
    // Error colour when the payments are missing, as the statuses are then unknown; orange when
    // there are only remarks.
    m_notice->setStyleSheet(
        QStringLiteral("color: %1;").arg(paymentsError ? AppTheme::current().error.name() : QStringLiteral("#E65100")));
    // A cap note alone offers no retry.
    m_retry->setVisible(paymentsError.has_value() || m_finance->recoveryStudentsWarning().has_value());

    const bool loading = m_finance->isLoadingRecoveryRows();
    const bool narrow = ResponsiveHelper::isMobile(this);
    m_loading->setVisible(loading);
    // True only when there is something to list. While rows load, table and cards are both hidden,
    // so figures of a former installment are not mistaken for the new ones.
    const bool list = !loading && !shown.isEmpty();
    // With a payments error the notice already explains the missing rows, and saying that the
    // class has no students could be false.
    m_empty->setVisible(!loading && shown.isEmpty() && !paymentsError);
    // Tests the unfiltered rows to tell an empty class from filters that match nobody.
    m_empty->setText(rows.isEmpty() ? QStringLiteral("Aucun élève inscrit dans cette classe")
                                    : QStringLiteral("Aucun élève ne correspond aux filtres"));
    m_table->setVisible(list && !narrow);
    m_cards->setVisible(list && narrow);
    if (!list) return;
    if (narrow) {
        m_cards->cardsModel()->setRows(shown, currencyText);
        // The view is made as tall as all its cards, so the page does the scrolling and there is
        // no second scroll area inside it.
        m_cards->setFixedHeight(m_cards->fullHeight());
        return;
    }
    const QList<TailwindTableColumn> columns{
        TailwindTableColumn{.label = QStringLiteral("#"), .alignment = Qt::AlignCenter, .rowNumber = true},
        TailwindTableColumn{.label = QStringLiteral("NOMS")},
        TailwindTableColumn{.label = QStringLiteral("MATRICULE")},
        TailwindTableColumn{.label = QStringLiteral("PAYÉ"), .alignment = Qt::AlignRight | Qt::AlignVCenter},
        TailwindTableColumn{.label = QStringLiteral("RESTE"), .alignment = Qt::AlignRight | Qt::AlignVCenter},
        TailwindTableColumn{.label = QStringLiteral("STATUT"), .alignment = Qt::AlignCenter}};
    QList<TailwindTableRow> tableRows;
    tableRows.reserve(shown.size());
    const QColor muted = AppTheme::current().secondaryText;
    for (const RecoveryRow& row : shown) {
        QString matricule = row.student.registrationNumber().value_or(QString()).trimmed();
        // A blank number and the text "N/A" both become a dash, which the cell below shows in the
        // muted colour.
        if (matricule.isEmpty() || matricule == QLatin1String("N/A")) matricule = QStringLiteral("—");
        // A paid row shows a dash under RESTE instead of a remaining amount; other rows show the
        // amount in the colour of their status.
        const bool paid = row.paymentStatus == QLatin1String("paid");
        TailwindTableRow tableRow;
        // The first cell is empty because the "#" column numbers the rows itself. The order of the
        // cells must match the columns above.
        tableRow.cells << TailwindTableCell{}
                       << TailwindTableCell{.text = row.student.displayName(), .weight = QFont::DemiBold}
                       << TailwindTableCell{.text = matricule, .colour = matricule == u"—" ? muted : QColor()}
                       << TailwindTableCell{.text = ClassFeeFigures::formatWhole(row.totalPaid) + QLatin1Char(' ') +
                                                    currencyText,
                                            .colour = QColor(0x38, 0x8E, 0x3C),
                                            .weight = QFont::Bold}
                       << (paid ? TailwindTableCell{.text = QStringLiteral("—"), .colour = muted}
                                : TailwindTableCell{.text = ClassFeeFigures::formatWhole(row.remaining) +
                                                            QLatin1Char(' ') + currencyText,
                                                    .colour = RecoveryRows::statusColour(row.paymentStatus),
                                                    .weight = QFont::Bold})
                       << TailwindTableCell{.badge = TailwindCellBadge{RecoveryRows::statusLabel(row.paymentStatus),
                                                                       RecoveryRows::statusColour(row.paymentStatus)}};
        tableRows << std::move(tableRow);
    }
    m_table->setContent(columns, std::move(tableRows));
}

// Prints the rows that pass the current filters, for the chosen installment. It is a coroutine,
// and the state may change while it waits, so it works on copies of the rows and of the
// installment.
QCoro::Task<> ClassRecoveryTab::printRecoveryList() {
    const QList<RecoveryRow> rows = m_finance->recoveryFilters().apply(m_finance->recoveryRows());
    // Tells the user instead of producing an empty document.
    if (rows.isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucun élève à imprimer pour ce filtre"));
        co_return;
    }
    if (!m_finance->selectedInstallment()) co_return;
    const ClassInstallmentModel installment = *m_finance->selectedInstallment();
    // Collects the content of the document when print() calls it. Rows and installment are
    // captured by value, so they stay as they were at the click even if a reload replaces the
    // state's lists.
    ClassTabParts::Compose compose = [this, rows, installment]() -> std::optional<ClassTabParts::Printout> {
        RecoveryListPdfInput input;
        input.rows = rows;
        input.currency = currency();
        input.amount = ClassFeeFigures::installmentAmount(installment);
        input.classLabel = ClassWorkspaceLabels::formatClassRoomDisplay(m_state->displayedClassRoom());
        input.installmentTitle =
            installment.paymentInstallment ? installment.paymentInstallment->title : QStringLiteral("N/A");
        // The name of the fee needs both the payment installment and its fee type; if either is
        // absent the general "Frais scolaires" is used.
        input.feeLabel = installment.paymentInstallment && installment.paymentInstallment->feeType
                             ? installment.paymentInstallment->feeType->title
                             : QStringLiteral("Frais scolaires");
        // The heading prefers the school given by the installment and falls back to the one of the
        // class the workspace was opened with.
        ClassTabParts::putDocumentHeader(
            input, this, *m_state,
            installment.degreeSchool ? installment.degreeSchool : m_state->givenClassRoom().degreeSchool.toOptional());
        // The current school year comes first, then the installment's own; with neither, the title
        // keeps its default.
        if (m_state->currentSchoolYear())
            input.schoolYearTitle = m_state->currentSchoolYear()->title;
        else if (installment.schoolYear)
            input.schoolYearTitle = installment.schoolYear->title;
        input.date = RecoveryListPdfBuilder::dateText(QDate::currentDate());
        // Printed with the list so that a reader can tell a filtered list from a complete one.
        input.filterLabel = m_finance->recoveryFilters().printLabel();
        return ClassTabParts::Printout{RecoveryListPdfBuilder::document(input),
                                       RecoveryListPdfBuilder::fileName(input.installmentTitle),
                                       RecoveryListPdfBuilder::kTitle};
    };
    const QString preparing = QStringLiteral("Préparation de la liste…");
    const QString log = QStringLiteral("❌ Erreur impression recouvrement: ");
    // Hands over the text for the wait, the function that builds the document and the prefix for
    // the log.
    co_await ClassTabParts::print(this, m_state, preparing, std::move(compose), log);
}
