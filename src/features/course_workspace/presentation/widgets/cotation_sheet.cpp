/*
 * Shows and saves the marks of one period or exam of a course: a heading with save and print
 * buttons, two warning banners, and a stack holding either an empty-state message or the score
 * table. setSpec() picks the period or exam, and refresh() then pulls rows, read failures and
 * conflicts from CourseWorkspaceState into the widgets and the grid model. Saving, settling a
 * conflict and printing are coroutines that wait on dialogs or the network, so they hold QPointers
 * and check what they still need after a wait. A save plans locally, compares with the server's
 * scores, then sends.
 */
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"

#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"
#include "features/course_workspace/presentation/widgets/score_grid_view.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/evaluations/data/datasources/evaluation_scores_local_first_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/pdf_page_format.h"
#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/theme/app_icons.h"
#include "core/utils/log.h"
#include "core/widgets/busy_button_ring.h"
#include "core/widgets/save_cancel_row.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace R = CourseWorkspaceRules;

namespace {

// The values are the indexes passed to m_stack->setCurrentIndex(), so their order must match the
// order in which the constructor adds the pages to the stack.
enum Page { kNoStudents, kNoEvaluations, kGrid };

// Text is forced to Qt::PlainText because names and messages are shown through it: with the
// default automatic format, a title that holds something like <b> would be taken as markup.
QLabel* plain(const QString& name, const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Builds a vertically centred message whose first line is bold. Each label is named after the page
// plus its position, so the first line of "cotationNoStudents" is "cotationNoStudents0".
QWidget* emptyPage(const QString& name, const QStringList& lines, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    for (int i = 0; i < lines.size(); ++i) column->addWidget(plain(name + QString::number(i), lines[i], page, i == 0));
    column->addStretch();
    return page;
}

}  // namespace

// Builds everything except the table, whose place is kept by an empty m_gridPage until
// ensureGrid() runs. The heading, dates and banner texts stay blank until setSpec() or refresh()
// fills them.
CotationSheet::CotationSheet(CourseWorkspaceState* state, bool isExam, QWidget* parent)
    : QWidget(parent), m_state(state), m_isExam(isExam) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    auto* headingRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("cotationHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_dates = new QLabel(this);
    m_dates->setObjectName(QStringLiteral("cotationDates"));
    m_dates->setTextFormat(Qt::PlainText);
    // Disabling the label has no effect on input; it only makes the dates draw in the muted
    // disabled colour.
    m_dates->setEnabled(false);
    titles->addWidget(m_heading);
    titles->addWidget(m_dates);
    headingRow->addLayout(titles, 1);
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("cotationSaveButton"));
    m_save->setToolTip(QStringLiteral("Enregistrer"));
    m_save->setIcon(AppIcons::icon(QStringLiteral("save")));
    m_save->setAutoRaise(true);
    // While saving, a small ring stands in place of the icon.
    m_saveRing = new BusyButtonRing(m_save, 16, 2);
    // The returned task is dropped on purpose: a QCoro task starts running when it is called and
    // goes on without its caller, so the coroutine itself must check that the sheet still exists
    // after each wait.
    connect(m_save, &QToolButton::clicked, this, [this] { confirmAndSaveAllScores(); });
    m_print = new QToolButton(this);
    m_print->setObjectName(QStringLiteral("cotationPrintButton"));
    m_print->setToolTip(QStringLiteral("Imprimer la fiche de cotation"));
    m_print->setIcon(AppIcons::icon(QStringLiteral("print")));
    m_print->setAutoRaise(true);
    connect(m_print, &QToolButton::clicked, this, [this] { printGradingSheet(); });
    headingRow->addWidget(m_save, 0, Qt::AlignTop);
    headingRow->addWidget(m_print, 0, Qt::AlignTop);
    root->addLayout(headingRow);

