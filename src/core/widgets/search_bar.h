// The search row of list screens: a rounded field with a search icon that reports every change at
// once (no debounce), and, when the screen has filters, a "Filtres" button after it. The bar keeps
// its own text.
//
// Children: "searchField", "filterButton" (only with onFilter).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

#include <functional>

class CustomSearchBar : public QWidget {
    Q_OBJECT
public:
    CustomSearchBar(QString hint, std::function<void(const QString&)> onChanged, std::function<void()> onFilter = {},
                    QWidget* parent = nullptr);

    QString text() const;
    QLineEdit* field() const { return m_field; }
    QToolButton* filterButton() const { return m_filter; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    QLineEdit* m_field;
    QToolButton* m_filter = nullptr;
};
