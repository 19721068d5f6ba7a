// The back end of the fee configuration journeys: a degree school with two levels and two options
// (three classes), two currencies, and tranches and amounts kept between requests, served by the
// HTTP fake with its request log. Helpers drive the dialogs a user answers.
#pragma once

#include "core/network/network_test_fixture.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <memory>
#include <mutex>

namespace FeeJourney {

// These ids are repeated as plain text in the JSON of section(), year() and the Backend routes.
// Changing one here alone breaks the match, for example between the school's UUID and the currency
// route built from it.
inline constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
inline constexpr const char* kYear = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";
inline constexpr const char* kFeeType = "1c2d3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";
inline constexpr const char* kLevel1 = "aa11bb22-cc33-4d44-8e55-ff6677889900";
inline constexpr const char* kFc = "c0c0c0c0-1111-4222-8333-444455556666";
inline constexpr const char* kUsd = "d0d0d0d0-1111-4222-8333-444455556666";

// A degree school cubit with empty lookups, whose state the test sets directly. Passing nullopt to
// set() gives the state with no school selected.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// The text must be valid JSON, since the result is dereferenced without a check.
inline Json parse(const QByteArray& text) { return *JsonText::parse(text); }
// Turns numbers and strings alike into text, so an id stored as 101 matches the "101" of a route.
// A value with no text form gives an empty string.
inline QString text(const Json& value) { return JsonParse::asText(value).value_or(QString()); }
inline QByteArray envelope(const Json& data) {
    JsonObject o;
    o["success"] = true;
    o["data"] = data;
    return JsonText::toBytes(Json(o));
}

inline DegreeSchoolModel section() {
    return DegreeSchoolModel::fromJson(parse(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})"));
}
inline SchoolYearModel year() {
    return SchoolYearModel::fromJson(parse(R"({"id":11,"uuid":"5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d","title":"2025-2026"})"));
}

// Tranches and amounts as the server keeps them.
class Backend {
public:
    // The server's threads run handlers that read this state: they end before it goes, a late
    // answer still on the wire included.
    ~Backend() { m_server.stop(); }
    // Registers the routes at once. The two fixed answers read no state and need no lock; the
    // other handlers capture this object and go through guarded(). The server is held by
    // reference, so it must outlive the Backend.
    explicit Backend(FakeApiServer& server) : m_server(server) {
        server.onJson("GET", QStringLiteral("/currencies/degree-school/%1").arg(kSection),
                      R"({"success":true,"data":[{"id":1,"uuid":"c0c0c0c0-1111-4222-8333-444455556666","code":"FC","title":"Franc"},
                                                 {"id":2,"uuid":"d0d0d0d0-1111-4222-8333-444455556666","code":"USD","title":"Dollar"}]})");
        // Level 1 is known by UUID, level 2 and both options by number; the school forms three classes.
        server.onJson("GET", "/academic-structure/filters-context", R"({"success":true,"data":{
            "levels":[{"id":2,"title":"2ème","order":2},{"id":1,"uuid":"aa11bb22-cc33-4d44-8e55-ff6677889900","title":"1ère","order":1}],
            "options":[{"id":5,"title":"Sciences"}],
            "option_degree_schools":[{"id":40,"option":{"id":6,"title":"Lettres"}},{"id":41,"option":{"id":5,"title":"Sciences"}}],
            "class_combinations":[{"level_id":"aa11bb22-cc33-4d44-8e55-ff6677889900","option_id":"5"},{"level_id":"1","option_id":"6"},
                                  {"level_id":"2","option_id":"5"},{"level_id":"2","option_id":"99"},{"level_id":"1","option_id":"5"}]}})");
        // Answers with every tranche kept, whatever fee type the path names.
        server.on("GET", "/payment-installments/fee-type/*", guarded([this](const RecordedRequest&) {
            JsonArray rows;
            for (const JsonObject& t : tranches) rows.push_back(Json(t));
            return FakeApiServer::json(envelope(Json(rows)));
        }));
        server.on("POST", "/payment-installments", guarded([this](const RecordedRequest& r) {
            JsonObject body = parse(r.body).as_object();
            const QString title = text(body.at("title"));
            // The refusal comes before anything is stored, so a rejected title leaves the list and
            // the id counter as they were.
            if (failingTitles.contains(title))
                return FakeApiServer::json(R"({"message":"Le titre de cette tranche est déjà utilisé"})", 422);
            // The counter is raised before use: starting from 100, the first tranche created gets
            // 101.
            body["id"] = ++m_nextId;
            tranches.append(body);
            return FakeApiServer::json(envelope(Json(body)), 201);
        }));
        server.on("PUT", "/payment-installments/*", guarded([this](const RecordedRequest& r) {
            if (failUpdates) return FakeApiServer::json(R"({"message":"Serveur indisponible"})", 500);
            // The last path segment may be the number or the UUID of the tranche; both are tried
            // below.
            const QString key = r.relativePath.section(u'/', -1);
            const Json patch = parse(r.body);
            for (JsonObject& t : tranches) {
                // A tranche created by POST may have no "uuid". The square brackets then add a
                // null one, where at() would throw.
                if (text(t.at("id")) != key && text(t["uuid"]) != key) continue;
                // Merges the sent fields into the stored tranche, so a field the request leaves
                // out keeps its value.
                for (const auto& entry : patch.as_object()) t[entry.key()] = entry.value();
                // The stored currency object may no longer fit the new currency_id. Moving from 1
                // to 2 would otherwise answer with id 2 beside the object of currency 1.
                t.erase("currency");
                return FakeApiServer::json(envelope(Json(t)));
            }
            return FakeApiServer::json(R"({"message":"Introuvable"})", 404);
        }));
        // Succeeds even when no tranche matches. The class amounts kept under the tranche's key
        // are not removed.
        server.on("DELETE", "/payment-installments/*", guarded([this](const RecordedRequest& r) {
            const QString key = r.relativePath.section(u'/', -1);
            tranches.removeIf([&](const JsonObject& t) { return text(t.at("id")) == key || text(t.at("uuid")) == key; });
            return FakeApiServer::json(R"({"success":true,"data":null})");
        }));
        server.on("GET", "/class-installments/payment-installment/*", guarded([this](const RecordedRequest& r) {
            const QString key = r.relativePath.section(u'/', -1);
            JsonArray rows;
            // value() gives an empty list for an unknown tranche and adds no entry, so the answer
            // is then an empty array.
            for (const JsonObject& row : amounts.value(key)) rows.push_back(Json(row));
            FakeResponse response = FakeApiServer::json(envelope(Json(rows)));
            // Only requests carrying a "with" parameter are slowed, which lets a test hold back
            // one tranche's load while others answer. The wait is a field of the response, not a
            // sleep here, so the lock is released as soon as the handler returns.
            if (r.query.contains("with")) response.delayMs = delays.value(key, 0);
            return response;
        }));
        // Replaces the tranche's whole list of amounts: a class left out of the request loses its
        // amount. The key is the sent payment_installment_id as text, so it must be the UUID to
        // meet what setAmount() stored.
        server.on("POST", "/class-installments", guarded([this](const RecordedRequest& r) {
            const Json body = parse(r.body);
            const QString key = text(body.at("payment_installment_id"));
            QList<JsonObject> stored;
            for (const Json& item : body.at("installments").as_array()) {
                const QString level = text(item.at("level_id"));
                JsonObject row;
                row["uuid"] = item.at("uuid");
                // The amount must arrive as a JSON number and is kept as text with two decimals:
                // 1500 becomes "1500.00".
                row["amount"] = JsonValue::fromQString(QString::number(item.at("amount").to_number<double>(), 'f', 2));
                // Level 1 may be sent by its UUID but is stored under its number, 1. Other levels
                // are read as numbers, so "2" is stored as 2.
                row["level_id"] = level == QLatin1String(kLevel1) ? 1 : level.toLongLong();
                row["option_id"] = text(item.at("option_id")).toLongLong();
                stored << row;
            }
            // Stored before the delayed answer leaves, so a load made during saveDelayMs already
            // sees the new amounts.
            amounts[key] = stored;
            JsonArray rows;
            for (const JsonObject& row : stored) rows.push_back(Json(row));
            FakeResponse saved = FakeApiServer::json(envelope(Json(rows)));
            saved.delayMs = saveDelayMs;
            return saved;
        }));
    }

    // A tranche of the fee type; its amounts are keyed by its UUID.
    JsonObject addTranche(qint64 id, const QString& uuid, const QString& title, const QString& start,
                          const QString& end, const QByteArray& currency = R"({"id":1,"uuid":"c0c0c0c0-1111-4222-8333-444455556666","code":"FC"})") {
        // Takes no lock itself: the caller holds lock() if requests may be running. The returned
        // object is a copy, and changing it does not alter the stored tranche.
        JsonObject t;
        t["id"] = id;
        t["uuid"] = JsonValue::fromQString(uuid);
        t["title"] = JsonValue::fromQString(title);
        t["start_date"] = JsonValue::fromQString(start);
        t["end_date"] = JsonValue::fromQString(end);
        // Taken from the currency object itself, so the id and the nested record agree.
        t["currency_id"] = parse(currency).as_object().at("id");
        t["fee_type_id"] = JsonValue::fromQString(QString::fromLatin1(kFeeType));
        t["currency"] = parse(currency);
        tranches.append(t);
        // Keeps later POST ids above the ones given by hand: after a tranche with id 250, the next
        // one created gets 251.
        m_nextId = std::max(m_nextId, id);
        return t;
    }
    // Adds a row without looking for an existing one of the same level and option, so calling it
    // twice for a class leaves two rows. Row ids follow the position in the list: 1, then 2. It
    // takes no lock either.
    void setAmount(const QString& trancheUuid, qint64 levelId, qint64 optionId, const QString& amount) {
        JsonObject row;
        row["id"] = qint64(amounts[trancheUuid].size() + 1);
        row["amount"] = JsonValue::fromQString(amount);
        row["level_id"] = levelId;
        row["option_id"] = optionId;
        amounts[trancheUuid].append(row);
    }

    QList<JsonObject> tranches;
    // Keyed by the tranche as written in the request, which is its UUID for rows added through
    // setAmount().
    QHash<QString, QList<JsonObject>> amounts;
    QHash<QString, int> delays;  // ms before the selection load of a tranche answers
    int saveDelayMs = 0;         // ms before a save of class amounts answers (it is stored at once)
    // Compared exactly, and only when a tranche is created; an update to one of these titles goes
    // through.
    QSet<QString> failingTitles;
    // Makes each tranche update answer 500 before anything is looked up or changed.
    bool failUpdates = false;

    // The handlers run on the server's threads, one lock for all of them: a test that changes the
    // state while the app may be asking holds it.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

