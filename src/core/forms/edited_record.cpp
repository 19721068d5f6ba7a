/*
 * Saves only what a person changed in a form and notices when the record moved on the server
 * meanwhile. load() keeps the record as read; check() finds the leaves of the form's body that
 * differ from it, rereads the record and compares the three versions. A field changed on both
 * sides to different values opens a dialog, whose answer decides what goes into the body to send.
 * save() adds the write itself, while recheck() covers actions decided on displayed figures. A
 * finished check also notes its URL in a process-wide list, which takeChecked() consumes.
 */
#include "core/forms/edited_record.h"

#include "core/navigation/dialogs.h"
#include "core/network/api_exception.h"
#include "core/utils/log.h"
#include "core/widgets/plain_label.h"

#include <QDialog>
#include <QFrame>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Results passed to QDialog::done(). Neither may be 0, which is QDialog::Rejected and stands for a
// cancel.
constexpr int kKeepMine = 1;
constexpr int kTakeServer = 2;

// The saves checked and not sent yet, by URL: a few at most (a form sends right after its check).
QStringList& checkedUrls() {
    static QStringList urls;
    return urls;
}

// Brings the three JSON number kinds to one type, so that 3 and 3.0 can compare equal. Anything
// else, a string of digits included, gives nullopt.
std::optional<double> numberOf(const Json& v) {
    if (v.is_int64()) return double(v.get_int64());
    if (v.is_uint64()) return double(v.get_uint64());
    if (v.is_double()) return v.get_double();
    return std::nullopt;
}

// The dialog of a save that meets another person's: each field with the server's value and the
// person's, and the two ways on (or back to the form).
class EditConflictDialog : public QDialog {
public:
    // `forAction`: the figures of an action the person decided on (there is no value of their
    // own to keep, only the server's to go on with).
    EditConflictDialog(QWidget* parent, const QList<EditedRecord::Conflict>& conflicts,
                       const QHash<QString, QString>& labels, const EditedRecord::Describe& describe, bool forAction)
        : QDialog(parent) {
        setObjectName(QStringLiteral("editConflictDialog"));
        setWindowTitle(QStringLiteral("Modification concurrente"));
        auto* column = new QVBoxLayout(this);
        QLabel* heading = PlainLabel::create(EditedRecord::kConflictText, this, QStringLiteral("editConflictText"));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        // The form's own wording wins; an empty description, or no describer, falls back to
        // plainText().
        const auto textOf = [&](const QString& key, const Json& value) {
            const QString described = describe ? describe(key, value) : QString();
            return described.isEmpty() ? EditedRecord::plainText(value) : described;
        };
        for (const EditedRecord::Conflict& conflict : conflicts) {
            auto* box = new QFrame(this);
            box->setObjectName(QStringLiteral("editConflict_") + conflict.key);
            box->setFrameShape(QFrame::StyledPanel);
            auto* rows = new QVBoxLayout(box);
            // Looks for a label by full path, then by the first part, then shows the path itself:
            // for "address.city", the label of "address.city", else that of "address", else
            // "address.city".
            const QString label = labels.value(conflict.key, labels.value(conflict.key.section(u'.', 0, 0), conflict.key));
            QLabel* name = PlainLabel::create(label, box,
                                              QStringLiteral("editConflictField"));
            name->setFont(bold);
            rows->addWidget(name);
            rows->addWidget(PlainLabel::create(QStringLiteral("Sur le serveur : ") + textOf(conflict.key, conflict.server),
                                               box, QStringLiteral("editConflictServer")));
            const QString mineLabel = forAction ? QStringLiteral("Affiché : ") : QStringLiteral("Votre saisie : ");
            rows->addWidget(PlainLabel::create(mineLabel + textOf(conflict.key, conflict.mine), box,
                                               QStringLiteral("editConflictMine")));
            column->addWidget(box);
        }
        auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
        m_buttons = buttons;
        buttons->addStretch(1);
        auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
        cancel->setObjectName(QStringLiteral("editConflictCancel"));
        cancel->setProperty("variant", QStringLiteral("text"));
        cancel->setAutoDefault(false);
        auto* server = new QPushButton(
            forAction ? QStringLiteral("Continuer avec celle du serveur") : QStringLiteral("Prendre celle du serveur"), this);
        server->setObjectName(QStringLiteral("editConflictTakeServer"));
        // The other two buttons have auto-default off, so moving the focus to them does not take
        // the default away from this one.
        server->setDefault(true);
        auto* mine = new QPushButton(QStringLiteral("Garder ma saisie"), this);
        mine->setObjectName(QStringLiteral("editConflictKeepMine"));
        mine->setAutoDefault(false);
        buttons->addWidget(cancel);
        buttons->addWidget(server);
        buttons->addWidget(mine);
        // Hidden explicitly, which is what resizeEvent() tests to leave it out of the width.
        mine->setVisible(!forAction);
        column->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(server, &QPushButton::clicked, this, [this] { done(kTakeServer); });
        connect(mine, &QPushButton::clicked, this, [this] { done(kKeepMine); });
        m_choices = {cancel, server, mine};
    }

protected:
    // On a narrow screen the three choices go one under the other, each with its whole text.
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        const int gap = std::max(0, m_buttons->spacing() >= 0 ? m_buttons->spacing() : layout()->spacing());
        // Starting at minus one gap leaves n - 1 gaps for n buttons: widths 80, 200 and 150 with a
        // gap of 6 give -6 + 86 + 206 + 156 = 442, that is 430 plus two gaps.
        int needed = -gap;
        for (QPushButton* b : m_choices)
            if (!b->isHidden()) needed += b->sizeHint().width() + gap;
        const QMargins margins = layout()->contentsMargins();
        const bool fits = needed <= width() - margins.left() - margins.right();
        const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_buttons->direction() != direction) m_buttons->setDirection(direction);
    }

