// The page controls under a list of cards on narrow windows: previous, "Page 2 sur 5", next.
// Hidden for a list of a single page; while a page loads both buttons are off.
// Children: "mobilePagingPrevious", "mobilePagingLabel", "mobilePagingNext".
#pragma once

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>
#include <optional>

class MobilePagingBar : public QWidget {
    Q_OBJECT
public:
    explicit MobilePagingBar(QWidget* parent = nullptr);

    void setMeta(std::optional<PaginationMeta> meta);
    void setLoading(bool loading);
    void setOnPrevious(std::function<void()> onPrevious);
    void setOnNext(std::function<void()> onNext);

    // "Page 2 sur 5" (the page clamped into 1 … last page).
    static QString pageText(const PaginationMeta& meta);

private:
    void refresh();

    QToolButton* m_previous;
    QLabel* m_label;
    QToolButton* m_next;
    std::optional<PaginationMeta> m_meta;
    std::function<void()> m_onPrevious;
    std::function<void()> m_onNext;
    bool m_loading = false;
};
