// The identification sheet on which a staff member ("agent") is created for the working degree
// school: identity, contact, an optional sign-in account, the roles held in this section and the
// payroll profile, with birth data and the postal address on demand.
//
// A person keeps one account across every school: before creating anything the form looks the
// e-mail, then the phone, up on the server. A person found that way is shown (who, and where they
// already work) and, once the operator confirms, is given the chosen roles here instead of being
// created twice. Every value typed stays in the form until a save succeeds; a refused step says
// which step it was. The client UUIDs of a creation are kept until it succeeds, so a retry after
// a lost answer is the same person on the server, never a second one.
//
// Children: "accountSwitch", "emailField", "emailLookupButton", "phoneField" (its
// "phoneNumberLocalField"), "phoneLookupButton", "lookupSpinner", "existingUserNotice",
// "passwordField", "passwordConfirmField", "lastNameField", "middleNameField", "firstNameField",
// "genderCombo", "rolesFrame" with "role_<key>", "rolesError", "gradeCombo", "functionCombo",
// "categoryCombo", "payrollProgress", "matriculeField", "hireDateLabel", "hireDateButton",
// "hireDateClear", "childrenField", "alignedSwitch", "payrollSwitch", "coordinatesToggle",
// "coordinatesBlock" with "birthPlaceField", "birthDateButton" and "addressFields",
// "cancelButton", "saveButton", "closeButton"; field errors are "<field>Error" labels.
#pragma once

#include "features/staff/presentation/widgets/agent_field_errors.h"
#include "features/staff/presentation/widgets/agent_person_fields.h"
#include "features/staff/presentation/widgets/agent_role_boxes.h"

#include "features/auth/data/models/city_model.h"

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AgentTeachingAssignmentSection;
class AgentWeeklyAvailabilitySection;
class PhoneNumberField;
class PhoneNumberInputController;
class CircularSpinner;

