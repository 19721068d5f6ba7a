// The super admin's platform-wide counts: schools, sections, levels and classes, asked together
// when the grid is built and again on every pull to refresh of the dashboard. The counts are the
// grid's own and go with it.
//
// Children: "superAdminStatsLoading", "superAdminStatsError" with "superAdminStatsRetry",
// "superAdminStatsGrid" holding "superAdminCard_schools", "_sections", "_levels", "_classes".
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class FixedRatioGrid;
class ResponsiveWatcher;

class SuperAdminStatsGrid : public QWidget {
    Q_OBJECT
public:
    explicit SuperAdminStatsGrid(QWidget* parent = nullptr);
    ~SuperAdminStatsGrid() override;

    // Reloads the grid the dashboard shows; does nothing when none is shown.
    static void reload();
    // The grid reload() reaches (the most recent one built), or nullptr.
    static SuperAdminStatsGrid* current();

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    struct Counts {
        int schools = 0;
        int sections = 0;
        int levels = 0;
        int classRooms = 0;
    };
    Counts counts() const { return m_counts; }

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> loadStats();
    void refresh();
    int columnCount() const;

    bool m_loading = true;
    std::optional<QString> m_error;
    Counts m_counts;
    int m_loadCounter = 0;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    FixedRatioGrid* m_grid = nullptr;
    ResponsiveWatcher* m_watcher;
};
