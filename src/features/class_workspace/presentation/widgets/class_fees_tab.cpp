/*
 * Shows a class's fee installments as cards grouped by title, with totals per currency, deadlines
 * and collection figures, and prints them. ClassFinanceState holds the data; this widget asks it
 * to load and redraws on its feesChanged signal, where rebuildList() remakes the cards and
 * refresh() picks the page of the stack: loading, error, empty or list. Loading starts when the
 * tab is shown, and is put off while the class detail is still on its way. Printing goes through
 * the same finance state and loads the installments itself if none are there yet.
 */
#include "features/class_workspace/presentation/widgets/class_fees_tab.h"

#include "features/class_workspace/domain/class_fee_figures.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_finance_state.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_fees_pdf_builder.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/class_workspace/presentation/widgets/class_tab_parts.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_format.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// Plain text format keeps titles and messages that contain markup characters from being rendered
// as rich text.
QLabel* plain(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// Takes a percentage and draws it in tenths: 33.3 becomes 333 of 1000. Values outside 0 to 100 are
// clamped, so 120 gives a full bar. The track is the same colour at low opacity.
QProgressBar* bar(double value, const QColor& colour, QWidget* parent) {
    auto* b = new QProgressBar(parent);
    b->setRange(0, 1000);
    b->setValue(int(std::round(std::clamp(value, 0.0, 100.0) * 10)));
    b->setTextVisible(false);
    b->setFixedHeight(6);
    b->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                       "QProgressBar::chunk { border-radius: 3px; background: %2; }")
            .arg(QColor(colour.red(), colour.green(), colour.blue(), 40).name(QColor::HexArgb), colour.name()));
    return b;
}

// Keeps the first ten characters, so a timestamp that starts with yyyy-MM-dd is read as its day
// and the time is ignored. Blank or unreadable text gives nullopt, which callers use to leave out
// the deadline or fall back to the raw text.
std::optional<QDate> dateOf(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const QDate date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QString money(MoneyCents amount) { return amount.format(); }

}  // namespace

