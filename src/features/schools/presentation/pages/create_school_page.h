// Registers a new school with its address. On success the new school becomes the working school,
// the home's school flow starts again and the page closes with `true`.
//
// Children: "schoolNameField", "schoolEmailField", "schoolPhoneField", "schoolAddressFields",
// "createSchoolCitiesLoading", "createSchoolCitiesError", "createSchoolCitiesRetryButton",
// "createSchoolSubmitButton", "createSchoolSavingIndicator".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/city_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class AddressFormFields;
class CustomButton;
class CustomTextField;

class CreateSchoolPage : public QWidget {
    Q_OBJECT
public:
    explicit CreateSchoolPage(QWidget* parent = nullptr);

    bool isSaving() const { return m_saving; }
    std::optional<QString> selectedCity() const { return m_selectedCity; }

private:
    QCoro::Task<> loadCities();
    QCoro::Task<> createSchool();
    void refreshCities();
    void setSaving(bool saving);

    CustomTextField* m_name;
    CustomTextField* m_email;
    CustomTextField* m_phone;
    QWidget* m_citiesLoading = nullptr;
    QWidget* m_citiesError = nullptr;
    QLabel* m_citiesErrorLabel = nullptr;
    AddressFormFields* m_address = nullptr;
    CustomButton* m_submit;
    QWidget* m_savingIndicator;
    std::optional<QString> m_selectedCity;
    bool m_loadingCities = false;
    std::optional<QString> m_citiesErrorText;
    bool m_saving = false;
};
