// The field in which the user types the local part of a phone number, with the stored form
// composed from it. The screen that creates it calls dispose() when it closes.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QString>

class PhoneNumberInputController {
public:
    PhoneNumberInputController();
    ~PhoneNumberInputController();
    PhoneNumberInputController(const PhoneNumberInputController&) = delete;
    PhoneNumberInputController& operator=(const PhoneNumberInputController&) = delete;

    // The field; a layout that adopts it owns it from then on. Null after dispose().
    QLineEdit* field() const { return m_field; }

    QString fullNumber() const;
    bool hasLocalNumber() const;
    void setFromStored(const QString& stored);
    // Deletes the field unless a parent widget already owns it (and deletes it itself).
    void dispose();

private:
    QPointer<QLineEdit> m_field;
};
