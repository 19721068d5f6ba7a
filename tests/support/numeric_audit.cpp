/*
 * Types mistyped values into the numeric inputs shown under a root and records as faults those
 * that are rewritten, accepted or left without a message. checkFields collects the inputs, then
 * passes each to the line edit, spin box or grid routine, which append to one shared Result;
 * checkShown repeats that for the shown windows and adds the writes sent meanwhile. Separately,
 * install puts one Watch on the application, which judges line edits as they are shown, through
 * their spec and without typing. The files recorded by noteReached pile up for the whole run, and
 * unreached sets them against a scan of the source tree.
 */
#include "support/numeric_audit.h"

#include "support/demo_page_walk.h"
#include "support/endpoint_catalogue.h"

#include "core/utils/number_input.h"
#include "core/widgets/numeric_field.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QValidator>

#include <cstdio>

namespace {

// These three stand before kProbes because it copies two of them: constants of one source file are
// initialised in order, so a list placed above them would read strings not yet built. The letters
// serve the watch alone and are not typed.
const QString kLetters = QStringLiteral("abc");
const QString kNegative = QStringLiteral("-3");
const QString kTwelveDigits = QStringLiteral("123456789012");
// What a user mistypes: a letter for a digit, an exponent, a sign, a second decimal mark, nothing.
const QStringList kProbes{QStringLiteral("1o0"), QStringLiteral("1e5"), kNegative, QStringLiteral("12,5,0"),
                          QString(), kTwelveDigits};

// One set for the whole process. resetForTest leaves it alone, so reached and unreached speak for
// the run so far, not for the current test.
QSet<QString>& reachedFiles() {
    static QSet<QString> files;
    return files;
}

void noteReached(const QObject* field) {
    for (const QString& file : NumericField::origins(field)) reachedFiles().insert(file);
}

QString className(const QObject* o) { return QString::fromLatin1(o->metaObject()->className()); }

// "window › named ancestor › objectName (class)": where a user finds the field.
QString nameOf(const QWidget* field) {
    // Builds for example "MainWindow › OrderPage › amountField/input (QLineEdit)". The middle part
    // is missing when no ancestor's name has one of the endings below.
    QStringList parts;
    const QWidget* window = field->window();
    parts << (window->objectName().isEmpty() ? className(window) : window->objectName());
    // Climbs from the field, so the nearest matching ancestor wins, and the window itself is left
    // out because it is already the first part.
    for (const QWidget* w = field->parentWidget(); w && w != window; w = w->parentWidget()) {
        const QString name = w->objectName();
        // Names starting with "qt_" are those Qt gives its own inner widgets, such as a scroll
        // area's viewport, and would tell a reader nothing.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        if (name.endsWith(QLatin1String("Page")) || name.endsWith(QLatin1String("Dialog")) ||
            name.endsWith(QLatin1String("Tab")) || name.endsWith(QLatin1String("Form")) ||
            name.endsWith(QLatin1String("Grid")) || name.endsWith(QLatin1String("Table"))) {
            parts.insert(1, name);
            break;
        }
    }
    // A form field's input ("input") is named by its field.
    QString own = field->objectName();
    // With a parent named "amountField", an unnamed edit becomes "amountField" and one named
    // "input" becomes "amountField/input". An unnamed edit under an unnamed parent falls through
    // to "(sans nom)".
    if ((own.isEmpty() || own == QLatin1String("input")) && field->parentWidget() &&
        !field->parentWidget()->objectName().isEmpty())
        own = field->parentWidget()->objectName() + (own.isEmpty() ? QString() : u'/' + own);
    parts << (own.isEmpty() ? QStringLiteral("(sans nom)") : own) + QStringLiteral(" (") + className(field) + u')';
    return parts.join(QStringLiteral(" › "));
}

