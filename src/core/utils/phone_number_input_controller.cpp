/*
 * Wraps a line edit so that a screen sets and reads whole phone numbers while the user edits only
 * the local digits.
 */
#include "core/utils/phone_number_input_controller.h"

#include "core/utils/phone_number_utils.h"

#include <QLineEdit>

PhoneNumberInputController::PhoneNumberInputController() : m_field(new QLineEdit) {
    m_field->setObjectName(QStringLiteral("phoneNumberLocalField"));
}

PhoneNumberInputController::~PhoneNumberInputController() { dispose(); }

QString PhoneNumberInputController::fullNumber() const {
    return m_field ? PhoneNumberUtils::compose(m_field->text()) : QString();
}

bool PhoneNumberInputController::hasLocalNumber() const {
    return m_field && !PhoneNumberUtils::digits(m_field->text()).isEmpty();
}

void PhoneNumberInputController::setFromStored(const QString& stored) {
    if (m_field) m_field->setText(PhoneNumberUtils::parseStored(stored).second);
}

void PhoneNumberInputController::dispose() {
    // QPointer turns null when a parent has deleted the field, so neither this call nor a repeated
    // one, as from the destructor, deletes it twice.
    if (m_field && !m_field->parent()) delete m_field.data();
    m_field.clear();
}
