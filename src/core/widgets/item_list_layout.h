// The item list a hand-written layout keeps: its items in order, owned and deleted with it, each
// change marking the layout for a new pass. A layout derives from it and places the items in
// place(); its height for a width and its geometry both come from that one pass.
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

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

protected:
    // Lays the items out in `rect` (margins removed), moving them only when `apply`; returns the
    // height they take.
    virtual int place(const QRect& rect, bool apply) const = 0;

    QList<QLayoutItem*> m_items;
    int m_gap;  // between two items, across and down
};
