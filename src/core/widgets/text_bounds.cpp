/*
 * Caps the length of typed text. Line edits use Qt's own maxLength, either set by apply or given
 * by an application-wide event filter when the edit is polished. Plain text areas have no such
 * limit, so theirs is stored as a property and enforced by a textChanged handler that cuts the
 * excess.
 */
#include "core/widgets/text_bounds.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

constexpr char kBoundProperty[] = "textBound";
constexpr char kKeepWhole[] = "textBoundKeepWhole";

class Rule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish) return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // A bound set before polishing differs from kUnbounded and so wins over the default.
        if (!edit || edit->maxLength() != TextBounds::kUnbounded || edit->property(kKeepWhole).toBool()) return false;
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget())) return false;
        edit->setMaxLength(TextBounds::kText);
        return false;
    }
};

}  // namespace

namespace TextBounds {

void apply(QLineEdit* edit, int bound) {
    if (edit && bound > 0) edit->setMaxLength(bound);
}

void apply(QPlainTextEdit* edit, int bound) {
    if (!edit || bound <= 0) return;
    // The handler is connected once; a later call changes just the property, which the handler
    // reads afresh at each change.
    const bool first = !edit->property(kBoundProperty).isValid();
    edit->setProperty(kBoundProperty, bound);
    if (!first) return;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const int limit = edit->property(kBoundProperty).toInt();
        QTextDocument* document = edit->document();
        // characterCount() counts the closing paragraph separator.
        const int over = document->characterCount() - 1 - limit;
        if (limit <= 0 || over <= 0) return;
        // What passes the bound goes from where it was typed or pasted, the rest stays as it was.
        QTextCursor cursor = edit->textCursor();
        // With limit 10, pasting XYZW at position 3 of abcdefgh gives 12 characters and the cursor
        // at 7: over is 2, ZW (5 to 7) goes and abcXYdefgh stays.
        const int end = cursor.position();
        cursor.setPosition(std::max(0, end - over));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Too little text before the cursor, say cursor at 1 and 2 over: the excess is cut from
        // the end instead.
        if (cursor.selectedText().size() < over) {
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, over);
        }
        // This emits textChanged again; the nested call finds nothing over and returns.
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}

void keepWhole(QLineEdit* edit) {
    if (!edit) return;
    // The length alone can't say this, since kUnbounded is what the rule looks for.
    edit->setProperty(kKeepWhole, true);
    edit->setMaxLength(kUnbounded);
}

QString overBound(const QString& text, int bound) {
    if (text.size() <= bound) return {};
    return QStringLiteral("Au plus %1 caractères (%2 saisis)").arg(bound).arg(text.size());
}

int boundOf(const QPlainTextEdit* edit) { return edit ? edit->property(kBoundProperty).toInt() : 0; }

void install() {
    static Rule* rule = nullptr;
    // Without an application nothing is stored, so a later call can still install the rule.
    if (rule || !qApp) return;
    rule = new Rule(qApp);
    qApp->installEventFilter(rule);
}

}  // namespace TextBounds