// Why an unmarked line edit looks numeric, for the report.
QString clue(const QLineEdit* edit) {
    // Each clue is tested on its own, so several can be joined. The placeholder is quoted whenever
    // there is one, even if a keyboard hint or a validator is what made the field look numeric.
    QStringList why;
    const Qt::InputMethodHints hints = edit->inputMethodHints();
    if (hints & Qt::ImhDigitsOnly) why << QStringLiteral("clavier chiffres");
    if (hints & Qt::ImhFormattedNumbersOnly) why << QStringLiteral("clavier décimal");
    if (hints & Qt::ImhPreferNumbers) why << QStringLiteral("clavier nombres");
    if (edit->validator()) why << QStringLiteral("validateur ") + className(edit->validator());
    if (!edit->placeholderText().isEmpty()) why << QStringLiteral("exemple « ") + edit->placeholderText() + QStringLiteral(" »");
    return why.join(QStringLiteral(", "));
}

// "0", "Ex: 150000", "ex: 0.25", "-4.321": an example that is a number. A phone number's example
// ("Ex. 0812345678", "+243…": eight digits or more after a 0 or a +) is a text, not a quantity.
bool numericPlaceholder(const QString& text) {
    // Group 2 is the example without its "Ex:" prefix: "Ex: 150000" gives "150000". The pattern is
    // anchored at both ends, so "12 rue" does not match, since letters cannot follow the digits.
    static const QRegularExpression numeric(QStringLiteral("^(ex\\.?\\s*:?\\s*)?([-+]?\\d[\\d\\s.,]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numeric.match(text.trimmed());
    if (!m.hasMatch()) return false;
    // Spaces go first so that a grouped phone number, "0812 345 678", is measured as ten
    // characters rather than twelve.
    const QString value = m.captured(2).remove(u' ');
    // The length includes the leading 0 or + itself. "0812345678" is ten characters without a
    // decimal mark, hence a phone number; "0.1234567" is nine but has a point, so it stays a
    // number; "0" is too short to be a phone.
    const bool phone = (value.startsWith(u'0') || value.startsWith(u'+')) && value.size() >= 8 &&
                       !value.contains(u'.') && !value.contains(u',');
    return !phone;
}

// A line edit of a spin box, a date or an editable combo is theirs, not a field of its own.
bool ownedByAnotherInput(const QWidget* edit) {
    // The walk ends at the first window, after testing it, so an edit inside a dialog is not taken
    // for part of a spin box or combo that merely opened the dialog.
    for (const QWidget* w = edit->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

// Accepts null, so the result of a failed cast can be passed straight in. The echo mode test
// leaves out password fields. checkFields and the watch share this filter and so agree on what a
// candidate is.
bool isCandidateEdit(const QLineEdit* edit) {
    return edit && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal && !ownedByAnotherInput(edit);
}

bool isNumberSpin(const QWidget* w) {
    return (qobject_cast<const QSpinBox*>(w) || qobject_cast<const QDoubleSpinBox*>(w)) &&
           !qobject_cast<const QDateTimeEdit*>(w);
}

// The values the watch over every test asks a marked field's spec to refuse: letters always;
// "-3" where negative makes no sense; twelve digits where a count, an amount or a score cannot be
// that large (a code may hold them).
QStringList refusedBySpec(const NumericSpec* spec) {
    // For an amount that cannot be negative the list is "abc", "-3" and "123456789012"; for a code
    // that cannot be negative it stops at "abc" and "-3".
    if (!spec) return {kLetters, kNegative, kTwelveDigits};
    QStringList out{kLetters};
    if (!spec->allowsNegative()) out << kNegative;
    if (spec->kind != NumericKind::digits) out << kTwelveDigits;
    return out;
}

// What a code keeps of `probe`: its digits, no more than it holds.
QString digitsKept(const NumericSpec& spec, const QString& probe) {
    // "1o0" gives "10" and "12,5,0" gives "1250". With a maxLength of 4, "123456789012" gives
    // "1234"; a maxLength of 0 means no limit here.
    QString out;
    for (const QChar c : probe)
        if (c >= u'0' && c <= u'9') out += c;
    return spec.maxLength > 0 ? out.left(spec.maxLength) : out;
}

// Whether a marked field's spec refuses `probe`, by its own reader (nothing typed).
bool specRefuses(const NumericSpec& spec, const QString& probe) {
    // One refusal is enough: either the text cannot be typed under the spec, or it can be typed
    // but does not read as a good value.
    return !NumberInput::typeable(spec, probe) || !NumberInput::read(spec, probe).ok();
}

// The files of the source tree that attach a numeric rule (comment lines aside).
QStringList scanInventory() {
    // Matched line by line, so a call split before its opening parenthesis is not found. A "//"
    // comment at the end of a code line is still searched, unlike a line that starts with one.
    static const QRegularExpression attaches(
        QStringLiteral(R"(NumericField::attach\(|NumericSpec::[a-zA-Z]+\(|\.numeric = |numeric = NumericSpec)"));
    const QString root = EndpointCatalogue::sourceRoot();
    QStringList out;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Paths are kept relative to the root, as unreached compares them character for character
        // with what NumericField::origins gave. Both sides have to spell a file the same way.
        const QString relative = QDir(root).relativeFilePath(path);
        // The mechanism itself.
        if (relative.startsWith(QLatin1String("src/core/utils/number_input.")) ||
            relative.startsWith(QLatin1String("src/core/widgets/numeric_field.")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(QLatin1String("//"))) continue;
            if (attaches.match(line).hasMatch()) {
                out << relative;
                // One match is enough: the file is listed once however many rules it attaches.
                break;
            }
        }
    }
    // The directory iterator promises no order; sorting makes the list the same from one machine
    // to the next.
    out.sort();
    return out;
}

// Handles the events already waiting and returns. It does not wait for timers that are not due or
// for replies still on their way.
void settle() { QApplication::processEvents(); }

// Goes through the whole parent chain because scroll areas can be nested, and each has to move for
// the field to be seen.
void bringIntoView(QWidget* field) {
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(field, 0, 0);
    settle();
}

// Empties the field as the user does (everything selected, then Backspace) and types `text`.
void typeInto(QLineEdit* edit, const QString& text) {
    // Real key events go through the validator and emit textEdited, which setText would not. The
    // Backspace matters most for the empty probe: keyClicks types nothing for it, so this key
    // alone does the emptying.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    settle();
}

// Shared start for the three input routines. Without a spec the kind reads "non marqué" and the
// bounds stay empty; checkSpin then puts its own kind and bounds in, and checkView its own name.
NumericAudit::Field fieldOf(const QWidget* w, const NumericSpec* spec, bool cell) {
    NumericAudit::Field f;
    f.name = nameOf(w);
    f.marked = spec != nullptr;
    f.cell = cell;
    f.kind = spec ? spec->kindName() : QStringLiteral("non marqué");
    f.bounds = spec ? spec->boundsText() : QString();
    f.probes = kProbes;
    return f;
}

QString quoted(const QString& probe) { return QStringLiteral("« ") + probe + QStringLiteral(" »"); }

// Each probe takes one of three ways: an unmarked field is only asked whether it takes the value,
// a code is compared with the digits it should keep, and other kinds must keep the text and then
// refuse it exactly when their reader does. One probe can add several faults.
void checkLineEdit(QLineEdit* edit, NumericAudit::Result& result) {
    const NumericSpec* spec = NumericField::specOf(edit);
    NumericAudit::Field f = fieldOf(edit, spec, false);
    if (!spec)
        result.faults << f.name + QStringLiteral(" : champ numérique hors du mécanisme (NumericField) — ") + clue(edit);
    noteReached(edit);
    bringIntoView(edit);
    const QString original = edit->text();
    // Typing and above all Enter may close the dialog and delete the edit, so it is checked
    // through this pointer before being touched again.
    const QPointer<QLineEdit> guard(edit);
    for (const QString& probe : std::as_const(f.probes)) {
        typeInto(edit, probe);
        const QString kept = edit->text();
        if (!spec) {
            // hasAcceptableInput asks the edit's own validator. With none, "1e5" stays and counts
            // as accepted; with an integer validator the "o" of "1o0" never enters, the text is
            // "10" and nothing is reported. The empty probe is not held against an unmarked field.
            if (!probe.isEmpty() && kept.trimmed() == probe && edit->hasAcceptableInput())
                result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" accepté sans message");
            continue;
        }
        if (spec->kind == NumericKind::digits) {
            // A code takes digits only, as typed.
            if (kept != digitsKept(*spec, probe))
                result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" devenu ") + quoted(kept);
            continue;
        }
        // Once the text has changed, the refusal would concern another value than the probe, so
        // the remaining checks are skipped.
        if (kept != probe) {
            result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" réécrit en ") +
                             quoted(kept) + QStringLiteral(" (le texte tapé doit rester)");
            continue;
        }
        // The reader alone decides what to expect, so the same probe can be right for one spec and
        // wrong for another: "-3" has to pass unmarked where negatives are allowed.
        const bool refusedByKind = !NumberInput::read(*spec, probe).error.isEmpty();
        if (!refusedByKind) {
            if (NumericField::refused(edit))
                result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" marqué à tort");
            continue;
        }
        if (!NumericField::refused(edit))
            result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" accepté sans être marqué");
        if (NumericField::shownMessage(edit).isEmpty())
            result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" sans message sous le champ");
        // Null when the field has no button tied to it; the Enter key is then pressed instead,
        // further down.
        QAbstractButton* action = NumericField::actionOf(edit);
        if (action && action->isEnabled())
            result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" laisse « ") +
                             action->text().remove(u'&') + QStringLiteral(" » actif");
        // A field that sends on Enter (no button of its own): Enter sends nothing either (the
        // journey checks what went out).
        if (!action && guard) QTest::keyClick(edit, Qt::Key_Return);
        settle();
        // Enter may have closed the window. Typing further probes into a deleted or hidden edit
        // would prove nothing.
        if (!guard || !guard->isVisible()) break;
    }
    // The field was still tried, so it is recorded, but there is no edit left to give its text
    // back to.
    if (!guard) {
        result.fields << f;
        return;
    }
    edit->setText(original);
    settle();
    result.fields << f;
}

