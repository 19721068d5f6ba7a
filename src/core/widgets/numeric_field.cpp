#include "core/widgets/numeric_field.h"

#include "core/navigation/write_in_flight.h"
#include "core/utils/source_origin.h"
#include "core/utils/static_text.h"
#include "core/widgets/form_field_support.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace {

const char* const kInvalid = "numericInvalid";
const char* const kBaseToolTip = "numericBaseToolTip";
constexpr StaticText kBoxName = u"numericFieldBox";
constexpr StaticText kMessageName = u"numericFieldMessage";
constexpr StaticText kGateName = u"numericActionGate";

// Holds the field's spec and everything the field does with its text. It is the line edit's
// validator, so that the mark travels with the edit and a grid's editor finds it too; it keeps
// every text (a code: see keepDigits).
class FieldState : public QValidator {
public:
    FieldState(QLineEdit* edit, const NumericSpec& spec, NumericField::Typing typing)
        : QValidator(edit), m_edit(edit), m_spec(spec), m_typing(typing) {
        setObjectName(QStringLiteral("numericFieldValidator"));
        edit->installEventFilter(this);
    }

    const NumericSpec& spec() const { return m_spec; }
    void setSpec(const NumericSpec& spec) {
        m_spec = spec;
        addOrigin(spec.origin);
        // The line edit checks its text again on this signal: the user's text stays the user's.
        const bool userText = m_userText;
        emit QValidator::changed();
        m_userText = userText;
        m_editing = false;
    }
    void addOrigin(const char* file) {
        const QString path = SourceOrigin::path(file);
        if (!path.isEmpty() && !m_origins.contains(path)) m_origins << path;
    }
    QStringList origins() const { return m_origins; }

    State validate(QString&, int&) const override { return Acceptable; }

    void setShow(std::function<void(const QString&)> show) {
        m_show = std::move(show);
        unwrap();
        update(false);
    }
    void addGate(QObject* gate) {
        if (!m_gates.contains(gate)) m_gates << gate;
    }
    QObject* gate() const {
        for (const QPointer<QObject>& g : m_gates)
            if (g) return g;
        return nullptr;
    }

    // The mark, the message and the gate from the text now. A text the program put there is the
    // screen's own (a "-" shown for no value): it clears a mark but never sets one.
    void update(bool typed);
    // Whether the text now is what the user typed (not one the program put there): a new bound
    // then judges it as typed.
    void edited() {
        m_userText = true;
        m_editing = true;
    }
    void textChanged() {
        if (!m_editing) m_userText = false;
        m_editing = false;
    }
    bool userText() const { return m_userText; }

    QString shownMessage() const {
        if (!m_edit->property(kInvalid).toBool()) return {};
        if (m_label) return m_label->isVisibleTo(m_edit->window()) ? m_label->text() : QString();
        return m_shown;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showUnder(const QString& message);
    bool wrap();
    void unwrap();

    QLineEdit* m_edit;
    NumericSpec m_spec;
    NumericField::Typing m_typing;
    QStringList m_origins;
    std::function<void(const QString&)> m_show;
    QString m_shown;  // what `m_show` was last given
    QList<QPointer<QObject>> m_gates;
    QPointer<QWidget> m_box;
    QPointer<QLabel> m_label;
    bool m_wrapping = false;
    bool m_wrapAsked = false;
    bool m_userText = false;
    bool m_editing = false;
};

FieldState* stateOf(const QObject* widget) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    if (!edit) return nullptr;
    return dynamic_cast<FieldState*>(const_cast<QValidator*>(edit->validator()));
}

// The layout (of `parent` or one nested in it) that holds `widget`.
QLayout* layoutHolding(QLayout* layout, const QWidget* widget) {
    if (!layout) return nullptr;
    if (layout->indexOf(const_cast<QWidget*>(widget)) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QLayout* found = layoutHolding(inner, widget)) return found;
    return nullptr;
}

// The action of a field: off while one of its fields holds a refused text. It takes the button
// only as its own (without the mark of a disabling the screen asked for, Qt::WA_ForceDisabled), so
// that the screen's own state of the button wins once the text reads again, as the write hold does.
class ActionGate : public QObject {
public:
    explicit ActionGate(QAbstractButton* action) : QObject(action), m_action(action) {
        setObjectName(kGateName);
        action->installEventFilter(this);
    }
    void add(QLineEdit* edit) {
        if (!m_fields.contains(edit)) m_fields << edit;
    }
    bool gates(const QLineEdit* edit) const { return m_fields.contains(const_cast<QLineEdit*>(edit)); }

