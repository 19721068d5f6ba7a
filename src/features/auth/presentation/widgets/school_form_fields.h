// The school's fields of the sign-up wizard: "Nom de l'école", "Email de l'école (optionnel)",
// "Téléphone de l'école (optionnel)" and, when active regimes exist, "Régime (optionnel)". They show
// the server messages of "school_name", "school_email", "phone" (else "school_phone") and
// "regime_uuid" and report those names when edited (the phone reports both of its names).
//
// Children: "schoolNameField", "schoolEmailField", "schoolPhoneCaption", "schoolPhoneField",
// "regimeDropdown".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/regime_model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CustomTextField;
class FieldErrorSlot;
class PhoneNumberField;
class PhoneNumberInputController;

class SchoolFormFields : public QWidget {
    Q_OBJECT
public:
    // `phone` stays the caller's; its field is adopted by this block.
    explicit SchoolFormFields(PhoneNumberInputController& phone, QWidget* parent = nullptr);
    ~SchoolFormFields() override;

    QString schoolName() const;
    QString schoolEmail() const;

    // The regime drop-down exists only while the list holds regimes.
    void setRegimes(QList<RegimeModel> regimes);
    void setSelectedRegime(const std::optional<QString>& routeId);
    std::optional<QString> selectedRegime() const { return m_selectedRegime; }

    void setFieldErrors(const QMap<QString, QString>& errors);
    void setBusy(bool busy);
    bool validate();

    CustomTextField* nameField() const { return m_name; }
    CustomTextField* emailField() const { return m_email; }
    PhoneNumberField* phoneField() const { return m_phone; }
    QComboBox* regimeDropdown() const { return m_regime; }
    QLabel* phoneCaption() const { return m_phoneCaption; }

    static inline const QString kNoRegime = QStringLiteral("Aucun régime sélectionné");

signals:
    void fieldEdited(const QString& apiField);
    void regimeChanged(const std::optional<QString>& routeId);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildRegimes();
    void applyTheme();

    CustomTextField* m_name;
    CustomTextField* m_email;
    QLabel* m_phoneCaption;
    PhoneNumberField* m_phone;
    QWidget* m_regimeBlock;
    QLabel* m_regimeCaption;
    QComboBox* m_regime;
    QLabel* m_regimeError;
    std::unique_ptr<FieldErrorSlot> m_regimeErrors;
    QList<RegimeModel> m_regimes;
    std::optional<QString> m_selectedRegime;
    bool m_phoneServerError = false;
};
