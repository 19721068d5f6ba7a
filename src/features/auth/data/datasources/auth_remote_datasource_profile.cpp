// AuthRemoteDataSource: the signed-in user's own profile.
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

#include <exception>

namespace {

// The unnamed namespace keeps this helper local, so it does not clash with the one of the same
// name in the administration source.
Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }

}  // namespace

// First and last name are always sent, so "person" is never empty; optional values go in when
// present, even as empty text, and so can clear a field. "birth" and "address" are added only if
// something was put in them.
JsonObject AuthRemoteDataSource::profileBody(const UpdateProfileRequest& r) {
    JsonObject body;
    if (r.email) body["email"] = text(*r.email);
    if (r.phone) body["phone"] = text(*r.phone);

    JsonObject person;
    person["last_name"] = text(r.lastName);
    person["first_name"] = text(r.firstName);
    if (r.middleName) person["middle_name"] = text(*r.middleName);
    if (r.gender) person["gender"] = text(*r.gender);
    JsonObject birth;
    if (r.placeOfBirth) birth["place_of_birth"] = text(*r.placeOfBirth);
    // The exception to the presence rule: an empty date is left out, while an empty place of birth
    // is sent.
    if (r.dateOfBirth && !r.dateOfBirth->isEmpty()) birth["date_of_birth"] = text(*r.dateOfBirth);
    if (!birth.empty()) person["birth"] = std::move(birth);
    JsonObject address;
    if (r.commune) address["commune"] = text(*r.commune);
    if (r.avenue) address["avenue"] = text(*r.avenue);
    if (r.number) address["number"] = text(*r.number);
    if (!address.empty()) person["address"] = std::move(address);
    body["person"] = std::move(person);
    return body;
}

namespace {

// Servers behind some proxies refuse PUT; their wording of that refusal.
bool refusesMethod(const ApiException& e) {
    // Lower case makes the match independent of spelling: "Method Not Allowed" meets the second
    // test. The cut-off "non autoris" covers endings such as "non autorisé" and "non autorisée".
    const QString m = e.message().toLower();
    return m.contains(QLatin1String("non autoris")) || m.contains(QLatin1String("not allowed")) ||
           (m.contains(QLatin1String("method")) && m.contains(QLatin1String("allow")));
}

}  // namespace

QCoro::Task<UserModel> AuthRemoteDataSource::updateCurrentUserProfile(UpdateProfileRequest request) {
    const QString userId = request.userId;
    co_return co_await updateCurrentUserProfile(userId, profileBody(request));
}

// Sends the profile by PUT, repeats it as a POST if the method is refused, then reads the user
// again. The answers to the writes are not looked at; only an exception marks them as failed.
QCoro::Task<UserModel> AuthRemoteDataSource::updateCurrentUserProfile(QString userId, JsonObject body) {
    AuthRemoteDataSource source = *this;  // this source may be gone before the answers
    try {
        const QString url = ApiEndpoints::updateUserWithPersonForDegreeSchool(ApiId::normalize(userId));
        // Remembers the refusal until the handler is left, since co_await is not allowed inside a
        // catch block.
        bool sendAsPost = false;
        try {
            // A copy, because the POST may need the same body again.
            Json putBody(body);
            co_await source.m_client.put(url, std::move(putBody));
        } catch (const ApiException& e) {
            // Any other API error leaves through the outer handler unchanged and is not sent a
            // second time.
            if (!refusesMethod(e)) throw;
            sendAsPost = true;
        }
        if (sendAsPost) {
            Log::info(QStringLiteral("AuthRemoteDataSource: PUT refusé, profil renvoyé en POST (_method=PUT)"));
            JsonObject overridden = body;
            // Tells the server that this POST stands for a PUT; it is added to a copy, so body
            // stays as the caller gave it.
            overridden["_method"] = "PUT";
            std::optional<Json> postBody(Json(std::move(overridden)));
            co_await source.m_client.post(url, std::move(postBody));
        }
        // Awaited inside the try block, so a failure of this read is also turned into an
        // ApiException. It throws even though the profile was already sent.
        co_return co_await source.getCurrentUser();
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}