    void evaluate() {
        if (m_busy) return;
        m_busy = true;
        bool blocked = false;
        for (const QPointer<QLineEdit>& field : std::as_const(m_fields))
            if (field && NumericField::refused(field)) blocked = true;
        if (blocked && m_action->isEnabled()) {
            m_action->setEnabled(false);
            m_action->setAttribute(Qt::WA_ForceDisabled, false);
            m_taken = true;
        } else if (!blocked && m_taken) {
            m_taken = false;
            // Turned off by the screen meanwhile, it stays off; held by a write, it comes back
            // with the write's answer.
            if (!m_action->testAttribute(Qt::WA_ForceDisabled) && !m_action->isEnabled() &&
                !WriteInFlight::enableAtAnswer(m_action))
                m_action->setEnabled(true);
        }
        m_busy = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The screen (or a write's answer) turned the button on while a text is refused.
        if (watched == m_action && event->type() == QEvent::EnabledChange && m_action->isEnabled()) evaluate();
        return false;
    }

private:
    QAbstractButton* m_action;
    QList<QPointer<QLineEdit>> m_fields;
    bool m_taken = false;
    bool m_busy = false;
};

ActionGate* gateOf(const QAbstractButton* action) {
    return action ? action->findChild<ActionGate*>(kGateName, Qt::FindDirectChildrenOnly) : nullptr;
}

constexpr StaticText kFormActionName = u"numericFormAction";
constexpr StaticText kPendingShowName = u"numericPendingShow";

// Where the messages of a field go, said before a rule is attached to it.
class PendingShow : public QObject {
public:
    explicit PendingShow(QObject* edit) : QObject(edit) { setObjectName(kPendingShowName); }
    std::function<void(const QString&)> show;
};

// Kept on a form: the button that sends what its number fields hold.
class FormAction : public QObject {
public:
    FormAction(QWidget* form, QAbstractButton* action) : QObject(form), action(action) {
        setObjectName(kFormActionName);
    }
    QPointer<QAbstractButton> action;
};

// The action of the nearest form around `edit` that declares one.
QAbstractButton* formActionAround(const QLineEdit* edit) {
    for (const QWidget* w = edit->parentWidget(); w; w = w->parentWidget()) {
        if (const auto* declared = w->findChild<FormAction*>(kFormActionName, Qt::FindDirectChildrenOnly);
            declared && declared->action)
            return declared->action;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void FieldState::update(bool typed) {
    const QString message = NumericField::error(m_edit);
    const bool invalid = !message.isEmpty() && (typed || m_edit->property(kInvalid).toBool());
    if (m_edit->property(kInvalid).toBool() != invalid) {
        m_edit->setProperty(kInvalid, invalid);
        m_edit->style()->unpolish(m_edit);
        m_edit->style()->polish(m_edit);
        m_edit->update();
    }
    if (invalid) {
        if (!m_edit->property(kBaseToolTip).isValid()) m_edit->setProperty(kBaseToolTip, m_edit->toolTip());
        m_edit->setToolTip(message);
    } else if (m_edit->property(kBaseToolTip).isValid()) {
        m_edit->setToolTip(m_edit->property(kBaseToolTip).toString());
        m_edit->setProperty(kBaseToolTip, QVariant());
    }
    const QString shown = invalid ? message : QString();
    if (m_show) {
        if (shown != m_shown) {
            m_shown = shown;
            m_show(shown);
        }
    } else if (m_typing == NumericField::Typing::refuseWhatNoNumberHolds) {
        showUnder(shown);
    }
    // A field without an action of its own gates its form's, once it is refused.
    if (invalid && !gate())
        if (QAbstractButton* action = formActionAround(m_edit)) NumericField::gate(action, {m_edit});
    for (const QPointer<QObject>& gate : std::as_const(m_gates))
        if (gate) static_cast<ActionGate*>(gate.data())->evaluate();
}

void FieldState::showUnder(const QString& message) {
    if (message.isEmpty() && !m_label) return;
    if (!m_label && !wrap()) return;  // not in a layout: the tooltip says it
    if (m_label->text() != message) m_label->setText(message);
    m_label->setVisible(!message.isEmpty());
}

// The field and its message line, in one box where the field stood in its layout: the line
// takes no room until a message shows.
bool FieldState::wrap() {
    if (m_box) return true;
    QWidget* parent = m_edit->parentWidget();
    QLayout* layout = parent ? layoutHolding(parent->layout(), m_edit) : nullptr;
    if (!layout) return false;
    const bool focused = m_edit->hasFocus();
    const int cursor = m_edit->cursorPosition();
    // Hidden by the screen, not merely not shown yet (a field just added to a shown form).
    const bool hidden = m_edit->testAttribute(Qt::WA_WState_ExplicitShowHide) && m_edit->isHidden();
    QWidget* before = m_edit->previousInFocusChain();
    m_wrapping = true;
    auto* box = new QWidget(parent);
    box->setObjectName(kBoxName);
    box->setSizePolicy(m_edit->sizePolicy());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    delete layout->replaceWidget(m_edit, box);
    column->addWidget(m_edit);
    m_label = makeFieldErrorLabel(box);
    m_label->setObjectName(kMessageName);
    m_label->setMaximumHeight(QWIDGETSIZE_MAX);
    column->addWidget(m_label);
    m_edit->setVisible(!hidden);
    box->setVisible(!hidden);
    // The field keeps its place in the tab order and the user's cursor.
    if (before && before != m_edit) QWidget::setTabOrder(before, m_edit);
    if (focused) {
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->setCursorPosition(cursor);
    }
    m_box = box;
    m_wrapping = false;
    return true;
}

// The field was moved out of its box (a page that lays its fields out again): the box goes, and
// a message later puts one around it where it now stands.
void FieldState::unwrap() {
    if (!m_box) return;
    QWidget* box = m_box;
    m_box = nullptr;
    m_label = nullptr;
    box->hide();
    box->deleteLater();
}

bool FieldState::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_edit || m_wrapping) return false;
    switch (event->type()) {
        case QEvent::ParentChange:
            if (m_box && m_edit->parentWidget() != m_box) unwrap();
            break;
        case QEvent::ShowToParent:
            if (m_box) m_box->show();
            break;
        case QEvent::HideToParent:
            if (m_box) m_box->hide();
            break;
        case QEvent::Show:
            // Boxed once shown in its layout, before the user types: a message then never moves
            // the field from under the cursor.
            if (!m_box && !m_show && !m_wrapAsked && m_typing == NumericField::Typing::refuseWhatNoNumberHolds &&
                m_spec.kind != NumericKind::digits) {
                m_wrapAsked = true;
                QTimer::singleShot(0, this, [this] {
                    m_wrapAsked = false;
                    if (!m_box && !m_show && m_edit->isVisible()) wrap();
                });
            }
            break;
        default:
            break;
    }
    return false;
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

void attach(QLineEdit* edit, const NumericSpec& spec, Typing typing, SourceOrigin::Where where) {
    if (!edit) return;
    if (FieldState* existing = stateOf(edit)) {
        existing->addOrigin(where.file_name());
        existing->setSpec(spec);
        edit->setInputMethodHints(hintsFor(spec));
        existing->update(existing->userText());
        return;
    }
    auto* state = new FieldState(edit, spec, typing);
    state->addOrigin(where.file_name());
    state->addOrigin(spec.origin);
    edit->setValidator(state);
    if (auto* pending = edit->findChild<PendingShow*>(kPendingShowName, Qt::FindDirectChildrenOnly)) {
        state->setShow(std::move(pending->show));
        delete pending;
    }
    edit->setInputMethodHints(hintsFor(spec));
    edit->setProperty("numericKind", spec.kindName());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        FieldState* s = stateOf(edit);
        if (!s) return;
        s->edited();
        if (s->spec().kind == NumericKind::digits) keepDigits(edit, s->spec());
        s->update(true);
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        if (FieldState* s = stateOf(edit)) {
            s->textChanged();
            s->update(false);
        }
    });
}

