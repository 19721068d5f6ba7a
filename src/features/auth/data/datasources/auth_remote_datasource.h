// REST calls of the session: sign-in by e-mail or matricule, administrator sign-up, sign-out, the
// current user and their assignments, the school's registration status, the e-mail code, cities.
//
// Failures of the HTTP exchange reach the caller as the client's ApiException unchanged; the
// ApiExceptions thrown here carry the French text of each call. A sign-in stores the session
// (token in the credential store, user JSON in the preferences) only once the whole answer has
// been read; passwords are never logged nor kept beyond the request.
#pragma once

#include "core/network/api_client.h"
#include "features/auth/data/models/auth_response_model.h"
#include "features/auth/data/models/city_model.h"
#include "features/auth/data/models/school_registration_status_model.h"
#include "features/auth/data/models/user_model.h"
#include "features/auth/domain/entities/sign_up_data.h"
#include "features/auth/data/datasources/auth_remote_requests.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/academic/data/models/degree_model.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

class AuthRemoteDataSource {
public:
    explicit AuthRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    QCoro::Task<AuthDataModel> login(QString email, QString password);
    QCoro::Task<AuthDataModel> loginWithMatricule(QString matricule);
    // POST "/register" ("register" is a keyword).
    QCoro::Task<AuthDataModel> register_(SignUpData data);
    // What a sign-out keeps to tell the server once the session has ended on this device.
    struct SignedOut {
        EndedSession session;
        std::optional<QString> pushToken;
    };
    // Ends the session on this device at once (token, cached user, scope), before any request: a
    // new sign-in or a restart finds nothing of it.
    static QCoro::Task<SignedOut> endSession();
    // Tells the server of a session ended here, with that session's own token: the push token
    // deactivated, then the logout posted. A 401 answer counts as done.
    QCoro::Task<> tellSignedOut(SignedOut ended) const;
    // Both, in that order.
    QCoro::Task<> logout();
    QCoro::Task<UserModel> getCurrentUser(std::optional<QString> withRelations = std::nullopt);
    // The profile the sign-in has just read when it was asked with at least these relations and
    // no other reader took it (SessionProfile), else asked now as getCurrentUser asks.
    QCoro::Task<UserModel> getSignInProfile(std::optional<QString> withRelations);
    QCoro::Task<QList<JsonObject>> getMyDegreeAssignments();
    QCoro::Task<SchoolRegistrationStatusModel> getRegistrationStatus();
    QCoro::Task<> sendRegistrationEmailCode();
    // The user when the server sent one back, nothing when it only accepted the code.
    QCoro::Task<std::optional<UserModel>> confirmRegistrationEmail(QString code);
    QCoro::Task<QList<CityModel>> getCities();

    // Password reset and change. Every value is sent as given (callers trim what they mean to);
    // a method succeeds only when the answer's "success" is exactly true, else it fails with the
    // server's "message" or its own French text.
    // The text to show once the code is on its way.
    QCoro::Task<QString> forgotPassword(QString email);
    QCoro::Task<> resetPassword(QString email, QString code, QString password, QString passwordConfirmation);
    // The answer's "data" object (it may name the address the code went to), else an empty one.
    QCoro::Task<JsonObject> sendChangePasswordCode();
    QCoro::Task<> changePasswordWithOtp(QString newPassword, QString newPasswordConfirmation, QString code);

    // --- The signed-in user's own profile ---------------------------------------------------
    // PUT "/user-degree-assignments/update-with-person/<id>" (sent again once as POST with
    // "_method" "PUT" when the server refuses the method), then the user read again from
    // "/auth/me", which also refreshes the cached user. The PUT's own answer is not read.
    QCoro::Task<UserModel> updateCurrentUserProfile(UpdateProfileRequest request);
    // The same with the body to send (the sheet sends only the fields the person changed).
    QCoro::Task<UserModel> updateCurrentUserProfile(QString userId, JsonObject body);
    static JsonObject profileBody(const UpdateProfileRequest& request);

    // --- School, degree-school and staff administration ----------------------------------------
    // Screens of the school and staff subsystems call these. Failures of the HTTP exchange reach
    // the caller as the client's ApiException unchanged (no recovery follows them); the texts
    // below apply to answers that arrive but do not report success. New records get their
    // UUIDs here, afresh at each call. Build each request in a local before co_await-ing.

