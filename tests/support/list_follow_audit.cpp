/*
 * Walks the live widget tree and a list of recorded read paths, and reports what no ChangeFollower
 * covers. The view side asks ChangeFollower::of about each candidate widget; the read side
 * compares the first segment of each path with the collections of the followers under visible
 * top-level windows. Nothing is kept between calls, so the page must still be on screen, with its
 * rows loaded, when the audit runs: hidden widgets and empty models are skipped.
 */
#include "support/list_follow_audit.h"

#include "core/state/change_follower.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

QString describe(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(sans nom)") : w->objectName();
    return name + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + u')';
}

// Tests the ancestors only, not w itself, which is why isShownList looks at the view's own class
// separately.
bool insideA(const QWidget* w, const auto& test) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (test(p)) return true;
    return false;
}

// A view without rows is passed over. The view inside a TailwindDataTable is left out because
// unfollowedViews checks the table itself, and counting both would report one list twice.
bool isShownList(const QAbstractItemView* view) {
    if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0) return false;
    // A drop-down's pop-up, a completer's, a calendar's days: parts of a control, not lists.
    return !insideA(view, [](const QWidget* p) {
        return qobject_cast<const QComboBox*>(p) || p->inherits("QComboBoxPrivateContainer") ||
               p->inherits("QCalendarWidget") || qobject_cast<const TailwindDataTable*>(p);
    }) && !view->inherits("QCalendarView") && !qobject_cast<const QHeaderView*>(view);
}

// What the session reads for itself, whatever page is shown.
bool isSessionRead(const QString& path) {
    static const QStringList prefixes{QStringLiteral("/auth/"), QStringLiteral("/notifications"),
                                      QStringLiteral("/app-version"), QStringLiteral("/school-years/current"),
                                      QStringLiteral("/broadcasting")};
    // A prefix match: "/notifications/5" is left out too, while plain "/school-years" is still
    // audited.
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return path.startsWith(p); });
}

// One record or what belongs to it: "/students/{id}", "/students/{id}/schooling".
bool isRecordPath(const QStringList& segments) {
    if (segments.size() < 2) return false;
    const QString& id = segments[1];
    // The second segment decides. "/students/12/schooling" is a record path because "12" is all
    // digits, and 36 characters with four dashes pass as a UUID. "/students/registration-number/X"
    // is neither, so it counts as a read of "students".
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); }) ||
           (id.size() == 36 && id.count(u'-') == 4);
}

QList<ChangeFollower*> followersOnScreen() {
    QList<ChangeFollower*> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) out << top->findChildren<ChangeFollower*>();
    return out;
}

}  // namespace

namespace ListFollowAudit {

QStringList unfollowedViews(QWidget* root) {
    QStringList out;
    const auto check = [&](const QWidget* view) {
        if (ChangeFollower::of(view).isEmpty()) out << describe(view);
    };
    for (const TailwindDataTable* table : root->findChildren<TailwindDataTable*>())
        if (table->isVisible() && table->view()->model() && table->view()->model()->rowCount() > 0) check(table);
    for (const QAbstractItemView* view : root->findChildren<QAbstractItemView*>())
        if (isShownList(view)) check(view);
    // Cards of one column share a parent, so the set has each column checked once however many
    // cards it holds.
    QSet<const QWidget*> columns;
    for (const MobileListCard* card : root->findChildren<MobileListCard*>())
        if (card->isVisible() && card->parentWidget()) columns.insert(card->parentWidget());
    for (const QWidget* column : std::as_const(columns)) check(column);
    out.removeDuplicates();
    return out;
}

QStringList unfollowedReads(const QStringList& reads) {
    const QList<ChangeFollower*> followers = followersOnScreen();
    QStringList out;
    for (const QString& read : reads) {
        // path() drops the query, so "/students?page=1" and "/students?page=2" both become
        // "/students" and end as one line.
        const QString path = QUrl(read).path();
        if (isSessionRead(path)) continue;
        const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
        // One record, or a document ("/students/{id}/bulletin/pdf"): no list.
        if (segments.isEmpty() || isRecordPath(segments) || segments.contains(QLatin1String("pdf"))) continue;
        const QString collection = segments.first();
        const bool followed = std::any_of(followers.begin(), followers.end(), [&](const ChangeFollower* f) {
            return f->collections().contains(collection);
        });
        if (!followed) out << QStringLiteral("GET ") + path;
    }
    out.removeDuplicates();
    return out;
}

QStringList followedCollections() {
    QStringList out;
    for (const ChangeFollower* f : followersOnScreen()) out << f->collections();
    out.removeDuplicates();
    out.sort();
    return out;
}

}  // namespace ListFollowAudit
