// The list of sections (degrees of the catalogue): a table on wider windows, one card per section
// on mobile. The caller owns the data and the actions; a section being deleted shows a small
// spinner in place of its actions and cannot be selected.
//
// Children: the table "sectionsTable" (wide) or the cards "sectionCard_<position>" (mobile); per
// row the painted actions "sectionViewCoursesButton", "sectionEditButton", "sectionDeleteButton"
// (wide; TailwindDataTable::actionRect finds them) or the menu button "sectionMenuButton" (mobile),
// and "sectionDeletingSpinner".
#pragma once

#include "features/academic/data/models/degree_model.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

struct TailwindCellAction;

class SectionsDataTable : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void(const DegreeModel&)>;

    SectionsDataTable(QList<DegreeModel> sections, std::optional<qint64> selectedSectionId, Action onSelect,
                      Action onViewCourses, Action onEdit, Action onDelete, QSet<qint64> deletingIds,
                      QWidget* parent = nullptr);

    // Shows new data in place (the caller's state changed).
    void setData(QList<DegreeModel> sections, std::optional<qint64> selectedSectionId, QSet<qint64> deletingIds);

    const QList<DegreeModel>& sections() const { return m_sections; }

private:
    QWidget* build(QWidget* parent, bool mobile);
    QWidget* buildTable(QWidget* parent);
    QWidget* buildCards(QWidget* parent);
    QList<TailwindCellAction> rowActions(const DegreeModel& section);
    QWidget* cardMenu(const DegreeModel& section, QWidget* parent);
    void rebuild();

    QList<DegreeModel> m_sections;
    std::optional<qint64> m_selectedId;
    Action m_onSelect;
    Action m_onViewCourses;
    Action m_onEdit;
    Action m_onDelete;
    QSet<qint64> m_deletingIds;
    QWidget* m_content = nullptr;
    bool m_mobile = false;
};
