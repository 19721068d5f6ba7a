// The one way a line edit, or a grid cell's editor, takes a number: `attach` gives it the kind and
// bounds of what it holds (NumericSpec). From then on the field refuses at the keystroke what no
// number holds (letters, symbols, a second decimal mark), marks itself with the French message
// while its text does not read or is out of bounds ("-3" where negative makes no sense, a
// 12-digit pay line: error border, tooltip), and the screen reads it with `read`, which gives the
// value or the message to show before anything is sent. A form's CustomTextField takes it with its
// `numeric` option.
//
//     NumericField::attach(m_amount, NumericSpec::positiveAmount().withMax(remaining, message));
//     const NumberRead r = NumericField::read(m_amount);
//     if (!r.ok()) { m_error->setText(r.empty ? QStringLiteral("Montant requis") : r.error); return; }
//
// Grid models that take numbers keep the text as typed, read it with NumberInput::read, and answer
// the message under `NumericField::ErrorRole` for a refused cell (and refuse the save with a count
// of such cells), as the fee amounts grid does. The test support's numeric audit finds every field
// by its mark (`specOf`) and every numeric-looking one without it.
#pragma once

#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace NumericField {

// The role under which a grid model answers the French message of a refused numeric cell.
inline constexpr int ErrorRole = 0x0100 + 0x4E55;  // Qt::UserRole + a fixed offset

// What the field does with a keystroke no number holds: refuses it (the rule), or keeps it for a
// grid whose cells name each fault themselves (a score cell's "Nombre").
enum class Typing { refuseWhatNoNumberHolds, keepAsTyped };

void attach(QLineEdit* edit, const NumericSpec& spec, Typing typing = Typing::refuseWhatNoNumberHolds);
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

// A form field's check: `next` first (the form's own wording: "L'ordre est requis"), then the
// number's message.
std::function<std::optional<QString>(const QString&)> validator(
    const NumericSpec& spec, std::function<std::optional<QString>(const QString&)> next = {});

}  // namespace NumericField
