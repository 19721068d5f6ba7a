// The back end of the payments page journeys: two students of one class, three tranches (one known
// only by its UUID), and payments kept between requests, served by the HTTP fake with its request
// log. A payment created twice under one UUID is stored once, as the server's unique key does.
#pragma once

#include "fee_journey_support.h"

#include "features/students/data/models/student_model.h"

#include <QComboBox>
#include <QListWidget>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <utility>

namespace PaymentsJourney {

using namespace FeeJourney;

// The UUIDs repeat those in the JSON of studentRecord() and tranches(), and the handlers compare
// against them, so a change here has to be made there too.
inline constexpr const char* kStudent1 = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51";
inline constexpr const char* kStudent2 = "2a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c52";
inline constexpr const char* kTranche1 = "71717171-0000-4000-8000-000000000071";
inline constexpr const char* kTranche2 = "72727272-0000-4000-8000-000000000072";
inline constexpr const char* kUniforme = "73737373-0000-4000-8000-000000000073";  // no integer id

inline JsonObject object(const char* json) { return parse(QByteArray(json)).as_object(); }

// On: the students, tranches and payments carry texts of the length schools give them (long
// compound names, "SEC2025-000123" matricules, long tranche and fee names, 9-digit amounts).
inline std::atomic<bool>& realLengthTexts() {
    // A single flag for the whole test program, so a test that sets it has to put it back, as the
    // fixture's TearDown does. It is read whenever a record is built: payments already stored show
    // the long names too, since they hold ids only.
    static std::atomic<bool> on{false};
    return on;
}

// Any id but 901 gives the second student. The first one's list opens with an inactive
// registration of another year (5e B), so code that takes the first registration instead of the
// active one shows the wrong class.
inline JsonObject studentRecord(qint64 id) {
    JsonObject s = id == 901 ? object(R"({"id":901,"uuid":"1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c51",
            "person":{"id":1,"last_name":"Mbuyi","first_name":"Grâce"},"student_id":{"id":2,"registration_number":"MAT-0042"},
            "registrations":[{"id":5,"school_year_id":10,"class_room_id":40,"status":"inactive","class_room":{"id":40,"title":"5e B","level_id":1,"option_id":5}},
                             {"id":6,"school_year_id":11,"class_room_id":41,"status":"active","class_room":{"id":41,"title":"6e Scientifique B","level_id":1,"option_id":5}}]})")
                             : object(R"({"id":902,"uuid":"2a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c52",
        "person":{"id":3,"last_name":"Kabila","first_name":"Paul"},"student_id":{"id":4,"registration_number":"MAT-0043"},
        "registrations":[{"id":7,"school_year_id":11,"class_room_id":42,"status":"active","class_room":{"id":42,"title":"6e Littéraire A","level_id":1,"option_id":6}}]})");
    // Only the displayed texts change. Ids and UUIDs stay, so lookups and stored payments still
    // match.
    if (realLengthTexts()) {
        JsonObject& person = s["person"].as_object();
        person["last_name"] = id == 901 ? "Mbuyi-Kalonji Tshibangu" : "Kabila-Nzuzi Lukusa";
        person["first_name"] = id == 901 ? "Grâce-Emmanuelle" : "Paul-Christian";
        s["student_id"].as_object()["registration_number"] = id == 901 ? "SEC2025-000123" : "SEC2025-000124";
    }
    return s;
}

