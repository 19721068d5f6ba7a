#include "core/widgets/numeric_field.h"

#include <QLineEdit>
#include <QStyle>
#include <QValidator>

namespace {

// Holds the spec of its line edit and answers what may be typed in it.
class NumericValidator : public QValidator {
public:
    NumericValidator(const NumericSpec& spec, NumericField::Typing typing, QObject* parent)
        : QValidator(parent), m_spec(spec), m_typing(typing) {}

    const NumericSpec& spec() const { return m_spec; }
    void setSpec(const NumericSpec& spec) {
        m_spec = spec;
        emit changed();
    }

    // What a number may hold is kept (out of bounds too: `read` names the fault); what no number
    // holds is refused as typed.
    State validate(QString& input, int&) const override {
        // A code keeps what is pasted into it ("123 456" from an e-mail): its digits are kept
        // below, the rest dropped, rather than the whole paste refused.
        if (m_spec.kind == NumericKind::digits || m_typing == NumericField::Typing::keepAsTyped) return Acceptable;
        return NumberInput::typeable(m_spec, input) ? Acceptable : Invalid;
    }

private:
    NumericSpec m_spec;
    NumericField::Typing m_typing;
};

const NumericValidator* validatorOf(const QObject* widget) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    if (!edit) return nullptr;
    return dynamic_cast<const NumericValidator*>(edit->validator());
}

const char* const kBaseToolTip = "numericBaseToolTip";

// The error border and the message in the tooltip while the text the user typed is refused. A
// text the program put there is the screen's own (a "-" shown for no value): it clears a mark but
// never sets one.
void showState(QLineEdit* edit, bool typed) {
    const QString message = NumericField::error(edit);
    const bool invalid = !message.isEmpty() && (typed || edit->property("numericInvalid").toBool());
    if (edit->property("numericInvalid").toBool() != invalid) {
        edit->setProperty("numericInvalid", invalid);
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
        edit->update();
    }
    if (invalid) {
        if (!edit->property(kBaseToolTip).isValid()) edit->setProperty(kBaseToolTip, edit->toolTip());
        edit->setToolTip(message);
    } else if (edit->property(kBaseToolTip).isValid()) {
        edit->setToolTip(edit->property(kBaseToolTip).toString());
        edit->setProperty(kBaseToolTip, QVariant());
    }
}

// What the user typed into a code, its digits only (and no more than it holds); the cursor stays
// after what was typed.
void keepDigits(QLineEdit* edit, const NumericSpec& spec) {
    const auto digitsOf = [&spec](const QString& text) {
        QString out;
        for (const QChar c : text)
            if (c >= u'0' && c <= u'9') out += c;
        return spec.maxLength > 0 ? out.left(spec.maxLength) : out;
    };
    const QString raw = edit->text();
    const QString kept = digitsOf(raw);
    if (kept == raw) return;
    const int cursor = int(digitsOf(raw.left(edit->cursorPosition())).size());
    edit->setText(kept);
    edit->setCursorPosition(std::min<int>(cursor, int(kept.size())));
}

Qt::InputMethodHints hintsFor(const NumericSpec& spec) {
    if (spec.kind == NumericKind::digits || (spec.decimals == 0 && !spec.allowsNegative())) return Qt::ImhDigitsOnly;
    return Qt::ImhFormattedNumbersOnly;
}

}  // namespace

namespace NumericField {

void attach(QLineEdit* edit, const NumericSpec& spec, Typing typing) {
    if (!edit) return;
    if (const NumericValidator* existing = validatorOf(edit)) {
        const_cast<NumericValidator*>(existing)->setSpec(spec);
        edit->setInputMethodHints(hintsFor(spec));
        showState(edit, false);
        return;
    }
    auto* validator = new NumericValidator(spec, typing, edit);
    validator->setObjectName(QStringLiteral("numericFieldValidator"));
    edit->setValidator(validator);
    edit->setInputMethodHints(hintsFor(spec));
    edit->setProperty("numericKind", spec.kindName());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        if (const NumericSpec* s = NumericField::specOf(edit); s && s->kind == NumericKind::digits) keepDigits(edit, *s);
        showState(edit, true);
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { showState(edit, false); });
}

const NumericSpec* specOf(const QObject* widget) {
    const NumericValidator* v = validatorOf(widget);
    return v ? &v->spec() : nullptr;
}

void setSpec(QLineEdit* edit, const NumericSpec& spec) { attach(edit, spec); }

void markText(QLineEdit* edit) {
    if (edit) edit->setProperty("numericText", true);
}

bool isMarkedText(const QObject* widget) { return widget && widget->property("numericText").toBool(); }

NumberRead read(const QLineEdit* edit) {
    if (!edit) return NumberRead{.empty = true};
    const NumericSpec* spec = specOf(edit);
    return NumberInput::read(spec ? *spec : NumericSpec::amount(), edit->text());
}

QString error(const QLineEdit* edit) { return read(edit).error; }

std::function<std::optional<QString>(const QString&)> validator(
    const NumericSpec& spec, std::function<std::optional<QString>(const QString&)> next) {
    return [spec, next = std::move(next)](const QString& text) -> std::optional<QString> {
        if (next)
            if (std::optional<QString> own = next(text)) return own;
        const QString message = NumberInput::error(spec, text);
        if (!message.isEmpty()) return message;
        return std::nullopt;
    };
}

}  // namespace NumericField
