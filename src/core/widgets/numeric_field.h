// The one way a line edit, or a grid cell's editor, takes a number: `attach` gives it the kind and
// bounds of what it holds (NumericSpec). From then on the field keeps every character the user
// types: a text that is not a number of that kind ("1o0", "15OO", "12,5,0"), or one out of bounds
// ("-3" where negative makes no sense, a 12-digit pay line), stays as typed, is outlined, and its
// French message shows under the field ("« 1o0 » n'est pas un montant"). The action that would
// send it (`gate`) stays disabled meanwhile, and the screen reads the field with `read`, which
// gives the value or the message, before anything is sent. A form's CustomTextField takes it with
// its `numeric` option and shows the message on its own error line.
//
//     NumericField::attach(m_amount, NumericSpec::positiveAmount().withMax(remaining, message));
//     NumericField::gate(m_save, {m_amount});
//     const NumberRead r = NumericField::read(m_amount);
//     if (!r.ok()) { m_error->setText(r.empty ? QStringLiteral("Montant requis") : r.error); return; }
//
// Grid models that take numbers keep the text as typed, read it with NumberInput::read, and answer
// the message under `NumericField::ErrorRole` for a refused cell (and refuse the save with a count
// of such cells), as the fee amounts grid does. The test support's numeric audit finds every field
// by its mark (`specOf`) and every numeric-looking one without it, and tells by `origins` which
// source files it reached.
#pragma once

#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include "core/utils/source_origin.h"

class QAbstractButton;
class QObject;

namespace NumericField {

// The role under which a grid model answers the French message of a refused numeric cell.
inline constexpr int ErrorRole = 0x0100 + 0x4E55;  // Qt::UserRole + a fixed offset

// Where the message of a refused text goes: under the field (a line the field adds below itself
// in its layout), or, for a grid cell's editor, to the grid, whose cells name each fault
// themselves (a score cell's "Nombre").
enum class Typing { refuseWhatNoNumberHolds, keepAsTyped };

void attach(QLineEdit* edit, const NumericSpec& spec, Typing typing = Typing::refuseWhatNoNumberHolds,
            SourceOrigin::Where where = SourceOrigin::Where::current());
// The spec attached to `widget` (a line edit), or nullptr.
const NumericSpec* specOf(const QObject* widget);
// Replaces the bounds of an attached field (a remaining amount that changed).
void setSpec(QLineEdit* edit, const NumericSpec& spec);

// Says of a field whose example is a number ("Ex: 3", "123") that it holds a text (a house
// number "12B", a term system): not a number, so neither read nor bounded as one.
void markText(QLineEdit* edit);
bool isMarkedText(const QObject* widget);

// The field's text read with its spec (an unmarked field reads as an amount).
NumberRead read(const QLineEdit* edit);
// The message for the field's text now (empty when it reads or is empty).
QString error(const QLineEdit* edit);
// Whether the field holds a text the user typed that is refused (outlined, its action disabled).
bool refused(const QLineEdit* edit);

// `action` (the button that sends what the fields hold) stays disabled while one of `fields` holds
// a refused text; the screen's own enabling of it is kept for when the text reads again.
void gate(QAbstractButton* action, std::initializer_list<QLineEdit*> fields);
// The action a field gates (its own, else its form's), or nullptr.
QAbstractButton* actionOf(const QLineEdit* edit);
// `action` sends what the number fields inside `form` hold (a form's or a dialog's save, as the
// save and cancel row declares it): a field without an action of its own gates it.
void setFormAction(QWidget* form, QAbstractButton* action);

// A control with an error line of its own (a form field) shows the field's message there: `show`
// is called with the message (empty when there is none) at each change, and no line is added under
// the field.
void showMessagesWith(QLineEdit* edit, std::function<void(const QString&)> show);
// The message under the field now, as the user reads it (empty when none is shown).
QString shownMessage(const QLineEdit* edit);

// The source files that attached the field's rule and made its spec ("src/features/…/x.cpp").
QStringList origins(const QObject* widget);

// A form field's check: `next` first (the form's own wording: "L'ordre est requis"), then the
// number's message.
std::function<std::optional<QString>(const QString&)> validator(
    const NumericSpec& spec, std::function<std::optional<QString>(const QString&)> next = {});

}  // namespace NumericField
