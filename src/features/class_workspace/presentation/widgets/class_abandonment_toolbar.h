// The bar of the students tab's abandonment mode: the hint, how many students are ticked, and
// "Page", "Tout désélectionner" and the declaration button.
//
// Children: "abandonmentHint", "abandonmentCount", "abandonmentSelectPage", "abandonmentClear",
// "abandonmentDeclare".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class BusyButtonRing;

class ClassAbandonmentToolbar : public QWidget {
    Q_OBJECT
public:
    ClassAbandonmentToolbar(std::function<void()> onSelectPage, std::function<void()> onClear,
                            std::function<void()> onDeclare, QWidget* parent = nullptr);

    // `busy`: a declaration runs or the page reloads.
    void update(int selectedCount, bool rowsShown, bool busy, bool declaring);

    static QString countText(int count);
    static QString declareText(int count);

private:
    QLabel* m_count;
    QPushButton* m_page;
    QPushButton* m_clear;
    QPushButton* m_declare;
    BusyButtonRing* m_ring;
};
