// The profile editor: a bottom sheet over the informations page in which the signed-in user
// changes the e-mail, phone, names, gender, birth and street address.
//
// A field that held a value when the sheet opened may not be emptied; one that was empty stays
// optional; the last and first names are always required. The server's validation messages show
// under their fields and go as soon as the field changes. A save sends the values through
// AuthRemoteDataSource::updateCurrentUserProfile; the sheet closes with the user the server
// returns, and stays open, with what was typed, on any failure.
//
// Children: "sheetTitle", "cancelButton", "saveButton" (a "saveSpinner" while saving), the fields
// "emailField", "phoneField", "lastNameField", "middleNameField", "firstNameField", "genderCombo"
// (with "genderError"), "dateOfBirthField", "placeOfBirthField", "numberField", "avenueField",
// "communeField". The date picker is a dialog "datePickerDialog" ("datePickerCalendar",
// "datePickerCancel", "datePickerOk").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/auth/data/datasources/auth_remote_requests.h"
#include "features/auth/data/models/user_model.h"

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QHash>
#include <QMap>
#include <QWidget>

#include <memory>
#include <optional>

class CircularSpinner;
class CustomButton;
class CustomTextField;
class FieldErrorSlot;
enum class KeyboardType;

// Shows the editor over `context`'s window; completes with the saved user, or nothing when the
// sheet was closed without saving ("Annuler", Escape).
QCoro::Task<std::optional<UserModel>> showEditProfileSheet(QWidget* context, UserModel user);

class EditProfileSheet : public QWidget {
    Q_OBJECT
public:
    explicit EditProfileSheet(UserModel user, QWidget* parent = nullptr);
    ~EditProfileSheet() override;

    std::optional<UserModel> savedUser() const { return m_saved; }
    bool isSaving() const { return m_saving; }
    QMap<QString, QString> serverErrors() const { return m_serverErrors; }
    // The message under a field ("email", "person.gender"...), empty when none.
    QString errorFor(const QString& key) const;
    bool isRequired(const QString& key) const;

    // The field key a server field name belongs to ("user.email" -> "email"), none for others.
    static std::optional<QString> fieldKeyForServerName(const QString& name);
    // Where the picker opens: the field's ISO date, else 1 January twenty years back; always
    // within 1 January 1920 .. `today`.
    static QDate initialPickerDate(const QString& text, const QDate& today);

    QCoro::Task<> save();
    QCoro::Task<> pickDate();

signals:
    void saved();
    void cancelled();

protected:
    // A click on the date field opens the picker.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UpdateProfileRequest requestNow() const;
    // What a save of `user`, as a sheet fills itself from it, sends.
    static JsonObject bodyOf(const UserModel& user);
    JsonObject m_loadedBody;  // what the sheet sent as filled: a save compares with it
    CustomTextField* addField(const QString& key, const QString& label, bool required, KeyboardType keyboard,
                              const QString& initial, std::function<std::optional<QString>(const QString&)> rule);
    void addSectionTitle(const QString& title);
    void applyServerFieldErrors(const QMap<QString, QString>& errors);
    void showServerErrors();
    bool validateAll();
    void setSaving(bool saving);

    UserModel m_user;
    std::optional<UserModel> m_saved;
    QHash<QString, CustomTextField*> m_fields;
    QComboBox* m_gender = nullptr;
    QLabel* m_genderCaption = nullptr;
    QLabel* m_genderError = nullptr;
    std::unique_ptr<FieldErrorSlot> m_genderErrors;
    QWidget* m_form = nullptr;
    QPushButton* m_cancel = nullptr;
    CustomButton* m_save = nullptr;
    CircularSpinner* m_spinner = nullptr;

    bool m_requireEmail = false;
    bool m_requirePhone = false;
    bool m_requireGender = false;
    bool m_requireDateOfBirth = false;
    bool m_requirePlaceOfBirth = false;
    bool m_requireNumber = false;
    bool m_requireAvenue = false;
    bool m_requireCommune = false;

    QMap<QString, QString> m_serverErrors;
    bool m_saving = false;
    bool m_picking = false;
};