private:
    QBoxLayout* m_buttons = nullptr;
    QList<QPushButton*> m_choices;
};

// Parameters are taken by value because the coroutine outlives the caller's expressions while the
// dialog is open. A form already gone counts as a cancel, and so does any result other than the
// two constants, such as closing the dialog.
QCoro::Task<EditedRecord::Choice> ask(QPointer<QWidget> form, QList<EditedRecord::Conflict> conflicts,
                                      QHash<QString, QString> labels, EditedRecord::Describe describe,
                                      bool forAction = false) {
    if (!form) co_return EditedRecord::Choice::cancel;
    auto* dialog = new EditConflictDialog(form->window(), conflicts, labels, describe, forAction);
    const int result = co_await Dialogs::open(dialog);
    if (result == kKeepMine) co_return EditedRecord::Choice::keepMine;
    if (result == kTakeServer) co_return EditedRecord::Choice::takeServer;
    co_return EditedRecord::Choice::cancel;
}

using Path = std::vector<std::string>;

// Gives the text form of a path used in change lists and conflicts. checkSave() splits it at the
// dots again, so a key must not contain a dot itself.
QString dotted(const Path& path) {
    QStringList parts;
    for (const std::string& p : path) parts << QString::fromStdString(p);
    return parts.join(u'.');
}

// The leaves of a body by path: a nested record is looked into, a list or a value is one leaf.
void leavesOf(const Json& value, Path& at, std::vector<std::pair<Path, const Json*>>& out) {
    const JsonObject* o = value.if_object();
    // An empty object is a leaf too, otherwise it would vanish from the comparison.
    // {"a":{"b":1,"c":[2,3]},"d":{}} yields a.b, a.c and d.
    if (!o || o->empty()) {
        out.emplace_back(at, &value);
        return;
    }
    for (const auto& e : *o) {
        at.emplace_back(e.key());
        leavesOf(e.value(), at, out);
        at.pop_back();
    }
}

// The result points into `body`, which must stay alive and unmodified while the leaves are in use.
std::vector<std::pair<Path, const Json*>> leavesOf(const JsonObject& body) {
    std::vector<std::pair<Path, const Json*>> out;
    Path at;
    for (const auto& e : body) {
        at.assign(1, std::string(e.key()));
        leavesOf(e.value(), at, out);
    }
    return out;
}

// Returns null when a key is missing or when a step on the way is not an object. A key holding
// JSON null gives a pointer to that null; same() treats both cases alike.
const Json* valueAt(const JsonObject& body, const Path& path) {
    const JsonObject* o = &body;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Json* v = o->if_contains(path[i]);
        if (!v) return nullptr;
        if (i + 1 == path.size()) return v;
        o = v->if_object();
        if (!o) return nullptr;
    }
    return nullptr;
}

