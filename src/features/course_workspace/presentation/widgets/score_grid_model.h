// The grade table of one sub-tab: two header rows, then one row per student; columns are the
// number, the name, one score cell per evaluation and the scaled total. Cell texts live in the
// workspace state (typed texts by score key), so they survive rebuilds and tab switches.
#pragma once

#include "features/course_workspace/domain/course_workspace_rules.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

class CourseWorkspaceState;

class ScoreGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // ConflictRole: the other person's mark as text ("-" when none) on a cell in conflict.
    // ClosedReasonRole: why a score cell takes no typing (locked, read-only), empty otherwise.
    enum Role { ErrorTextRole = Qt::UserRole + 1, LockedRole, ScoreKeyRole, FailingRole, ConflictRole, ClosedReasonRole };
    static constexpr int kHeaderRows = 2;
    static constexpr int kNumberWidth = 32;
    static constexpr int kNameWidth = 280;
    static constexpr int kScoreWidth = 84;
    static inline const QString kLockedTooltip = QStringLiteral(
        "Cote verrouillée. Demandez au proviseur, au préfet ou à un administrateur de la modifier.");
    static inline const QString kReadOnlyTooltip =
        QStringLiteral("Cotes en lecture seule : seuls les titulaires de ce cours dans cette classe les saisissent.");
    static inline const QString kConflictText =
        QStringLiteral("Cette cote a été modifiée par une autre personne depuis l'ouverture de la fiche.");

    ScoreGridModel(CourseWorkspaceState* state, bool isExam, QObject* parent = nullptr);

    // The evaluations (oldest first) under `tabKey`, and the maximum of the period or exam.
    void setSheet(QList<WorkspaceEvaluationRow> evaluations, qint64 tabKey, qint64 max);
    // The state changed: redraw every cell, reset only when rows or columns changed.
    void refresh();

    const QList<WorkspaceEvaluationRow>& evaluations() const { return m_evaluations; }
    qint64 tabKey() const { return m_tabKey; }
    bool isExam() const { return m_isExam; }
    QModelIndex indexOfKey(const QString& key) const;
    // The student's total scaled to the sheet's maximum, from stored scores only; none for "-".
    std::optional<double> totalFor(int studentIndex) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString keyAt(int row, int column) const;
    double maxOf(const WorkspaceEvaluationRow& row) const { return row.max.value_or(0.0); }
    bool gradingAllowed() const;
    void rebuildKeyIndex();

    QPointer<CourseWorkspaceState> m_state;
    bool m_isExam;
    QList<WorkspaceEvaluationRow> m_evaluations;
    qint64 m_tabKey = 0;
    qint64 m_max = 0;
    int m_studentCount = 0;
    QHash<QString, QPair<int, int>> m_cellOfKey;
};

// The editor of a score cell: a centred line edit that never blocks typing and shows the cell's
// short error ("≤ 20", "≥ 0", "Nombre") under the text while it is typed, not once it is left.
class ScoreCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit ScoreCellEditor(QWidget* parent = nullptr);
    void setErrorText(const QString& text);
    QString errorText() const { return m_error; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_error;
};

// Score cells: each change reaches the model at once, so the short error text and colours follow
// the text live. Tab and Enter in a cell go on to the next score (see ScoreGridView).
class ScoreCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};
