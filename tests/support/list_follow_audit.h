// Every list a page shows follows the changes of its records (ChangeFollower): a record created,
// edited or deleted anywhere, online or kept for the offline queue, shows in every list, table,
// counter and picker of it when the user comes back to it. The audit is handed what a page shows
// and what it read as it opened:
//   - each list view on screen (a data table, a list or table view holding rows, a column of list
//     cards) must have a follower on itself or on a parent;
//   - each list the page read (a GET of a collection; a record "/x/{id}", what belongs to it and a document aside) must be
//     followed by a follower of the windows on screen, unless it is one of the session's own
//     reads (the signed-in user, the current year, the sections, the notifications).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ListFollowAudit {

// The list views shown under `root` that nothing keeps up to date, as "objectName (class)".
QStringList unfollowedViews(QWidget* root);

// Among `reads` ("/path?query" under the API base, as DemoServerProcess::reads gives them), the
// lists that no follower of the windows on screen follows, as "GET /path" (each once).
QStringList unfollowedReads(const QStringList& reads);

// The followed collections found on screen, for the report.
QStringList followedCollections();

}  // namespace ListFollowAudit