// Creates the records missing on the way, and replaces a non-object found there: a.b = 1 put into
// {} gives {"a":{"b":1}}. The path must not be empty, since its last part is the key written.
void putAt(JsonObject& body, const Path& path, const Json& value) {
    JsonObject* o = &body;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Json& next = (*o)[path[i]];
        if (!next.is_object()) next = JsonObject();
        o = &next.get_object();
    }
    (*o)[path.back()] = value;
}

// The paths of `mine` the person changed: not the loaded value, nor the one the form showed.
std::vector<std::pair<Path, const Json*>> changedLeaves(const EditedRecord::Snapshot& loaded,
                                                        const std::optional<JsonObject>& shown, bool isLoaded,
                                                        const JsonObject& mine) {
    std::vector<std::pair<Path, const Json*>> out;
    for (const auto& [path, value] : leavesOf(mine)) {
        // Without a loaded record neither test applies, and every leaf counts as changed.
        if (isLoaded && EditedRecord::same(valueAt(loaded.body, path), value)) continue;
        // Covers a value the form displayed in place of the loaded one: loaded null, shown 0 and
        // still 0 is not a change by the person.
        if (isLoaded && shown && EditedRecord::same(valueAt(*shown, path), value)) continue;
        out.emplace_back(path, value);
    }
    return out;
}

QCoro::Task<std::optional<JsonObject>> checkSave(QPointer<QWidget> form, QString url, EditedRecord::Snapshot loaded,
                                                 JsonObject mine, JsonObject context, QStringList changed,
                                                 EditedRecord::Reread reread, QHash<QString, QString> labels,
                                                 EditedRecord::Describe describe) {
    std::optional<EditedRecord::Snapshot> server;
    // With no change there is nothing that could conflict, so the server is not asked.
    if (reread && !changed.isEmpty()) {
        try {
            server = co_await reread();
        } catch (const std::exception& e) {
            // The save says what the server thinks of it: a record gone answers the PUT as well.
            Log::warning(QStringLiteral("[EditedRecord] relecture impossible avant l'enregistrement de ") + url +
                         QStringLiteral(" : ") + QString::fromUtf8(e.what()));
        }
    }
    // Thrown outside the try above, so that a refusal reaches the caller instead of being logged
    // and passed over like a failed reread.
    if (server && server->refusal) throw ApiException(*server->refusal);
    QSet<QString> dropped;
    if (server) {
        // conflicts() walks a nested body, so the dotted paths are turned back into one that holds
        // the changed leaves only.
        JsonObject changes;
        for (const QString& path : std::as_const(changed)) {
            Path p;
            for (const QString& part : path.split(u'.')) p.push_back(part.toStdString());
            if (const Json* v = valueAt(mine, p)) putAt(changes, p, *v);
        }
        const QList<EditedRecord::Conflict> both = EditedRecord::conflicts(loaded, changes, *server);
        if (!both.isEmpty()) {
            // The form was closed during the reread: nobody can choose between the two values, so
            // nothing is sent.
            if (!form) co_return std::nullopt;
            const EditedRecord::Choice choice = co_await ask(form, both, labels, describe);
            if (choice == EditedRecord::Choice::cancel) co_return std::nullopt;
            if (choice == EditedRecord::Choice::takeServer)
                for (const EditedRecord::Conflict& c : both) dropped.insert(c.key);
        }
    }
    // Each field changed goes with the person's value; a nested record goes whole, as the server
    // holds it now with the person's changes laid over (a server takes it whole).
    JsonObject body = std::move(context);
    for (const QString& path : std::as_const(changed)) {
        Path p;
        for (const QString& part : path.split(u'.')) p.push_back(part.toStdString());
        const Json* value = valueAt(mine, p);
        if (!value) continue;
        // The record is laid down once, before its first changed field. Loaded {city: A, zip: 1},
        // server {city: A, zip: 2}, person's city B: the server's copy goes in first, then the
        // city, giving {city: B, zip: 2}. The loaded copy serves only when the server's is not
        // available.
        if (p.size() > 1 && !body.contains(p.front())) {
            const Json* base = server ? server->body.if_contains(p.front()) : nullptr;
            if (!base || !base->is_object()) base = loaded.body.if_contains(p.front());
            body[p.front()] = base && base->is_object() ? *base : Json(JsonObject());
        }
        // A field left to the server is not written. At top level it is then absent from the body
        // unless the context holds it; in a nested record the base copied above supplies its
        // value.
        if (!dropped.contains(path)) putAt(body, p, *value);
    }
    // Reached only when the save may go on; a cancel or a refusal leaves no mark.
    EditedRecord::markChecked(url);
    co_return body;
}

}  // namespace

