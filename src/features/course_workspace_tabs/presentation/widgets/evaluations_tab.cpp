/*
 * Turns the lists pushed in by the setters into one of four stacked pages: loading, error, empty
 * or cards. The setters store their data and, except for setContext(), end in refresh(), which
 * works out the visible state again from the members, so they may be called in any order. The tab
 * fetches no evaluations itself: after a save or a delete it emits evaluationsChanged() and waits
 * for setEvaluations() to bring the new lists. Dialogs, deletion and printing are coroutines that
 * can outlive the widget, so they test a QPointer after a wait before touching the tab again.
 */
#include "features/course_workspace_tabs/presentation/widgets/evaluations_tab.h"

#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"
#include "features/course_workspace_tabs/domain/evaluation_statement_pdf.h"
#include "features/course_workspace_tabs/presentation/widgets/course_tab_parts.h"
#include "features/course_workspace_tabs/presentation/widgets/evaluation_form_dialog.h"

#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/utils/log.h"
#include "core/utils/quill_delta.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/tappable_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CourseWorkspaceLookups;

namespace {

// These values are indexes into m_body, so their order must match the order of the addWidget()
// calls in the constructor. Inserting a page in only one of the two places would make refresh()
// show the wrong page.
enum Page { LoadingPage, ErrorPage, EmptyPage, ListPage };

// Stacks the items between two equal stretches so that they sit in the middle of the page. The
// items may be created without a parent: setParent() hands them to the page, which then owns and
// deletes them.
QWidget* centred(QWidget* parent, const QList<QWidget*>& items) {
    auto* page = new QWidget(parent);
    auto* col = new QVBoxLayout(page);
    col->addStretch(1);
    for (QWidget* w : items) {
        w->setParent(page);
        col->addWidget(w, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    return page;
}

QLabel* iconLabel(const char* icon, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::pixmap(QLatin1String(icon), size, QColor(0x9e, 0x9e, 0x9e)));
    return l;
}

// Tells whether a maximum belongs to the period or exam with this id. The link may be given as a
// plain id, where 0 counts as not set, or as a nested record, and either one is enough: with
// periodId 0 and a nested period of id 7, a search for 7 matches.
template <typename Max>
bool maxPointsAt(const std::optional<Max>& max, qint64 id, bool exam) {
    // An evaluation whose maximum could not be found matches no filter, so it is listed only while
    // the filter for its kind is on "all".
    if (!max) return false;
    if constexpr (std::is_same_v<Max, MaxPeriodModel>) {
        Q_UNUSED(exam);
        return (max->periodId != 0 && max->periodId == id) || (max->period && max->period->id == id);
    } else {
        return (max->examId != 0 && max->examId == id) || (max->exam && max->exam->id == id);
    }
}

}  // namespace

// Builds the fixed widgets once; later calls only switch pages and refill the list column. The two
// refresh calls at the end must stay last, because they use the buttons, combos and pages created
// above. With no data yet and m_canGrade false, the tab starts on the empty page without the add
// button.
EvaluationsTab::EvaluationsTab(ApiClient api, QWidget* parent) : QWidget(parent), m_api(std::move(api)) {
    setObjectName(QStringLiteral("evaluationsTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* heading = new QHBoxLayout;
    auto* title = CourseTabParts::title(QStringLiteral("Évaluations"), this);
    heading->addWidget(title, 1);
    m_add = new QPushButton(AppIcons::onFilled(QStringLiteral("add")), QStringLiteral("Ajouter"), this);
    m_add->setObjectName(QStringLiteral("evaluationsAddButton"));
    // The lambda keeps the button's checked flag out of the call, so both optional arguments stay
    // empty and the dialog opens for a new evaluation. The returned task can be dropped because a
    // QCoro task starts at once and runs on without its handle.
    connect(m_add, &QPushButton::clicked, this, [this] { showEvaluationFormDialog(); });
    heading->addWidget(m_add);
    column->addLayout(heading);

    m_filters = new QWidget(this);
    auto* filters = new QHBoxLayout(m_filters);
    filters->setContentsMargins(0, 0, 0, 0);
    m_periodFilter = new QComboBox(m_filters);
    m_periodFilter->setObjectName(QStringLiteral("evaluationsPeriodFilter"));
    m_periodFilter->setToolTip(QStringLiteral("Période"));
    m_examFilter = new QComboBox(m_filters);
    m_examFilter->setObjectName(QStringLiteral("evaluationsExamFilter"));
    m_examFilter->setToolTip(QStringLiteral("Examen"));
    for (QComboBox* c : {m_periodFilter, m_examFilter}) {
        // The combo width follows the minimum of 8 characters set below instead of the longest
        // entry, so long period or exam names don't force the tab wider.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
        filters->addWidget(c, 1);
    }
    // Entry 0 is "all", so entry 3 stands for m_allPeriods[2]. activated() fires only on a user's
    // choice, which lets refresh() call setCurrentIndex() without coming back here. Any choice in
    // this combo, "all" included, drops the exam filter.
    connect(m_periodFilter, &QComboBox::activated, this, [this](int index) {
        m_filterPeriodId = index > 0 ? std::optional(m_allPeriods[index - 1].id) : std::nullopt;
        m_filterExamId.reset();
        refresh();
    });
    // Mirror of the period combo: the index is shifted by one for the "all" entry, and the period
    // filter is dropped so that the two are never set together.
    connect(m_examFilter, &QComboBox::activated, this, [this](int index) {
        m_filterExamId = index > 0 ? std::optional(m_allExams[index - 1].id) : std::nullopt;
        m_filterPeriodId.reset();
        refresh();
    });
    column->addWidget(m_filters);

    m_body = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("evaluationsLoading"));
    m_body->addWidget(loading);

    // Created without a parent because centred() places it in its page later. The pointer is kept
    // since refresh() writes the current error into it.
    m_errorText = PlainLabel::create(QString(), nullptr, "evaluationsError", false);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setStyleSheet(QStringLiteral("color: #c62828;"));
    auto* retry = new QPushButton(AppIcons::onFilled(QStringLiteral("refresh")), QStringLiteral("Réessayer"));
    retry->setObjectName(QStringLiteral("evaluationsRetry"));
    // The button is wired straight to the signal: a retry is only a request to the owner, and the
    // error page stays until setEvaluations() is called again.
    connect(retry, &QPushButton::clicked, this, &EvaluationsTab::evaluationsChanged);
    m_body->addWidget(centred(m_body, {iconLabel("error_outline", 40, nullptr), m_errorText, retry}));

    auto* emptyTitle = PlainLabel::create(QStringLiteral("Aucune évaluation"), nullptr, "evaluationsEmpty", false);
    QFont ef = emptyTitle->font();
    ef.setBold(true);
    emptyTitle->setFont(ef);
    auto* hint =
        PlainLabel::create(QStringLiteral("Appuyez sur « Ajouter » pour créer une évaluation"), nullptr, {}, false);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    m_body->addWidget(centred(m_body, {iconLabel("assignment", 48, nullptr), emptyTitle, hint}));

    // Only the scroll area becomes a page of the stack. The inner page is kept as parent for the
    // captions and cards, and its column is the layout that rebuildList() empties and refills.
    const CourseTabParts::CardList cards = CourseTabParts::cardList(m_body);
    m_listPage = cards.page;
    m_list = cards.column;
    m_body->addWidget(cards.scroll);
    column->addWidget(m_body, 1);

    refreshFilters();
    refresh();
}

// No refresh is needed here, since nothing drawn in the tab reads the context. It is read when the
// evaluation dialog is opened or a statement is printed, so those use the latest one set.
void EvaluationsTab::setContext(const CourseWorkspaceContext& context) { m_context = context; }

// Replaces both lists, the loading flag and the error together, so an error from an earlier load
// disappears as soon as a call comes without one.
void EvaluationsTab::setEvaluations(QList<PeriodEvaluationModel> periodEvaluations,
                                    QList<ExamEvaluationModel> examEvaluations, bool loading,
                                    std::optional<QString> error) {
    m_periodEvaluations = std::move(periodEvaluations);
    m_examEvaluations = std::move(examEvaluations);
    m_loading = loading;
    m_error = std::move(error);
    refresh();
}

// The maxima are not shown from these lists, but the filters use them to find the period or exam
// of an evaluation, so a new set can change which cards remain.
void EvaluationsTab::setMaxPoints(QList<MaxPeriodModel> maxPeriods, QList<MaxExamModel> maxExams) {
    m_maxPeriods = std::move(maxPeriods);
    m_maxExams = std::move(maxExams);
    refresh();
}

// refreshFilters() has to run first: it refills the combos and drops a filter whose entry is gone,
// and refresh() then selects the matching entry and filters the cards with what is left.
void EvaluationsTab::setDegreePeriodsAndExams(QList<PeriodModel> allPeriods, QList<ExamModel> allExams) {
    m_allPeriods = std::move(allPeriods);
    m_allExams = std::move(allExams);
    refreshFilters();
    refresh();
}

// The cards are built again because the edit and delete actions and the tap are decided while a
// card is made.
void EvaluationsTab::setCanGrade(bool canGrade) {
    m_canGrade = canGrade;
    refresh();
}

// An evaluation is tied to a period through its maximum, so each one is first resolved to a
// maximum and that is compared with the chosen id. The order of the list is kept. An exam filter
// has no effect here, and all periodic evaluations stay listed beside the filtered exams.
QList<PeriodEvaluationModel> EvaluationsTab::filteredPeriodEvaluations() const {
    if (!m_filterPeriodId) return m_periodEvaluations;
    QList<PeriodEvaluationModel> out;
    for (const auto& e : m_periodEvaluations)
        if (maxPointsAt(maxPeriodForEvaluation(e, m_maxPeriods), *m_filterPeriodId, false)) out << e;
    return out;
}

// Same path for exams, looked up in m_maxExams. While only a period is chosen, this returns the
// exam evaluations unfiltered.
QList<ExamEvaluationModel> EvaluationsTab::filteredExamEvaluations() const {
    if (!m_filterExamId) return m_examEvaluations;
    QList<ExamEvaluationModel> out;
    for (const auto& e : m_examEvaluations)
        if (maxPointsAt(maxExamForEvaluation(e, m_maxExams), *m_filterExamId, true)) out << e;
    return out;
}

// Refills both combos in the order of m_allPeriods and m_allExams, which the index arithmetic of
// the handlers and of refresh() relies on. Clearing loses the selected entry, so a refresh() must
// follow to put it back.
void EvaluationsTab::refreshFilters() {
    m_periodFilter->clear();
    m_periodFilter->addItem(AppIcons::icon(QStringLiteral("filter_list")), QStringLiteral("Toutes les périodes"));
    for (const PeriodModel& p : m_allPeriods) m_periodFilter->addItem(periodOrExamLabel(p));
    m_examFilter->clear();
    m_examFilter->addItem(AppIcons::icon(QStringLiteral("filter_list")), QStringLiteral("Tous les examens"));
    for (const ExamModel& e : m_allExams) m_examFilter->addItem(examLabel(e));
    // A filter whose entry is gone goes back to "all".
    if (m_filterPeriodId && std::none_of(m_allPeriods.begin(), m_allPeriods.end(),
                                         [&](const PeriodModel& p) { return p.id == *m_filterPeriodId; }))
        m_filterPeriodId.reset();
    if (m_filterExamId &&
        std::none_of(m_allExams.begin(), m_allExams.end(), [&](const ExamModel& e) { return e.id == *m_filterExamId; }))
        m_filterExamId.reset();
}

// Brings the whole tab in line with the members; it can be called at any time and changes no data.
// A filter combo without entries of its own is hidden, and the row disappears when both are.
void EvaluationsTab::refresh() {
    m_add->setVisible(m_canGrade);
    m_filters->setVisible(!m_allPeriods.isEmpty() || !m_allExams.isEmpty());
    m_periodFilter->setVisible(!m_allPeriods.isEmpty());
    m_examFilter->setVisible(!m_allExams.isEmpty());
    // The position is found again by id, because a reloaded list may hold the same period
    // elsewhere. A chosen id found at i = 1 selects entry 2; without a filter the index stays 0,
    // the "all" entry.
    int periodIndex = 0;
    for (int i = 0; i < m_allPeriods.size(); ++i)
        if (m_filterPeriodId && m_allPeriods[i].id == *m_filterPeriodId) periodIndex = i + 1;
    m_periodFilter->setCurrentIndex(periodIndex);
    int examIndex = 0;
    for (int i = 0; i < m_allExams.size(); ++i)
        if (m_filterExamId && m_allExams[i].id == *m_filterExamId) examIndex = i + 1;
    m_examFilter->setCurrentIndex(examIndex);

    // The order of these tests sets the priority: loading hides an error, and an error hides the
    // lists, even when they still hold evaluations. The cards are rebuilt only in the last case,
    // so the other pages cost no card building.
    if (m_loading) {
        m_body->setCurrentIndex(LoadingPage);
    } else if (m_error) {
        m_errorText->setText(*m_error);
        m_body->setCurrentIndex(ErrorPage);
    } else if (filteredPeriodEvaluations().isEmpty() && filteredExamEvaluations().isEmpty()) {
        // Reached when there are no evaluations at all, and also when the filter removes the last
        // ones. Since a filter narrows only its own kind, a single evaluation of the other kind is
        // enough to keep the list page.
        m_body->setCurrentIndex(EmptyPage);
    } else {
        rebuildList();
        m_body->setCurrentIndex(ListPage);
    }
}

// Fills the column from scratch: periodic evaluations first, then exams, each group under a
// caption with its filtered count and left out when empty. The column has to be emptied first, or
// each refresh would add a second set of cards and another stretch below the old ones.
void EvaluationsTab::rebuildList() {
    LayoutClearing::deleteLater(m_list);
    const auto periodic = filteredPeriodEvaluations();
    const auto exams = filteredExamEvaluations();
    if (!periodic.isEmpty()) {
        m_list->addWidget(PlainLabel::create(QStringLiteral("Périodiques · %1").arg(periodic.size()), m_listPage,
                                             "periodEvaluationsCaption", false));
        // The card gets a pointer to an element of a local list that ends with this function, so
        // buildCard() must copy whatever its actions need later.
        for (const auto& e : periodic) m_list->addWidget(buildCard(&e, nullptr));
        m_list->addSpacing(12);
    }
    if (!exams.isEmpty()) {
        m_list->addWidget(PlainLabel::create(QStringLiteral("Examens · %1").arg(exams.size()), m_listPage,
                                             "examEvaluationsCaption", false));
        for (const auto& e : exams) m_list->addWidget(buildCard(nullptr, &e));
    }
    // Takes up the spare height, so that a few cards stay at the top at their natural size.
    m_list->addStretch(1);
}

// Exactly one of the two pointers must be set. A non-null examEval makes it an exam card;
// otherwise periodEval is read without a test, so passing two nulls would crash.
QWidget* EvaluationsTab::buildCard(const PeriodEvaluationModel* periodEval, const ExamEvaluationModel* examEval) {
    const bool isExam = examEval != nullptr;
    // The identifier sent on deletion: the API uuid when the evaluation has one, else its route
    // id.
    const QString reference = isExam ? examEval->apiUuid().value_or(examEval->routeId())
                                     : periodEval->apiUuid().value_or(periodEval->routeId());
    const QString title = isExam ? examEval->title : periodEval->title;
    const QString statement = (isExam ? examEval->question : periodEval->question).value_or(QString());
    const double max = isExam ? examEval->max : periodEval->max;
    const std::optional<QString> createdAt = isExam ? examEval->createdAt : periodEval->createdAt;
    // Taken only from the record nested in the evaluation, not from m_maxPeriods or m_maxExams. If
    // any link of that chain is missing it stays empty, the card leaves the line out, and printing
    // receives the empty title.
    QString kindTitle;
    if (isExam) {
        if (examEval->maxRecord && examEval->maxRecord->exam)
            kindTitle = examEval->maxRecord->exam->title.value_or(QString());
    } else if (periodEval->maxRecord && periodEval->maxRecord->period) {
        kindTitle = periodEval->maxRecord->period->title.value_or(QString());
    }
    const QString colour = isExam ? QStringLiteral("#7b5ea7") : QStringLiteral("#1565c0");

    auto* card = new TappableCard(m_listPage);
    card->setObjectName(QStringLiteral("evaluationCard"));
    card->setEnabledTap(m_canGrade);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 4, 0);
    auto* stripe = new QFrame(card);
    stripe->setFixedWidth(4);
    stripe->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colour));
    row->addWidget(stripe);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(6, 8, 0, 8);
    texts->setSpacing(2);
    auto* first = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setPixmap(
        AppIcons::pixmap(isExam ? QStringLiteral("school") : QStringLiteral("assignment"), 18, QColor(colour)));
    first->addWidget(icon);
    // The label starts empty and is set to plain text before it receives the title. QLabel
    // otherwise guesses the format, and a title containing tags could be drawn as rich text.
    auto* titleLabel = new ElidingLabel(QString(), card);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFullText(title);
    titleLabel->setObjectName(QStringLiteral("evaluationCardTitle"));
    QFont tf = titleLabel->font();
    tf.setWeight(QFont::DemiBold);
    titleLabel->setFont(tf);
    first->addWidget(titleLabel, 1);
    auto* chip = PlainLabel::create(QStringLiteral("/ ") + formatDecimal(max), card, "evaluationCardMax", false);
    // One arg() call replaces both %1, so text and border share the colour of the stripe.
    chip->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 1px 6px;").arg(colour));
    first->addWidget(chip);
    texts->addLayout(first);
    const QString muted = QStringLiteral("color: palette(placeholder-text); font-size: 11px;");
    if (!kindTitle.isEmpty()) {
        auto* l = new ElidingLabel(QString(), card);
        l->setTextFormat(Qt::PlainText);
        l->setFullText(kindTitle);
        l->setObjectName(QStringLiteral("evaluationCardPeriod"));
        l->setStyleSheet(muted);
        texts->addWidget(l);
    }
    // The stored statement is a Quill delta, so its text is extracted first; simplified() then
    // turns line breaks and runs of spaces into single spaces to fit one line: "Exercice 1", a
    // blank line and "Calculer" become "Exercice 1 Calculer". A statement of nothing but white
    // space adds no line.
    const QString plain = QuillDelta::plainText(statement).simplified();
    if (!plain.isEmpty()) {
        auto* l = new ElidingLabel(QString(), card);
        l->setTextFormat(Qt::PlainText);
        l->setFullText(plain);
        l->setObjectName(QStringLiteral("evaluationCardStatement"));
        l->setStyleSheet(muted);
        texts->addWidget(l);
    }
    row->addLayout(texts, 1);

    auto* menuButton = new QToolButton(card);
    menuButton->setObjectName(QStringLiteral("evaluationCardMenu"));
    menuButton->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menuButton);
    // Added before the grading test, so printing is offered to users who can't grade too. The
    // action holds its own copies of the values and passes the statement as stored, not the
    // flattened preview text.
    QAction* print = menu->addAction(AppIcons::icon(QStringLiteral("print")), QStringLiteral("Imprimer"));
    connect(print, &QAction::triggered, this,
            [=, this] { printEvaluationQuestion(createdAt, isExam, kindTitle, statement, max, title); });
    // Full copies for the edit actions, which run long after the pointers have become invalid. One
    // of the two stays empty, and that tells the dialog which kind of evaluation it edits.
    std::optional<PeriodEvaluationModel> periodCopy = periodEval ? std::optional(*periodEval) : std::nullopt;
    std::optional<ExamEvaluationModel> examCopy = examEval ? std::optional(*examEval) : std::nullopt;
    if (m_canGrade) {
        QAction* edit = menu->addAction(AppIcons::icon(QStringLiteral("edit")), QStringLiteral("Modifier"));
        connect(edit, &QAction::triggered, this, [=, this] { showEvaluationFormDialog(periodCopy, examCopy); });
        QAction* remove = menu->addAction(AppIcons::icon(QStringLiteral("delete"), QColor(0xc6, 0x28, 0x28)),
                                          QStringLiteral("Supprimer"));
        connect(remove, &QAction::triggered, this, [=, this] { confirmDelete(reference, isExam, title); });
    }
    menuButton->setMenu(menu);
    row->addWidget(menuButton, 0, Qt::AlignTop);
    // The right is tested again at the moment of the tap, since m_canGrade may have changed after
    // the card was built.
    connect(card, &TappableCard::tapped, this, [=, this] {
        if (m_canGrade) showEvaluationFormDialog(periodCopy, examCopy);
    });
    return card;
}

