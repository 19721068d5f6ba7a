/*
 * Builds a label, one input and an error line, and routes edits and checks between them. The
 * number of lines decides at construction which input exists, and the other pointer stays null for
 * the field's whole life. A user's edit passes through onUserEdit(), which filters the text, tells
 * the error slot, then calls the form's callback; text set by the program skips that path but
 * still emits textChanged(). Validators, typing errors and server messages all meet in m_errors,
 * which works on the text it is handed.
 */
#include "core/widgets/custom_text_field.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/text_bounds.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Qt::InputMethodHints hintsFor(KeyboardType type) {
    switch (type) {
        case KeyboardType::emailAddress:
            return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
        case KeyboardType::number:
            return Qt::ImhDigitsOnly;
        case KeyboardType::decimal:
            return Qt::ImhFormattedNumbersOnly;
        case KeyboardType::phone:
            return Qt::ImhDialableCharactersOnly;
        case KeyboardType::name:
            return Qt::ImhNoPredictiveText;
        case KeyboardType::url:
            return Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase;
        case KeyboardType::multiline:
        case KeyboardType::text:
            break;
    }
    return Qt::ImhNone;
}

QToolButton* makeInlayButton(const QString& objectName, const QString& icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(AppIcons::icon(icon));
    b->setIconSize({20, 20});
    b->setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, while a click on it leaves the keyboard focus where it was, so
    // typing can go on.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

// The error slot starts with a null input because neither input exists yet; it is replaced once
// the input is made, before a validator or a message is given to it. A hidden text counts as one
// line whatever maxLines says, and a maxLines of 0 or less counts as 1.
CustomTextField::CustomTextField(QString label, Options options, QWidget* parent)
    : QWidget(parent),
      m_label(new QLabel(label, this)),
      m_errorLabel(makeFieldErrorLabel(this)),
      m_errors(nullptr, m_errorLabel, m_label),
      m_filters(std::move(options.inputFormatters)),
      m_onChanged(std::move(options.onChanged)),
      m_obscured(options.obscureText),
      m_lines(options.obscureText ? 1 : std::max(options.maxLines, 1)) {
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setProperty("role", "titleSmall");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    layout->addSpacing(8);

    QWidget* inputWidget = nullptr;
    if (m_lines == 1) {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setPlaceholderText(options.hint);
        m_lineEdit->setInputMethodHints(hintsFor(options.keyboardType));
        TextBounds::apply(m_lineEdit, options.maxLength > 0 ? options.maxLength : TextBounds::kText);
        auto* inlays = new LineEditInlays(m_lineEdit);
        if (!options.prefixIcon.isEmpty()) {
            m_prefixName = options.prefixIcon;
            m_prefixIcon = new QLabel;
            m_prefixIcon->setObjectName(QStringLiteral("prefixIcon"));
            inlays->setLeading(m_prefixIcon);
        }
        if (options.obscureText) {
            m_eye = makeInlayButton(QStringLiteral("passwordToggle"), QStringLiteral("visibility"), this);
            connect(m_eye, &QToolButton::clicked, this, [this] { setObscured(!m_obscured); });
            inlays->addTrailing(m_eye);
        } else if (!options.suffixIcon.isEmpty()) {
            m_suffixName = options.suffixIcon;
            m_suffix = makeInlayButton(QStringLiteral("suffixButton"), options.suffixIcon, this);
            m_suffix->setEnabled(static_cast<bool>(options.onSuffixIconPressed));
            connect(m_suffix, &QToolButton::clicked, this, [cb = options.onSuffixIconPressed] {
                if (cb) cb();
            });
            inlays->addTrailing(m_suffix);
        }
        // textEdited comes from the user's edits only, so a setText() by the program never reaches
        // onUserEdit() here.
        connect(m_lineEdit, &QLineEdit::textEdited, this, [this] { onUserEdit(); });
        connect(m_lineEdit, &QLineEdit::textChanged, this, &CustomTextField::textChanged);
        inputWidget = m_lineEdit;
    } else {
        m_plainEdit = new QPlainTextEdit(this);
        m_plainEdit->setPlaceholderText(options.hint);
        m_plainEdit->setInputMethodHints(hintsFor(options.keyboardType));
        m_plainEdit->setTabChangesFocus(true);
        TextBounds::apply(m_plainEdit, options.maxLength);
        const int lineHeight = QFontMetrics(AppTheme::current().font(AppTheme::TextRole::bodyLarge)).lineSpacing();
        // With a line spacing of 20 and 3 lines the height is 60 + 28 + 8 = 96.
        m_plainEdit->setFixedHeight(lineHeight * m_lines + 2 * 14 + 8);
        // This input has one signal for all changes, so m_programmatic tells the user's edits from
        // the program's. The text is read again after onUserEdit(), so what is emitted is the
        // filtered text.
        connect(m_plainEdit, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_programmatic) onUserEdit();
            emit textChanged(m_plainEdit->toPlainText());
        });
        inputWidget = m_plainEdit;
    }
    inputWidget->setObjectName(QStringLiteral("input"));
    inputWidget->setAccessibleName(label);
    m_label->setBuddy(inputWidget);
    // The slot is replaced whole, so this must stay ahead of the setValidator() and
    // setExternalError() calls below, whose effect it would otherwise discard.
    m_errors = FieldErrorSlot(inputWidget, m_errorLabel, m_label);
    if (options.numeric && m_lineEdit) {
        NumericField::attach(m_lineEdit, *options.numeric);
        // A number refused as it is typed is said on the field's line in the form's own words when
        // it has some ("L'ordre doit être un entier"), else in the number's.
        NumericField::showMessagesWith(m_lineEdit, [this](const QString& message) {
            m_errors.setTypingError(message.isEmpty() ? QString() : m_errors.check(text()).value_or(message));
        });
        m_errors.setValidator(NumericField::validator(*options.numeric, std::move(options.validator)));
    } else {
        m_errors.setValidator(std::move(options.validator));
    }
    layout->addWidget(inputWidget);
    layout->addSpacing(4);
    layout->addWidget(m_errorLabel);

    setObscured(m_obscured);
    applyTheme();
    setFieldEnabled(options.enabled);
    setFocusProxy(inputWidget);
    // Given last, when the slot has its real input and its validator and the theme has been
    // applied.
    m_errors.setExternalError(options.externalError);
}