const NumericSpec* specOf(const QObject* widget) {
    const FieldState* s = stateOf(widget);
    return s ? &s->spec() : nullptr;
}

void setSpec(QLineEdit* edit, const NumericSpec& spec) {
    if (FieldState* s = stateOf(edit)) {
        s->setSpec(spec);
        edit->setInputMethodHints(hintsFor(spec));
        s->update(s->userText());
        return;
    }
    attach(edit, spec);
}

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

bool refused(const QLineEdit* edit) { return edit && edit->property(kInvalid).toBool(); }

void gate(QAbstractButton* action, std::initializer_list<QLineEdit*> fields) {
    if (!action) return;
    ActionGate* g = gateOf(action);
    if (!g) g = new ActionGate(action);
    for (QLineEdit* field : fields) {
        FieldState* s = stateOf(field);
        if (!s) continue;
        g->add(field);
        s->addGate(g);
    }
    g->evaluate();
}

QAbstractButton* actionOf(const QLineEdit* edit) {
    const FieldState* s = stateOf(edit);
    if (!s) return nullptr;
    if (s->gate()) return qobject_cast<QAbstractButton*>(s->gate()->parent());
    return formActionAround(edit);
}

void setFormAction(QWidget* form, QAbstractButton* action) {
    if (!form || !action) return;
    if (auto* declared = form->findChild<FormAction*>(kFormActionName, Qt::FindDirectChildrenOnly)) {
        declared->action = action;
        return;
    }
    new FormAction(form, action);
}

void showMessagesWith(QLineEdit* edit, std::function<void(const QString&)> show) {
    if (!edit) return;
    if (FieldState* s = stateOf(edit)) {
        s->setShow(std::move(show));
        return;
    }
    // Not a number field yet: taken over when a rule is attached to it.
    auto* pending = edit->findChild<PendingShow*>(kPendingShowName, Qt::FindDirectChildrenOnly);
    if (!pending) pending = new PendingShow(edit);
    pending->show = std::move(show);
}

QString shownMessage(const QLineEdit* edit) {
    const FieldState* s = stateOf(edit);
    return s ? s->shownMessage() : QString();
}

QStringList origins(const QObject* widget) {
    const FieldState* s = stateOf(widget);
    return s ? s->origins() : QStringList();
}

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
