/*
 * Gathers what text fields need around their input: filters, error display and small widgets
 * inside the edit. FieldErrorSlot keeps three messages apart (server, last check, typing) and
 * shows one of them. FormFieldChecks owns one slot per input and sends edits to it, quietly until
 * the first validate() and with a full check after it. LineEditInlays works apart from these and
 * only manages geometry and text margins.
 */
#include "core/widgets/form_field_support.h"

#include "core/theme/app_theme.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/widget_tones.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace InputFilters {

// Compares with the ASCII digits, since QChar::isDigit() would also let through the digits of
// other scripts.
InputFilter digitsOnly() {
    return [](const QString& text) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            if (c >= u'0' && c <= u'9') out += c;
        }
        return out;
    };
}

// A negative limit counts as 0, because left() with a negative count returns the whole text.
InputFilter lengthLimit(int maxLength) {
    return [maxLength](const QString& text) { return text.left(std::max(maxLength, 0)); };
}

// Runs the filters in list order, and the order matters: "a12b34" through digitsOnly() then
// lengthLimit(3) gives "123", the other way round "12". Empty functions are skipped.
QString apply(const QList<InputFilter>& filters, QString text) {
    for (const auto& f : filters) {
        if (f) text = f(text);
    }
    return text;
}

}  // namespace InputFilters

FieldErrorSlot::FieldErrorSlot(QWidget* input, QLabel* errorLabel, QLabel* caption)
    : m_input(input), m_errorLabel(errorLabel), m_caption(caption) {}

void FieldErrorSlot::setExternalError(const std::optional<QString>& error) {
    m_external = error.value_or(QString());
    refresh();
}

std::optional<QString> FieldErrorSlot::externalError() const {
    if (m_external.isEmpty()) return std::nullopt;
    return m_external;
}

std::optional<QString> FieldErrorSlot::check(const QString& text) const {
    if (!m_external.isEmpty()) return m_external;
    if (m_validator) return m_validator(text);
    return std::nullopt;
}

// Keeps the validator's answer even under a server message, so that it can show once that message
// goes. The result stays false while the server message stands, whatever the validator says.
bool FieldErrorSlot::validate(const QString& text) {
    m_checkError = m_validator ? m_validator(text) : std::nullopt;
    refresh();
    return !check(text).has_value();
}

bool FieldErrorSlot::userEdited(const QString& text) {
    const bool hadExternal = !m_external.isEmpty();
    m_external.clear();
    // A field with no check error is not checked here, so typing alone never raises a first one.
    if (m_checkError) m_checkError = m_validator ? m_validator(text) : std::nullopt;
    refresh();
    return hadExternal;
}

void FieldErrorSlot::clear() {
    m_external.clear();
    m_checkError.reset();
    refresh();
}

void FieldErrorSlot::setTypingError(const QString& error) {
    if (m_typing == error) return;
    m_typing = error;
    refresh();
}

// The order of precedence: server message, then check error, then typing error. The lower ones are
// kept, not erased, and come back when the one above goes.
QString FieldErrorSlot::shownError() const {
    if (!m_external.isEmpty()) return m_external;
    if (m_checkError) return *m_checkError;
    return m_typing;
}

void FieldErrorSlot::refresh() {
    const QString error = shownError();
    const bool hasError = !error.isEmpty();
    // A style sheet does not follow a changed property by itself, so the input is unpolished and
    // polished again; the test spares that work on edits that leave the state as it was.
    if (m_input->property("error").toBool() != hasError) {
        m_input->setProperty("error", hasError);
        m_input->style()->unpolish(m_input);
        m_input->style()->polish(m_input);
        m_input->update();
    }
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(hasError);
    if (m_caption) {
        const QString sheet =
            m_external.isEmpty()
                ? QString()
                : QStringLiteral("QLabel { color: %1; }").arg(WidgetTones::css(AppTheme::current().error));
        if (m_caption->styleSheet() != sheet) m_caption->setStyleSheet(sheet);
    }
}

// The returned reference holds until the next append, which may move the entries. The slot lives
// on the heap, so the pointer the callers take from it stays good.
FormFieldChecks::Entry& FormFieldChecks::append(QWidget* input, QLabel* errorLabel, FieldValidator validator,
                                                std::function<QString()> text) {
    auto slot = std::make_unique<FieldErrorSlot>(input, errorLabel);
    slot->setValidator(std::move(validator));
    m_entries.push_back({input, std::move(text), std::move(slot)});
    return m_entries.back();
}

