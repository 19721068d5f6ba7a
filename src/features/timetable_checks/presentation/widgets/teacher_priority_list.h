// One list of the priority screen: teacher cards painted by a delegate over a small model, each
// with its rank (or initial), name, four small badges and one action ("Rendre prioritaire" or
// "Retirer"). The prioritised list reorders by dragging (Qt's own internal move); the list is as
// tall as its rows and scrolls with the screen.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QListView>
#include <QString>
#include <QStringList>

struct TeacherPriorityCard {
    QString id;
    QString name;
    QString rankText;  // the rank, or the initial of the name
    QStringList badges;
    bool restEmphasis = false;  // the last badge (rest days) in the error colours
    bool prioritised = false;
};

class TeacherPriorityList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;

    TeacherPriorityList(QString actionLabel, QWidget* parent = nullptr);
    void setCards(const QList<TeacherPriorityCard>& cards, bool reorderable);
    QStringList ids() const;
    int rowOf(const QString& id) const;
    // The rank (or initial) drawn on the card of `row`.
    QString rankText(int row) const;
    // Where the card's action button is drawn, in viewport coordinates (tests click it).
    QRect actionRect(int row) const;
    bool isReorderable() const { return m_reorderable; }
    // The drag's effect without the mouse: the card at `from` taken out and put at `to`.
    void moveCard(int from, int to);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void actionClicked(const QString& id);
    // The cards' order after a drop.
    void reordered(const QStringList& ids);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStandardItemModel* m_model;
    QString m_actionLabel;
    bool m_reorderable = false;
    bool m_settingCards = false;
};