    // A failed score read leaves cells empty that may hold saved marks: say so and keep saving off.
    m_scoresError = new QWidget(this);
    m_scoresError->setObjectName(QStringLiteral("cotationScoresError"));
    auto* errorRow = new QHBoxLayout(m_scoresError);
    errorRow->setContentsMargins(0, 0, 0, 0);
    m_scoresErrorText = plain(QStringLiteral("cotationScoresErrorText"), QString(), m_scoresError);
    m_scoresErrorText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_scoresErrorText->setStyleSheet(QStringLiteral("color:#dc2626;"));
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_scoresError);
    retry->setObjectName(QStringLiteral("cotationScoresRetry"));
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_state) m_state->loadEvaluations();
    });
    errorRow->addWidget(m_scoresErrorText, 1);
    errorRow->addWidget(retry);
    m_scoresError->hide();
    root->addWidget(m_scoresError);

    // Marks another person saved since they were typed: said above the grid, chosen in the cell.
    m_conflicts = new QWidget(this);
    m_conflicts->setObjectName(QStringLiteral("cotationConflicts"));
    auto* conflictRow = new QHBoxLayout(m_conflicts);
    conflictRow->setContentsMargins(0, 0, 0, 0);
    m_conflictsText = plain(QStringLiteral("cotationConflictsText"), QString(), m_conflicts);
    m_conflictsText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_conflictsText->setStyleSheet(QStringLiteral("color:#b45309;"));
    auto* choose = new QPushButton(QStringLiteral("Choisir"), m_conflicts);
    choose->setObjectName(QStringLiteral("cotationConflictsChoose"));
    // Opens the first conflict in grid order, top row first and then left to right. The keys are
    // gathered again on each click, so a conflict settled meanwhile is not offered.
    connect(choose, &QPushButton::clicked, this, [this] {
        const QStringList keys = conflictKeys();
        if (!keys.isEmpty()) resolveConflict(keys.first());
    });
    conflictRow->addWidget(m_conflictsText, 1);
    conflictRow->addWidget(choose);
    m_conflicts->hide();
    root->addWidget(m_conflicts);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(emptyPage(QStringLiteral("cotationNoStudents"),
                                 {QStringLiteral("Aucun élève disponible"),
                                  QStringLiteral("Aucun élève n'est inscrit dans une classe correspondant au niveau "
                                                 "et à l'option de ce cours."),
                                  QStringLiteral("Veuillez d'abord inscrire des élèves dans les classes appropriées.")},
                                 m_stack));
    QWidget* noEvaluations = emptyPage(
        QStringLiteral("cotationNoEvaluations"),
        {QStringLiteral("Aucune évaluation disponible"),
         QStringLiteral("Pour cette ") + (isExam ? QStringLiteral("examen") : QStringLiteral("période")) +
             QStringLiteral(", aucune évaluation n'a été créée."),
         QStringLiteral("Veuillez créer des évaluations dans l'onglet \"Évaluations\" pour pouvoir saisir les notes.")},
        m_stack);
    auto* goToEvaluations = new QPushButton(QStringLiteral("Aller à l'onglet Évaluations"), noEvaluations);
    goToEvaluations->setObjectName(QStringLiteral("cotationGoToEvaluations"));
    connect(goToEvaluations, &QPushButton::clicked, this, [this] { emit goToTab(7); });
    // Position 4 depends on the layout made by emptyPage(): the leading stretch is item 0, the
    // three lines are items 1 to 3 and the closing stretch is item 4. The button thus lands under
    // the last line and above the closing stretch; adding or removing a line means changing this
    // number.
    static_cast<QVBoxLayout*>(noEvaluations->layout())->insertWidget(4, goToEvaluations, 0, Qt::AlignCenter);
    m_stack->addWidget(noEvaluations);

    m_gridPage = new QWidget(m_stack);
    auto* gridColumn = new QVBoxLayout(m_gridPage);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    m_stack->addWidget(m_gridPage);
    root->addWidget(m_stack, 1);
    // The model exists from construction, unlike the table, so refresh() and conflictKeys() can
    // work on a sheet that has not been shown yet.
    m_model = new ScoreGridModel(state, isExam, this);
}

void CotationSheet::showEvent(QShowEvent* event) {
    ensureGrid();
    QWidget::showEvent(event);
}

