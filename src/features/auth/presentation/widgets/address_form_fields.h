// The address block of forms: a city chosen from the server's list with a search box, the commune,
// the avenue, an optional house number and optional GPS coordinates.
//
// Two looks: the card layout (labelled fields stacked, used by sign-up and the school pages) and
// the form-row layout (each field behind a fixed-width label and a colon, used by the agent forms).
// The block holds the values itself; the owner reads them (commune(), latitude(), …), presets them
// (setAddress, setCoordinates), and hands in what changes from outside (the city list, the
// selection, the busy flag, the server's field messages).
//
//     auto* address = new AddressFormFields({.layout = AddressFormFields::Layout::card});
//     address->setCities(cities);
//     connect(address, &AddressFormFields::cityChanged, this, [this](const QString& id) { m_city = id; });
//     if (!address->validate()) return;
//
// Children: "citySearchField", "cityDropdown", "cityMatchCount", "communeField", "avenueField",
// "numberField", "gpsLocationPicker"; the form-row labels "addressRowLabel".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/models/city_model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CustomTextField;
class FieldErrorSlot;
class GPSLocationPicker;

class AddressFormFields : public QWidget {
    Q_OBJECT
public:
    enum class Layout { card, formRow };

    // Labels of the form-row layout (the card layout has fixed labels of its own).
    struct RowLabels {
        QString commune = QStringLiteral("COMMUNE");
        QString avenue = QStringLiteral("AVENUE");
        QString number = QStringLiteral("NUMÉRO");
        QString search = QStringLiteral("RECHERCHER UNE VILLE");
        QString city = QStringLiteral("VILLE");
    };

    struct Options {
        // The owner's selection: the city's route id, UUID or numeric id as text.
        std::optional<QString> selectedCity;
        Layout layout = Layout::card;
        int labelWidth = 250;
        RowLabels labels;
        bool disabled = false;
    };

    explicit AddressFormFields(Options options, QWidget* parent = nullptr);
    ~AddressFormFields() override;

    // All selectable cities; the current search is applied again to a new list.
    void setCities(QList<CityModel> cities);
    const QList<CityModel>& cities() const { return m_cities; }
    // The cities shown by the list now (the search applied).
    const QList<CityModel>& filteredCities() const { return m_filtered; }
    bool isFiltering() const { return m_filtering; }

    void setSelectedCity(const std::optional<QString>& cityId);
    std::optional<QString> selectedCity() const { return m_selected; }
    // The list's value: the apiRouteId of the selected city found in the full list, none otherwise.
    std::optional<QString> resolvedCityValue() const;

    // Server messages by API field ("city_id", "commune", "avenue", "number"); each stays under its
    // field until the user edits it.
    void setFieldErrors(const QMap<QString, QString>& errors);
    // Every field, the search box, the list and the GPS block on or off.
    void setDisabled(bool disabled);
    bool isDisabledBlock() const { return m_disabled; }

    QString commune() const;
    QString avenue() const;
    QString number() const;
    QString latitude() const;
    QString longitude() const;
    QString altitude() const;
    void setAddress(const QString& commune, const QString& avenue, const QString& number);
    void setCoordinates(const QString& latitude, const QString& longitude, const QString& altitude);

    // Runs the checks of the commune, the avenue and the city and shows their answers.
    bool validate();

    CustomTextField* searchField() const { return m_search; }
    QComboBox* cityDropdown() const { return m_dropdown; }
    GPSLocationPicker* gpsPicker() const { return m_gps; }

    // What the list says in place of cities.
    static inline const QString kLoadingCities = QStringLiteral("Chargement des villes...");
    static inline const QString kNoCityFound = QStringLiteral("Aucune ville trouvée");
    static inline const QString kCityRequired = QStringLiteral("La ville est requise");

signals:
    // The user chose an entry of the list: its city's apiRouteId, empty for an entry without city.
    void cityChanged(const QString& cityId);
    // The user edited a field (card layout text fields and the city list), by API field name.
    void fieldEdited(const QString& apiField);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildCitySelector();
    CustomTextField* makeTextField(const QString& cardLabel, const QString& hint, const QString& icon,
                                   const QString& apiField, bool required, const QString& requiredMessage);
    void buildCardLayout();
    void buildFormRowLayout();
    QWidget* formRow(const QString& label, QWidget* field);
    void filterCities(const QString& query);
    void rebuildDropdown();
    void onCityActivated(int index);
    void applyTheme();
    void refreshEnabled();
    std::optional<QString> cityCheck() const;

    Options m_options;
    QList<CityModel> m_cities;
    QList<CityModel> m_filtered;
    bool m_filtering = false;
    std::optional<QString> m_selected;
    QMap<QString, QString> m_errors;
    bool m_disabled;
    bool m_rebuilding = false;

    CustomTextField* m_search = nullptr;
    QComboBox* m_dropdown = nullptr;
    QLabel* m_cityCaption = nullptr;
    QLabel* m_cityIcon = nullptr;
    QLabel* m_cityError = nullptr;
    std::unique_ptr<FieldErrorSlot> m_cityErrors;
    QLabel* m_matchCount = nullptr;
    CustomTextField* m_commune = nullptr;
    CustomTextField* m_avenue = nullptr;
    CustomTextField* m_number = nullptr;
    GPSLocationPicker* m_gps = nullptr;
    QList<QLabel*> m_rowLabels;
};