ClassFeesTab::ClassFeesTab(ClassRoomDetailContent& workspace, QWidget* parent)
    : QWidget(parent),
      m_workspace(&workspace),
      m_state(workspace.state()),
      m_finance(ClassFinanceState::of(workspace.state())) {
    setObjectName(QStringLiteral("classFeesTab"));
    const AppTheme& theme = AppTheme::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_loading = new QWidget(m_stack);
    m_loading->setObjectName(QStringLiteral("feesLoading"));
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new LoadingIndicator(m_loading), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    m_errorPage = new QWidget(m_stack);
    auto* errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->addStretch(1);
    m_errorText = plain(QString(), m_errorPage, QStringLiteral("feesError"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
    auto* retry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_errorPage);
    retry->setObjectName(QStringLiteral("feesRetry"));
    // The click does not wait for the returned task; the page changes when feesChanged arrives.
    connect(retry, &QPushButton::clicked, this, [this] { m_finance->loadClassFees(); });
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_stack->addWidget(m_errorPage);

    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("feesEmpty"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    auto* emptyIcon = new QLabel(m_empty);
    emptyIcon->setPixmap(AppIcons::pixmap(QStringLiteral("payments"), 64, theme.icon));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = plain(QStringLiteral("Aucun frais scolaire défini"), m_empty);
    emptyTitle->setAlignment(Qt::AlignCenter);
    QFont bold = emptyTitle->font();
    bold.setBold(true);
    emptyTitle->setFont(bold);
    auto* emptyText = plain(QStringLiteral("Aucune tranche de paiement n'a été définie pour cette classe"), m_empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyLayout->addWidget(emptyIcon);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_empty);

    auto* content = new QWidget;
    // The guarded pointer turns null if the finance state is destroyed, so a pull to refresh after
    // that does nothing.
    auto* scroll = new RefreshScrollArea(content, [finance = QPointer(m_finance)]() -> QCoro::Task<> {
        if (finance) co_await finance->refreshClassFees();
    });
    scroll->setParent(m_stack);
    m_listPage = scroll;
    auto* layout = new QVBoxLayout(content);
    const int side = ResponsiveHelper::getResponsivePadding(this);
    layout->setContentsMargins(side, 16, side, 8);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* title = plain(QStringLiteral("Frais scolaires"), content, QStringLiteral("feesTitle"));
    QFont titleFont = theme.font(AppTheme::TextRole::titleMedium);
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_studentCount = plain(QString(), content, QStringLiteral("feesStudentCount"));
    m_studentCount->setProperty("role", "bodySmall");
    auto* print = new QToolButton(content);
    print->setObjectName(QStringLiteral("feesPrintButton"));
    print->setIcon(AppIcons::icon(QStringLiteral("print")));
    print->setToolTip(QStringLiteral("Imprimer les tranches à payer"));
    print->setAccessibleName(QStringLiteral("Imprimer les tranches à payer"));
    print->setAutoRaise(true);
    // The task is not kept: a QCoro coroutine starts at once and runs on without its handle.
    connect(print, &QToolButton::clicked, this, [this] { printClassFeesList(); });
    header->addWidget(title);
    header->addWidget(m_studentCount);
    header->addStretch(1);
    header->addWidget(print);
    layout->addLayout(header);

    m_notice = new QFrame(content);
    m_notice->setObjectName(QStringLiteral("feesPaymentsNoticeCard"));
    auto* noticeRow = new QHBoxLayout(m_notice);
    m_noticeText = plain(QString(), m_notice, QStringLiteral("feesPaymentsNotice"));
    m_noticeText->setWordWrap(true);
    m_noticeRetry =
        new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"), m_notice);
    m_noticeRetry->setObjectName(QStringLiteral("feesPaymentsRetry"));
    // Reloads through refreshClassFees(), like the pull to refresh, while the retry button of the
    // error page calls loadClassFees().
    connect(m_noticeRetry, &QPushButton::clicked, this, [this] { m_finance->refreshClassFees(); });
    noticeRow->addWidget(m_noticeText, 1);
    noticeRow->addWidget(m_noticeRetry);
    layout->addWidget(m_notice);

    m_totals = new QFrame(content);
    m_totals->setObjectName(QStringLiteral("feesTotals"));
    static_cast<QFrame*>(m_totals)->setFrameShape(QFrame::StyledPanel);
    // The layout installs itself on m_totals; rebuildList() fetches it back with a static_cast to
    // QHBoxLayout, so its type must not change on one side alone.
    new QHBoxLayout(m_totals);
    layout->addWidget(m_totals);
    m_list = new QWidget(content);
    m_list->setObjectName(QStringLiteral("feesList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    layout->addWidget(m_list);
    layout->addStretch(1);
    m_stack->addWidget(m_listPage);

    // Both steps are needed: rebuildList() fills the totals and cards but never switches page, and
    // refresh() switches page but never touches the cards. Filling first means the list page is
    // shown with its new content.
    connect(m_finance, &ClassFinanceState::feesChanged, this, [this] {
        rebuildList();
        refresh();
    });
    connect(m_state, &ClassWorkspaceState::classRoomDetailChanged, this, [this] {
        // Acts only if a load was put off. The flag is cleared before maybeLoad(), so the waiting
        // does not outlast the detail and later detail changes do not start another load from
        // here.
        if (m_waitingForDetail && !m_state->isLoadingClassRoomDetail()) {
            m_waitingForDetail = false;
            maybeLoad();
        }
    });
    // Signals only report later changes, so what the finance state already holds is drawn once
    // here.
    rebuildList();
    refresh();
}

ClassFeesTab::~ClassFeesTab() = default;

void ClassFeesTab::tabShown() { maybeLoad(); }

// The class detail usually carries the installments: the load waits for it rather than asking the
// server for them.
void ClassFeesTab::maybeLoad() {
    // Makes repeated calls harmless: showing the tab again neither reloads fees already there nor
    // starts a second load beside a running one.
    if (m_finance->feesLoaded() || m_finance->isLoadingFees()) return;
    if (m_state->isLoadingClassRoomDetail()) {
        // Remembers the put-off load for the classRoomDetailChanged handler, and refreshes at once
        // because no feesChanged signal comes from merely waiting.
        m_waitingForDetail = true;
        refresh();
        return;
    }
    m_finance->loadClassFees();
}

void ClassFeesTab::refresh() {
    const bool held = !m_finance->feeInstallments().isEmpty();
    // Waiting covers four cases: the load is put off for the class detail, a request has neither
    // finished nor failed, a load is running, or nothing was requested yet. All but the second
    // apply only while no installments are held, so a refresh over loaded fees keeps the list on
    // screen. Nothing requested and nothing held therefore shows the loading page, not "Aucun
    // frais scolaire défini", which is kept for a finished load without installments.
    const bool waiting = (m_waitingForDetail && !held) ||
                         (m_finance->feesRequested() && !m_finance->feesLoaded() && !m_finance->feesError()) ||
                         (m_finance->isLoadingFees() && !held) || (!m_finance->feesRequested() && !held);
    if (waiting) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    // A failed load takes over the tab only when there is nothing to show; installments already
    // held stay visible.
    if (m_finance->feesError() && !held) {
        m_errorText->setText(*m_finance->feesError());
        m_stack->setCurrentWidget(m_errorPage);
        return;
    }
    if (!held) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_listPage);
    const int count = m_finance->feesStudentCount();
    m_studentCount->setVisible(count >= 1);
    m_studentCount->setText(QString::number(count) + QStringLiteral(" élève(s)"));
    const auto& paymentsError = m_finance->feesPaymentsError();
    const auto& cap = m_finance->feesPaymentsCapNote();
    // One notice serves two cases. A payments error wins over the cap note, is drawn in the error
    // colour and offers a retry; the cap note alone is orange and has no button.
    m_notice->setVisible(paymentsError || cap);
    m_noticeRetry->setVisible(paymentsError.has_value());
    if (paymentsError)
        m_noticeText->setText(QStringLiteral("Paiements indisponibles : ") + *paymentsError +
                              QStringLiteral(". Les montants recouvrés ne sont pas affichés."));
    else if (cap)
        m_noticeText->setText(*cap);
    const QColor tint = paymentsError ? AppTheme::current().error : QColor(0xFF, 0x98, 0x00);
    m_noticeText->setStyleSheet(QStringLiteral("color: %1;").arg(tint.name()));
}

QString ClassFeesTab::formatDateRange(const QString& start, const QString& end) {
    const auto a = dateOf(start);
    const auto b = dateOf(end);
    const auto text = [](const QDate& d) {
        return QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month()) + QLatin1Char('/') +
               QString::number(d.year());
    };
    // If either date cannot be read, both texts are shown as received rather than mixing a
    // formatted date with a raw one.
    if (!a || !b) return start + QStringLiteral(" - ") + end;
    return text(*a) + QStringLiteral(" - ") + text(*b);
}

// Places now between the two dates as a percentage of whole days. From the 1st to the 11th the
// span is 10 days: on the 4th, 3 days have passed, giving 30 and green; on the 6th, 50 and orange;
// on the 9th, 80 and red. The end counts from its midnight, so the 11th itself already reads
// "Terminé". A missing date, or an end that is not after the start, gives nullopt.
std::optional<ClassFeesTab::Deadline> ClassFeesTab::deadline(const QString& start, const QString& end,
                                                             const QDateTime& now) {
    const auto a = dateOf(start);
    const auto b = dateOf(end);
    if (!a || !b) return std::nullopt;
    const qint64 span = a->daysTo(*b);
    // Also keeps the division below away from a zero span.
    if (span < 1) return std::nullopt;
    const QDateTime startAt(*a, QTime(0, 0));
    const QDateTime endAt(*b, QTime(0, 0));
    if (now < startAt) return Deadline{QStringLiteral("Non commencé"), 0, QColor(0x9E, 0x9E, 0x9E)};
    if (now >= endAt) return Deadline{QStringLiteral("Terminé"), 100, QColor(0x21, 0x96, 0xF3)};
    const qint64 elapsed = a->daysTo(now.date());
    const double v = std::clamp(double(elapsed) / double(span) * 100.0, 0.0, 100.0);
    const QColor colour = v < 33   ? QColor(0x4C, 0xAF, 0x50)
                          : v < 66 ? QColor(0xFF, 0x98, 0x00)
                                   : QColor(0xF4, 0x43, 0x36);
    return Deadline{QStringLiteral("En cours"), v, colour};
}

void ClassFeesTab::rebuildList() {
    const QList<ClassInstallmentModel>& installments = m_finance->feeInstallments();
    // Totals per currency.
    auto* totalsRow = static_cast<QHBoxLayout*>(m_totals->layout());
    // The row is emptied before it is filled again; otherwise each feesChanged would add another
    // set of totals.
    LayoutClearing::deleteNow(totalsRow);
    const QList<CurrencyTotal> totals = ClassFeeFigures::totalsByCurrency(installments);
    m_totals->setVisible(!totals.isEmpty());
    if (!totals.isEmpty()) {
        auto* label = plain(QStringLiteral("Total"), m_totals);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        totalsRow->addWidget(label);
        for (const CurrencyTotal& total : totals) {
            // Amounts in different currencies are never added together: each currency gets its own
            // label, with the symbol left out when blank and the code always shown.
            QString text = money(total.total);
            if (!total.symbol.trimmed().isEmpty()) text += QLatin1Char(' ') + total.symbol.trimmed();
            text += QStringLiteral(" · ") + total.code;
            auto* value = plain(text, m_totals, QStringLiteral("feesTotal"));
            value->setFont(bold);
            totalsRow->addWidget(value);
        }
        totalsRow->addStretch(1);
    }

    LayoutClearing::deleteNow(m_listLayout);
    QMap<QString, QList<ClassInstallmentModel>> groups;  // sorted by title, character codes
    // Installments sharing a title land under one heading and keep the order in which the finance
    // state lists them.
    for (const ClassInstallmentModel& installment : installments)
        groups[ClassFeeFigures::groupTitle(installment)] << installment;
    // Read once, so every card in this pass is measured against the same moment. The deadlines
    // move on only at the next rebuild.
    const QDateTime now = QDateTime::currentDateTime();
    // Collected amounts are hidden when payments could not be loaded, as the notice set in
    // refresh() tells the user.
    const bool showFigures = !m_finance->feesPaymentsError();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        auto* heading = plain(it.key(), m_list, QStringLiteral("feeGroupTitle"));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        m_listLayout->addWidget(heading);
        for (const ClassInstallmentModel& installment : it.value()) {
            // The card's title, dates and text all come from the tranche, so an entry without one
            // gets no card.
            if (!installment.paymentInstallment) continue;
            const PaymentInstallmentModel& tranche = *installment.paymentInstallment;
            auto* card = new QFrame(m_list);
            card->setObjectName(QStringLiteral("feeCard"));
            card->setFrameShape(QFrame::StyledPanel);
            auto* column = new QVBoxLayout(card);
            auto* first = new QHBoxLayout;
            const QString currency = ClassFeeFigures::cardCurrency(installment);
            auto* name = plain(tranche.title.trimmed().isEmpty() ? QStringLiteral("Tranche") : tranche.title, card,
                               QStringLiteral("feeCardTitle"));
            name->setFont(bold);
            // In the tranche's currency; an unknown one is marked, never taken for another.
            const QString amount = money(ClassFeeFigures::installmentAmount(installment)) + QLatin1Char(' ') +
                                   MoneyFormat::currencySuffix(MoneyFormat::currencyLabel(currency));
            auto* amountLabel = plain(amount, card, QStringLiteral("feeCardAmount"));
            amountLabel->setFont(bold);
            first->addWidget(name, 1);
            first->addWidget(amountLabel);
            column->addLayout(first);
            // Without a usable deadline the card has no period, status or time bar at all.
            if (const auto due = deadline(tranche.startDate, tranche.endDate, now)) {
                auto* period = new QHBoxLayout;
                period->addWidget(
                    plain(formatDateRange(tranche.startDate, tranche.endDate), card, QStringLiteral("feeCardPeriod")),
                    1);
                auto* status = plain(due->status, card, QStringLiteral("feeCardStatus"));
                QColor light = due->colour;
                light.setAlpha(36);
                status->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px;")
                                          .arg(due->colour.name(), light.name(QColor::HexArgb)));
                period->addWidget(status);
                column->addLayout(period);
                column->addWidget(bar(due->value, due->colour, card));
            }
            const auto figures = m_finance->feeProgress().constFind(installment.routeId());
            // The end check must come before figures is dereferenced. A tranche with no progress
            // entry, or with no students counted, shows no collection lines instead of a
            // misleading 0%.
            if (showFigures && figures != m_finance->feeProgress().constEnd() && figures->studentCount > 0) {
                const double p = figures->collectionPercent();
                // Green is kept for full collection: 100 or more is green, 50 up to 100 orange,
                // below 50 red. The comparison uses the unrounded percentage, while the label
                // beside it is rounded to a whole number.
                const QColor colour = p >= 100  ? QColor(0x4C, 0xAF, 0x50)
                                      : p >= 50 ? QColor(0xFF, 0x98, 0x00)
                                                : QColor(0xF4, 0x43, 0x36);
                const QString label = MoneyFormat::currencySuffix(MoneyFormat::currencyLabel(currency));
                auto* line = new QHBoxLayout;
                line->addWidget(
                    plain(QStringLiteral("Recouvrement: ") + money(figures->collectedAmount) + QStringLiteral(" / ") +
                              money(figures->expectedAmount) + QLatin1Char(' ') + label,
                          card, QStringLiteral("feeCardCollection")),
                    1);
                auto* percent =
                    plain(QString::number(p, 'f', 0) + QLatin1Char('%'), card, QStringLiteral("feeCardPercent"));
                percent->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(colour.name()));
                line->addWidget(percent);
                column->addLayout(line);
                QString counts = QString::number(figures->upToDateCount) + QLatin1Char('/') +
                                 QString::number(figures->studentCount) + QStringLiteral(" élèves à jour");
                // The partial count is added only when there is someone to report, so a zero never
                // appears.
                if (figures->partialCount >= 1)
                    counts +=
                        QStringLiteral(" · ") + QString::number(figures->partialCount) + QStringLiteral(" partiel(s)");
                column->addWidget(plain(counts, card, QStringLiteral("feeCardCounts")));
                column->addWidget(bar(p, colour, card));
            }
            m_listLayout->addWidget(card);
        }
    }
}

