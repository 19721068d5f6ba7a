// The super admin's counterpart of the school flow: before the home content shows, loads the
// sections (degrees of the catalogue), restores the one remembered by SectionCubit and, when it
// cannot settle one by itself, asks; with no section at all it asks for a first one. Once a
// section is settled it shows its child (the home layout) and offers no way back.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CacheRefreshBanner;
class SectionCubit;
class SectionsDataTable;

class SuperAdminSectionFlowHandler : public QWidget {
    Q_OBJECT
public:
    enum class Screen { loading, error, noSection, selection, child };

    explicit SuperAdminSectionFlowHandler(QWidget* child, QWidget* parent = nullptr);

    Screen screen() const { return m_screen; }
    QWidget* child() const { return m_child; }
    const QList<DegreeModel>& sections() const { return m_sections; }
    const std::optional<DegreeModel>& selectedSection() const { return m_selected; }
    bool isRefreshing() const { return m_refreshing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadSections();
    QCoro::Task<> handleSelectSection(DegreeModel section);
    QCoro::Task<> startEditSection(DegreeModel section);
    QCoro::Task<> createFirstSection();
    QCoro::Task<> deleteSection(DegreeModel section);

    void rebuild();
    void show(Screen screen, QWidget* widget);
    QWidget* buildSelectionPage();
    QWidget* buildNoSectionPage();
    QWidget* buildErrorPage(const QString& message);
    QWidget* buildSelectionIcon(const QString& iconName, QWidget* parent);
    void placeBanner();

    QWidget* m_child;
    QWidget* m_current = nullptr;
    QVBoxLayout* m_layout;
    Screen m_screen = Screen::loading;
    QPointer<SectionCubit> m_cubit;
    SectionsDataTable* m_table = nullptr;
    CacheRefreshBanner* m_banner = nullptr;

    bool m_loading = true;
    bool m_refreshing = false;
    std::optional<QString> m_error;
    QList<DegreeModel> m_sections;
    std::optional<DegreeModel> m_selected;
    QSet<qint64> m_deletingIds;
};