// The arguments are taken by value because a coroutine can go on after its caller's variables are
// gone. Without grading rights it ends silently, whichever button or card called it.
QCoro::Task<> EvaluationsTab::showEvaluationFormDialog(std::optional<PeriodEvaluationModel> periodEval,
                                                       std::optional<ExamEvaluationModel> examEval) {
    if (!m_canGrade) co_return;
    // The values follow the field order of EvaluationFormInput. The dialog works on this snapshot,
    // so lists or a context set on the tab while it is open don't reach it.
    EvaluationFormInput input{m_context, m_allPeriods, m_allExams, m_maxPeriods, m_maxExams, periodEval, examEval};
    QPointer self(this);
    auto* dialog = new EvaluationFormDialog(std::move(input), m_api, this);
    // Passed on as it is: the tab keeps its own context until the owner answers with setContext().
    connect(dialog, &EvaluationFormDialog::classRoomChosen, this, &EvaluationsTab::classRoomChosen);
    connect(dialog, &EvaluationFormDialog::saved, this, [this](bool created) {
        // The dialog closes itself; the tab may be gone by then, the connection goes with it.
        SnackBar::show(this, created ? QStringLiteral("Évaluation créée avec succès")
                                     : QStringLiteral("Évaluation mise à jour avec succès"));
        emit evaluationsChanged();
    });
    co_await Dialogs::open(dialog);
    Q_UNUSED(self);
}

