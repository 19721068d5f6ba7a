// The course data a teacher's and a school's screens load, timed against an anchor of the same
// run (interleaved medians, see paired_measure.h):
//
//   holders_paged      1,000 course holders from a loopback server that pages by 15 whatever is
//                      asked (67 requests), against the same 1,000 holders in one answer
//   course_grouping    500 courses in 6 domains and 18 sub-domains grouped and numbered, against
//                      reading those 500 courses from their JSON
#include "core/network/api_base_url_service.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/domain/course_table_grouping.h"
#include "loopback_server.h"
#include "paired_measure.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QEventLoop>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>

namespace {

// Writes one page as text for holders from to to, both included and counted from 1; from greater
// than to gives an empty list. Courses repeat every 300 holders and classes every 40: holders 1
// and 301 both have course 2, but classes 2 and 22. A marker used several times, such as %3, is
// replaced everywhere by one arg().
QByteArray holdersPage(int from, int to, int page, int lastPage, int perPage, int total) {
    QByteArray out = R"({"success":true,"data":{"current_page":)" + QByteArray::number(page) + R"(,"data":[)";
    for (int i = from; i <= to; ++i) {
        if (i > from) out += ',';
        out += QStringLiteral(R"({"id":%1,"uuid":"2b3c4d5e-6f7a-4b8c-9d0e-%2","course_id":%3,"school_year_id":7,)"
                              R"("user_id":42,"degree_school_id":3,"class_room_id":%4,"status":"active",)"
                              R"("course":{"id":%3,"title":"Cours %3","level_id":6,"option_id":2},)"
                              R"("class_room":{"id":%4,"code":"C%4","title":"Classe %4"}})")
                   .arg(i)
                   .arg(i, 12, 10, QLatin1Char('0'))
                   .arg(i % 300 + 1)
                   .arg(i % 40 + 1)
                   .toUtf8();
    }
    out += R"(],"last_page":)" + QByteArray::number(lastPage) + R"(,"per_page":)" + QByteArray::number(perPage) +
           R"(,"total":)" + QByteArray::number(total) + "}}";
    return out;
}

// Makes an asynchronous load look synchronous: the callback stores the number of holders and quits
// the local loop, which nothing else ends. The guard is the callback's context, so the callback
// cannot run once this function has returned and its locals are gone.
int listHolders() {
    QEventLoop loop;
    int count = -1;
    QObject guard;
    QCoro::connect(CourseHoldersRemoteDataSource().getCourseHolders(), &guard,
                   [&](const QList<CourseHolderModel>& holders) {
                       count = int(holders.size());
                       loop.quit();
                   });
    loop.exec();
    return count;
}

// Titles use (i * 7919) % 1000, which has no repeat below 1,000 rows because 7919 and 1000 share
// no factor. They come out of order: rows 0, 1 and 2 are Cours 0, 919 and 838.
QByteArray coursesJson(int count) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        const int domain = i % 6 + 1;
        const int sub = i % 18 + 1;
        if (i % 5 == 0) {  // a fifth linked to their domain directly
            // The order runs against the id (domain 1 has order 6, domain 6 has order 1), so
            // sorting by id and sorting by order give different results. main gives its domain
            // list the same values, and the two must agree.
            out += QStringLiteral(R"({"id":%1,"title":"Cours %2","study_domain_id":%3,)"
                                  R"("study_domain":{"id":%3,"title":"Domaine %3","order":%4}})")
                       .arg(i + 1)
                       .arg((i * 7919) % 1000)
                       .arg(domain)
                       .arg(7 - domain)
                       .toUtf8();
        } else {
            // The parent domain is named by id only; its title is in the separate list built in
            // main. For i = 7 the sub-domain is 108, with order 0 and parent domain 3. Orders go
            // from 0 to 3 over 18 sub-domains, so equal orders occur.
            out += QStringLiteral(R"({"id":%1,"title":"Cours %2","study_sub_domain_id":%3,)"
                                  R"("study_sub_domain":{"id":%3,"title":"Sous-domaine %3","order":%4,)"
                                  R"("study_domain_id":%5}})")
                       .arg(i + 1)
                       .arg((i * 7919) % 1000)
                       .arg(100 + sub)
                       .arg(sub % 4)
                       .arg(sub % 6 + 1)
                       .toUtf8();
        }
    }
    return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 9);

    // Answers GET /course-holders with pages of `pageSize`, whatever the request asks.
    const int total = 1000;
    // The server's handler reads this by reference, so the timed functions can switch between
    // small pages and one large page without a new server.
    int pageSize = 15;
    TinyHttpServer server;
    // A missing or unreadable page number becomes 0 and is raised to 1. The last page is the total
    // divided by the page size, rounded up: (1000 + 14) / 15 = 67, and page 67 holds holders 991
    // to 1000. With a page size of 1000 there is one page.
    server.body = [&pageSize, total](const QString&, const QUrlQuery& query) {
        const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
        const int last = (total + pageSize - 1) / pageSize;
        return holdersPage((page - 1) * pageSize + 1, std::min(total, page * pageSize), page, last, pageSize, total);
    };
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    // The counter is cleared so that the printed figure covers this single listing, which is not
    // timed.
    server.requests = 0;
    const int paged = listHolders();
    const int pagedRequests = server.requests;
    std::printf("holders_paged: %d holders in %d requests\n", paged, pagedRequests);
    PairedMeasure::compare(
        "holders_paged", "same holders in one answer", reps, 20.0,
        [&] {
            // Each side sets its own page size on every call, because the two take turns and the
            // other has just changed it.
            pageSize = 15;
            listHolders();
        },
        [&] {
            pageSize = 1000;
            listHolders();
        });

    // The text is parsed once, outside the timing, so the anchor measures the making of models
    // from parsed values and not the JSON parsing.
    const Json courses = boost::json::parse(coursesJson(500).toStdString());
    QList<CourseModel> models;
    for (const Json& c : courses.as_array()) models << CourseModel::fromJson(c);
    QList<StudyDomainModel> domains;
    for (int d = 1; d <= 6; ++d)
        domains << StudyDomainModel::fromJson(boost::json::parse(
            QStringLiteral(R"({"id":%1,"title":"Domaine %1","order":%2})").arg(d).arg(7 - d).toStdString()));
    // The row count is printed so that a change in the grouping's result can be seen beside its
    // time.
    const qsizetype rows = CourseTableGrouping::buildRows(models, domains).size();
    std::printf("course_grouping: 500 courses -> %lld rows\n", static_cast<long long>(rows));
    PairedMeasure::compare(
        "course_grouping", "reading the 500 courses", reps, 1.0,
        [&] { CourseTableGrouping::buildRows(models, domains); },
        [&] {
            QList<CourseModel> parsed;
            for (const Json& c : courses.as_array()) parsed << CourseModel::fromJson(c);
        });
    return 0;
}
