/*
 * Keeps at most one user profile in a process-wide slot, so that a reader can use it without a
 * request. An offer replaces whatever the slot held; a successful take empties it. Before handing
 * the profile out, take() checks age, token, session and relations, in that order.
 */
#include "features/auth/data/datasources/session_profile.h"

#include "core/network/api_base_url_service.h"
#include "core/network/session_answers.h"
#include "core/storage/token_storage.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Long enough for the first screens after a sign-in on a slow link, short enough that nothing
// reads an old profile for a fresh one.
constexpr qint64 kOfferMs = 60'000;

struct Offer {
    QString session;
    QStringList relations;
    UserModel user;
    // An elapsed timer rather than a time of day, since only the age counts.
    QElapsedTimer since;
};

// Lives on the UI thread, where the profile is asked and read.
std::optional<Offer>& slot() {
    static std::optional<Offer> offer;
    return offer;
}

// A change of server, token or generation changes this text, and so ends an earlier offer.
QString currentSession() {
    return ApiBaseUrlService::instance().active() + u'\n' + TokenStorage::cachedToken().value_or(QString()) + u'\n' +
           QString::number(SessionAnswers::generation());
}

}  // namespace

namespace SessionProfile {

// "user.person, role," gives "user.person" and "role".
QStringList relationsOf(const std::optional<QString>& withRelations) {
    QStringList out;
    if (!withRelations) return out;
    for (const QString& part : withRelations->split(u',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

bool covers(const QStringList& asked, const QStringList& offered) {
    return std::all_of(asked.cbegin(), asked.cend(), [&offered](const QString& relation) {
        return std::any_of(offered.cbegin(), offered.cend(), [&relation](const QString& o) {
            // The added dot keeps the match to whole names: "user.person" covers "user" but
            // "username" does not. Asking for no relation is covered by every offer.
            return o == relation || o.startsWith(relation + u'.');
        });
    });
}

void offer(const UserModel& user, const std::optional<QString>& withRelations) {
    if (!TokenStorage::cachedToken()) return;
    Offer entry{currentSession(), relationsOf(withRelations), user, {}};
    entry.since.start();
    slot() = std::move(entry);
}

std::optional<UserModel> take(const std::optional<QString>& withRelations) {
    std::optional<Offer>& entry = slot();
    if (!entry) return std::nullopt;
    if (entry->since.elapsed() > kOfferMs || !TokenStorage::cachedToken() || entry->session != currentSession()) {
        entry.reset();
        return std::nullopt;
    }
    // Too few relations leave the offer in place for a reader that asks for less.
    if (!covers(relationsOf(withRelations), entry->relations)) return std::nullopt;
    UserModel user = std::move(entry->user);
    entry.reset();
    return user;
}

void clear() { slot().reset(); }

}  // namespace SessionProfile