// Asks first, with the title in the question, and starts the deletion only on a yes.
QCoro::Task<> EvaluationsTab::confirmDelete(QString reference, bool isExam, QString title) {
    QPointer self(this);
    const bool yes = co_await Dialogs::confirm(this, QStringLiteral("Supprimer"),
                                               QStringLiteral("Supprimer « ") + title + QStringLiteral(" » ?"),
                                               QStringLiteral("Supprimer"), QStringLiteral("Annuler"), true);
    // The tab may have been destroyed while the question was open, so self is tested before any
    // member is used.
    if (!self || !yes) co_return;
    deleteEvaluation(reference, isExam);
}

// Can also be called directly, without the confirmation, so it tests the grading right itself. The
// reference must belong to the kind given by isExam, which picks the data source. On failure
// evaluationsChanged() is not emitted and the list stays as it was.
QCoro::Task<> EvaluationsTab::deleteEvaluation(QString reference, bool isExam) {
    if (!m_canGrade) co_return;
    QPointer self(this);
    // A copy held by the coroutine, so the request doesn't depend on m_api if the tab is destroyed
    // while the server is answering.
    const ApiClient api = m_api;
    try {
        if (isExam)
            co_await ExamEvaluationsRemoteDataSource(api).deleteExamEvaluation(reference);
        else
            co_await PeriodEvaluationsRemoteDataSource(api).deletePeriodEvaluation(reference);
        if (!self) co_return;
        SnackBar::show(this, QStringLiteral("Évaluation supprimée avec succès"));
        emit evaluationsChanged();
    } catch (const std::exception& e) {
        if (!self) co_return;
        SnackBar::error(this, QStringLiteral("Erreur: ") + UserFacingError::message(e));
    }
}

