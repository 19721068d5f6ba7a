// A vertical scroll view whose content the user can refresh by pulling it down: a touchpad pull
// past the top (never a mouse wheel, see WheelPull), a drag down from the top, or F5. A spinner
// shows at the top until the refresh action has finished; a pull while one runs is ignored, and
// one touchpad gesture refreshes once at most. The content fills the width and never scrolls
// sideways.
#pragma once

#include "core/widgets/wheel_pull.h"

#include <qcoro/qcorotask.h>

#include <QPoint>
#include <QScrollArea>

#include <functional>

class CircularSpinner;

class RefreshScrollArea : public QScrollArea {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    RefreshScrollArea(QWidget* content, Action onRefresh, double indicatorStroke = 2.5, QWidget* parent = nullptr);

    // Runs the refresh action unless one is running.
    void refresh();
    bool isRefreshing() const { return m_refreshing; }
    CircularSpinner* indicator() const { return m_indicator; }

    // How far a pull must go: touchpad units past the top (two per pixel) and pixels of a drag.
    static constexpr int kWheelThreshold = WheelPull::kThreshold;
    static constexpr int kDragThreshold = 80;

signals:
    void refreshFinished();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> run();
    bool atTop() const;
    void placeIndicator();

    Action m_onRefresh;
    CircularSpinner* m_indicator;
    bool m_refreshing = false;
    WheelPull m_wheelPull;
    bool m_dragging = false;
    QPoint m_dragStart;
};