// Makes the table if needed, so a caller gets a usable pointer even before the sheet is first
// shown.
QTableView* CotationSheet::grid() {
    ensureGrid();
    return m_grid;
}

// The table is made when its sheet is first shown: a course has a sheet per period and per exam,
// and one table with its pinned names costs more to make and lay out than the rest of a sheet.
void CotationSheet::ensureGrid() {
    // Both showEvent() and grid() come through here, and the sheet can be shown many times;
    // without this test each show would add another band and table to the page.
    if (m_grid) return;
    auto* gridColumn = static_cast<QVBoxLayout*>(m_gridPage->layout());
    auto* band = plain(QStringLiteral("cotationBand"), QStringLiteral("EVALUATION"), m_gridPage, true);
    gridColumn->addWidget(band);
    m_grid = new ScoreGridView(m_gridPage);
    m_grid->setObjectName(QStringLiteral("cotationGrid"));
    // A view does not take ownership of its delegate, so the delegate is parented to the grid to
    // be deleted with it.
    m_grid->setItemDelegate(new ScoreCellDelegate(m_grid));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The default sizes first: set afterwards, they would undo the widths the model's columns get.
    m_grid->verticalHeader()->setDefaultSectionSize(40);
    m_grid->horizontalHeader()->setDefaultSectionSize(ScoreGridModel::kScoreWidth);
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as a cell becomes current, so marks can be typed
    // from cell to cell without a double click.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    m_grid->setWordWrap(true);
    auto* view = static_cast<ScoreGridView*>(m_grid);
    connect(view, &ScoreGridView::closedCellTyped, this, &CotationSheet::onClosedCell);
    // Activating a cell matters only when its score is in conflict: header and other cells without
    // a key are skipped, and so are scores with nothing to choose.
    connect(m_grid, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        const QString key = index.data(ScoreGridModel::ScoreKeyRole).toString();
        if (m_state && !key.isEmpty() && m_state->scoreConflict(key)) resolveConflict(key);
    });
    gridColumn->addWidget(m_grid, 1);
    // A child created under a parent that is already visible starts hidden. That is the case when
    // the table is made from showEvent() with the grid page in front, so both widgets are shown
    // explicitly.
    if (m_gridPage->isVisible()) {
        band->show();
        m_grid->show();
    }
}

void CotationSheet::setSpec(CotationSheetSpec spec) {
    m_spec = std::move(spec);
    refresh();
}

// Both the grid and the save take their rows from here, so they share one order and one selection.
// A tab key without a bucket gives an empty list, which refresh() turns into the "no evaluations"
// page.
QList<WorkspaceEvaluationRow> CotationSheet::evaluationRows() const {
    if (!m_state) return {};
    const auto& buckets = m_isExam ? m_state->examEvaluationBuckets() : m_state->periodEvaluationBuckets();
    return R::sortOldestFirst(buckets.value(m_spec.tabKey));
}

// One failed evaluation is enough to mark the whole sheet: with three evaluations of which one
// could not be read, saving is off for all three. Rows without an id cannot be looked up and are
// passed over.
bool CotationSheet::scoresFailed() const {
    if (!m_state) return false;
    const QSet<qint64>& failed = m_state->failedScoreEvaluations(m_isExam);
    for (const WorkspaceEvaluationRow& row : evaluationRows())
        if (row.id && failed.contains(*row.id)) return true;
    return false;
}

