/*
 * Presents one sheet's scores as a table and supplies the cell editor and delegate that type into
 * it. The model keeps the layout (evaluations, tab key, maximum, student count) and reads
 * students, texts, locks and conflicts from the workspace state at each call. Typing goes from the
 * editor through setData to the state; its cellTextChanged signal comes back as dataChanged for
 * that one cell. A score key links a cell to the state, and m_cellOfKey gives the way back from
 * key to cell. It must be rebuilt whenever students, evaluations or the tab key change.
 */
#include "features/course_workspace/presentation/widgets/score_grid_model.h"

#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/score_grid_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/widgets/numeric_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace R = CourseWorkspaceRules;

namespace {

// No mark of an evaluation goes past this; each cell is bounded by its own maximum.
constexpr double kMaxScore = 10'000;
const QColor kFailing(0xdc, 0x26, 0x26);
const QColor kHeaderTint(0xe0, 0xe7, 0xff);
const QColor kHeaderLightTint(0xee, 0xf2, 0xff);
const QColor kLockedFill(0xf3, 0xf4, 0xf6);
const QColor kConflictFill(0xfe, 0xf3, 0xc7);
const QColor kConflictInk(0xb4, 0x53, 0x09);
}  // namespace

ScoreGridModel::ScoreGridModel(CourseWorkspaceState* state, bool isExam, QObject* parent)
    : QAbstractTableModel(parent), m_state(state), m_isExam(isExam) {
    // The state can announce keys of other sheets too; those are not in this index and are
    // ignored.
    connect(state, &CourseWorkspaceState::cellTextChanged, this, [this](const QString& key) {
        const QModelIndex cell = indexOfKey(key);
        if (!cell.isValid()) return;
        emit dataChanged(cell, cell);
    });
}

// Called with the same content it falls back to refresh, because a model reset makes the view drop
// its open editor, selection and current cell.
void ScoreGridModel::setSheet(QList<WorkspaceEvaluationRow> evaluations, qint64 tabKey, qint64 max) {
    const int students = m_state ? int(m_state->students().size()) : 0;
    if (evaluations == m_evaluations && tabKey == m_tabKey && max == m_max && students == m_studentCount) {
        refresh();
        return;
    }
    beginResetModel();
    m_evaluations = std::move(evaluations);
    m_tabKey = tabKey;
    m_max = max;
    m_studentCount = students;
    // Must follow the four assignments, since keyAt reads the evaluations and the tab key, and
    // come before endResetModel, when views start asking again.
    rebuildKeyIndex();
    endResetModel();
}

// A changed student count alters the rows and needs a reset; otherwise one dataChanged over the
// whole table is enough and leaves the editor open.
void ScoreGridModel::refresh() {
    const int students = m_state ? int(m_state->students().size()) : 0;
    if (students != m_studentCount) {
        beginResetModel();
        m_studentCount = students;
        rebuildKeyIndex();
        endResetModel();
        return;
    }
    rebuildKeyIndex();  // same count, maybe other students
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Cells without a key are left out. The first student's first evaluation sits at row 2, column 2,
// after the two header rows and the number and name columns.
void ScoreGridModel::rebuildKeyIndex() {
    m_cellOfKey.clear();
    for (int s = 0; s < m_studentCount; ++s)
        for (int e = 0; e < m_evaluations.size(); ++e) {
            const QString key = keyAt(s + kHeaderRows, e + 2);
            if (!key.isEmpty()) m_cellOfKey.insert(key, {s + kHeaderRows, e + 2});
        }
}

QModelIndex ScoreGridModel::indexOfKey(const QString& key) const {
    const auto it = m_cellOfKey.constFind(key);
    return it == m_cellOfKey.constEnd() ? QModelIndex() : index(it->first, it->second);
}

// An empty key means "not a score cell", and callers rely on that: it covers a destroyed state,
// headers, the number, name and total columns, and evaluations without an id. With 3 evaluations,
// columns 2 to 4 can have keys and column 5 is the total.
QString ScoreGridModel::keyAt(int row, int column) const {
    if (!m_state || row < kHeaderRows || column < 2 || column >= 2 + m_evaluations.size()) return {};
    const int s = row - kHeaderRows;
    // The state's list may already be shorter than m_studentCount until the next refresh.
    if (s >= m_state->students().size()) return {};
    const WorkspaceEvaluationRow& e = m_evaluations[column - 2];
    if (!e.id) return {};
    return R::scoreMapKey(*e.id, m_isExam, m_tabKey, m_state->students()[s].id);
}

bool ScoreGridModel::gradingAllowed() const { return m_state && m_state->canEditGradeSheet(); }

// Evaluations without a stored score count in neither sum, so a missing mark does not lower the
// total. With 12 out of 20 and 5 out of 10 on a sheet of maximum 20, the result is 17 / 30 * 20,
// about 11.33.
std::optional<double> ScoreGridModel::totalFor(int studentIndex) const {
    if (!m_state || studentIndex < 0 || studentIndex >= m_state->students().size()) return std::nullopt;
    const qint64 studentId = m_state->students()[studentIndex].id;
    double sum = 0, maxSum = 0;
    bool any = false;
    for (const WorkspaceEvaluationRow& e : m_evaluations) {
        if (!e.id) continue;
        const auto stored = m_state->storedScore(R::scoreMapKey(*e.id, m_isExam, m_tabKey, studentId));
        if (!stored) continue;
        any = true;
        sum += *stored;
        maxSum += maxOf(e);
    }
    // The second test avoids a division by zero when the scored evaluations have no maximum, as
    // maxOf gives 0 for those.
    if (!any || maxSum == 0) return std::nullopt;
    return sum / maxSum * double(m_max);
}

int ScoreGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHeaderRows + m_studentCount;
}

int ScoreGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3 + int(m_evaluations.size());
}

// The two header rows are answered first, then the number, name and total columns, and score cells
// last. That order matters: the student lookup below is valid only once the header rows are out of
// the way.
QVariant ScoreGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_state) return {};
    const int row = index.row();
    const int col = index.column();
    const int last = columnCount() - 1;
    const bool scoreColumn = col >= 2 && col < last;
    if (row == 0) {
        if (role == Qt::BackgroundRole) return kHeaderTint;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role == Qt::FontRole) {
            QFont f = QApplication::font();
            f.setBold(true);
            FontScale::scale(f, 0.85, 9);
            return f;
        }
        if (role != Qt::DisplayRole) return {};
        if (col == 0) return QStringLiteral("N°");
        if (col == 1) return QString();
        if (col == last) return m_isExam ? QStringLiteral("MAX EXAMEN") : QStringLiteral("MAX PERIODE");
        const WorkspaceEvaluationRow& e = m_evaluations[col - 2];
        QString text = e.title ? e.title->toUpper() : QStringLiteral("ÉVAL");
        // The date takes a second line in the header, and is left out when it can't be parsed.
        if (const auto date = R::parseApiDate(e.heldOn()))
            text += QStringLiteral("\n") + date->date().toString(QStringLiteral("dd/MM/yyyy"));
        return text;
    }
    if (row == 1) {
        if (role == Qt::BackgroundRole) return kHeaderLightTint;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole) return {};
        if (col == 0) return QString();
        if (col == 1) return QStringLiteral("ELEVES");
        if (col == last) return QString::number(m_max);
        const WorkspaceEvaluationRow& e = m_evaluations[col - 2];
        return e.max ? R::formatMaxHeader(*e.max) : QStringLiteral("-");
    }
    const int s = row - kHeaderRows;
    // Rows and students can differ for a moment after the state changes, so a row past the end
    // yields nothing.
    if (s >= m_state->students().size()) return {};
    const WorkspaceStudentRow& student = m_state->students()[s];
    if (col == 0) {
        if (role == Qt::DisplayRole) return QString::number(s + 1);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }
    if (col == 1) {
        if (role == Qt::DisplayRole) return student.name.isEmpty() ? QStringLiteral("N/A") : student.name.toUpper();
        // A name cut on a narrow window reads whole in its tooltip.
        if (role == Qt::ToolTipRole && !student.name.isEmpty()) return student.name.toUpper().toHtmlEscaped();
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignVCenter | Qt::AlignLeft);
        return {};
    }
    if (col == last) {
        const auto total = totalFor(s);
        if (role == Qt::DisplayRole) return R::formatNumber(total);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        // Below half is failing, half itself is not: on a maximum of 20, 9.9 is red and 10 is not.
        // A student without a total is not marked.
        if (role == Qt::ForegroundRole && total && *total < 0.5 * double(m_max)) return kFailing;
        if (role == FailingRole) return bool(total && *total < 0.5 * double(m_max));
        return {};
    }
    if (!scoreColumn) return {};
    const WorkspaceEvaluationRow& e = m_evaluations[col - 2];
    const QString key = keyAt(row, col);
    if (key.isEmpty()) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    // A locked key closes the cell only for users who may not modify locked scores; flags applies
    // the same test and has to stay in step.
    const bool locked = m_state->lockedScoreKeys().contains(key) && !m_state->canModifyLockedScores();
    const auto stored = m_state->storedScore(key);
    // Judged on the stored score, not on the text being typed, so this colour follows what the
    // state has stored.
    const bool failing = stored && *stored < 0.5 * maxOf(e);
    // A conflict answers every role itself. LockedRole, FailingRole and the error roles therefore
    // come back empty, and the delegate draws neither a padlock nor an error text on such a cell.
    if (const auto conflict = m_state->scoreConflict(key)) {
        // The user's mark stays in sight, the other person's under it, until he chooses.
        const QString theirs = conflict->theirs ? R::formatNumber(conflict->theirs) : QStringLiteral("-");
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return R::storedScoreText(conflict->mine);
            case Qt::TextAlignmentRole:
                return int(Qt::AlignCenter);
            case ScoreKeyRole:
                return key;
            case ConflictRole:
                return theirs;
            case Qt::BackgroundRole:
                return kConflictFill;
            case Qt::ForegroundRole:
                return kConflictInk;
            case Qt::ToolTipRole:
                return kConflictText + QStringLiteral("\nVotre cote : ") + R::formatNumber(conflict->mine) +
                       QStringLiteral(" · Cote enregistrée : ") + theirs +
                       QStringLiteral("\nDouble-cliquez pour choisir.");
            default:
                return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_state->cellText(key);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case ScoreKeyRole:
        return key;
    case LockedRole:
        return locked;
    case ClosedReasonRole:
        // Read-only comes first: a user who may not grade at all gets that reason even on a locked
        // cell.
        if (!gradingAllowed()) return kReadOnlyTooltip;
        return locked ? kLockedTooltip : QString();
    case FailingRole:
        return failing;
    case NumericField::ErrorRole:
    case ErrorTextRole: {
        // A closed cell reports no error, since its user could not correct the text.
        if (locked) return {};
        const auto error = R::validateRaw(m_state->cellText(key), maxOf(e));
        return error ? QVariant(*error) : QVariant();
    }
    case Qt::ForegroundRole:
        // An invalid text turns red at once, even when the stored score is a passing one.
        if (!locked && R::validateRaw(m_state->cellText(key), maxOf(e))) return kFailing;
        if (failing) return kFailing;
        return {};
    case Qt::BackgroundRole:
        if (locked) return kLockedFill;
        return {};
    case Qt::ToolTipRole:
        if (locked) return kLockedTooltip;
        return {};
    default:
        return {};
    }
}

