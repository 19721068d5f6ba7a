// The super admin's section header at the top of the menus: names the section in use (held by
// SectionCubit) and lets the super admin switch to another, create one, edit the one in use or
// delete it.
//
// Children: "sectionSelectorRow", "sectionSelectorTitle", "sectionSelectorSubtitle",
// "sectionSelectorSpinner", "editSectionButton", "deleteSectionButton", "addSectionButton";
// the dialog "sectionSelectorDialog" with "sectionSelectorClose" and a SectionsDataTable.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class CircularSpinner;
class SectionCubit;
class SectionsDataTable;

class HomeSuperAdminSectionSelector : public QWidget {
    Q_OBJECT
public:
    explicit HomeSuperAdminSectionSelector(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    bool isDeleting() const { return m_deleting; }
    QDialog* openDialog() const;

    // The dialog's width for a window of that size.
    static int dialogWidth(int windowWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> showSectionSelector(std::optional<DegreeModel> current);
    QCoro::Task<> createSection();
    QCoro::Task<> editCurrentSection(DegreeModel current);
    QCoro::Task<> deleteSection(QPointer<QWidget> context, DegreeModel section, std::optional<DegreeModel> current,
                                std::function<void()> onListChanged = {});
    QCoro::Task<bool> confirmDeleteSection(DegreeModel section, QWidget* parent);
    QCoro::Task<> editFromDialog(DegreeModel section);
    std::optional<DegreeModel> currentSection() const;
    void rebuild();

    QPointer<SectionCubit> m_cubit;
    bool m_loading = false;
    bool m_refreshing = false;
    bool m_deleting = false;
    QSet<qint64> m_deletingIds;

    QWidget* m_row;
    QLabel* m_title;
    QLabel* m_subtitle;
    CircularSpinner* m_spinner;
    QWidget* m_actions;
    QToolButton* m_edit;
    QToolButton* m_delete;
    QToolButton* m_add;

    QPointer<QDialog> m_dialog;
    QPointer<SectionsDataTable> m_dialogTable;
    QList<DegreeModel> m_dialogSections;
};
