// A centred scrolling column whose width follows the window class.
// Children: "responsiveColumnScroll", "responsiveColumnContent".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <optional>

class ResponsiveWatcher;

// A vertically scrolling column, centred and held to a maximum width that depends on the window
// class (none on mobile unless given), with margins per class. With `centreVertically` short
// content sits in the middle of the height.
class ResponsiveColumn : public QWidget {
    Q_OBJECT
public:
    struct Widths {
        std::optional<int> mobile;
        std::optional<int> tablet;
        std::optional<int> desktop;
    };
    struct Margins {
        int mobile = 24;
        int tablet = 32;
        int desktop = 48;
    };

    ResponsiveColumn(Widths widths, Margins margins, bool centreVertically = false, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    QWidget* columnWidget() const { return m_inner; }
    QScrollArea* scrollArea() const { return m_scroll; }
    std::optional<int> maxWidthNow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth();

    Widths m_widths;
    Margins m_margins;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QVBoxLayout* m_column;
    ResponsiveWatcher* m_watcher;
};