// A spin box carries no spec, so no message or button is looked at here: what counts is the text
// it shows after the typing. Its bounds come from its own minimum and maximum.
void checkSpin(QAbstractSpinBox* spin, NumericAudit::Result& result) {
    NumericAudit::Field f = fieldOf(spin, nullptr, false);
    f.kind = QStringLiteral("compteur borné (") + className(spin) + u')';
    if (auto* s = qobject_cast<QSpinBox*>(spin)) f.bounds = QStringLiteral("%1 à %2").arg(s->minimum()).arg(s->maximum());
    if (auto* d = qobject_cast<QDoubleSpinBox*>(spin))
        f.bounds = QStringLiteral("%1 à %2").arg(d->minimum()).arg(d->maximum());
    // A double holds every int exactly, so one variable serves both spin box types and the cast
    // back on restoring loses nothing.
    const double original = qobject_cast<QSpinBox*>(spin)          ? qobject_cast<QSpinBox*>(spin)->value()
                            : qobject_cast<QDoubleSpinBox*>(spin) ? qobject_cast<QDoubleSpinBox*>(spin)->value()
                                                                  : 0.0;
    for (const QString& probe : std::as_const(f.probes)) {
        spin->setFocus(Qt::OtherFocusReason);
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, probe);
        settle();
        const QString shown = spin->text().trimmed();
        if (shown == probe || shown.endsWith(probe))
            result.faults << f.name + QStringLiteral(" : « ") + probe + QStringLiteral(" » accepté");
    }
    if (auto* s = qobject_cast<QSpinBox*>(spin)) s->setValue(int(original));
    if (auto* d = qobject_cast<QDoubleSpinBox*>(spin)) d->setValue(original);
    settle();
    result.fields << f;
}

