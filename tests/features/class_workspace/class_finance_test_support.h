// What the fees and recovery journeys share: the class of the workspace fixture with its tranches
// (carried by the class detail), the class's students on GET /students and their payments on GET
// /payments and GET /payments/class-installment/{id}, each answer switchable to a failure or a delay.
#pragma once

#include "class_workspace_test_support.h"

#include <QRegularExpression>

namespace ClassWorkspaceTests {

// The same constants go into the class detail and into the payments. A payment made to any other
// uuid would not appear under these tranches.
inline const QString kTranche1 = QStringLiteral("a1000000-0000-4000-8000-000000000001");
inline const QString kTranche2 = QStringLiteral("a1000000-0000-4000-8000-000000000002");
inline const QString kTranche3 = QStringLiteral("a1000000-0000-4000-8000-000000000003");

// Pads the number to twelve digits, so 7 ends in 000000000007 and the text keeps the length of a
// uuid.
inline QString studentUuid(int n) {
    return QStringLiteral("s0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Level 1 and option 2 are the ones install gives the class; change them in both places or the
// tranches stop belonging to it. The id is used for the class tranche and for its
// payment_installment alike.
inline JsonObject trancheJson(const QString& uuid, int id, const char* title, const char* amount, const char* fee,
                              const char* code, const char* symbol, const char* start, const char* end) {
    return JsonObject{{"id", id},
                      {"uuid", uuid.toStdString()},
                      {"amount", amount},
                      {"level_id", 1},
                      {"option_id", 2},
                      {"payment_installment", JsonObject{{"id", id},
                                                         {"title", title},
                                                         {"start_date", start},
                                                         {"end_date", end},
                                                         {"currency", JsonObject{{"code", code}, {"symbol", symbol}}},
                                                         {"fee_type", JsonObject{{"id", 1}, {"title", fee}}}}}};
}

// The routes keep a pointer to this object and a reference to the ClassBackEnd, so both must
// outlive the server's use of them. Statuses, delays and payments are read at each request, so a
// test can change them after install.
struct FinanceBackEnd {
    // Held by each route for the whole of its answer and by pay. It is not recursive, so pay must
    // not be called while holding it.
    std::mutex lock;
    QList<JsonObject> payments;
    int paymentsStatus = 200;  // GET /payments
    int paymentsDelayMs = 0;
    int byTrancheStatus = 200;  // GET /payments/class-installment/{id}
    int byTrancheDelayMs = 0;
    // An entry here replaces byTrancheDelayMs for that tranche, even when it is 0. Different
    // delays let answers arrive in another order than the requests.
    QMap<QString, int> byTrancheDelayFor;  // per tranche uuid
    int studentsStatus = 200;
    // Lets a test announce more pages than there are payments; pages beyond the real data come
    // back empty.
    int paymentsLastPageOverride = 0;  // > 0: every page says this many pages

    // Takes its own copy because remove edits in place. "1 500 FC" becomes "1500FC", so a
    // comparison need not depend on the spacing.
    static QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

    // Changes the class without taking the lock, so call it before requests start. studentCount
    // must not exceed the number of registrations, since the students route reads that many by
    // index.
    void install(FakeApiServer& server, ClassBackEnd& classes, int studentCount) {
        // The class detail carries its tranches, one of another level.
        classes.classRoom["level"] = JsonObject{{"id", 1}, {"title", "6e"}};
        classes.classRoom["option"] = JsonObject{{"id", 2}, {"title", "A"}};
        classes.classRoom["class_installments"] = JsonArray{
            trancheJson(kTranche1, 11, "Tranche 1", "1500.00", "Minerval", "CDF", "FC", "2025-09-01", "2025-11-30"),
            trancheJson(kTranche2, 12, "Tranche 2", "1500.00", "Minerval", "CDF", "FC", "2026-01-05", "2026-03-31"),
            trancheJson(kTranche3, 13, "Uniforme", "20", "Tenue", "USD", "$", "2025-09-01", "2025-09-30")};
        JsonObject other = trancheJson(QStringLiteral("a1000000-0000-4000-8000-000000000099"), 99, "Autre niveau",
                                       "900", "Minerval", "CDF", "FC", "2025-09-01", "2025-11-30");
        // Overrides the level 1 set by trancheJson, so this tranche is served with the class but
        // must be filtered out by the reader.
        other["level_id"] = 9;
        classes.classRoom["class_installments"].as_array().push_back(other);

        server.on("GET", "/students", [this, &classes, studentCount](const RecordedRequest&) {
            std::lock_guard guard(lock);
            if (studentsStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})",
                                           studentsStatus);
            JsonArray data;
            // Students are numbered from 1 and registrations from 0. The list comes whole,
            // whatever page the request asks for.
            for (int n = 1; n <= studentCount; ++n) data.push_back(classes.registrations[n - 1].at("student"));
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", data}}));
        });
        server.on("GET", "/payments", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // A failure returns at once; paymentsDelayMs applies to successful answers only.
            if (paymentsStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})",
                                           paymentsStatus);
            const int perPage = request.query.value("per_page", "15").toInt();
            const int page = request.query.value("page", "1").toInt();
            const int total = int(payments.size());
            // Rounds up: 31 payments at 15 a page give (31 + 14) / 15 = 3 pages. No payments still
            // give one page, which is empty.
            const int last =
                paymentsLastPageOverride ? paymentsLastPageOverride : std::max(1, (total + perPage - 1) / perPage);
            JsonArray data;
            // Page 3 of those 31 starts at index 30 and holds one payment. A page past the end
            // skips the loop and yields an empty list.
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(payments[i]);
            JsonObject body{{"success", true},
                            {"data", JsonObject{{"current_page", page},
                                                {"data", data},
                                                {"last_page", last},
                                                {"per_page", perPage},
                                                {"total", paymentsLastPageOverride ? last * perPage : total}}}};
            FakeResponse response = FakeApiServer::json(jsonText(body));
            response.delayMs = paymentsDelayMs;
            return response;
        });
        server.on("GET", "/payments/class-installment/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // The path starts with a slash, so section 0 is empty, 1 is "payments", 2 is
            // "class-installment" and 3 is the id.
            const QString id = request.relativePath.section(QLatin1Char('/'), 3, 3);
            FakeResponse response =
                byTrancheStatus != 200
                    ? FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})", byTrancheStatus)
                    : [&] {
                          // The matching payments come in one list without pages, in the order
                          // they were added.
                          JsonArray data;
                          for (const JsonObject& p : payments)
                              if (JsonParse::asText(p, "class_installment_id") == id) data.push_back(p);
                          return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", data}}));
                      }();
            // Set after either outcome, so here a failure can be delayed too, unlike on GET
            // /payments.
            response.delayMs = byTrancheDelayFor.value(id, byTrancheDelayMs);
            return response;
        });
    }

    // Student n has the numeric id 500 + n, so pay(3, ...) writes 503. Ids follow the list size
    // and stay unique as long as payments are only appended.
    void pay(int student, const QString& tranche, double amount) {
        std::lock_guard guard(lock);
        payments << JsonObject{{"id", int(payments.size()) + 1},
                               {"amount", amount},
                               {"student_id", 500 + student},
                               {"class_installment_id", tranche.toStdString()}};
    }
};

}  // namespace ClassWorkspaceTests
