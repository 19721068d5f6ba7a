// The sheet "MODIFICATION DE LA FICHE AGENT" of an agent's detail: sign-in e-mail and password (or
// a first account for an agent who has none), the roles held in this section, names, gender, and
// birth data and address on demand. It holds the values and their rules; the detail screen loads
// it from the server and saves what it gives.
//
// Children: "editEmailField", "editPasswordField", "editPasswordConfirmField", "editRolesFrame"
// with "editRole_<key>", "editRolesError", "editLastNameField", "editMiddleNameField",
// "editFirstNameField", "editGenderCombo", "editCoordinatesToggle", "editCoordinatesBlock" with
// "editBirthPlaceField", "editBirthDateButton" and "editAddressFields"; field errors are
// "<field>Error" labels.
#pragma once

#include "features/staff/presentation/widgets/agent_field_errors.h"
#include "features/staff/presentation/widgets/agent_person_fields.h"
#include "features/staff/presentation/widgets/agent_role_boxes.h"

#include "features/auth/data/datasources/auth_remote_requests.h"
#include "features/auth/data/models/city_model.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class AgentEditForm : public QWidget {
    Q_OBJECT
public:
    explicit AgentEditForm(QWidget* parent = nullptr);
    ~AgentEditForm() override;

    // Fills the fields from one entry and the roles from every entry of the agent.
    void populate(const JsonObject& entry, const QList<JsonObject>& entries);
    void setHasLoginAccount(bool hasAccount);
    void setCities(const QList<CityModel>& cities);
    void setBusy(bool busy);

    // The rules of the fields; shows each failure under its field.
    bool validate();
    const QStringList& selectedRoles() const { return m_roles.selected(); }
    // The update, as the server is sent it; throws an ApiException on a coordinate that is not a
    // number. The e-mail is trimmed; other texts are sent as typed.
    UpdateUserWithPersonRequest request(const QString& userId, const QString& degreeSchoolId) const;

signals:
    void rolesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* labeled(const QString& label, QWidget* field);
    void refresh();

    bool m_hasAccount = false;
    bool m_busy = false;

    QLabel* m_accountTitle;
    QLabel* m_accountNote;
    QLabel* m_emailLabel;
    QLabel* m_passwordLabel;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QLineEdit* m_passwordConfirm;
    AgentFieldErrors m_fieldErrors;
    AgentPersonFields m_person;
    AgentRoleBoxes m_roles;
};