QCoro::Task<> ClassFeesTab::printClassFeesList() {
    // The tab can be closed while the load is awaited. The guarded pointer then reads null and the
    // coroutine ends before touching any member.
    QPointer self(this);
    // A load still running is waited for: its tranches are the ones to print.
    if (m_finance->feeInstallments().isEmpty() && !m_finance->feesLoaded()) {
        co_await m_finance->loadClassFees();
        if (!self) co_return;
    }
    // Tested again after the load, which may have failed or returned nothing.
    if (m_finance->feeInstallments().isEmpty()) {
        SnackBar::validation(this, QStringLiteral("Aucune tranche à imprimer"));
        co_return;
    }
    // Handed to ClassTabParts::print(), so the document is composed from what the finance state
    // holds when that calls it, not from values copied here. Returning nullopt means there is no
    // document; the reason has then already been shown to the user.
    ClassTabParts::Compose compose = [this]() -> std::optional<ClassTabParts::Printout> {
        ClassFeesPdfInput input;
        input.rows = ClassFeesPdfBuilder::rowsOf(m_finance->feeInstallments());
        // There may be installments and still no printable rows, so this check is separate from
        // the one above. The preparing message is taken down before the validation message
        // appears.
        if (input.rows.isEmpty()) {
            AppPdfPreviewDialog::hidePreparing(this);
            SnackBar::validation(this, QStringLiteral("Aucune tranche à imprimer"));
            return std::nullopt;
        }
        const ClassRoomModel& shown = m_state->displayedClassRoom();
        ClassTabParts::putDocumentHeader(input, this, *m_state, m_state->givenClassRoom().degreeSchool);
        // The school year title stays blank when no current year is set.
        input.schoolYearTitle = m_state->currentSchoolYear() ? m_state->currentSchoolYear()->title : QString();
        input.classLabel = ClassWorkspaceLabels::formatLevelOptionLabel(
            ClassWorkspaceLabels::resolvedClassRoomForDisplay(m_state->givenClassRoom(), shown));
        // The file name is derived from the same class label as the document, so the two agree.
        return ClassTabParts::Printout{ClassFeesPdfBuilder::document(input),
                                       ClassFeesPdfBuilder::fileName(input.classLabel), ClassFeesPdfBuilder::kTitle};
    };
    // Named locals live in the coroutine's frame until the awaited print has ended, so they last
    // as long as the print may need them.
    const QString preparing = QStringLiteral("Préparation du document…");
    const QString log = QStringLiteral("[ClassWorkspace] Impression des frais: ");
    co_await ClassTabParts::print(this, m_state, preparing, std::move(compose), log);
}