void FormFieldChecks::add(QLineEdit* input, QLabel* errorLabel, FieldValidator validator) {
    FieldErrorSlot* slot =
        append(input, errorLabel, std::move(validator), [input] { return input->text(); }).slot.get();
    // textEdited, unlike textChanged, is not emitted by setText(): filling the form from the
    // program does not count as an edit.
    QObject::connect(input, &QLineEdit::textEdited, &m_connections,
                     [this, slot](const QString& text) { edited(slot, text); });
    // A number that does not read is said on this field's own error line, in the form's own words
    // when it has some.
    NumericField::showMessagesWith(input, [slot, input](const QString& message) {
        // The validator's words win over the generic message; an empty message clears the typing
        // error without asking the validator.
        slot->setTypingError(message.isEmpty() ? QString() : slot->check(input->text()).value_or(message));
    });
}

void FormFieldChecks::add(QPlainTextEdit* input, QLabel* errorLabel, FieldValidator validator) {
    FieldErrorSlot* slot =
        append(input, errorLabel, std::move(validator), [input] { return input->toPlainText(); }).slot.get();
    // A text area tells no user edit apart from the program's: every change checks again.
    QObject::connect(input, &QPlainTextEdit::textChanged, &m_connections,
                     [this, slot, input] { edited(slot, input->toPlainText()); });
}

void FormFieldChecks::edited(FieldErrorSlot* slot, const QString& text) {
    if (m_validated)
        slot->validate(text);
    else
        slot->userEdited(text);
}

bool FormFieldChecks::validate() {
    m_validated = true;
    bool ok = true;
    // validate() stands left of && so that it runs for every entry; the other way round, the first
    // error would leave the later fields unchecked.
    for (Entry& e : m_entries) ok = e.slot->validate(e.text()) && ok;
    return ok;
}

void FormFieldChecks::reset() {
    m_validated = false;
    for (Entry& e : m_entries) e.slot->clear();
}

QString FormFieldChecks::shownError(const QWidget* input) const {
    for (const Entry& e : m_entries)
        if (e.input == input) return e.slot->shownError();
    return {};
}

QLabel* makeFieldErrorLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("fieldError"));
    label->setTextFormat(Qt::PlainText);  // the server's message as written
    label->setProperty("tone", "error");
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines plus 4 pixels: a line spacing of 16 gives 52. Longer messages are cut
    // there.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * 3 + 4);
    label->hide();
    return label;
}

// The edit is the parent, so it deletes this object with itself.
LineEditInlays::LineEditInlays(QLineEdit* edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

void LineEditInlays::setLeading(QWidget* widget) {
    m_leading = widget;
    widget->setParent(m_edit);
    widget->show();
    place();
}

// The first widget added sits at the far right, and later ones go to its left.
void LineEditInlays::addTrailing(QWidget* widget) {
    m_trailing.append(widget);
    widget->setParent(m_edit);
    widget->show();
    place();
}

bool LineEditInlays::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        // These events can change the size, the frame or the style's content rectangle, from which
        // place() works. The edit still receives them.
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Polish:
            case QEvent::StyleChange:
            case QEvent::Show:
                place();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Only the edit's own events are watched, so hiding or showing an inlay later needs a call to
// place() to give back or take its room.
void LineEditInlays::place() {
    QStyleOptionFrame opt;
    opt.initFrom(m_edit);
    opt.rect = m_edit->rect();
    opt.lineWidth = m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, m_edit) : 0;
    const QRect r = m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, m_edit);
    int left = 0, right = 0;
    if (m_leading && !m_leading->isHidden()) {
        const QSize s = m_leading->sizeHint();
        m_leading->setGeometry(r.left(), r.center().y() - s.height() / 2 + 1, s.width(), s.height());
        left = s.width() + 2;
    }
    // Works leftwards from the right edge: with r.right() at 199, two widgets 20 wide land at 180
    // and 160 and reserve 2 * (20 + 2) = 44 pixels. Hidden or deleted ones take none.
    int x = r.right() + 1;
    for (const auto& w : m_trailing) {
        if (!w || w->isHidden()) continue;
        const QSize s = w->sizeHint();
        x -= s.width();
        w->setGeometry(x, r.center().y() - s.height() / 2 + 1, s.width(), s.height());
        right += s.width() + 2;
    }
    const QMargins margins(left, 0, right, 0);
    if (m_edit->textMargins() != margins) m_edit->setTextMargins(margins);
}