QString CustomTextField::label() const { return m_label->text(); }

QWidget* CustomTextField::input() const {
    if (m_lineEdit) return m_lineEdit;
    return m_plainEdit;
}

QString CustomTextField::text() const { return m_lineEdit ? m_lineEdit->text() : m_plainEdit->toPlainText(); }

void CustomTextField::setText(const QString& text) {
    // The flag must be up during the call, because the plain text edit emits textChanged before
    // setPlainText() returns.
    m_programmatic = true;
    if (m_lineEdit) {
        m_lineEdit->setText(text);
    } else {
        m_plainEdit->setPlainText(text);
    }
    m_programmatic = false;
}

void CustomTextField::setValidator(FieldValidator validator) {
    // The number's specification is looked up on the input and wrapped around the new validator;
    // setting the validator alone would drop the number's check.
    if (const NumericSpec* spec = m_lineEdit ? NumericField::specOf(m_lineEdit) : nullptr)
        m_errors.setValidator(NumericField::validator(*spec, std::move(validator)));
    else
        m_errors.setValidator(std::move(validator));
}

void CustomTextField::setExternalError(const std::optional<QString>& error) { m_errors.setExternalError(error); }

bool CustomTextField::validate() { return m_errors.validate(text()); }

void CustomTextField::setFieldEnabled(bool enabled) {
    input()->setEnabled(enabled);
    if (m_eye) m_eye->setEnabled(enabled);
}

void CustomTextField::onUserEdit() {
    const QString raw = text();
    const QString filtered = InputFilters::apply(m_filters, raw);
    if (filtered != raw) {
        // Dropped characters go as typed; the cursor stays after what the user typed.
        if (m_lineEdit) {
            // The part before the cursor is filtered by itself to find the new position. With a
            // filter that drops letters, "12a3" with the cursor at 3 gives "12a", then "12": the
            // text becomes "123" and the cursor goes to 2.
            const int cursor = InputFilters::apply(m_filters, raw.left(m_lineEdit->cursorPosition())).size();
            m_lineEdit->setText(filtered);
            m_lineEdit->setCursorPosition(std::min<int>(cursor, filtered.size()));
        } else {
            // Without the flag, setPlainText() would enter onUserEdit() again from inside itself
            // and call the form's callback twice for one edit.
            m_programmatic = true;
            m_plainEdit->setPlainText(filtered);
            m_plainEdit->moveCursor(QTextCursor::End);
            m_programmatic = false;
        }
    }
    // The signal goes out before the callback, so a form that drops its server message on it has
    // done so by the time m_onChanged runs.
    if (m_errors.userEdited(filtered)) emit externalErrorCleared();
    if (m_onChanged) m_onChanged(filtered);
}

void CustomTextField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void CustomTextField::applyTheme() {
    // The label holds a finished image that a palette change does not redraw, so it gets a new one
    // here.
    if (m_prefixIcon) m_prefixIcon->setPixmap(AppIcons::pixmap(m_prefixName, 20));
    if (m_suffix) m_suffix->setIcon(AppIcons::icon(m_suffixName));
    // The state does not change; the call only sets the eye's icon again.
    setObscured(m_obscured);
    m_errors.refresh();
}

void CustomTextField::setObscured(bool obscured) {
    m_obscured = obscured;
    // A field without an eye button records the state and stops, so setObscured() can be called on
    // every kind of field.
    if (!m_eye || !m_lineEdit) return;
    m_lineEdit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // The eye shows what a press does: the open eye shows a hidden text, the crossed one hides it.
    m_eye->setIcon(AppIcons::icon(obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off")));
    m_eye->setToolTip(obscured ? QStringLiteral("Afficher le mot de passe")
                               : QStringLiteral("Masquer le mot de passe"));
    // The button has no text of its own, so a screen reader is given the tooltip, which changes
    // with each press.
    m_eye->setAccessibleName(m_eye->toolTip());
}
