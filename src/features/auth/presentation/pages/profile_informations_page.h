// The read-only view of the signed-in user's account, identity, birth, address and assignment.
// "Modifier" opens the profile editor; after a save the page shows the saved user and, when it
// closes (back arrow, Escape), hands that user back to the profile page.
//
// Children: "backButton", "editAction", "editInformationsButton", one "infoSection" per section
// (with "infoRowLabel"/"infoRowValue" rows; the row widgets are named "row_<label>").
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/user_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class ProfileInformationsPage : public QWidget {
    Q_OBJECT
public:
    explicit ProfileInformationsPage(UserModel user, QWidget* parent = nullptr);

    const UserModel& user() const { return m_user; }
    // The user after an edit; none while nothing was saved.
    std::optional<UserModel> editedUser() const;

    // The value of a row ("Email", "Sexe"...), none when the row is not shown.
    std::optional<QString> rowValue(const QString& label) const;

    // The trimmed value, else "Non renseigné".
    static QString orDash(const std::optional<QString>& value);
    // "Masculin", "Féminin", "Autre" for male/m, female/f, other in any case; else "Non renseigné".
    static QString genderLabel(const std::optional<QString>& value);
    // "N° 12, Avenue, Commune, City, Province, Country" from an address map.
    static QString formatAddress(const std::optional<JsonObject>& address);

    // Closes the page, with the edited user as its result once one was saved.
    void pop();
    QCoro::Task<> openEdit();

private:
    void rebuild();

    UserModel m_user;
    bool m_edited = false;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_sections = nullptr;
};
