/*
 * Turns announced record changes into delayed reloads of one widget. A change, or the widget being
 * shown while stale, starts a single-shot timer, and its timeout decides whether the reload still
 * has to run. The stale flag and the serial of the last change carry the state between these
 * steps.
 */
#include "core/state/change_follower.h"

#include "core/network/record_changes.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

ChangeFollower::ChangeFollower(QWidget* owner, const QStringList& reads, Reload reload)
    : QObject(owner), m_owner(owner), m_reload(std::move(reload)), m_settle(new QTimer(this)) {
    setObjectName(QStringLiteral("changeFollower"));
    // URLs that yield no collection are dropped, and two URLs of one collection leave a single
    // entry.
    for (const QString& url : reads)
        if (const QString c = RecordChanges::collectionOf(url); !c.isEmpty() && !m_collections.contains(c))
            m_collections << c;
    m_settle->setSingleShot(true);
    connect(m_settle, &QTimer::timeout, this, &ChangeFollower::settle);
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, &ChangeFollower::onChange);
    owner->installEventFilter(this);
}

QList<ChangeFollower*> ChangeFollower::of(const QWidget* widget) {
    QList<ChangeFollower*> out;
    // Direct children only, nearest widget first: a deeper search would also pick up followers of
    // sibling widgets.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        out << w->findChildren<ChangeFollower*>(QString(), Qt::FindDirectChildrenOnly);
    return out;
}

bool ChangeFollower::follows(const QWidget* widget, const QString& collection) {
    const QList<ChangeFollower*> followers = of(widget);
    return std::any_of(followers.begin(), followers.end(), [&](const ChangeFollower* f) {
        return std::any_of(f->m_collections.begin(), f->m_collections.end(),
                           [&](const QString& mine) { return RecordChanges::affects(collection, mine); });
    });
}

void ChangeFollower::onChange(const RecordChange& change) {
    const bool mine = std::any_of(m_collections.begin(), m_collections.end(),
                                  [&](const QString& c) { return RecordChanges::affects(change.collection, c); });
    if (!mine || !m_owner) return;
    m_stale = true;
    // The newest serial wins, so a list read between two changes does not count as up to date.
    m_since = change.serial;
    // Hidden, it waits to be shown again.
    if (m_owner->isVisible()) m_settle->start(kSettleMs);
}

bool ChangeFollower::eventFilter(QObject* watched, QEvent* event) {
    // Back in sight: unless it was asked again since the change (a tab brought up to date when
    // opened, a page that reloads its list on return), it is.
    if (watched == m_owner && event->type() == QEvent::Show && m_stale) m_settle->start(kSettleMs);
    return QObject::eventFilter(watched, event);
}

void ChangeFollower::settle() {
    // The widget may have been hidden during the pause; the stale flag then stays set for the next
    // show event.
    if (!m_stale || !m_owner || !m_owner->isVisible()) return;
    m_stale = false;
    const RecordChanges& changes = RecordChanges::instance();
    // One followed collection read again since the change is enough to skip the reload.
    const bool askedAgain = std::any_of(m_collections.begin(), m_collections.end(),
                                        [&](const QString& c) { return changes.listReadAfter(c, m_since); });
    if (askedAgain || !m_reload) return;
    const RecordChanges::FollowerReload own;
    m_reload();
}