// The third tranche has neither an integer id nor a level or option, and its currency has a code
// but no symbol: readers must fall back to the UUID and to "FC".
inline QList<JsonObject> tranches() {
    QList<JsonObject> out{
        object(R"({"id":71,"uuid":"71717171-0000-4000-8000-000000000071","amount":"100.00","level_id":1,"option_id":5,
            "payment_installment":{"id":31,"title":"Tranche 1","currency":{"id":2,"code":"USD","symbol":"$"},
                                   "fee_type":{"id":5,"title":"Minerval"}}})"),
        object(R"({"id":72,"uuid":"72727272-0000-4000-8000-000000000072","amount":"200.00","level_id":1,"option_id":5,
            "payment_installment":{"id":32,"title":"Tranche 2","currency":{"id":2,"code":"USD","symbol":"$"},
                                   "fee_type":{"id":5,"title":"Minerval"}}})"),
        object(R"({"uuid":"73737373-0000-4000-8000-000000000073","amount":"50.00",
            "payment_installment":{"id":33,"title":"Uniforme","currency":{"id":1,"code":"FC"},
                                   "fee_type":{"id":6,"title":"Frais connexes"}}})"),
    };
    if (realLengthTexts()) {
        for (JsonObject& t : out) {
            // The suffix goes after the short title, giving "Tranche 1 — Frais d'examen d'État",
            // so the titles stay distinct and a search by the prefix "Tranche 1" still finds its
            // tranche.
            JsonObject& installment = t["payment_installment"].as_object();
            installment["title"] = JsonValue::fromQString(text(installment.at("title")) +
                                                          QStringLiteral(" — Frais d'examen d'État"));
            installment["fee_type"].as_object()["title"] = "Frais d'examen d'État et de fin d'études";
            t["amount"] = "250000000.00";
        }
    }
    return out;
}

