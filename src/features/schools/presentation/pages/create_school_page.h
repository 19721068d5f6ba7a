// Registers a new school with its address. On success the new school becomes the working school,
// the home's school flow starts again and the page closes with `true`.
#pragma once

#include "features/auth/data/models/city_model.h"

#include <QList>
#include <QWidget>

#include <optional>

class AddressFormFields;
class CustomButton;
class CustomTextField;
class QLabel;
class QVBoxLayout;

class CreateSchoolPage : public QWidget {
    Q_OBJECT
public:
    explicit CreateSchoolPage(QWidget* parent = nullptr);

private:
    QCoro::Task<> loadCities();
    QCoro::Task<> createSchool();
    void refreshCities();
    void setSaving(bool saving);

    CustomTextField* m_name;
    CustomTextField* m_email;
    CustomTextField* m_phone;
    QVBoxLayout* m_addressSlot;
    QWidget* m_citiesLoading = nullptr;
    QWidget* m_citiesError = nullptr;
    AddressFormFields* m_address = nullptr;
    CustomButton* m_submit;
    QWidget* m_savingIndicator;
    std::optional<QString> m_selectedCity;
    QList<CityModel> m_cities;
    bool m_loadingCities = false;
    std::optional<QString> m_citiesErrorText;
    bool m_saving = false;
};
