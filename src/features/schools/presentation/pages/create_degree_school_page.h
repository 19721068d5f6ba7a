// The form that organises a degree in a school (a degree school, shown as a "section") or edits
// one: which degree, a title, a logo and a motto printed on payment receipts, and the address.
// After a successful save it closes with the saved DegreeSchoolModel; left otherwise, with nothing.
//
// Children: "degreeSchoolDegreeDropdown", "degreeSchoolDegreeError", "degreeSchoolAllConfigured",
// "degreeSchoolDegreeReadOnly", "degreeSchoolTitleField", "degreeSchoolMottoField",
// "degreeSchoolLogoPreview", "degreeSchoolLogoButton", "degreeSchoolAddressFields",
// "degreeSchoolCitiesError", "degreeSchoolCitiesRetryButton", "degreeSchoolSubmitButton".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/auth/data/datasources/auth_remote_requests.h"
#include "features/auth/data/models/city_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/auth/data/models/school_model.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AddressFormFields;
class AuthRemoteDataSource;
class CustomButton;
class CustomTextField;

class CreateDegreeSchoolPage : public QWidget {
    Q_OBJECT
public:
    // `schoolRef`: the school's identifier as the caller holds it; `degreeSchool`: the one to
    // edit, none to create.
    CreateDegreeSchoolPage(QString schoolRef, std::optional<SchoolModel> school,
                           QList<DegreeSchoolModel> existingDegreeSchools,
                           std::optional<DegreeSchoolModel> degreeSchool, QWidget* parent = nullptr);

    bool isEditMode() const { return m_degreeSchool.has_value(); }
    bool isSaving() const { return m_saving; }
    bool isLoadingDegrees() const { return m_degreesLoading; }
    bool isLoadingCities() const { return m_citiesLoading; }
    bool isLoadingDetail() const { return m_detailLoading; }
    const QList<DegreeModel>& offeredDegrees() const { return m_offered; }
    const QList<CityModel>& cities() const { return m_cities; }
    std::optional<DegreeModel> selectedDegree() const { return m_selectedDegree; }
    std::optional<QString> cityRef() const { return m_cityRef; }
    QByteArray logoPreview() const { return m_preview; }

    // Title, a blank and the code in brackets; either alone when the other is empty.
    static QString degreeLabel(const DegreeModel& degree);

    // What an update of `degreeSchool` sends, as the form fills itself from it.
    static JsonObject bodyOf(const DegreeSchoolModel& degreeSchool);

private:
    QCoro::Task<> loadDegrees();
    QCoro::Task<QList<DegreeSchoolModel>> loadExistingDegreeSchools();
    QCoro::Task<> loadCities();
    QCoro::Task<> ensureSchoolDefaults();
    QCoro::Task<> loadDegreeSchoolDetail();
    QCoro::Task<> fetchLogoPreview(QString key);
    QCoro::Task<> pickLogo();
    QCoro::Task<> submit();
    // The address block as the requests send it.
    AddressRequestFields addressRequest() const;
    // What an update sends for the fields as they are now, and for a section as the form fills itself from it.
    JsonObject bodyNow() const;
    // The section edited as it was loaded: what a save compares with.
    void loadEdited(const DegreeSchoolModel& degreeSchool);
    QCoro::Task<> createDegreeSchool();
    QCoro::Task<> updateDegreeSchool();
    // The creation or the update of the section, sent through the data source it is given.
    using SendRequest = std::function<QCoro::Task<DegreeSchoolModel>(AuthRemoteDataSource&)>;
    // Sends, then uploads the picked logo and closes the page with the saved section (`degree`
    // completing it); a failure leaves the form as typed and says why.
    QCoro::Task<> save(SendRequest send, std::optional<DegreeModel> degree);
    QCoro::Task<DegreeSchoolModel> maybeUploadLogo(AuthRemoteDataSource source, DegreeSchoolModel saved);
    DegreeSchoolModel mergeSavedResult(const DegreeSchoolModel& saved, const std::optional<DegreeModel>& degree) const;

    void applySchoolDefaults(const std::optional<SchoolModel>& school);
    void applyAddressToForm(const std::optional<AddressModel>& address);
    static std::optional<AddressModel> firstAddress(const DegreeSchoolModel& degreeSchool);
    void syncCityRefWithList();
    static bool cityMatches(const CityModel& city, const QString& ref);
    static std::optional<DegreeModel> resolveDegreeInList(const QList<DegreeModel>& list,
                                                          const std::optional<DegreeModel>& degree);
    std::optional<DegreeModel> resolvedEditDegree(
        const std::optional<DegreeSchoolModel>& degreeSchool = std::nullopt) const;
    void syncSelectedDegree(const std::optional<DegreeSchoolModel>& degreeSchool = std::nullopt);
    static std::optional<double> parseOptionalDouble(const QString& text);
    void showValidationError();
    void applyFallbackDegrees();

    QWidget* buildForm(QWidget* host);
    void refresh();
    void refreshDegreeSelector();
    void refreshAddress();
    void refreshLogo();

    QString m_schoolRef;
    std::optional<SchoolModel> m_school;
    QList<DegreeSchoolModel> m_existing;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    EditedRecord m_edit;

    std::optional<DegreeModel> m_selectedDegree;
    QList<DegreeModel> m_offered;
    bool m_degreesLoading = true;
    QList<CityModel> m_cities;
    bool m_citiesLoading = true;
    std::optional<QString> m_citiesError;
    bool m_saving = false;
    bool m_detailLoading = false;
    std::optional<QString> m_cityRef;
    std::optional<CityModel> m_selectedCity;
    QByteArray m_pickedLogo;
    QString m_pickedName;
    bool m_hasRemoteLogo = false;
    QByteArray m_preview;

    QWidget* m_formPage = nullptr;
    QWidget* m_detailLoadingView = nullptr;
    QWidget* m_degreeLoading = nullptr;
    QLabel* m_allConfigured = nullptr;
    QWidget* m_degreeChoice = nullptr;
    QComboBox* m_degreeCombo = nullptr;
    QLabel* m_degreeError = nullptr;
    CustomTextField* m_degreeReadOnly = nullptr;
    CustomTextField* m_title = nullptr;
    CustomTextField* m_motto = nullptr;
    QLabel* m_logoPreview = nullptr;
    QPushButton* m_logoButton = nullptr;
    QWidget* m_citiesLoadingView = nullptr;
    QWidget* m_citiesErrorView = nullptr;
    AddressFormFields* m_address = nullptr;
    CustomButton* m_submit = nullptr;
    QWidget* m_savingIndicator = nullptr;
    bool m_fillingCombo = false;
};