class PaymentsBackend {
public:
    // The handlers keep a pointer to this object, so the server must be stopped before the back
    // end is destroyed.
    explicit PaymentsBackend(FakeApiServer& server) {
        server.onJson("GET", "/school-years/current",
                      R"({"success":true,"data":{"id":11,"uuid":"5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d","title":"2025-2026"}})");
        server.onJson("GET", "/academic-structure/filters-context", R"({"success":true,"data":{
            "levels":[{"id":1,"uuid":"aa11bb22-cc33-4d44-8e55-ff6677889900","title":"1ère","order":1}],
            "options":[{"id":5,"title":"Sciences"},{"id":6,"title":"Lettres"}],
            "class_combinations":[{"level_id":"aa11bb22-cc33-4d44-8e55-ff6677889900","option_id":"5"},
                                  {"level_id":"aa11bb22-cc33-4d44-8e55-ff6677889900","option_id":"6"}]}})");
        // The same two rooms are given whatever level and option are asked. Room 43 is the active
        // class of neither student, which makes it the filter that leaves the list empty.
        server.onJson("GET", "/academic-structure/class-rooms-context", R"({"success":true,"data":{"class_rooms":[
            {"id":41,"title":"6e Scientifique B","level_id":1,"option_id":5},{"id":43,"title":"6e Scientifique C","level_id":1,"option_id":5}]}})");
        // The search is a case-insensitive "contains" on the display name. The page asked for is
        // echoed but nothing is cut: the matches all come back as one page.
        server.on("GET", "/students", [this](const RecordedRequest& r) {
            const QString search = r.query.value("search").toLower();
            JsonArray rows;
            for (qint64 id : {901, 902}) {
                const JsonObject s = studentRecord(id);
                if (!search.isEmpty() && !StudentModel::displayNameOf(s).toLower().contains(search)) continue;
                rows.push_back(Json(s));
            }
            JsonObject page{{"current_page", r.query.value("page", "1").toInt()}, {"data", rows}, {"last_page", 1},
                            {"per_page", r.query.value("per_page", "15").toInt()}, {"total", qint64(rows.size())}};
            return FakeApiServer::json(envelope(Json(page)));
        });
        server.on("GET", "/students/*/payments-context", [this](const RecordedRequest& r) {
            // The path splits at its slashes into an empty field 0, "students", the UUID and
            // "payments-context", hence field 2.
            const QString key = r.relativePath.section(u'/', 2, 2);
            if (failingContexts.contains(key))
                return FakeApiServer::json(R"({"success":false,"message":"Service des paiements indisponible"})", 503);
            // Both students get this class room and the same three tranches; what differs between
            // them is their payments.
            JsonObject context{{"class_room", object(R"({"id":41,"title":"6e Scientifique B"})")}};
            JsonArray installments;
            for (const JsonObject& t : tranches()) installments.push_back(Json(t));
            context["installments"] = installments;
            JsonArray rows;
            for (const JsonObject& p : paymentsOf(key)) rows.push_back(Json(p));
            context["payments"] = rows;
            return FakeApiServer::json(envelope(Json(context)));
        });
        server.on("GET", "/payments/student/*", [this](const RecordedRequest& r) {
            if (failStudentPayments) return FakeApiServer::json(R"({"message":"Erreur interne"})", 500);
            JsonArray rows;
            for (const JsonObject& p : paymentsOf(r.relativePath.section(u'/', -1))) rows.push_back(Json(enriched(p)));
            return FakeApiServer::json(envelope(Json(rows)));
        });
        server.on("GET", "/payments", [this](const RecordedRequest& r) {
            const QString search = r.query.value("search").toLower();
            QList<JsonObject> all;
            {
                // The lock covers only the copy; filtering and paging then work on that copy
                // without holding up other requests. enriched() takes no lock itself, so it can be
                // called here.
                QMutexLocker lock(&m_mutex);
                // Newest means last stored, not latest created_at: the day is built from id % 28,
                // so payment 615 is dated the 28th and payment 616 the 1st. The sort asked for by
                // the client is not read.
                for (auto it = stored.crbegin(); it != stored.crend(); ++it) all << enriched(*it);  // newest first
            }
            if (!search.isEmpty())
                all.removeIf([&](const JsonObject& p) {
                    return !StudentModel::displayNameOf(p.at("student").as_object()).toLower().contains(search);
                });
            const int perPage = r.query.value("per_page", "20").toInt();
            const int page = r.query.value("page", "1").toInt();
            JsonArray rows;
            // With 22 payments and 20 per page, page 2 runs from index 20 up to min(22, 40) = 22,
            // so two rows. A page past the end gives no rows.
            for (int i = (page - 1) * perPage; i < std::min<int>(all.size(), page * perPage); ++i) rows.push_back(Json(all[i]));
            // Division rounded up: 22 payments give (22 + 19) / 20 = 2 pages. An empty list would
            // give 0, so it is raised to 1.
            const int last = std::max<int>(1, (int(all.size()) + perPage - 1) / perPage);
            JsonObject paged{{"current_page", page}, {"data", rows}, {"last_page", last}, {"per_page", perPage},
                             {"total", qint64(all.size())}};
            FakeResponse response = FakeApiServer::json(envelope(Json(paged)));
            // Keys must be in lower case, because the search was lowered above; the empty key
            // would delay the unfiltered list. The rows were gathered before the delay, so a late
            // answer shows the payments as they were when asked.
            response.delayMs = searchDelays.value(search, 0);
            return response;
        });
        server.on("POST", "/payments", [this](const RecordedRequest& r) {
            const JsonObject body = parse(r.body).as_object();
            const QString uuid = text(body.at("uuid"));
            // Held to the end of the handler, so that looking for the UUID and storing the payment
            // are one step: two posts of one UUID cannot both be stored. The delay is set on the
            // response, not waited for here.
            QMutexLocker lock(&m_mutex);
            int delay = 0;
            // Taken before the outcome is known: a refused or repeated post uses up its entry too,
            // though only a newly stored payment is answered late.
            if (postDelaysMs.size() > 0) delay = postDelaysMs.takeFirst();
            // Comes before the UUID check, so while the text is set even the retry of a stored
            // payment is refused.
            if (!refusePostsWith.isEmpty()) {
                // What the other desk recorded just before: the server now holds it.
                for (const PaidElsewhere& paid : std::exchange(paidElsewhereAtRefusal, {})) {
                    const qint64 id = ++m_nextId;
                    stored << row(id, QStringLiteral("e5e5e5e5-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')),
                                  paid.student, paid.tranche, paid.amount);
                }
                JsonObject refusal{{"success", false},
                                   {"message", JsonValue::fromQString(refusePostsWith)},
                                   {"errors", JsonObject{{"amount", JsonArray{JsonValue::fromQString(refusePostsWith)}}}}};
                return FakeApiServer::json(JsonText::toBytes(refusal), 422);
            }
            // The first post wins: a repeat gets the stored payment with 200 instead of 201, its
            // own amount is not looked at and no id is used up.
            for (const JsonObject& p : stored)
                if (text(p.at("uuid")) == uuid) return FakeApiServer::json(envelope(Json(p)), 200);
            const QString student = text(body.at("student_id"));
            const QString tranche = text(body.at("class_installment_id"));
            // The client sends UUIDs, but the two tranches with integer ids are stored under 71
            // and 72, as tests pass them to add(), so payments from both routes count on the same
            // tranche. Any other tranche keeps its UUID text.
            JsonObject p = row(++m_nextId, uuid, student == QLatin1String(kStudent1) ? 901 : 902,
                               tranche == QLatin1String(kTranche1)   ? Json(71)
                               : tranche == QLatin1String(kTranche2) ? Json(72)
                                                                     : Json(JsonValue::fromQString(tranche)),
                               text(body.at("amount")));
            // Stored before the delayed answer leaves: a client that gives up waiting has still
            // paid, and its retry with the same UUID finds this row.
            stored << p;
            FakeResponse response = FakeApiServer::json(envelope(Json(p)), 201);
            response.delayMs = delay;
            return response;
        });
        server.on("PUT", "/payments/*", [this](const RecordedRequest& r) {
            const QString key = r.relativePath.section(u'/', -1);
            QMutexLocker lock(&m_mutex);
            for (JsonObject& p : stored)
                if (text(p.at("uuid")) == key || text(p.at("id")) == key) {
                    // Only the amount is taken from the body, in the JSON type the client sent,
                    // and no bound is checked here: the limit seen in the tests is the client's
                    // own.
                    p["amount"] = parse(r.body).as_object().at("amount");
                    return FakeApiServer::json(envelope(Json(p)));
                }
            return FakeApiServer::json(R"({"message":"Introuvable"})", 404);
        });
        server.on("DELETE", "/payments/*", [this](const RecordedRequest& r) {
            const QString key = r.relativePath.section(u'/', -1);
            QMutexLocker lock(&m_mutex);
            // A key that matches nothing still gets a success, unlike PUT, which answers 404.
            stored.removeIf([&](const JsonObject& p) { return text(p.at("uuid")) == key || text(p.at("id")) == key; });
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
    }

    // A stored payment as the server keeps it (relations by id).
    JsonObject row(qint64 id, const QString& uuid, qint64 student, const Json& tranche, const QString& amount) {
        // Takes no lock, so handlers already holding it can call this. The date's day is id % 28 +
        // 1, valid for any positive id: 601 gives 13 + 1, so 2025-10-14.
        JsonObject p{{"id", id},
                     {"uuid", JsonValue::fromQString(uuid)},
                     {"amount", JsonValue::fromQString(amount)},
                     {"student_id", student},
                     {"class_installment_id", tranche},
                     {"degree_school_id", 3},
                     {"school_year_id", kYear},
                     {"created_at", JsonValue::fromQString(QStringLiteral("2025-10-%1T09:30:00Z").arg(id % 28 + 1, 2, 10, QLatin1Char('0')))}};
        return p;
    }
    void add(qint64 student, const Json& tranche, const QString& amount) {
        QMutexLocker lock(&m_mutex);
        ++m_nextId;
        // The id is padded to twelve digits as the last UUID group. The first payment is 601,
        // ending in 000000000601, and tests address payments by such UUIDs, so the order of add()
        // calls matters.
        stored << row(m_nextId, QStringLiteral("e5e5e5e5-0000-4000-8000-%1").arg(m_nextId, 12, 10, QLatin1Char('0')), student,
                      tranche, amount);
    }
    QList<JsonObject> rows() const {
        // Returns a copy made under the lock, so a test can look at it while the server goes on
        // answering.
        QMutexLocker lock(&m_mutex);
        return stored;
    }

    // In the order of arrival, with relations by id only; enriched() adds the full records when a
    // list is answered.
    QList<JsonObject> stored;
    QList<int> postDelaysMs;             // one per POST, in order
    QString refusePostsWith;             // when set, every POST /payments is refused with it (422)
    struct PaidElsewhere {
        // The integer id (901 or 902), not the UUID.
        qint64 student;
        Json tranche;
        QString amount;
    };
    QList<PaidElsewhere> paidElsewhereAtRefusal;  // stored as the next POST is refused
    QHash<QString, int> searchDelays;    // ms before the list answers that search
    QSet<QString> failingContexts;       // student UUIDs whose payments context fails
    std::atomic<bool> failStudentPayments{false};

private:
    // Locks by itself and the mutex is not recursive: calling this with the lock held would
    // deadlock. Any UUID but the first student's counts as the second student.
    QList<JsonObject> paymentsOf(const QString& studentUuid) const {
        const qint64 id = studentUuid == QLatin1String(kStudent1) ? 901 : 902;
        QList<JsonObject> out;
        QMutexLocker lock(&m_mutex);
        for (const JsonObject& p : stored)
            if (p.at("student_id").to_number<qint64>() == id) out << p;
        return out;
    }
    // Works on its own copy, so the stored row keeps its bare ids.
    static JsonObject enriched(JsonObject p) {
        p["student"] = studentRecord(p.at("student_id").to_number<qint64>());
        const QString tranche = text(p.at("class_installment_id"));
        // Ids are compared as text, so 71 matches "71" and the third tranche matches by UUID; the
        // contains() test is there because that one has no id. With no match, the payment goes out
        // without a "class_installment".
        for (const JsonObject& t : tranches())
            if (text(t.at("uuid")) == tranche || (t.contains("id") && text(t.at("id")) == tranche)) p["class_installment"] = t;
        p["degree_school"] = object(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})");
        p["school_year"] = object(R"({"id":11,"uuid":"5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d","title":"2025-2026"})");
        return p;
    }

    // Mutable so that the const readers can lock it too.
    mutable QMutex m_mutex;
    qint64 m_nextId = 600;
};

// Moves the combo box's choice with the keyboard, as a user would, until it shows `text`.
inline bool chooseItem(QComboBox* combo, const QString& text) {
    if (!combo) return false;
    // Matches the start of the item's text, ignoring case. With no such item the function returns
    // false before any key is sent.
    const int target = combo->findText(text, Qt::MatchStartsWith);
    if (target < 0) return false;
    combo->setFocus();
    // Each key press moves one item, so the choices in between are really made on the way and
    // their signals fire: a test may see requests for them. The box must be enabled for the keys
    // to move it.
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    return true;
}

inline bool clickListItem(QListWidget* list, const QString& startsWith) {
    if (!list) return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(startsWith)) {
            // visualItemRect() is in the viewport's coordinates, so the click goes to the
            // viewport, not to the list. The item has to be scrolled into view.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            return true;
        }
    return false;
}

inline void typeInto(QWidget* field, const QString& text) {
    // A null field fails the test but leaves only this function: the caller's next lines still
    // run.
    ASSERT_TRUE(field);
    field->setFocus();
    // Select all, then Backspace, so the new text replaces the old one; an empty text simply
    // leaves the field cleared.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeText(field, text);
}

}  // namespace PaymentsJourney
