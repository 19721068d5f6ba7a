// The bar of the students tab's abandonment mode: the hint, how many students are ticked, and
// "Page", "Tout désélectionner" and the declaration button (under the count, wrapping, when the bar
// is too narrow for one line).
//
// Children: "abandonmentHint", "abandonmentCount", "abandonmentSelectPage", "abandonmentClear",
// "abandonmentDeclare".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class BusyButtonRing;
class FlowLayout;

class ClassAbandonmentToolbar : public QWidget {
    Q_OBJECT
public:
    ClassAbandonmentToolbar(std::function<void()> onSelectPage, std::function<void()> onClear,
                            std::function<void()> onDeclare, QWidget* parent = nullptr);

    // `busy`: a declaration runs or the page reloads.
    void update(int selectedCount, bool rowsShown, bool busy, bool declaring);

    static QString countText(int count);
    static QString declareText(int count);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int oneLineWidth() const;
    void placeButtons(bool narrow);

    bool m_placed = false;
    bool m_narrow = false;
    QBoxLayout* m_line;
    QWidget* m_narrowButtons;
    FlowLayout* m_flow;
    QLabel* m_count;
    QPushButton* m_page;
    QPushButton* m_clear;
    QPushButton* m_declare;
    BusyButtonRing* m_ring;
};