// Models may group digits with a plain, a no-break or a narrow no-break space. "123 456 789 012"
// and "123456789012" come out equal, so grouping is not reported as a rewrite.
QString compact(QString text) {
    text.remove(u' ');
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    return text.trimmed();
}

// The editable cells of a grid: per column, its first editable cell opened as the user opens it.
void checkView(QAbstractItemView* view, NumericAudit::Result& result) {
    QAbstractItemModel* model = view->model();
    if (!model || model->rowCount() == 0) return;
    // Looks at the first 60 top-level rows; a column whose first editable cell lies further down
    // is passed over.
    const int rows = std::min(model->rowCount(), 60);
    for (int column = 0; column < model->columnCount(); ++column) {
        // Tested again for each column, because Enter in an earlier one may have closed or hidden
        // the grid.
        if (view->isHidden() || !view->isVisible()) return;
        QModelIndex index;
        for (int row = 0; row < rows && !index.isValid(); ++row) {
            const QModelIndex candidate = model->index(row, column);
            if (model->flags(candidate) & Qt::ItemIsEditable) index = candidate;
        }
        if (!index.isValid()) continue;
        // Committing a value may insert, move or remove rows. A persistent index follows its cell
        // and turns invalid once the row is gone, which the loop below tests before each use.
        const QPersistentModelIndex cell(index);
        const QString original = cell.data(Qt::EditRole).toString();
        // Returns the line edit of the cell's editor, be it the editor itself or a child of it.
        // Null means that no editor opened or that it holds no line edit, and the column or its
        // remaining probes are then dropped.
        const auto openEditor = [&]() -> QLineEdit* {
            view->scrollTo(cell);
            view->setCurrentIndex(cell);
            view->edit(cell);
            settle();
            QWidget* editor = view->indexWidget(cell);
            if (!editor) return nullptr;
            if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
            return editor->findChild<QLineEdit*>();
        };
        QPointer<QLineEdit> first = openEditor();
        if (!first) continue;
        // A text column is left with Escape, so nothing is written to it and it is not counted
        // among the fields.
        if (!NumericField::specOf(first) && !NumericAudit::looksNumeric(first)) {
            QTest::keyClick(first, Qt::Key_Escape);
            settle();
            continue;
        }
        const NumericSpec* spec = NumericField::specOf(first);
        noteReached(first);
        NumericAudit::Field f = fieldOf(first, spec, true);
        // The editor exists only while the cell is open, so the name is built from the grid, the
        // column number, counted from 0, and its header.
        f.name = nameOf(view) + QStringLiteral(" › colonne %1 (").arg(column) +
                 model->headerData(column, Qt::Horizontal).toString() + QStringLiteral(") › ") +
                 (first->objectName().isEmpty() ? QStringLiteral("(sans nom)") : first->objectName());
        if (!spec) result.faults << f.name + QStringLiteral(" : cellule numérique hors du mécanisme (NumericField)");
        QTest::keyClick(first, Qt::Key_Escape);
        settle();
        for (const QString& probe : std::as_const(f.probes)) {
            // A cell whose rule reads an empty text as a value (no hours) is cleared by it, and
            // clearing is a write the user asks for: nothing to refuse there.
            if (probe.isEmpty() && spec && NumberInput::error(*spec, probe).isEmpty()) continue;
            // Enter normally commits and closes the editor, so each probe opens a fresh one and
            // needs a new pointer.
            QPointer<QLineEdit> editor = openEditor();
            if (!editor || !cell.isValid()) break;
            typeInto(editor, probe);
            // Read before Enter, since the editor may no longer exist afterwards.
            const QString typed = editor ? editor->text() : QString();
            // The cell takes what was typed as the user leaves it with Enter.
            if (editor) QTest::keyClick(editor, Qt::Key_Return);
            settle();
            // An editor that stayed open after Enter is dismissed, so the next probe does not
            // start inside it.
            if (QWidget* still = view->indexWidget(cell)) {
                QTest::keyClick(still, Qt::Key_Escape);
                settle();
            }
            if (!cell.isValid()) break;
            const bool named = !cell.data(NumericField::ErrorRole).toString().isEmpty();
            const QString taken = cell.data(Qt::EditRole).toString();
            // A cell may hold something else than the probe only if its kind refuses the probe and
            // the model names the error: "-3" refused with a message while the stored value stays
            // is no fault, whereas "1o0" turned into "10" without a message is. An unmarked cell
            // has no reader and is judged on rewriting alone.
            const bool refusedByKind = spec && !NumberInput::read(*spec, probe).error.isEmpty();
            // An emptied cell may stand for "no change" and show what is stored again.
            if (typed != probe || (!probe.isEmpty() && compact(taken) != compact(probe) && !(refusedByKind && named)))
                result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" réécrit en ") +
                                     quoted(typed != probe ? typed : taken) + QStringLiteral(" (le texte tapé doit rester)");
            else if (refusedByKind && !named)
                result.faults << f.name + QStringLiteral(" : ") + quoted(probe) + QStringLiteral(" accepté sans message");
            // Restored after each probe rather than once at the end, so a value that was taken
            // does not become the starting point of the next.
            if (cell.isValid() && cell.data(Qt::EditRole).toString() != original)
                model->setData(cell, original, Qt::EditRole);
            settle();
        }
        result.fields << f;
    }
}

