// Keeps what a widget shows from the server in step with the writes made anywhere in the app: a
// list, a table, its cards and counters, a picker's items. The widget names the endpoints whose
// records it shows and how to ask them again as they stand (same page, same search and filters);
// when RecordChanges announces a change of those records (created, edited, deleted, online or kept
// for the offline queue), the follower asks again:
//   - while the widget is on screen, once the change has settled, unless the list was asked again
//     meanwhile (the page that made the write reloads it itself);
//   - while it is hidden (a detail or a form shown in its place, another tab, a dialog's page),
//     when it comes back into sight, so that going back shows the change (unless it was asked
//     again meanwhile: a tab brought up to date when opened, a page that reloads on return).
// What a follower's own reload asks is not taken for the page's: two views of the same records
// (a list's filter and a form's choices) both follow.
// Several changes before that make one reload. The follower is a child of the widget and dies
// with it.
//
//     new ChangeFollower(m_listArea, {ApiEndpoints::students()}, [this] { reloadCurrentPage(); });
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

struct RecordChange;
class QTimer;

class ChangeFollower : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<void()>;

    // `reads`: the URLs (ApiEndpoints) of what `owner` shows; only their collections count.
    ChangeFollower(QWidget* owner, const QStringList& reads, Reload reload);

    // The pause after a change before a widget on screen is asked again: a burst of writes (a bulk
    // save) makes one reload, and the page's own reload after its write has started by then.
    static constexpr int kSettleMs = 150;

    QWidget* owner() const { return m_owner; }
    const QStringList& collections() const { return m_collections; }
    // A change of its records came and the widget was not asked again yet.
    bool isStale() const { return m_stale; }

    // The followers keeping `widget` up to date: those of the widget and of every parent of it.
    static QList<ChangeFollower*> of(const QWidget* widget);
    // Whether a follower of `widget` or a parent follows `collection` (or what carries it).
    static bool follows(const QWidget* widget, const QString& collection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChange(const RecordChange& change);
    void settle();

    QPointer<QWidget> m_owner;
    QStringList m_collections;
    Reload m_reload;
    QTimer* m_settle;
    bool m_stale = false;
    quint64 m_since = 0;  // a list read after this serial means the widget was asked again
};