// Takes invalid text as well: it is stored as typed, and data validates it when the error is asked
// for. No dataChanged is emitted here; that comes from the constructor's handler once the state
// signals the change.
bool ScoreGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_state) return false;
    // Checked again on each write, because a cell may become locked or fall into conflict while
    // its editor is open.
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    const QString key = keyAt(index.row(), index.column());
    if (key.isEmpty()) return false;
    m_state->setCellText(key, value.toString());
    return true;
}

// Closed score cells stay enabled and selectable, so they can still be chosen and read; they just
// lack the editable flag.
Qt::ItemFlags ScoreGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    const QString key = keyAt(index.row(), index.column());
    // This return also covers a destroyed state, which gives an empty key, so m_state can be used
    // below.
    if (key.isEmpty()) return f;
    f |= Qt::ItemIsSelectable;
    const bool locked = m_state->lockedScoreKeys().contains(key) && !m_state->canModifyLockedScores();
    // A cell in conflict takes a choice (ScoreGridView::closedCellTyped), not typing.
    if (gradingAllowed() && !locked && !m_state->scoreConflict(key)) f |= Qt::ItemIsEditable;
    return f;
}

ScoreCellEditor::ScoreCellEditor(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("scoreCellEditor"));
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

// Called after each keystroke, so an unchanged text returns early and spares a new style sheet and
// repaint.
void ScoreCellEditor::setErrorText(const QString& text) {
    if (text == m_error) return;
    m_error = text;
    // The error line takes the bottom of the cell; the text stays above it.
    setTextMargins(0, 0, 0, m_error.isEmpty() ? 0 : 11);
    setToolTip(m_error);
    setProperty("invalid", !m_error.isEmpty());
    setStyleSheet(m_error.isEmpty() ? QString() : QStringLiteral("QLineEdit{border:1.5px solid #dc2626;}"));
    update();
}

// The base class draws the field first, so the error line lands on top of it, in the strip that
// setErrorText kept free with the bottom margin.
void ScoreCellEditor::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (m_error.isEmpty()) return;
    QPainter painter(this);
    QFont small = font();
    small.setPointSizeF(8);
    painter.setFont(small);
    painter.setPen(kFailing);
    QRect line = rect().adjusted(2, 0, -2, -2);
    // The strip is as high as one line of the small font, measured up from the bottom edge.
    line.setTop(line.bottom() - QFontMetrics(small).height());
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignBottom, m_error);
}