// Redraws the sheet entirely from the state and m_spec and keeps no result of its own, so it can
// be called after any change.
void CotationSheet::refresh() {
    if (!m_state) return;
    m_heading->setText(m_spec.title);
    m_dates->setText(m_spec.dates);
    m_dates->setVisible(!m_spec.dates.isEmpty());
    const QList<WorkspaceEvaluationRow> rows = evaluationRows();
    // The model must be filled before conflictKeys() is called below, because that method finds
    // the conflicts by walking the model's cells.
    m_model->setSheet(rows, m_spec.tabKey, m_spec.max);
    const bool failed = scoresFailed();
    m_scoresError->setVisible(failed);
    m_scoresErrorText->setText(QStringLiteral(
        "Les cotes enregistrées n'ont pas pu être chargées : l'enregistrement est désactivé jusqu'au rechargement."));
    const qsizetype conflicts = conflictKeys().size();
    m_conflicts->setVisible(conflicts > 0);
    // With 3 conflicts the text starts "3 cotes modifiées". The singular form also covers 0, when
    // the banner is hidden anyway.
    m_conflictsText->setText(
        (conflicts >= 2 ? QString::number(conflicts) + QStringLiteral(" cotes modifiées") : QStringLiteral("1 cote modifiée")) +
        QStringLiteral(" par une autre personne depuis l'ouverture de la fiche : choisissez pour chaque case orange."));
    m_save->setVisible(m_state->canEditGradeSheet());
    m_saveRing->setBusy(m_state->isSavingScores());
    // During a save the enabled state is left untouched here. Otherwise the button needs class
    // data that has finished loading and no failed score read, so that incomplete cells are not
    // saved.
    if (!m_state->isSavingScores()) m_save->setEnabled(!m_state->isLoadingClassData() && !failed);
    // Students are tested first: when there are neither students nor evaluations, the page about
    // missing students is shown.
    if (m_state->students().isEmpty())
        m_stack->setCurrentIndex(kNoStudents);
    else if (rows.isEmpty())
        m_stack->setCurrentIndex(kNoEvaluations);
    else
        m_stack->setCurrentIndex(kGrid);
}

// Lists only the conflicts whose cells are on this sheet, in reading order. The state may hold
// conflicts for cells this sheet does not show, so its own list cannot be counted directly.
QStringList CotationSheet::conflictKeys() const {
    QStringList keys;
    if (!m_state || m_state->scoreConflicts().isEmpty()) return keys;
    // Header rows, the first two columns and the last column are left out. With 6 columns, only
    // columns 2, 3 and 4 are searched.
    for (int row = ScoreGridModel::kHeaderRows; row < m_model->rowCount(); ++row)
        for (int column = 2; column < m_model->columnCount() - 1; ++column) {
            const QString key = m_model->index(row, column).data(ScoreGridModel::ScoreKeyRole).toString();
            if (!key.isEmpty() && m_state->scoreConflict(key)) keys << key;
        }
    return keys;
}

// Handles typing in a cell that does not accept it. A conflict comes first, since the user can
// settle it at once; only otherwise is the cell's reason shown, and a cell without a reason stays
// silent.
void CotationSheet::onClosedCell(const QModelIndex& index) {
    if (!m_state) return;
    const QString key = index.data(ScoreGridModel::ScoreKeyRole).toString();
    if (!key.isEmpty() && m_state->scoreConflict(key)) {
        resolveConflict(key);
        return;
    }
    // The cell keeps the focus; the reason is said where a phone shows it too.
    const QString reason = index.data(ScoreGridModel::ClosedReasonRole).toString();
    if (!reason.isEmpty()) SnackBar::show(this, reason);
}

