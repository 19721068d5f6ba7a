// Answers that hold for a whole session (the current school year, a school's degree schools, the
// list of degrees, a signed-in student's own record) are asked once per session holder: callers asking at the same time share one
// request, later callers get the kept answer. The key is the full URL with the server and the
// session token, so a switch of either asks again; a school's degree schools are also kept per
// working section (they hold the user's access there), while the current year and the degrees
// are the same in every section, so choosing one asks them nothing again. A successful write
// to the same resource (a school year created, a degree school added) forgets the kept answers of
// that resource. A failure is never kept: the next caller asks again.
#pragma once

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace SessionAnswers {

QCoro::Task<ApiResponse> get(ApiClient client, QString url, ApiQuery query = {});

// A write to `url` succeeded: the answers of its resource ("/school-years/…", the degree
// schools of "/schools/…", "/degree-schools/…" and "/degrees…") are forgotten.
void forgetResourceOf(const QString& url);
void clear();
// Changes each time clear() forgets everything: what another holder keeps for the session goes
// with the answers kept here.
quint64 generation();

// A read asked ahead, for one reader: a sign-in asks the first screens' reads at once, beside its
// own requests; the first getAhead of the same URL and query in the same session takes that
// answer (waiting for it while it is on its way), every later one asks the server. An answer left
// untaken for a minute, or a failed one, is not given: the reader asks the server.
void askAhead(ApiClient client, QString url, ApiQuery query = {});
QCoro::Task<ApiResponse> getAhead(ApiClient client, QString url, ApiQuery query = {});

}  // namespace SessionAnswers
