// The item list a hand-written layout keeps: its items in order, owned and deleted with it, each
// change marking the layout for a new pass. A layout derives from it and places the items.
#pragma once

#include <QLayout>
#include <QList>

class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget* parent, int spacing);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

protected:
    QList<QLayoutItem*> m_items;
    int m_gap;  // between two items, across and down
};