// Sets a new baseline and forgets the values shown for the previous one. Without an update time
// the stored text is empty, and conflicts() then has to compare field by field.
void EditedRecord::load(JsonObject body, const std::optional<QString>& updatedAt) {
    m_snapshot.body = std::move(body);
    m_snapshot.updatedAt = updatedAt.value_or(QString());
    m_shown.reset();
    m_loaded = true;
}

bool EditedRecord::same(const Json* a, const Json* b) {
    // A missing key and a JSON null count as the same absence of a value.
    const bool noneA = !a || a->is_null(), noneB = !b || b->is_null();
    if (noneA || noneB) return noneA == noneB;
    const std::optional<double> x = numberOf(*a), y = numberOf(*b);
    // Numbers compare by value with a small tolerance, whatever kind they were parsed as.
    if (x && y) return std::fabs(*x - *y) < 1e-9;
    if (a->is_object() && b->is_object()) {
        const JsonObject &l = a->get_object(), &r = b->get_object();
        for (const auto& e : l)
            if (!same(&e.value(), r.if_contains(e.key()))) return false;
        // The first loop cannot see keys that only the right side has. {} against {"x":2} differs
        // here, while {} against {"x":null} is equal.
        for (const auto& e : r)
            if (!l.contains(e.key()) && !same(nullptr, &e.value())) return false;
        return true;
    }
    if (a->is_array() && b->is_array()) {
        const JsonArray &l = a->get_array(), &r = b->get_array();
        if (l.size() != r.size()) return false;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (!same(&l[i], &r[i])) return false;
        return true;
    }
    // Strings, booleans and mixed kinds compare strictly: "1" and 1 are different.
    return *a == *b;
}

QStringList EditedRecord::changedFields(const JsonObject& mine) const {
    QStringList out;
    for (const auto& [path, value] : changedLeaves(m_snapshot, m_shown, m_loaded, mine)) out << dotted(path);
    return out;
}

QList<EditedRecord::Conflict> EditedRecord::conflicts(const Snapshot& loaded, const JsonObject& changes,
                                                      const Snapshot& server) {
    QList<Conflict> out;
    // The record did not move since it was read: nothing to compare.
    if (!loaded.updatedAt.isEmpty() && loaded.updatedAt == server.updatedAt) return out;
    // Compares three versions of each changed leaf. Loaded 10, server 12, person 15 is a conflict;
    // server still 10 is not, and neither is server 15, where both made the same change.
    for (const auto& [path, mine] : leavesOf(changes)) {
        const Json* before = valueAt(loaded.body, path);
        const Json* now = valueAt(server.body, path);
        if (same(before, now) || same(now, mine)) continue;  // untouched there, or the same change
        // A field no longer on the server is kept as JSON null, which plainText() shows as
        // "(vide)".
        out << Conflict{dotted(path), now ? *now : Json(), *mine};
    }
    return out;
}

QString EditedRecord::plainText(const Json& value) {
    if (value.is_null()) return QStringLiteral("(vide)");
    if (value.is_bool()) return value.get_bool() ? QStringLiteral("Oui") : QStringLiteral("Non");
    if (value.is_string()) {
        const QString text = JsonValue::toQString(value.get_string());
        return text.trimmed().isEmpty() ? QStringLiteral("(vide)") : text;
    }
    if (value.is_int64()) return QString::number(value.get_int64());
    if (value.is_uint64()) return QString::number(value.get_uint64());
    // Fifteen significant digits hide binary rounding: the sum 0.1 + 0.2 reads 0.3.
    if (value.is_double()) return QString::number(value.get_double(), 'g', 15);
    QStringList parts;
    if (const JsonObject* o = value.if_object())
        for (const auto& e : *o) parts << plainText(e.value());
    else if (const JsonArray* a = value.if_array())
        for (const Json& e : *a) parts << plainText(e);
    else
        return JsonText::toString(value);
    // Empty members are left out of the list, so ["A", null, "B"] reads "A, B"; only when nothing
    // remains is the whole shown as empty.
    parts.removeAll(QStringLiteral("(vide)"));
    return parts.isEmpty() ? QStringLiteral("(vide)") : parts.join(QStringLiteral(", "));
}