    // POST "/schools". Refusal: "Impossible de créer l'école".
    QCoro::Task<SchoolModel> createSchool(CreateSchoolRequest request);
    // POST "/degree-schools". An answer without the created record sends the caller the school's
    // matching degree school when one exists (the server may have created it anyway), else
    // "Impossible de créer la Section Organisée".
    QCoro::Task<DegreeSchoolModel> createDegreeSchool(CreateDegreeSchoolRequest request);
    // POST "/degree-schools/bulk" with the items as given; the objects of "data" in order.
    QCoro::Task<QList<DegreeSchoolModel>> createDegreeSchoolsBulk(QString schoolId, QList<JsonObject> items);
    // PUT "/degree-schools/<id>"; then a title-only PUT; then the record as the server has it.
    QCoro::Task<DegreeSchoolModel> updateDegreeSchool(UpdateDegreeSchoolRequest request);
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<DegreeSchoolModel> updateDegreeSchool(QString degreeSchoolId, JsonObject fields);
    static JsonObject degreeSchoolBody(const UpdateDegreeSchoolRequest& request);
    // DELETE "/degree-schools/<id>"; only an explicit refusal fails.
    QCoro::Task<> deleteDegreeSchool(QString degreeSchoolId);
    // Multipart POST "/degree-schools/<id>/logo", file field "logo"; the type from the name's
    // extension (png, webp, else jpeg).
    QCoro::Task<DegreeSchoolModel> uploadDegreeSchoolLogo(QByteArray bytes, QString degreeSchoolId, QString fileName);
    // POST "/user-degree-assignments/create-with-person": {"user_uuid", "user_id" (both the UUID
    // sent), "payload" (the answer's "data")}. No role: fails before sending.
    QCoro::Task<JsonObject> createUserWithPersonForDegreeSchool(CreateUserWithPersonRequest request);
    // POST "/user-degree-assignments/assign-existing": the answer's "data" as it came.
    QCoro::Task<Json> assignExistingUserToDegreeSchool(QString degreeSchoolId, QStringList roleNames, QString userUuid);
    // PUT "/user-degree-assignments/update-with-person/<user id>": the answer's "data".
    QCoro::Task<Json> updateUserWithPersonForDegreeSchool(UpdateUserWithPersonRequest request);
    // The same with the body to send (a form sends only the fields the person changed).
    QCoro::Task<Json> updateUserWithPersonForDegreeSchool(QString userId, JsonObject fields);
    // What an update with these values sends.
    static JsonObject updateUserWithPersonBody(const UpdateUserWithPersonRequest& request);
    // GET "/user-degree-assignments/lookup-contact": the user found, nothing when none is.
    QCoro::Task<std::optional<JsonObject>> lookupUserByContact(std::optional<QString> email,
                                                               std::optional<QString> phone);

    // The client's label sent with every sign-in.
    static inline const QString kDeviceName = QStringLiteral("Veltra SCHOOL Desktop");

private:
    enum class SessionCall { login, matricule, registration };
    static QCoro::Task<> storeSession(AuthDataModel auth, SessionCall call, QString issuedBy);  // no member: safe after any await
    // The school's degree school that a create answer did not return, last match first; none
    // when nothing matches or the look-up fails.
    QCoro::Task<std::optional<DegreeSchoolModel>> recoverCreatedDegreeSchool(QString degreeId, QString schoolId,
                                                                             QString title);

    ApiClient m_client;

public:
    // Reference reads of the school flow and of the school screens. Envelope refusals carry the
    // fixed French text of each call; the client's own failures pass unchanged; anything else
    // unreadable becomes an ApiException with its description.

    // GET "/schools/my-schools" with "addresses,owner". Refusal: "Impossible de récupérer les écoles".
    // The answer of a read asked ahead (askMySchoolsAhead) when there is one (SessionAnswers::getAhead).
    QCoro::Task<QList<SchoolModel>> getMySchools();
    void askMySchoolsAhead();
    // GET "/schools/<ref>/degrees" with "with"; items that are not objects are skipped, and a
    // degree school without a UUID gets the first one found in its raw object.
    // Refusal: "Impossible de récupérer les Sections Organisées de l'école".
    QCoro::Task<QList<DegreeSchoolModel>> getSchoolDegrees(QString schoolRef, QString withRelations);
    // GET "/degree-schools/<ref>" ("with" when given), with the same UUID rescue.
    // Refusal: "Section Organisée non trouvée"; unreadable: "Impossible de lire les informations de la section.".
    QCoro::Task<DegreeSchoolModel> getDegreeSchoolDetail(QString degreeSchoolRef,
                                                         std::optional<QString> withRelations = std::nullopt);
    // GET "/degrees" unpaged; a paged "data" gives its inner list. Refusal: "Impossible de récupérer les diplômes".
    QCoro::Task<QList<DegreeModel>> getAllDegrees();
    // GET "/school-years/current". Refusal: "Impossible de récupérer l'année scolaire en cours";
    // no current year is the client's 404.
    QCoro::Task<SchoolYearModel> getCurrentSchoolYear();

    // A degree school read from a raw object, its UUID rescued from the object when the record
    // finds none.
    static DegreeSchoolModel readDegreeSchool(const JsonObject& json);
};