// Asks which of two marks to keep for one cell and passes the answer to the state. The key is
// taken by value because the coroutine outlives the call that started it, and a reference could
// dangle after the wait.
QCoro::Task<> CotationSheet::resolveConflict(QString key) {
    QPointer self(this);
    QPointer<CourseWorkspaceState> state = m_state;
    if (!state) co_return;
    const std::optional<R::ScoreConflict> conflict = state->scoreConflict(key);
    if (!conflict) co_return;
    QString who;
    // The cell is looked up only to name the student and evaluation. If the key is no longer in
    // the grid, that line is left out and the choice is still offered.
    const QModelIndex cell = m_model->indexOfKey(key);
    if (cell.isValid()) {
        const QString student = m_model->index(cell.row(), 1).data().toString();
        // Only the first line of the evaluation's header cell is kept: "A\nB" gives "A".
        const QString evaluation = m_model->index(0, cell.column()).data().toString().section(u'\n', 0, 0);
        who = student + QStringLiteral(" — ") + evaluation;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("scoreConflictDialog"));
    dialog->setWindowTitle(QStringLiteral("Cote modifiée par une autre personne"));
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = plain(QStringLiteral("scoreConflictTitle"), QStringLiteral("Cote modifiée par une autre personne"),
                          dialog, true);
    heading->setAlignment(Qt::AlignLeft);
    layout->addWidget(heading);
    QStringList lines{ScoreGridModel::kConflictText};
    if (!who.isEmpty()) lines << who;
    lines << QStringLiteral("Votre cote : ") + R::formatNumber(conflict->mine)
          << QStringLiteral("Cote enregistrée : ") +
                 (conflict->theirs ? R::formatNumber(conflict->theirs) : QStringLiteral("aucune"));
    // When the user may not keep their own mark, the button for it is hidden and the lock
    // explanation is added, leaving the stored mark as the only choice.
    const bool mayKeep = state->mayKeepMyScore(key);
    if (!mayKeep) lines << ScoreGridModel::kLockedTooltip;
    auto* body = plain(QStringLiteral("scoreConflictMessage"), lines.join(u'\n'), dialog);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(body);
    // The width available decides both the button direction and the dialog size. A 376-pixel
    // window leaves 360, so the buttons are stacked and the dialog is 360 wide; an 800-pixel
    // window leaves 784, so they sit side by side and the width is capped at 420.
    const int room = window() ? window()->width() - 16 : 420;
    // On a phone the two choices stand one above the other, each whole.
    auto* buttons = new QBoxLayout(room < 400 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (room >= 400) buttons->addStretch(1);
    auto* theirs = new QPushButton(QStringLiteral("Prendre la leur"), dialog);
    theirs->setObjectName(QStringLiteral("scoreConflictTakeTheirs"));
    auto* mine = new QPushButton(QStringLiteral("Garder la mienne"), dialog);
    mine->setObjectName(QStringLiteral("scoreConflictKeepMine"));
    mine->setVisible(mayKeep);
    // The codes stay clear of QDialog::Rejected (0) and Accepted (1). Closing the dialog with
    // Escape therefore matches neither choice, and the conflict remains to be settled.
    enum Choice { kTheirs = 10, kMine = 11 };
    connect(theirs, &QPushButton::clicked, dialog, [dialog] { dialog->done(kTheirs); });
    connect(mine, &QPushButton::clicked, dialog, [dialog] { dialog->done(kMine); });
    buttons->addWidget(theirs);
    buttons->addWidget(mine);
    layout->addLayout(buttons);
    dialog->resize(std::clamp(room, 240, 420), dialog->sizeHint().height());
    const int choice = co_await Dialogs::open(dialog);
    // The sheet or the state can be destroyed while the dialog is open, so neither may be touched
    // before this test.
    if (!self || !state) co_return;
    if (choice == kTheirs) state->takeTheirScore(key);
    if (choice == kMine) {
        state->keepMyScore(key);
        SnackBar::show(this, QStringLiteral("Votre cote sera envoyée au prochain enregistrement."));
    }
}

// Gives true only when the confirm button is used; cancelling or closing gives false. The message
// sits in a scroll area because it can name many students, and a long list would otherwise push
// the buttons off screen. Callers must check that the sheet still exists after the wait.
QCoro::Task<bool> CotationSheet::showGradeConfirmDialog(QString message, QString title, QString confirmLabel) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("gradeConfirmDialog"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = plain(QStringLiteral("gradeConfirmTitle"), title, dialog, true);
    heading->setAlignment(Qt::AlignLeft);
    layout->addWidget(heading);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = plain(QStringLiteral("gradeConfirmMessage"), message, scroll);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    addRejectAcceptRow(layout, dialog,
                       {QStringLiteral("gradeConfirmCancel"), QStringLiteral("gradeConfirmOk"), confirmLabel, false});
    // 460 wide, no wider than the window on a phone: its buttons stay on screen.
    const int room = window() ? window()->width() - 16 : 460;
    dialog->resize(std::clamp(room, 240, 460), 360);
    co_return co_await Dialogs::open(dialog) == QDialog::Accepted;
}

// Runs the whole save in a fixed order: collect and check the marks, ask the needed confirmations,
// check that nothing changed meanwhile, read the server's scores, send what is free of conflict,
// then update the state and reload. A refusal or a failed check before the request ends it with
// nothing sent.
QCoro::Task<> CotationSheet::confirmAndSaveAllScores() {
    QPointer self(this);
    QPointer<CourseWorkspaceState> state = m_state;
    if (!state || !state->canEditGradeSheet() || state->isSavingScores()) co_return;
    if (!state->currentSchoolYear() || !state->selectedClassRoom()) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner une classe et une année scolaire"));
        co_return;
    }
    // The rows are collected now, from the class shown now; a class change before the request
    // leaves makes them another class's rows, so the save stops.
    const int generation = state->classGeneration();
    R::ScoreSaveInput input;
    input.students = state->students();
    input.evaluations = evaluationRows();
    input.isExam = m_isExam;
    input.tabKey = m_spec.tabKey;
    input.canModifyLocked = state->canModifyLockedScores();
    input.lockedKeys = state->lockedScoreKeys();
    input.storedScores = state->studentScores();
    input.bases = state->typedBases();
    // Unlike the other inputs, which are gathered beforehand, cell texts are fetched from the
    // state on demand while the plan is made. The captured QPointer makes the callback return an
    // empty text if the state is gone.
    input.cellText = [state](const QString& key) { return state ? state->cellText(key) : QString(); };
    const R::ScoreSavePlan plan = R::planScoreSave(input);

    // A single invalid mark stops the whole save, valid marks included. The dialog only informs,
    // so its answer is not used.
    if (!plan.errors.isEmpty()) {
        co_await showGradeConfirmDialog(R::invalidScoresMessage(plan.errors), QStringLiteral("Cotes invalides"),
                                        QStringLiteral("OK"));
        co_return;
    }
    // Tested before the question about missing marks, so a plan with nothing to send ends here
    // without asking for a confirmation.
    if (plan.rows.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Aucune cote à enregistrer."));
        co_return;
    }
    if (!plan.missing.isEmpty()) {
        const bool go = co_await showGradeConfirmDialog(R::missingScoresMessage(plan.missing, plan.emptiedSaved),
                                                        QStringLiteral("Élèves non évalués"),
                                                        QStringLiteral("Continuer"));
        if (!self || !go) co_return;
    }
    // Users who cannot modify locked scores get this extra question, as the save is definitive for
    // them.
    if (!input.canModifyLocked) {
        const bool go = co_await showGradeConfirmDialog(R::definitiveSaveMessage(),
                                                        QStringLiteral("Enregistrement définitif"),
                                                        QStringLiteral("Continuer"));
        if (!self || !go) co_return;
    }
    // The dialogs let other events run, so the checks made at the start may no longer hold: the
    // class can have changed or another save begun.
    if (!self || !state || state->classGeneration() != generation || state->isSavingScores()) co_return;
    // From here on, each way out has to clear this flag. Left set, it would make the test at the
    // top of this method turn away later saves.
    state->setSavingScores(true);
    // Copied to a local because the sheet, and m_isExam with it, may be destroyed during the waits
    // below while the save goes on.
    const bool isExam = m_isExam;
    try {
        // The marks were typed over what the grid showed; someone may have saved some of these
        // cells since. The server's scores are read now, and only the cells that still hold what
        // was typed over are sent: the others are shown to the user, never overwritten.
        const QHash<QString, double> server = co_await state->currentServerScores(isExam);
        if (!self || !state || state->classGeneration() != generation) {
            if (state) state->setSavingScores(false);
            co_return;
        }
        const R::ScoreServerCheck check = R::checkWithServer(plan.rows, server);
        QList<JsonObject> bodies;
        for (const R::ScoreRow& row : check.send) bodies.append(row.body);
        // When each planned cell is either in conflict or already saved, no request is made, but
        // the messages and state updates below still run.
        if (!bodies.isEmpty()) {
            const EvaluationScoresLocalFirstDataSource source;
            if (isExam)
                co_await source.bulkCreateExamEvaluationScores(bodies);
            else
                co_await source.bulkCreatePeriodEvaluationScores(bodies);
        }
        // Marks found already saved count as saved. With 5 sent, 2 already there and 1 in
        // conflict, the message reports 7 saved and 1 conflict; with nothing saved, only the
        // conflicts are reported.
        const int saved = int(check.send.size() + check.alreadySaved.size());
        if (self) {
            if (check.conflicts.isEmpty())
                SnackBar::success(this, R::savedCountMessage(saved));
            else if (saved == 0)
                SnackBar::error(this, R::conflictsMessage(int(check.conflicts.size())));
            else
                SnackBar::error(this, R::savedCountMessage(saved) + QLatin1Char(' ') +
                                          R::conflictsMessage(int(check.conflicts.size())));
        }
        // The marks are saved whatever is shown now; they are written into the grid only while
        // it still shows the class they belong to.
        if (state && state->classGeneration() == generation) {
            // The saved marks and the conflicts are put into the state before the reload, which
            // waits, so they are there while it runs.
            state->applySavedScores(check.send + check.alreadySaved, isExam, plan.emptiedSaved);
            state->addScoreConflicts(check.conflicts);
            state->setSavingScores(false);
            co_await state->loadEvaluations();
        }
    } catch (...) {
        // A failure while reading the server's scores also lands here, and then nothing has been
        // sent. The error is logged even if the sheet is gone; only the message on screen needs
        // the sheet.
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur enregistrement groupé des cotes: ") + message);
        if (self) SnackBar::error(this, message);
    }
    if (state) state->setSavingScores(false);
}

