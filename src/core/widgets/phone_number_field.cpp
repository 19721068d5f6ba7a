/*
 * Wraps the line edit of a controller with a prefix, an error line and a style that follows the
 * error. Typing goes from textEdited to onUserEdit(), which strips the text to digits, tells the
 * error slot, restyles and then calls the owner's callback. Whatever changes the error slot must
 * be followed by applyStyle(), because the outline is derived from the shown error.
 */
#include "core/widgets/phone_number_field.h"

#include "core/theme/app_theme.h"
#include "core/utils/phone_number_input_controller.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Members are initialised in the order the class declares them: m_errors is built from m_edit and
// m_errorLabel, so it has to stay declared after both.
PhoneNumberField::PhoneNumberField(PhoneNumberInputController& controller, FieldValidator validator, Options options,
                                   QWidget* parent)
    : QWidget(parent),
      m_edit(controller.field()),
      m_prefix(new QLabel(QString::fromUtf8(kPrefix))),
      m_errorLabel(makeFieldErrorLabel(this)),
      m_errors(m_edit, m_errorLabel),
      m_onChanged(std::move(options.onChanged)),
      m_dense(options.isDense) {
    Q_ASSERT(m_edit);  // a disposed controller has no field
    // From here this widget is the edit's parent and deletes it with itself.
    m_edit->setParent(this);
    m_edit->setPlaceholderText(options.hint);
    // Digits only (the length is the validator's: "entre 8 et 12 chiffres").
    NumericField::attach(m_edit, NumericSpec::digitCode());
    m_edit->setAccessibleName(QStringLiteral("Numéro de téléphone"));
    m_prefix->setObjectName(QStringLiteral("phonePrefix"));
    // Clicks on the prefix pass to what lies under the label.
    m_prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inlays = new LineEditInlays(m_edit);
    inlays->setLeading(m_prefix);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_edit);
    layout->addWidget(m_errorLabel);
    setFocusProxy(m_edit);

    // textEdited fires for the user's input and not for setText(), so the correction in
    // onUserEdit() does not call it again, and a number set by code does not reach m_onChanged.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { onUserEdit(); });
    m_errors.setValidator(std::move(validator));
    m_errors.setExternalError(options.externalError);
    setFieldEnabled(options.enabled);
    applyStyle();
}

QString PhoneNumberField::text() const { return m_edit->text(); }

void PhoneNumberField::setExternalError(const std::optional<QString>& error) {
    m_errors.setExternalError(error);
    applyStyle();
}

bool PhoneNumberField::validate() {
    const bool ok = m_errors.validate(text());
    applyStyle();
    return ok;
}

void PhoneNumberField::setFieldEnabled(bool enabled) { m_edit->setEnabled(enabled); }

void PhoneNumberField::onUserEdit() {
    const QString raw = m_edit->text();
    const QString digits = InputFilters::digitsOnly()(raw);
    if (digits != raw) {
        // The caret goes after the digits that stood to its left, as setText() would leave it at
        // the end: "81a2" with the caret at 3 has "81" before it, so the text becomes "812" with
        // the caret at 2.
        const int cursor = InputFilters::digitsOnly()(raw.left(m_edit->cursorPosition())).size();
        m_edit->setText(digits);
        m_edit->setCursorPosition(cursor);
    }
    if (m_errors.userEdited(digits)) emit externalErrorCleared();
    applyStyle();
    if (m_onChanged) m_onChanged(digits);
}

void PhoneNumberField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyStyle();
}

// Compact padding (8 across, 4 down); a dense field is underlined unless an error outlines it.
void PhoneNumberField::applyStyle() {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    const bool error = !m_errors.shownError().isEmpty();
    QString sheet = QStringLiteral("QLineEdit { padding: 4px 8px; }");
    if (error) {
        sheet += QStringLiteral(
                     "QLineEdit { border: 1.5px solid %1; border-radius: 12px; }"
                     "QLineEdit:focus { border: 2px solid %1; }")
                     .arg(css(t.error));
    } else if (m_dense) {
        sheet += QStringLiteral(
                     "QLineEdit { border: none; border-bottom: 1px solid %1; border-radius: 0px; }"
                     "QLineEdit:focus { border: none; border-bottom: 2px solid %2; }")
                     .arg(css(t.divider), css(t.focusBorder));
    }
    if (m_edit->styleSheet() != sheet) m_edit->setStyleSheet(sheet);
    m_prefix->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 17px; background: transparent; }").arg(css(t.bodyText)));
}