// --- The watch over every test ----------------------------------------------------------------

class Watch : public QObject {
public:
    // Serves both to report a line once and as the answer of findings.
    QStringList found;
    QHash<const QObject*, QPointer<QObject>> seen;  // a dead entry's address may be a new field's
    // Not cleared between tests, so a line goes into the inventory file once per process.
    QSet<QString> inventoried;

    // Installed on the application, it sees the events of all its widgets. Returning false lets
    // each event carry on to its widget, so watching changes nothing for the test.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) check(edit);
        return false;
    }

    void check(QLineEdit* edit) {
        if (!isCandidateEdit(edit)) return;
        const NumericSpec* spec = NumericField::specOf(edit);
        // Left before the edit is noted as seen, so one that gains a mark or a validator later is
        // judged the next time it is shown.
        if (!spec && !NumericAudit::looksNumeric(edit)) return;
        if (const auto it = seen.constFind(edit); it != seen.constEnd() && *it) return;
        seen.insert(edit, edit);
        const QString name = nameOf(edit);
        if (!spec) {
            report(name + QStringLiteral(" : champ numérique hors du mécanisme (NumericField) — ") + clue(edit));
            return;
        }
        for (const QString& probe : refusedBySpec(spec))
            if (!specRefuses(*spec, probe))
                report(name + QStringLiteral(" : « ") + probe + QStringLiteral(" » serait accepté (") +
                       spec->boundsText() + u')');
        inventory(name + QStringLiteral(" — ") + spec->kindName() + QStringLiteral(" (") + spec->boundsText() + u')');
    }

    // ADD_FAILURE fails the running test without stopping it. Two fields with the same name and
    // fault give a single failure until resetForTest.
    void report(const QString& line) {
        if (found.contains(line)) return;
        found << line;
        ADD_FAILURE() << "Audit des nombres : " << line.toStdString();
    }

    // The variable is read once, at the first call; later changes to it have no effect. The file
    // is opened for appending, so earlier content stays.
    void inventory(const QString& line) {
        static const QString path = qEnvironmentVariable("VELTRA_NUMERIC_INVENTORY");
        if (path.isEmpty() || inventoried.contains(line)) return;
        inventoried.insert(line);
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text)) file.write((line + u'\n').toUtf8());
    }
};

