// Draws one notification of the list: the type's icon in a circle (coloured while unread), the
// title (semi-bold with a dot while unread), the body cut to three lines with an ellipsis unless
// expanded, "Voir plus" / "Voir moins" and "Ouvrir" when the body needs more room, and the date;
// a thin divider above every row but the first. A click on "Voir plus" asks to expand the row,
// anywhere else to open it.
#pragma once

#include "features/notifications/data/models/app_notification_model.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

class NotificationTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NotificationTileDelegate(QObject* parent = nullptr);

    // Where everything of a row goes at a width (the row's rectangle starting at 0, 0).
    struct Layout {
        QRect avatar;
        QStringList titleLines;
        QRect title;
        QRect dot;  // empty when read
        QStringList bodyLines;
        QRect body;
        QRect seeMore;  // empty when the body fits
        QRect open;
        QString date;
        QRect dateRect;
        int height = 0;
    };
    Layout layoutFor(const AppNotificationModel& item, bool expanded, int width) const;
    // More than 140 characters once trimmed, or more than 3 lines: the row offers "Voir plus".
    static bool needsSeeMore(const QString& body);
    // "dd/MM/yyyy HH:mm" in local time; empty for none.
    static QString formatDate(const std::optional<QDateTime>& when);
    // The lines a body shows at a width: all of them when expanded, else three at most, the last
    // cut with an ellipsis when more follows.
    static QStringList bodyLines(const QString& body, const QFont& font, int width, bool expanded);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // A row changed height (expanded, collapsed, read): its size is asked again.
    void rowChanged(const QModelIndex& index);
    void clearSizes() { m_heights.clear(); }

    QFont titleFont(bool unread) const;
    QFont bodyFont() const { return m_bodyFont; }

signals:
    void openRequested(int row);
    void toggleRequested(int row);

private:
    QFont m_titleFont;
    QFont m_bodyFont;
    QFont m_linkFont;
    QFont m_dateFont;
    // Heights by row and width; rows are only appended between resets.
    mutable QHash<quint64, int> m_heights;
};