// The editor writes to the model on every keystroke instead of waiting until it closes, which is
// how the error text stays current while typing.
QWidget* ScoreCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* editor = new ScoreCellEditor(parent);
    // What is typed stays as typed: the cell names each fault under it ("Nombre", "≤ 20").
    NumericField::attach(editor, NumericSpec::score(kMaxScore), NumericField::Typing::keepAsTyped);
    // A persistent index follows its cell when rows move and becomes invalid after a model reset,
    // hence the isValid checks in both handlers.
    const QPersistentModelIndex cell(index);
    // An index hands out its model as const, while setData needs a mutable one.
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    const auto showError = [cell, editor] {
        if (cell.isValid()) editor->setErrorText(cell.data(ScoreGridModel::ErrorTextRole).toString());
    };
    // textEdited fires for typing but not for setText, so loading a value into the editor does not
    // write it back. The model is set before showError, which reads the error of the new text.
    connect(editor, &QLineEdit::textEdited, editor, [model, cell, showError](const QString& text) {
        if (!cell.isValid()) return;
        model->setData(cell, text);
        showError();
    });
    // A cell opened on an invalid text says so at once.
    connect(editor, &QLineEdit::textChanged, editor, showError);
    return editor;
}

// Handles Tab, Shift+Tab, Enter and Shift+Enter as next, previous, down and up; other keys go to
// the base class. Qt usually reports Shift+Tab as Key_Backtab, and both forms are accepted.
bool ScoreCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        std::optional<ScoreGridView::Step> step;
        switch (key->key()) {
            case Qt::Key_Tab:
                step = key->modifiers().testFlag(Qt::ShiftModifier) ? ScoreGridView::Step::previous : ScoreGridView::Step::next;
                break;
            case Qt::Key_Backtab:
                step = ScoreGridView::Step::previous;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                step = key->modifiers().testFlag(Qt::ShiftModifier) ? ScoreGridView::Step::up : ScoreGridView::Step::down;
                break;
            default:
                break;
        }
        if (step) {
            // The text is committed before the move, while this editor still belongs to its cell.
            emit commitData(editor);
            // The delegate must be created with the grid as its parent for the moves to work; with
            // another parent these keys just close the editor.
            auto* view = qobject_cast<ScoreGridView*>(parent());
            // At the last score the cell closes; the grid keeps the focus.
            if (!view || !view->moveToScore(*step)) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The key is consumed, or the base class would run its own Tab and Enter handling as
            // well.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// The view also calls this on an open editor when its cell changes, which happens during typing.
// Setting an equal text again would send the cursor to the end, so the text is compared first; the
// error is updated either way.
void ScoreCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->text() != index.data(Qt::EditRole).toString()) line->setText(index.data(Qt::EditRole).toString());
    if (auto* cell = qobject_cast<ScoreCellEditor*>(editor)) cell->setErrorText(index.data(ScoreGridModel::ErrorTextRole).toString());
}

// Goes through setData and its checks, so a commit to a cell that has closed meanwhile changes
// nothing.
void ScoreCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) model->setData(index, line->text());
}

// Draws the cell in two passes: the normal content first, then the conflict frame, the small line
// and the padlock over it.
void ScoreCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant conflict = index.data(ScoreGridModel::ConflictRole);
    // An error, or the other person's mark of a cell in conflict, on a small line under the text.
    const QVariant under = conflict.isValid() ? QVariant(QStringLiteral("≠ ") + conflict.toString())
                                              : index.data(ScoreGridModel::ErrorTextRole);
    const bool locked = index.data(ScoreGridModel::LockedRole).toBool();
    QStyleOptionViewItem opt(option);
    // The shorter rectangle moves the centred text up to make room for the small line. It is
    // changed in a copy, because the drawing below still needs the full cell in option.rect.
    if (under.isValid()) opt.rect.setBottom(opt.rect.bottom() - 12);
    QStyledItemDelegate::paint(painter, opt, index);
    painter->save();
    if (conflict.isValid()) {
        painter->setPen(QPen(kConflictInk, 1.5));
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1.5, -1.5));
    }
    if (under.isValid()) {
        QFont small = option.font;
        small.setPointSizeF(8);
        painter->setFont(small);
        painter->setPen(conflict.isValid() ? kConflictInk : QColor(0xdc, 0x26, 0x26));
        QRect r = option.rect;
        r.setTop(r.bottom() - 13);
        painter->drawText(r, Qt::AlignHCenter | Qt::AlignTop, under.toString());
    }
    // The role is empty for a cell in conflict, which toBool reads as false, so the padlock and
    // the conflict frame are not drawn together.
    if (locked) {
        QFont small = option.font;
        small.setPointSizeF(7);
        painter->setFont(small);
        painter->setPen(QColor(0x6b, 0x72, 0x80));
        painter->drawText(option.rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("🔒"));
    }
    painter->restore();
}