// Checks the context, fills the sheet, builds the PDF and opens the preview. The class, school
// year and section are required, and a missing one ends the call with a message before any waiting
// starts.
QCoro::Task<> EvaluationsTab::printEvaluationQuestion(std::optional<QString> createdAt, bool isExam,
                                                      QString periodOrExamTitle, QString statement, double max,
                                                      QString title) {
    if (!m_context.currentSchoolYear || !m_context.selectedClassRoom) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner une classe et une année scolaire"),
                       SnackBar::Kind::Info, 2000);
        co_return;
    }
    if (!m_context.degreeSchool) {
        SnackBar::error(this, QStringLiteral("Section scolaire non disponible"));
        co_return;
    }
    // The sheet is completed before the first co_await, so a change of class during the
    // preparation can't mix two contexts in one document.
    EvaluationStatementSheet sheet = EvaluationStatementSheet::forContext(m_context);
    sheet.title = title;
    sheet.max = max;
    sheet.kindLabel = isExam ? QStringLiteral("Examen") : QStringLiteral("Période");
    sheet.periodOrExamTitle = periodOrExamTitle;
    // A missing or unreadable date leaves the label as forContext() set it; 7 March 2025 is
    // written as 07/03/2025.
    if (const auto date = parseApiDate(createdAt)) sheet.dateLabel = date->toString(QStringLiteral("dd/MM/yyyy"));
    sheet.statement = statement;
    const QString fileName = EvaluationStatementPdf::fileName(title);

    QPointer self(this);
    try {
        co_await AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Préparation de l'énoncé…"));
        if (!self) co_return;
        const QByteArray bytes = co_await EvaluationStatementPdf::build(sheet);
        if (!self) co_return;
        // The waiting notice is taken down before the preview opens, so the two don't overlap.
        AppPdfPreviewDialog::hidePreparing(this);
        co_await AppPdfPreviewDialog::show(this, fileName, bytes, QStringLiteral("Énoncé"), PdfPageFormat::a4());
    } catch (const std::exception& e) {
        // Logged before the test on self, so the failure is recorded even if the tab has gone and
        // no message can be shown.
        Log::error(QStringLiteral("Erreur impression PDF cours: %1").arg(QString::fromUtf8(e.what())));
        if (!self) co_return;
        // A failed build skips the call in the try block, so the notice has to be removed here as
        // well or it would stay over the tab.
        AppPdfPreviewDialog::hidePreparing(this);
        SnackBar::error(this, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(e));
    }
}
