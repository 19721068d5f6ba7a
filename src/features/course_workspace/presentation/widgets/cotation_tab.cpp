/*
 * Fills one main tab with exactly one of four pages: spinner, error, empty state or the sub-tabs,
 * picked anew from the workspace state on each refresh. The state's changed signal drives refresh,
 * which turns each maximum into a CotationSheetSpec and hands it to the sheet at the same
 * position. m_sheets and the pages of m_subTabs are kept in the same order and number, so one
 * index serves both. A refresh that arrives while the tab is hidden is noted in m_stale and made
 * up for by showEvent. The sheets hold the grade tables; here they are made, labelled and
 * replaced.
 */
#include "features/course_workspace/presentation/widgets/cotation_tab.h"

#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"

#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace R = CourseWorkspaceRules;

namespace {

// These values are page numbers of m_stack, so they must follow the order in which the constructor
// adds its pages: loading 0, error 1, empty 2, sub-tabs 3.
enum Page { kLoading, kError, kEmpty, kTabs };

// A text of spaces alone counts as missing, so the second one gets its turn; when neither has
// content the result is an empty string.
QString firstNonEmpty(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a && !a->trimmed().isEmpty()) return a->trimmed();
    if (b && !b->trimmed().isEmpty()) return b->trimmed();
    return {};
}

template <class Max>
struct Labels {
    QString abbreviation;  // sub-tab text
    QString title;         // heading before " — Max: "
    QString dates;
    std::optional<QString> apiId;
};

// The labels of the maximum `m` over its period or exam `term`: without a name, `letter` and its
// position (from 1) on the sub-tab and `unnamed` as the heading.
template <class Max, class Term>
Labels<Max> labelsFor(const Max& m, const Term& term, QChar letter, const QString& unnamed, int position) {
    Labels<Max> out;
    const QString text = term ? firstNonEmpty(term->abbreviation, term->title) : QString();
    // Positions start at 0: a nameless second period gets "P2" on its sub-tab, while its heading
    // reads "Période" without a number.
    out.abbreviation = text.isEmpty() ? QString(letter) + QString::number(position + 1) : text;
    out.title = text.isEmpty() ? unnamed : text;
    if (term) out.dates = R::dateRangeLabel(term->startDate, term->endDate);
    // Holds a value in either case: the route id stands in when the maximum has no API uuid.
    out.apiId = m.apiUuid().value_or(m.routeId());
    return out;
}

Labels<MaxPeriodModel> labelsOf(const MaxPeriodModel& m, int position) {
    return labelsFor(m, m.period, QLatin1Char('P'), QStringLiteral("Période"), position);
}

Labels<MaxExamModel> labelsOf(const MaxExamModel& m, int position) {
    return labelsFor(m, m.exam, QLatin1Char('E'), QStringLiteral("Examen"), position);
}

}  // namespace

// The pages are added in the order of Page, and the closing refresh comes last because it uses
// m_stack, m_errorText and m_subTabs.
CotationTab::CotationTab(CourseWorkspaceState* state, bool isExam, QWidget* parent)
    : QWidget(parent), m_state(state), m_isExam(isExam) {
    setObjectName(isExam ? QStringLiteral("examCotationTab") : QStringLiteral("periodCotationTab"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_stack);
    loading->setObjectName(QStringLiteral("cotationLoading"));
    m_stack->addWidget(loading);
    const CataloguePageParts::ErrorState error =
        CataloguePageParts::errorState(QStringLiteral("cotationErrorText"), QStringLiteral("cotationRetry"), m_stack);
    error.widget->setObjectName(QStringLiteral("cotationError"));
    m_errorText = error.message;
    connect(error.retry, &QPushButton::clicked, this, [this] {
        // m_state is a QPointer and turns null if the state is destroyed before this widget.
        if (!m_state) return;
        if (m_isExam)
            m_state->loadMaxExams();
        else
            m_state->loadMaxPeriods();
    });
    m_stack->addWidget(error.widget);

    auto* empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("cotationEmpty"));
    auto* column = new QVBoxLayout(empty);
    column->addStretch();
    auto* title = CataloguePageParts::plainLabel(QStringLiteral("cotationEmptyTitle"), empty);
    title->setText(isExam ? QStringLiteral("Aucune évaluation d'examen") : QStringLiteral("Aucune évaluation de période"));
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = CataloguePageParts::plainLabel(QStringLiteral("cotationEmptyText"), empty);
    text->setText(isExam ? QStringLiteral("Pour afficher les cotations d'examen, vous devez d'abord créer des examens "
                                          "dans l'onglet \"Pondération\".")
                         : QStringLiteral("Pour afficher les cotations, vous devez d'abord créer des périodes dans "
                                          "l'onglet \"Pondération\"."));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* go = new QPushButton(QStringLiteral("Aller à l'onglet Pondération"), empty);
    go->setObjectName(QStringLiteral("cotationGoToWeighting"));
    // The index is passed on unchanged, so it has to match the place of the "Pondération" tab
    // wherever goToTab is handled.
    connect(go, &QPushButton::clicked, this, [this] { emit goToTab(8); });
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(go, 0, Qt::AlignCenter);
    column->addStretch();
    m_stack->addWidget(empty);

    m_subTabs = new QTabWidget(m_stack);
    m_subTabs->setObjectName(QStringLiteral("cotationSubTabs"));
    m_subTabs->setUsesScrollButtons(true);
    m_subTabs->setDocumentMode(true);
    QFont small = m_subTabs->tabBar()->font();
    small.setPointSizeF(11 * 0.75);
    m_subTabs->tabBar()->setFont(small);
    m_stack->addWidget(m_subTabs);
    root->addWidget(m_stack);
    connect(state, &CourseWorkspaceState::changed, this, &CotationTab::refresh);
    refresh();
}

