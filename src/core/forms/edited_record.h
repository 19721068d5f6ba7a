// A form that edits a record the server holds never writes over what someone else saved since it
// was opened, and never sends a field the person did not touch.
//
// The form keeps the record as it loaded it, as the body a save of that record would send
// (load). At the save it gives the body of what it shows now (check): the fields that differ from
// the loaded ones are the person's changes; the record is read again (the form's reread, in the
// same body shape) and, when a field the person changed was changed on the server too, a dialog
// says "Cette fiche a été modifiée par une autre personne depuis son ouverture" with both values
// and lets the person keep theirs or take the server's. When both sides carry `updated_at` and it
// did not move, nothing is compared. What comes back is the body to send: only the changes kept.
//
//     m_edit.load(LevelsRemoteDataSource::levelBody(*m_level), m_level->updatedAt);
//     ...
//     const auto body = co_await edit.check(form, ApiEndpoints::updateLevel(id), mine, reread);
//     if (!body) co_return;  // the person went back to the form
//     co_await remote.updateLevel(id, *body);
//
// A save that goes through check is marked for the URL it names, which the test support's audit
// of edit forms asks at the PUT that follows.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

class EditedRecord {
public:
    // A record as a form's body shape: what a save of it would send, and its `updated_at`.
    struct Snapshot {
        JsonObject body;
        QString updatedAt;
        // Set by a reread that finds the record in a state this save may no longer change (a
        // movement validated meanwhile): the save fails with this text and nothing is sent.
        std::optional<QString> refusal = std::nullopt;
    };
    static Snapshot snapshot(JsonObject body, const std::optional<QString>& updatedAt) {
        return {std::move(body), updatedAt.value_or(QString()), std::nullopt};
    }
    using Reread = std::function<QCoro::Task<Snapshot>()>;
    // The text of a field's value in the conflict dialog (a name for an id, a label for a code).
    using Describe = std::function<QString(const QString& key, const Json& value)>;

    // A field changed on both sides, with a different value on each.
    struct Conflict {
        QString key;  // its path in the body: "title", "person.middle_name"
        Json server;  // null when the server no longer holds it
        Json mine;
    };
    enum class Choice { keepMine, takeServer, cancel };

    EditedRecord() = default;
    // `labels`: the French name of each body key, as the form labels its field.
    explicit EditedRecord(QHash<QString, QString> labels) : m_labels(std::move(labels)) {}

    void setLabels(QHash<QString, QString> labels) { m_labels = std::move(labels); }
    void setDescribe(Describe describe) { m_describe = std::move(describe); }
    // Keys a save always carries, changed or not: what names the record's place rather than one of
    // its fields (the section an agent's roles are given in).
    void setContext(QStringList keys) { m_context = std::move(keys); }

    void load(JsonObject body, const std::optional<QString>& updatedAt = std::nullopt);
    void load(Snapshot snapshot) { load(std::move(snapshot.body), std::move(snapshot.updatedAt)); }
    // The body the form gives right after it was filled, when its fields write a value in a form
    // of their own (a rich text re-serialised): a field the person did not touch gives the same.
    void shown(JsonObject body) { m_shown = std::move(body); }
    bool isLoaded() const { return m_loaded; }
    const Snapshot& loaded() const { return m_snapshot; }

    // The fields of `mine` the person changed since the load, by path ("person.middle_name" for a
    // field of a nested record). A key the form no longer sends is no change: the form never asked
    // the server to clear it.
    QStringList changedFields(const JsonObject& mine) const;

    // The body to send for `mine`, after the record was read again by `reread`; nullopt when the
    // person chose to go back to the form. `form` carries the dialog and may close meanwhile (the
    // answer is then cancel). The values it needs are copied: the form may be gone at the answer.
    QCoro::Task<std::optional<JsonObject>> check(QWidget* form, QString url, JsonObject mine, Reread reread) const;

    // The whole save of an edit: the check, then `put` with the body to send, unless no change is
    // left in it (nothing is sent then). False, and nothing sent, when the person went back to the
    // form; `put`'s failure is the task's.
    using Put = std::function<QCoro::Task<>(JsonObject body)>;
    QCoro::Task<bool> save(QWidget* form, QString url, JsonObject mine, Reread reread, Put put) const;

    // Before an action decided on what a screen shows (validate a movement, confirm a payroll,
    // collect a payment): the record is read again and, when one of the figures of `shown`
    // changed since, the dialog shows the server's value and the one shown, and the person goes
    // on with the server's or goes back. The record as read, none when the person went back; a
    // failed read or a reread's refusal fails the task (nothing is decided on an old figure).
    static QCoro::Task<std::optional<Snapshot>> recheck(QWidget* screen, Snapshot shown, Reread reread,
                                                        QHash<QString, QString> labels, Describe describe = {});

    // The fields of a record (its JSON as read) under `keys`: what a form whose body names its
    // fields as the record does compares, in the record's own shape on both sides.
    static JsonObject project(const JsonObject& record, const JsonObject& keysOf);

    // The record of `list` a form edits, found again by its route id.
    template <typename Model>
    static std::optional<Model> findIn(const QList<Model>& list, const QString& routeId) {
        for (const Model& m : list) {
            if (m.apiRouteId() == routeId) return m;
            if constexpr (requires { m.routeId(); })
                if (m.routeId() == routeId) return m;
        }
        return std::nullopt;
    }

    // The fields changed on both sides since `loaded`: the person's `changes` (a body of the changed
    // fields only) against `server`.
    static QList<Conflict> conflicts(const Snapshot& loaded, const JsonObject& changes, const Snapshot& server);
    // The same value as JSON, a number whatever its kind (5 and 5.0).
    static bool same(const Json* a, const Json* b);

    // The dialog's text of a value: "(vide)" for none, "Oui"/"Non", the values of an object or list.
    static QString plainText(const Json& value);

    // Whether a save of `url` was checked and not sent yet; the mark is taken (the audit asks).
    static bool takeChecked(const QString& url);
    // Marks a save of `url` as checked (check does, as it gives the body).
    static void markChecked(const QString& url);
    static inline const QString kConflictText =
        QStringLiteral("Cette fiche a été modifiée par une autre personne depuis son ouverture");

private:
    QHash<QString, QString> m_labels;
    Describe m_describe;
    QStringList m_context;
    Snapshot m_snapshot;
    std::optional<JsonObject> m_shown;
    bool m_loaded = false;
};