Watch* g_watch = nullptr;

}  // namespace

namespace NumericAudit {

// The order decides: a numeric mark settles it, then a text mark exempts the field even if it has
// a digits keyboard or a validator. The heuristics come last, and there a validator of whatever
// type is enough.
bool looksNumeric(const QWidget* widget) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    if (!edit) return false;
    if (NumericField::specOf(edit)) return true;
    if (NumericField::isMarkedText(edit)) return false;
    const Qt::InputMethodHints hints = edit->inputMethodHints();
    if (hints & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly | Qt::ImhPreferNumbers)) return true;
    if (edit->validator()) return true;
    return numericPlaceholder(edit->placeholderText());
}

// Works in two passes, as typing into one input can close dialogs and delete others. The list
// therefore holds guarded pointers, and visibility is tested again just before each input is used.
// The root itself is not among its own children and is not tried.
Result checkFields(QWidget* root) {
    Result result;
    if (!root) return result;
    QList<QPointer<QWidget>> inputs;
    // VELTRA_NUMERIC_AUDIT_TRACE=1: every line edit and grid shown, on stderr, numeric or not.
    static const bool trace = qEnvironmentVariableIsSet("VELTRA_NUMERIC_AUDIT_TRACE");
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (trace && w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w)))
            std::fprintf(stderr, "[NumericAudit] %s%s\n", qPrintable(nameOf(w)),
                         qobject_cast<QLineEdit*>(w) && looksNumeric(w) ? " (numérique)" : "");
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && isCandidateEdit(edit) && looksNumeric(edit))
            inputs << w;
        else if (isNumberSpin(w))
            inputs << w;
        else if (qobject_cast<QAbstractItemView*>(w))
            inputs << w;
    }
    for (const QPointer<QWidget>& w : std::as_const(inputs)) {
        if (!w || !w->isVisible() || !w->isEnabled()) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w.data()))
            checkLineEdit(edit, result);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w.data()))
            checkSpin(spin, result);
        else if (auto* view = qobject_cast<QAbstractItemView*>(w.data()))
            checkView(view, result);
    }
    return result;
}

