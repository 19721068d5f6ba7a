// The dashboard's counts of the working degree school, as statistic cards that open the page
// behind each count: students, teachers (agents on the HR panel), classes, courses and
// organised options. It follows the DashboardStatsCubit above it, loads after its first frame
// and again whenever the working degree school changes.
//
// Children: "statsGridLoading", "statsGridError" with "statsGridRetry", "statsGrid" holding the
// cards "statsCard_students", "statsCard_teachers", "statsCard_classes", "statsCard_courses",
// "statsCard_options".
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/home_content_hooks.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

class DashboardStatsCubit;
class FixedRatioGrid;
class ResponsiveWatcher;

class HomeStatsGrid : public QWidget {
    Q_OBJECT
public:
    explicit HomeStatsGrid(bool rhOnly, HomeMenuCallback navigate = {}, QWidget* parent = nullptr);

    bool isRhOnly() const { return m_rhOnly; }
    DashboardStatsCubit* cubit() const { return m_cubit; }
    // The columns the grid uses at the current window width.
    int columnCount() const;

    // The statistic cards' accent colours and icons, position by position.
    static QColor accentFor(int position);

protected:
    void changeEvent(QEvent* event) override;

private:
    void start();
    QCoro::Task<> loadStats();
    void refresh();
    void updateColumns();

    bool m_rhOnly;
    HomeMenuCallback m_navigate;
    QPointer<DashboardStatsCubit> m_cubit;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    FixedRatioGrid* m_grid = nullptr;
    ResponsiveWatcher* m_watcher;
    bool m_started = false;
};