class CreateAgentForm : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onSaved;
        std::function<void()> onCancel;
        std::function<void(bool)> onPickerOpenChanged;
    };

    // What the payroll profile block holds, as the payload reads it.
    struct PayrollInputs {
        bool aligned = true;
        bool payrollEligible = true;
        std::optional<QString> gradeId;
        std::optional<QString> functionId;
        std::optional<QString> staffCategoryId;
        std::optional<QDate> hireDate;
        QString matricule;
        QString childrenCount = QStringLiteral("0");
    };

    explicit CreateAgentForm(Callbacks callbacks, QWidget* parent = nullptr);
    ~CreateAgentForm() override;

    // The twelve role keys the form offers, in order.
    static const QStringList& roleKeys();
    // The payroll keys sent with a creation (and with the profile sync of an existing person).
    static JsonObject buildPayrollPayload(const PayrollInputs& inputs);
    // "male" / "female" / "other" from a stored gender, none for anything else.
    static std::optional<QString> normalizeGender(const std::optional<QString>& gender);
    // "Masculin", "Féminin", "Autre", "—", else the stored value.
    static QString formatGender(const std::optional<QString>& gender);
    // "dd/MM/yyyy", "—" when blank, an unreadable text unchanged.
    static QString formatBirthDate(const std::optional<QString>& text);
    // The person's full name, else the user's name, else "Cette personne".
    static QString personDisplayName(const JsonObject& user);

    QCoro::Task<> submitForm();
    QCoro::Task<> lookupContact();
    QCoro::Task<> loadPayrollCatalog();

    // The state, for the host and the tests.
    bool isSubmitting() const { return m_submitting; }
    bool isLookupRunning() const { return m_lookupRunning; }
    bool isExistingUserMode() const { return m_existingUser.has_value(); }
    const std::optional<JsonObject>& existingUser() const { return m_existingUser; }
    QStringList selectedRoles() const { return m_roles.selected(); }
    PayrollInputs payrollInputs() const;
    bool isCatalogLoading() const { return m_catalogLoading; }
    bool isCitiesLoading() const { return m_citiesLoading; }
    AgentWeeklyAvailabilitySection* availabilitySection() const;
    AgentTeachingAssignmentSection* teachingSection() const;
    // The open teaching picker's page, for the host to lay over its content; none when closed.
    QWidget* assignmentPicker() const;
    void closeAssignmentPicker();
    // The user made by the last creation whose later steps did not all go through; a new save
    // retries only those steps for that user.
    const std::optional<QString>& createdUserId() const { return m_createdUserId; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadCities();
    QCoro::Task<bool> confirmExistingPerson(JsonObject user);
    QCoro::Task<> assignExistingUser(JsonObject user, QString degreeSchoolId);
    void applyExistingUserToForm(const JsonObject& user);
    void setExistingUser(std::optional<JsonObject> user);
    void onContactChanged();
    bool validateFields();
    QCoro::Task<> selectHireDate();
    void syncTeacherSections();
    // The weekly availability of a new teacher, once the agent has an id: empty on success, else
    // the orange line that says so.
    QCoro::Task<std::optional<QString>> applyAvailability(QString userId);
    // The teaching assignment of a teacher: the report of the writes that did not go through, or
    // none. Throws when the save cannot start (no school year).
    QCoro::Task<std::optional<QString>> applyTeachingAssignments(QString userId);
    // Teaching then availability for a user the server has; true when the form may close.
    QCoro::Task<bool> finishTeacherSteps(QString userId, QString done);
    // The teacher's steps of a created agent, then the form closes when they all went through.
    QCoro::Task<> finishCreation(QString userId);
    void refresh();
    void refreshExistingNotice();
    void fillCatalogCombo(QComboBox* combo, const QList<JsonObject>& entries, const QString& noneLabel,
                          const std::optional<QString>& selected);
    QWidget* row(const QString& label, QWidget* field);

    Callbacks m_callbacks;
    std::unique_ptr<PhoneNumberInputController> m_phoneController;
    bool m_createAccount = false;
    bool m_citiesLoading = false;
    QList<JsonObject> m_grades;
    QList<JsonObject> m_functions;
    QList<JsonObject> m_staffCategories;
    std::optional<QString> m_gradeId;
    std::optional<QString> m_functionId;
    std::optional<QString> m_staffCategoryId;
    bool m_catalogLoading = false;
    std::optional<QDate> m_hireDate;
    bool m_submitting = false;
    bool m_lookupRunning = false;
    std::optional<JsonObject> m_existingUser;
    bool m_applyingExistingUser = false;
    // The client ids of the creation being saved, kept until the server has it.
    JsonObject m_pendingCreateIds;

    QCheckBox* m_accountSwitch;
    QLabel* m_accountNote;
    QWidget* m_emailRow;
    QLineEdit* m_email;
    QToolButton* m_emailLookup;
    QWidget* m_phoneRow;
    PhoneNumberField* m_phone;
    QToolButton* m_phoneLookup;
    CircularSpinner* m_lookupSpinner;
    QWidget* m_existingNotice;
    QVBoxLayout* m_existingNoticeLayout;
    QWidget* m_passwordBlock;
    QLineEdit* m_password;
    QLineEdit* m_passwordConfirm;
    QWidget* m_identityBlock;
    QProgressBar* m_payrollProgress;
    QComboBox* m_gradeCombo;
    QComboBox* m_functionCombo;
    QComboBox* m_categoryCombo;
    QLineEdit* m_matricule;
    QLabel* m_hireDateLabel;
    QPushButton* m_hireDateButton;
    QToolButton* m_hireDateClear;
    QLineEdit* m_children;
    QCheckBox* m_alignedSwitch;
    QCheckBox* m_payrollSwitch;
    QVBoxLayout* m_teacherHolder;
    QPointer<AgentWeeklyAvailabilitySection> m_availability;
    QPointer<AgentTeachingAssignmentSection> m_teaching;
    std::optional<QString> m_createdUserId;
    QPushButton* m_cancel;
    QPushButton* m_save;
    QToolButton* m_close;
    AgentFieldErrors m_fieldErrors;
    AgentPersonFields m_person;
    AgentRoleBoxes m_roles;
};
