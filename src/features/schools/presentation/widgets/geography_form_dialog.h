// The create and edit dialogs of the geography page: one country, province or city. A save sends
// one POST (create) or PUT (edit), closes the dialog, reloads the page's lists and then confirms.
// A refused or failed save keeps the dialog open with what was typed; a create keeps its uuid
// until it succeeds, so retrying after a lost answer cannot create the record twice.
//
// Children: "nameField", "codeField", "capitalField" / "headquartersField", "countryCombo",
// "provinceCombo", "cancelButton", "saveButton".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/schools/presentation/utils/geography_lookups.h"

#include <qcoro/qcorotask.h>

#include <QDialog>
#include <QPointer>

class CitiesPage;

class GeographyFormDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { country, province, city };

    static GeographyFormDialog* forCountry(CitiesPage* page, const GeographyLookups& lookups,
                                           std::optional<CountryModel> country);
    static GeographyFormDialog* forProvince(CitiesPage* page, const GeographyLookups& lookups,
                                            std::optional<ProvinceModel> province);
    static GeographyFormDialog* forCity(CitiesPage* page, const GeographyLookups& lookups,
                                        std::optional<CityModel> city, CityFormSelection initial);

    Kind kind() const { return m_kind; }
    bool isEdit() const { return m_isEdit; }
    bool isSaving() const { return m_saving; }
    CityFormSelection selection() const { return {m_country, m_province}; }
    // The body the save would send now.
    JsonObject body() const;

private:
    void loadEdited(const JsonObject& record, const std::optional<QString>& updatedAt);
    QString listUrl() const;
    QString editedRouteId() const;
    EditedRecord m_edit;
    GeographyFormDialog(Kind kind, bool isEdit, CitiesPage* page, const GeographyLookups& lookups);
    void buildFields();
    void refreshCombos();
    void setSaving(bool saving);
    QCoro::Task<> save();

    Kind m_kind;
    bool m_isEdit;
    QPointer<CitiesPage> m_page;
    GeographyLookups m_lookups;  // a copy: the page may reload while the dialog is open
    std::optional<CountryModel> m_countryRecord;
    std::optional<ProvinceModel> m_provinceRecord;
    std::optional<CityModel> m_cityRecord;
    std::optional<QString> m_country;
    std::optional<QString> m_province;
    QString m_createUuid;
    bool m_saving = false;
    bool m_updatingCombos = false;

    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_extra = nullptr;  // capital or headquarters
    QComboBox* m_countryCombo = nullptr;
    QComboBox* m_provinceCombo = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_saveButton = nullptr;
};