// Qt has already cleared the hidden flag when the show event arrives, so refresh passes its
// isHidden check here and the content is up to date before the first paint.
void CotationTab::showEvent(QShowEvent* event) {
    if (m_stale) refresh();
    QWidget::showEvent(event);
}

// Can be called at any time and as often as wanted. A newly made widget counts as hidden in Qt, so
// the constructor's call builds no sheet and at most sets m_stale.
void CotationTab::refresh() {
    // While the whole screen loads it shows its spinner: the sheets are made once, when it is done.
    if (!m_state || m_state->isLoading()) return;
    // The other main tab (periods or exams) is hidden by its tab widget: it catches up when shown.
    if (isHidden()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const bool loading = m_isExam ? m_state->isLoadingMaxExams() : m_state->isLoadingMaxPeriods();
    const auto& error = m_isExam ? m_state->maxExamsError() : m_state->maxPeriodsError();
    // Loading is tested before the error, so a retry shows the spinner even if the previous error
    // is still set.
    if (loading) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    if (error) {
        m_errorText->setText(*error);
        m_stack->setCurrentIndex(kError);
        return;
    }
    QList<CotationSheetSpec> specs;
    QStringList labels;
    // Generic because periods and exams have different model types; labelsOf picks its overload by
    // type, and bucketKey gives the tabKey under which the sheet's scores are filed.
    const auto add = [&](const auto& list, auto bucketKey) {
        for (int i = 0; i < list.size(); ++i) {
            const auto l = labelsOf(list[i], i);
            CotationSheetSpec spec;
            spec.tabKey = bucketKey(list[i]);
            spec.max = list[i].max;
            spec.title = l.title + QStringLiteral(" — Max: ") + QString::number(list[i].max);
            spec.dates = l.dates;
            spec.maxApiId = l.apiId;
            specs << spec;
            labels << l.abbreviation;
        }
    };
    if (m_isExam)
        add(m_state->maxExamsForCotationDisplay(), &CourseWorkspaceState::cotationBucketKeyExam);
    else
        add(m_state->maxPeriodsForCotationDisplay(), &CourseWorkspaceState::cotationBucketKey);
    const bool anyEvaluation = m_isExam ? !m_state->examEvaluations().isEmpty() : !m_state->periodEvaluations().isEmpty();
    // The empty page needs both lists to be empty: a single evaluation, even without a maximum, is
    // enough to leave it.
    if (specs.isEmpty() && !anyEvaluation) {
        m_stack->setCurrentIndex(kEmpty);
        return;
    }
    // With an unchanged number the sheets are reused by position: if three periods are replaced by
    // three others, the loop below gives each existing sheet its new spec and label.
    if (specs.size() != m_sheets.size()) {
        // Another number of sub-tabs: new ones, back on the first.
        while (m_subTabs->count() > 0) {
            // removeTab takes the page out without deleting it, so the sheet is deleted
            // explicitly; deleteLater lets a call still running inside it return first.
            QWidget* page = m_subTabs->widget(0);
            m_subTabs->removeTab(0);
            page->deleteLater();
        }
        // The old pointers go before new sheets are added, or sheets() would hand out widgets
        // about to be deleted.
        m_sheets.clear();
        for (int i = 0; i < specs.size(); ++i) {
            // Made without a parent because addTab below gives it to the tab widget, which then
            // owns it.
            auto* sheet = new CotationSheet(m_state, m_isExam);
            sheet->setObjectName(QStringLiteral("cotationSheet%1").arg(i));
            connect(sheet, &CotationSheet::goToTab, this, &CotationTab::goToTab);
            m_sheets << sheet;
            m_subTabs->addTab(sheet, labels[i]);
        }
        m_subTabs->setCurrentIndex(0);
    }
    // Runs for new and reused sheets alike; both lists have the same length by now, so the index
    // is valid in each.
    for (int i = 0; i < specs.size(); ++i) {
        m_subTabs->setTabText(i, labels[i]);
        m_sheets[i]->setSpec(specs[i]);
    }
    m_stack->setCurrentIndex(kTabs);
}