// Downloads the grading sheet as a PDF and opens it in a preview. The ids, the file name and the
// exam flag are copied before the first wait, so the request does not depend on what is selected
// later.
QCoro::Task<> CotationSheet::printGradingSheet() {
    QPointer self(this);
    QPointer<CourseWorkspaceState> state = m_state;
    if (!state) co_return;
    if (!state->currentSchoolYear() || !state->selectedClassRoom()) {
        SnackBar::show(this, QStringLiteral("Veuillez sélectionner une classe et une année scolaire"), SnackBar::Kind::Info,
                       2000);
        co_return;
    }
    const QString fileName = R::gradingSheetFileName(state->course().title, m_isExam);
    // The API's own id is preferred for the class and for the year, with the route id as the
    // fallback when it is absent or empty.
    const QString classId = state->selectedClassRoom()->apiUuid().value_or(state->selectedClassRoom()->routeId());
    const SchoolYearModel year = *state->currentSchoolYear();
    const QString yearId = year.apiRouteId().isEmpty() ? year.routeId() : year.apiRouteId();
    const std::optional<QString> maxId = m_spec.maxApiId;
    const bool isExam = m_isExam;
    AppPdfPreviewDialog::showPreparing(this, QStringLiteral("Chargement de la fiche de cotation…"));
    try {
        const QString courseId = co_await state->courseApiIdForApi();
        if (!self) co_return;
        const CoursesRemoteDataSource remote;
        // The same id goes out as either a period or an exam, never both: for an exam, periodId is
        // empty and examId carries it. If the spec has no id, both are empty.
        const std::optional<QString> periodId = isExam ? std::nullopt : maxId;
        const std::optional<QString> examId = isExam ? maxId : std::nullopt;
        QByteArray bytes = co_await remote.downloadGradingSheetPdf(classId, courseId, yearId, periodId, examId);
        if (!self) co_return;
        // The waiting notice is removed before the preview opens, and the failure branch removes
        // it too, so it does not stay over the sheet.
        AppPdfPreviewDialog::hidePreparing(this);
        co_await AppPdfPreviewDialog::show(this, fileName, std::move(bytes), QStringLiteral("Fiche de cotation"),
                                           PdfPageFormat::a4Landscape());
    } catch (...) {
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur impression PDF cours: ") + message);
        if (self) {
            AppPdfPreviewDialog::hidePreparing(this);
            SnackBar::error(this, QStringLiteral("Erreur lors de l'impression: ") + message);
        }
    }
}
