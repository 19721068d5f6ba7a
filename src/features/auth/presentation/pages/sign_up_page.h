// The sign-up of a school administrator: a three-step wizard (the administrator's account, the
// school, the school's address) that ends in one registration request through AuthBloc.
//
// The page follows the session while it is shown: a refused registration shows its message in a
// red snack bar and, for a 422 answer, puts the server's messages under their fields and moves to
// the earliest step holding one (each message stays until that field is edited); a registration
// that needs the e-mail code, awaits approval or lets the user in replaces the page's route by the
// matching page. The back arrow and "Se connecter" close the page, back to sign-in.
//
// Children: "signUpBackButton", "signUpStepIndicator", "signUpStepArea", "signUpPreviousButton",
// "signUpNextButton" (reads "S'inscrire" on the last step), "signUpLoading", "signUpFooter",
// "citiesLoading", "citiesError", "citiesRetryButton", "addressFormFields".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/regime_model.h"
#include "features/auth/data/models/city_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AddressFormFields;
class AuthBloc;
class CustomButton;
class LoadingIndicator;
class PhoneNumberInputController;
class SchoolFormFields;
class SignUpFooter;
class SignUpFormFields;
class SignUpHeader;
class SignUpStepIndicator;

class SignUpPage : public QWidget {
    Q_OBJECT
public:
    explicit SignUpPage(QWidget* parent = nullptr);
    ~SignUpPage() override;

    int currentStep() const { return m_currentStep; }
    const QMap<QString, QString>& fieldErrors() const { return m_fieldErrors; }
    bool isBusy() const { return m_busy; }

    SignUpFormFields* userFields() const { return m_userFields; }
    SchoolFormFields* schoolFields() const { return m_schoolFields; }
    AddressFormFields* addressFields() const { return m_addressFields; }

    // The step (0, 1 or 2) whose form holds an API field; 2 for names no form knows.
    static int stepForApiField(const QString& apiField);

private:
    void buildAppBar(QVBoxLayout* layout);
    QWidget* buildStepper();
    QWidget* buildStep(const QString& title, const QString& subtitle, QWidget* form, const char* name);
    QWidget* buildAddressStep();
    void applyDeviceType();

    void onAuthStateChanged();
    void applyServerValidationErrors(const QMap<QString, QString>& errors);
    void onFieldEdited(const QString& apiField);
    void clearFieldError(const QString& apiField);
    void refresh();
    void refreshAddressStep();
    bool validateStep(int step);
    void goToStep(int step, bool animate);

    void nextStep();
    void previousStep();
    void completeSignUp();
    void close();

    QCoro::Task<> loadCities();
    QCoro::Task<> loadRegimes();

    QPointer<AuthBloc> m_auth;
    int m_currentStep = 0;
    bool m_busy = false;
    std::unique_ptr<PhoneNumberInputController> m_schoolPhone;
    std::optional<QString> m_selectedCity;
    QList<CityModel> m_cities;
    bool m_citiesLoading = false;
    std::optional<QString> m_citiesError;
    QList<RegimeModel> m_regimes;
    QMap<QString, QString> m_fieldErrors;
    int m_citiesRequest = 0;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    SignUpHeader* m_header = nullptr;
    SignUpStepIndicator* m_indicator = nullptr;
    QStackedWidget* m_stepArea = nullptr;
    SignUpFormFields* m_userFields = nullptr;
    SchoolFormFields* m_schoolFields = nullptr;
    AddressFormFields* m_addressFields = nullptr;
    LoadingIndicator* m_citiesLoadingIndicator = nullptr;
    QWidget* m_citiesErrorBlock = nullptr;
    QLabel* m_citiesErrorLabel = nullptr;
    QWidget* m_navigation = nullptr;
    CustomButton* m_previous = nullptr;
    CustomButton* m_next = nullptr;
    LoadingIndicator* m_loading = nullptr;
    SignUpFooter* m_footer = nullptr;
};
