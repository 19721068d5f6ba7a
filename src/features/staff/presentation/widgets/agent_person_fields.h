// The person fields both agent sheets hold: the names and the gender, and on demand the birth data
// and the postal address. The sheet lays them out with its own row and heading look and reads them
// into its own request; how they are built, their rules and their enabled state are the same on both.
//
// Children, named from the sheet's `prefix` ("" gives "lastNameField", "edit" gives
// "editLastNameField"): "lastNameField", "middleNameField", "firstNameField", "genderCombo",
// "coordinatesToggle", "coordinatesBlock" with "birthPlaceField", "birthDateButton" and
// "addressFields".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/city_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AddressFormFields;
class AgentFieldErrors;

class AgentPersonFields {
public:
    struct Look {
        // A labelled row holding `field` and, for a text field, its error line.
        std::function<QWidget*(const QString& label, QWidget* field)> row;
        // The heading of a part of the sheet.
        std::function<QLabel*(const QString& text, QWidget* parent)> title;
    };

    // What the sheet's refresh decides for these fields.
    struct View {
        bool busy = false;
        bool addressDisabled = false;
        // The sheet shows a person found elsewhere: the birth data and address are not offered.
        bool hidden = false;
        // What the date button says while no birth date is chosen.
        QString noBirthDate;
    };

    // The fields belong to `owner`; `changed` redraws the sheet after a choice made here.
    AgentPersonFields(QWidget* owner, AgentFieldErrors& errors, QString prefix, Look look,
                      std::function<void()> changed);

    // "Renseignements sur l'agent", then "1. NOM *" to "4. GENRE".
    void buildIdentity(QVBoxLayout* column, const QString& genderPlaceholder);
    // The toggle, then the birth data and address block it opens.
    void buildCoordinates(QVBoxLayout* column);
    // Rebuilds the address block when the window crossed the phone width; true when it did.
    bool followWidth();
    void setCities(const QList<CityModel>& cities);
    // The names are required, the address follows its own rules while it is shown.
    bool validate();
    void refresh(const View& view);

    QLineEdit* lastName() const { return m_lastName; }
    QLineEdit* middleName() const { return m_middleName; }
    QLineEdit* firstName() const { return m_firstName; }
    QLineEdit* birthPlace() const { return m_birthPlace; }
    AddressFormFields* address() const;
    const std::optional<QString>& gender() const { return m_gender; }
    void setGender(std::optional<QString> gender) { m_gender = std::move(gender); }
    const std::optional<QDate>& birthDate() const { return m_birthDate; }
    void setBirthDate(std::optional<QDate> date) { m_birthDate = date; }
    const std::optional<QString>& cityId() const { return m_cityId; }
    void setCityId(std::optional<QString> id) { m_cityId = std::move(id); }
    bool coordinatesShown() const { return m_coordinatesShown; }

private:
    QString name(const QString& base) const;
    void buildAddress(bool mobile);
    QCoro::Task<> selectBirthDate();

    QWidget* m_owner;
    AgentFieldErrors& m_errors;
    QString m_prefix;
    Look m_look;
    std::function<void()> m_changed;

    std::optional<QString> m_gender;
    std::optional<QDate> m_birthDate;
    std::optional<QString> m_cityId;
    QList<CityModel> m_cities;
    bool m_coordinatesShown = false;
    bool m_addressMobile = false;
    bool m_addressDisabled = false;

    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_middleName = nullptr;
    QLineEdit* m_firstName = nullptr;
    QComboBox* m_genderCombo = nullptr;
    QPushButton* m_coordinatesToggle = nullptr;
    QWidget* m_coordinatesBlock = nullptr;
    QLineEdit* m_birthPlace = nullptr;
    QPushButton* m_birthDateButton = nullptr;
    QVBoxLayout* m_addressHolder = nullptr;
    QPointer<AddressFormFields> m_address;
};
