// What the student's and the teacher's home (menu 0) are built on: the scrolled column (the
// role's greeting, the school year's progress, what the role adds under it, then the area that
// follows the load), a load that shows the spinner and then the role's body or the error card
// with "Réessayer", the figures' grid that takes 4 columns on a desktop and 2 elsewhere, and
// the menu callback the figures and entries open pages with.
//
// The load runs when the page is first shown, on a pull to refresh and on "Réessayer".
#pragma once

#include "core/utils/qt_fwd.h"
#include "shell/home_content_hooks.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FixedRatioGrid;
class HomeLoadStateArea;
class RefreshScrollArea;
class ResponsiveWatcher;

class HomeRoleContent : public QWidget {
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    RefreshScrollArea* scrollArea() const { return m_scroll; }

    // Loads everything again (pull to refresh, "Réessayer").
    QCoro::Task<> load();

signals:
    void loaded();

protected:
    struct Frame {
        QString objectName;  // the content's own
        QString role;        // the greeting's role line
        QString greeting;
        QString loadingName;  // the spinner's box
        QString scrollName;
        // Added under the year's progress when it gives a widget.
        std::function<QWidget*(QWidget* parent)> extraTop;
    };
    HomeRoleContent(const Frame& frame, HomeMenuCallback navigate, QWidget* parent);

    // Asks the server and keeps the answers as the values the body is built from; throws what
    // fails the whole page. It checks that the page still lives after each wait.
    virtual QCoro::Task<> fetchValues() = 0;
    // Builds the body from the values, once per finished load and on a palette change.
    virtual void fillBody(QWidget* body, QVBoxLayout* column) = 0;

    // The figures' grid, which then follows the window's width until the body is built again.
    FixedRatioGrid* newStatsGrid(const QString& objectName, QWidget* parent);
    void go(int menuIndex) const;

    void changeEvent(QEvent* event) override;

private:
    int statsColumns() const;
    void refresh();

    HomeMenuCallback m_navigate;
    bool m_loading = true;
    std::optional<QString> m_error;

    RefreshScrollArea* m_scroll = nullptr;
    HomeLoadStateArea* m_state = nullptr;
    FixedRatioGrid* m_grid = nullptr;
    ResponsiveWatcher* m_watcher;
};
