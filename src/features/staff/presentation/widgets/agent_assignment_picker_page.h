// The full-page pickers of the teaching block, drawn from its state: "Classes titulaires" (tick
// the classes the teacher is titular of) and "Attribuer des cours" (choose a class, tick its
// courses). What another teacher holds is shown locked. The page redraws on every state change.
//
// Children: "pickerBackButton", "pickerTitle", "pickerFiltersChip", "pickerSearchChip",
// "pickerFiltersHint", "pickerLevelCombo", "pickerOptionCombo", "pickerClassCombo",
// "pickerClassLabel", "pickerSearchField", "pickerCountLabel", "pickerList", "pickerEmptyHint",
// "pickerNoneButton" / "pickerValidateButton" (titular) and "pickerAddButton" (courses).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class AgentTeachingAssignmentSectionState;
class Chip;
class QListWidgetItem;

class AgentAssignmentPickerPage : public QWidget {
    Q_OBJECT
public:
    explicit AgentAssignmentPickerPage(AgentTeachingAssignmentSectionState* state, QWidget* parent = nullptr);

    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kLockedRole = Qt::UserRole + 2;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshTitular();
    void refreshCourses();
    void fillCombo(QComboBox* combo, const QString& allText, const QList<QPair<QString, QString>>& choices,
                   const std::optional<QString>& current);
    QListWidgetItem* addLockedItem(const QString& title, const QString& holder);
    QListWidgetItem* addCheckItem(const QString& key, const QString& title, const QString& subtitle, bool ticked,
                                  bool enabled);
    void onItemClicked(QListWidgetItem* item);

    AgentTeachingAssignmentSectionState* m_state;
    bool m_refreshing = false;
    bool m_searchShown = false;
    QLabel* m_title;
    QWidget* m_headerActions;
    QHBoxLayout* m_headerRow;
    QWidget* m_actionsLine;
    QHBoxLayout* m_actionsLineLayout;
    Chip* m_filtersChip;
    Chip* m_searchChip;
    QWidget* m_filters;
    QLabel* m_filtersHint;
    QComboBox* m_level;
    QComboBox* m_option;
    QComboBox* m_class;
    QLabel* m_classLabel;
    QLineEdit* m_search;
    QLabel* m_heading;
    QLabel* m_note;
    QLabel* m_count;
    QListWidget* m_list;
    QLabel* m_empty;
    QPushButton* m_none;
    QPushButton* m_validate;
    QPushButton* m_addButton;
};