private:
    // Wraps a handler so that it runs under the mutex, which is released even if the handler
    // throws. The mutex is not recursive, so a handler must not call lock() itself.
    FakeApiServer::Handler guarded(FakeApiServer::Handler handler) {
        return [this, handler = std::move(handler)](const RecordedRequest& r) {
            std::lock_guard held(m_mutex);
            return handler(r);
        };
    }

    std::mutex m_mutex;
    FakeApiServer& m_server;
    qint64 m_nextId = 100;
};

// Finds a descendant by object name and type. A null root gives null, so a lookup inside a dialog
// that did not open can be passed straight to click(), which reports it.
template <typename T = QWidget>
T* child(const QWidget* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

inline void click(QWidget* widget) {
    // A failed ASSERT leaves only this helper: the test is marked failed, but the caller goes on
    // to its next line.
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// The visible dialog of that name, once it is shown.
inline QDialog* dialog(const QString& name) {
    // Stays null if no such dialog shows before the wait ends, so callers check the result. Hidden
    // dialogs of the same name are passed over, which matters when a closed one has not been
    // destroyed yet.
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (d && d->isVisible() && d->objectName() == name) found = d;
        }
        return found != nullptr;
    });
    return found;
}

// Picks a day in the date picker that `button` opens.
inline void pickDay(QWidget* button, const QDate& day) {
    click(button);
    QDialog* picker = dialog(QStringLiteral("datePickerDialog"));
    ASSERT_TRUE(picker);
    // Sets the date on the calendar directly, so no day cell has to be located on screen. The
    // choice is then confirmed with the OK button.
    picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"))->setSelectedDate(day);
    click(picker->findChild<QPushButton*>(QStringLiteral("datePickerOk")));
    // Waits for the picker to close, so that the next step acts on the window beneath it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !picker->isVisible(); }));
}

// Types `text` key by key; accented letters too (QTest::keyClicks knows only ASCII keys).
inline void typeText(QWidget* widget, const QString& text) {
    // Each character travels as the event's text with an unknown key code, so the widget must take
    // its input from the text and not from the key.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// No bar on screen reads as an empty string, so waiting for an empty text is met when none is
// showing.
inline QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// The whole text must match. False means the wait ended first, so callers should assert the
// result.
inline bool waitForSnack(QWidget* anchor, const QString& text) {
    return TestSupport::waitUntil([&] { return snackText(anchor) == text; });
}

}  // namespace FeeJourney