// Not a coroutine itself: it copies the snapshot, labels and describer into checkSave(), so this
// object may go away while the check is waiting. The form becomes a QPointer for the same reason.
QCoro::Task<std::optional<JsonObject>> EditedRecord::check(QWidget* form, QString url, JsonObject mine,
                                                            Reread reread) const {
    JsonObject context;
    for (const QString& key : m_context) {
        const std::string k = key.toStdString();
        if (const Json* v = mine.if_contains(k)) context[k] = *v;
    }
    QStringList changed = changedFields(mine);
    // Context fields travel with the save but are not changes: they neither cause a reread nor
    // appear as conflicts.
    for (const QString& key : m_context) changed.removeAll(key);
    return checkSave(QPointer<QWidget>(form), std::move(url), m_snapshot, std::move(mine), std::move(context),
                     std::move(changed), std::move(reread), m_labels, m_describe);
}

QCoro::Task<bool> EditedRecord::save(QWidget* form, QString url, JsonObject mine, Reread reread, Put put) const {
    // Copied before the first suspension; after the co_await below, no member of this object is
    // read.
    const QStringList context = m_context;
    QCoro::Task<std::optional<JsonObject>> checking = check(form, std::move(url), std::move(mine), std::move(reread));
    const std::optional<JsonObject> body = co_await std::move(checking);
    // False means the save was given up. A save with nothing left to write still returns true,
    // without calling `put`.
    if (!body) co_return false;
    // Nothing the person changed is left (or nothing was): there is nothing to write.
    bool changes = false;
    // Looks for a key outside the context, as context fields alone do not justify a write.
    for (const auto& entry : *body)
        if (!context.contains(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())))) changes = true;
    if (changes) co_await put(*body);
    co_return true;
}

QCoro::Task<std::optional<EditedRecord::Snapshot>> EditedRecord::recheck(QWidget* screen, Snapshot shown,
                                                                         Reread reread, QHash<QString, QString> labels,
                                                                         Describe describe) {
    QPointer<QWidget> guard(screen);
    // Unlike in checkSave(), a failed reread is not caught: the caller gets the exception and no
    // action proceeds on unverified figures.
    Snapshot server = co_await reread();
    if (server.refusal) throw ApiException(*server.refusal);
    // The figures shown against the server's: any that moved is a conflict with the shown value.
    QList<Conflict> moved;
    for (const auto& [path, value] : leavesOf(shown.body)) {
        const Json* now = valueAt(server.body, path);
        if (!same(now, value)) moved << Conflict{dotted(path), now ? *now : Json(), *value};
    }
    // Tested before the guard: with nothing to ask, the answer does not depend on the screen still
    // being there.
    if (moved.isEmpty()) co_return server;
    if (!guard) co_return std::nullopt;
    const Choice choice = co_await ask(guard, moved, labels, describe, true);
    // The dialog offers no "keep mine" here, so the action goes on only with the server's figures,
    // which are returned to the caller.
    if (choice != Choice::takeServer) co_return std::nullopt;
    co_return server;
}

// Keeps the top-level keys of `record` that `keysOf` also has. The values of `keysOf` are ignored,
// and keys missing from `record` are skipped.
JsonObject EditedRecord::project(const JsonObject& record, const JsonObject& keysOf) {
    JsonObject out;
    for (const auto& entry : keysOf)
        if (const Json* v = record.if_contains(entry.key())) out[entry.key()] = *v;
    return out;
}

namespace {
// A URL as the reply of its request names it (no query).
QString checkedKey(const QString& url) { return QUrl(url).adjusted(QUrl::RemoveQuery).toString(QUrl::FullyEncoded); }
}  // namespace

// Removes one entry per call, so two checks of a URL allow two takes. The query is ignored: a mark
// for /items/5?x=1 is found by /items/5.
bool EditedRecord::takeChecked(const QString& url) { return checkedUrls().removeOne(checkedKey(url)); }

// Keeps the eight newest marks; a ninth pushes out the oldest, so checks never followed by a
// request cannot pile up.
void EditedRecord::markChecked(const QString& url) {
    QStringList& urls = checkedUrls();
    urls << checkedKey(url);
    while (urls.size() > 8) urls.removeFirst();
}
