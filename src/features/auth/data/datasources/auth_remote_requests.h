// What the caller gives the profile and administration requests of AuthRemoteDataSource. An
// absent optional is "not given"; where an empty text still counts as given, the field says so.
// Ids are sent as their trimmed text.
#pragma once

#include "features/auth/domain/entities/postal_address.h"

#include "core/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// A person's optional details as the profile and staff requests send them: middle name, gender,
// birth and street address. Which empty texts still count as given is each request's own rule.
struct PersonDetailsRequestFields {
    std::optional<QString> middleName;
    std::optional<QString> gender;
    std::optional<QString> dateOfBirth;
    std::optional<QString> placeOfBirth;
    std::optional<QString> commune;
    std::optional<QString> avenue;
    std::optional<QString> number;
};

// The details above with the address's city and coordinates, as the staff requests send them.
struct PersonLocatedRequestFields : PersonDetailsRequestFields {
    std::optional<QString> cityId;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;
};

// The signed-in user's own profile. `email` and `phone` are sent whenever given (an empty text
// too); the other optional texts likewise, except an empty date of birth, which is not sent.
struct UpdateProfileRequest : PersonDetailsRequestFields {
    QString userId;
    QString firstName;
    QString lastName;
    std::optional<QString> email;
    std::optional<QString> phone;
};

// The address of a school or a section as the creation and update requests send it: an empty house
// number and absent coordinates are not sent.
struct AddressRequestFields : PostalAddress {
    // city_id (as its trimmed id), commune, avenue, number, lat, long and altitude.
    void writeTo(JsonObject& fields) const;
};

// Empty e-mail and phone are not sent.
struct CreateSchoolRequest : AddressRequestFields {
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
};

struct CreateDegreeSchoolRequest : AddressRequestFields {
    QString title;
    QString schoolId;
    QString degreeId;
    std::optional<QString> motto;  // not sent when empty
};

struct UpdateDegreeSchoolRequest : AddressRequestFields {
    QString degreeSchoolId;
    QString title;
    std::optional<QString> motto;  // sent as null when absent
};

// A staff member created with a person record and roles in a degree school. A login account is
// made only when asked and both the (trimmed) e-mail and the password are not empty. Empty
// optional texts are not sent; `additionalFields` are laid over the body last.
struct CreateUserWithPersonRequest : PersonLocatedRequestFields {
    QString degreeSchoolId;
    QString lastName;
    QString firstName;
    QStringList roleNames;
    bool createLoginAccount = false;
    std::optional<QString> email;
    std::optional<QString> password;
    std::optional<QString> passwordConfirmation;
    std::optional<QString> phone;
    JsonObject additionalFields;
};

// An update of such a staff member: only what is given is sent (see the data source for which
// empty texts still count as given).
struct UpdateUserWithPersonRequest : PersonLocatedRequestFields {
    QString userId;
    QString degreeSchoolId;
    QStringList roleNames;
    std::optional<QString> email;
    std::optional<QString> password;
    std::optional<QString> passwordConfirmation;
    std::optional<QString> lastName;
    std::optional<QString> firstName;
};
