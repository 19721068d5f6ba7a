// How long a text typed into a field may be: the length its record's field holds on the server.
// Typing stops at the bound and a paste is cut there, so a name the server would refuse (or keep
// cut) is never sent. Every line edit of the app takes the server's text bound unless its field
// says otherwise (installed at start); a field whose record holds less or more says so:
//
//     TextBounds::apply(m_abbreviation, TextBounds::kAbbreviation);
//     new CustomTextField(label, {.maxLength = TextBounds::kReason, .maxLines = 3});
#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace TextBounds {

// A text column of the server: a name, a title, an e-mail, an address line, a matricule.
constexpr int kText = 255;
// The short name of a level, an option, a term or an exam.
constexpr int kAbbreviation = 10;
// A reason or a message written in a few lines (a pay tranche's motif, a notice to the agents).
constexpr int kReason = 500;

// Qt's own length of a line edit, which stands for "no bound given".
constexpr int kUnbounded = 32767;

void apply(QLineEdit* edit, int bound);
// A field whose form refuses a longer text with its bound: what is typed or pasted stays whole
// (never cut unseen), and the form says `overBound` before anything is sent.
void keepWhole(QLineEdit* edit);
// "Au plus 255 caractères (270 saisis)" when `text` is longer than `bound`; empty otherwise.
QString overBound(const QString& text, int bound = kText);
// A text area has no bound of its own: what would pass it is refused as typed or pasted.
void apply(QPlainTextEdit* edit, int bound);
// The bound given to a text area, 0 when it has none.
int boundOf(const QPlainTextEdit* edit);

// Installs the rule on the application (idempotent): a line edit left at Qt's own length when it
// is polished takes kText. Those of spin boxes and date fields are theirs.
void install();

}  // namespace TextBounds