// The typing happens inside writesDuring, so requests that a refused value should not cause come
// back in `sent` and are reported too. `onField` is called without a test and must hold a
// function.
int checkShown(DemoPageWalk& pages, const QString& where, QStringList& problems,
               const std::function<void(const Field&)>& onField) {
    int found = 0;
    const QStringList sent = pages.writesDuring([&] {
        DemoPageWalk::eachShownWindow([&](QWidget* top) {
            const Result result = checkFields(top);
            found += int(result.fields.size());
            for (const Field& f : result.fields) onField(f);
            for (const QString& fault : result.faults) problems << where + QStringLiteral(" : ") + fault;
        });
    });
    DemoPageWalk::reportWrites(sent, where, problems);
    return found;
}

// The empty probe shows as a gap between two separators: "12,5,0, , 123456789012".
QString describe(const Field& field) {
    QString line = field.name + QStringLiteral(" — ") + field.kind;
    if (!field.bounds.isEmpty()) line += QStringLiteral(" (") + field.bounds + u')';
    if (field.cell) line += QStringLiteral(", cellule");
    line += QStringLiteral(" — essayé : ") + field.probes.join(QStringLiteral(", "));
    return line;
}

// A second call does nothing, which keeps a show event from being handled twice. The application
// object must already exist.
void install() {
    if (g_watch) return;
    g_watch = new Watch;
    QApplication::instance()->installEventFilter(g_watch);
}

// Forgetting the seen fields lets one that lives across two tests be reported in the second as
// well.
void resetForTest() {
    if (!g_watch) return;
    g_watch->found.clear();
    g_watch->seen.clear();
}

QStringList findings() { return g_watch ? g_watch->found : QStringList(); }

QStringList probes() { return kProbes; }

// The source tree is scanned at the first call and the result kept for the run.
QStringList inventory() {
    static const QStringList files = scanInventory();
    return files;
}

QStringList reached() {
    QStringList out = reachedFiles().values();
    out.sort();
    return out;
}

QStringList unreached() {
    QStringList out;
    for (const QString& file : inventory())
        if (!reachedFiles().contains(file)) out << file;
    return out;
}

}  // namespace NumericAudit
