/*
 * Edits rich text in a QTextEdit and converts it to and from Quill's Delta through QuillDelta.
 * Toolbar controls change the document by way of cursors: character formats fragment by fragment,
 * line formats block by block. syncToolbar() reads the state at the caret back into the controls.
 * What the user set explicitly is marked by QuillDelta properties, while the look a heading, quote
 * or link lends to the text is not; the methods rely on that difference when they take a look
 * away. The controls built by buildFullToolbar() exist only with the full toolbar, so shared code
 * tests for them.
 */
#include "core/widgets/quill_editor.h"

#include "core/navigation/dialogs.h"
#include "core/theme/app_icons.h"
#include "core/utils/quill_delta.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/quill_toolbar_theme.h"

#include <boost/json.hpp>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Unscoped, so that a value passes as the plain int toggleCharFlag() takes.
enum CharFlag { Bold, Italic, Underline, Strike };

QToolButton* toolButton(QWidget* parent, const char* objectName, const char* icon, const QString& tip,
                        const QuillToolbarIconTheme& theme, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    // Without a theme colour the icon is asked for with an invalid QColor; without a theme size it
    // is 18 by 18.
    b->setIcon(AppIcons::icon(QLatin1String(icon), theme.iconColour.value_or(QColor())));
    b->setIconSize(QSize(theme.iconSize.value_or(18), theme.iconSize.value_or(18)));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);  // the caret stays in the text while formatting
    return b;
}

// The blocks the cursor or its selection touches.
QList<QTextBlock> selectedBlocks(const QTextCursor& cursor) {
    QList<QTextBlock> blocks;
    const QTextDocument* doc = cursor.document();
    // Without a selection both ends are the caret, so the result holds its one block. The list is
    // therefore not empty for a cursor in a document, and callers use first() and last() on it
    // unchecked.
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    // A selection that ends at the very start of a line includes that line: with "ab" at 0 and
    // "cd" at 3, selecting 0 to 3 returns both blocks.
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        blocks.append(block);
        if (block == last) break;
        block = block.next();
    }
    return blocks;
}

// The fragments of [start, end) as ranges, taken before any of them changes.
QList<std::pair<int, int>> fragmentRanges(const QTextDocument* doc, int start, int end) {
    // Setting a format can split or join fragments and upset a running iterator, so callers get
    // plain positions, which stay right because formatting does not move text.
    QList<std::pair<int, int>> ranges;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() <= end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments are cut to the range: 0 to 5 and 5 to 9 within [3, 7) give {3, 5} and {5,
            // 7}. A block that starts at `end` yields nothing, as `from` then equals `to`.
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to) ranges.append({from, to});
        }
    }
    return ranges;
}

// Changes the format of every fragment of the selection, each from its own format.
void editFragments(QTextEdit* edit, const std::function<void(QTextCharFormat&)>& change) {
    QTextCursor cursor = edit->textCursor();
    QTextDocument* doc = edit->document();
    // One edit block makes the whole change a single undo step.
    cursor.beginEditBlock();
    for (const auto& [from, to] : fragmentRanges(doc, cursor.selectionStart(), cursor.selectionEnd())) {
        QTextCursor c(doc);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        // charFormat() is the format before the position: take the fragment's own.
        QTextCursor inside(doc);
        // One past the start reads the range's first character: for 5 to 9, position 5 would give
        // the format of character 4, position 6 that of character 5. Ranges are not empty, so from
        // + 1 stays inside.
        inside.setPosition(from + 1);
        f = inside.charFormat();
        change(f);
        // Replaces the format whole. A merge would keep the properties that `change` cleared.
        c.setCharFormat(f);
    }
    cursor.endEditBlock();
}

// Every fragment of the given blocks.
void editBlockText(QTextDocument* doc, const QList<QTextBlock>& blocks,
                   const std::function<void(QTextCharFormat&)>& change) {
    // Opens no edit block of its own: toggleLine() and setHeading() call this inside theirs, so
    // that line and text formats are undone together.
    for (const QTextBlock& block : blocks) {
        const int start = block.position();
        // A block's length counts its paragraph separator, which is left out here: "abc" at
        // position 10 has length 4 and gives 10 to 13.
        const int end = start + block.length() - 1;
        for (const auto& [from, to] : fragmentRanges(doc, start, end)) {
            QTextCursor c(doc);
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            QTextCursor inside(doc);
            inside.setPosition(from + 1);
            QTextCharFormat f = inside.charFormat();
            change(f);
            c.setCharFormat(f);
        }
    }
}

// `name` is the UTF-8 label in the menus; `hex` is at once the icon's colour, the value written to
// the text and, without its "#", the end of the action's object name.
struct Swatch {
    const char* name;
    const char* hex;
};
const Swatch kSwatches[] = {
    {"Noir", "#000000"}, {"Gris", "#6b7280"}, {"Rouge", "#e60000"},  {"Orange", "#ff9900"}, {"Jaune", "#ffff00"},
    {"Vert", "#008a00"}, {"Bleu", "#0066cc"}, {"Violet", "#9933ff"}, {"Rose", "#e91e63"},   {"Blanc", "#ffffff"},
};

QIcon swatchIcon(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The grey outline keeps a white swatch visible on a light menu.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(colour);
    painter.drawRect(1, 1, 13, 13);
    return QIcon(pixmap);
}

}  // namespace

QuillEditor::QuillEditor(QWidget* parent) : QuillEditor(Toolbar::compact, parent) {}

QuillEditor::QuillEditor(Toolbar toolbarKind, QWidget* parent) : QWidget(parent), m_toolbarKind(toolbarKind) {
    const QuillToolbarIconTheme theme = quillToolbarIconTheme(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("quillToolbar"));
    m_undo = toolButton(toolbar, "quillUndo", "undo", QStringLiteral("Annuler"), theme);
    m_redo = toolButton(toolbar, "quillRedo", "redo", QStringLiteral("Rétablir"), theme);
    m_bold = toolButton(toolbar, "quillBold", "format_bold", QStringLiteral("Gras"), theme, true);
    m_italic = toolButton(toolbar, "quillItalic", "format_italic", QStringLiteral("Italique"), theme, true);
    m_underline = toolButton(toolbar, "quillUnderline", "format_underlined", QStringLiteral("Souligné"), theme, true);
    m_strike = toolButton(toolbar, "quillStrike", "format_strikethrough", QStringLiteral("Barré"), theme, true);
    m_ordered =
        toolButton(toolbar, "quillOrderedList", "format_list_numbered", QStringLiteral("Liste numérotée"), theme, true);
    m_bullet =
        toolButton(toolbar, "quillBulletList", "format_list_bulleted", QStringLiteral("Liste à puces"), theme, true);
    m_check =
        toolButton(toolbar, "quillCheckList", "checklist", QStringLiteral("Liste de cases à cocher"), theme, true);
    // Locals, unlike the other buttons: these two have no checked state for syncToolbar() to keep.
    auto* indent =
        toolButton(toolbar, "quillIndent", "format_indent_increase", QStringLiteral("Augmenter le retrait"), theme);
    auto* outdent =
        toolButton(toolbar, "quillOutdent", "format_indent_decrease", QStringLiteral("Diminuer le retrait"), theme);
    if (m_toolbarKind == Toolbar::compact) {
        // On one line where there is room; on a phone's width the buttons wrap onto a second line
        // (on one they held a dialog wider than the window).
        auto* row = new FlowLayout(toolbar, 0);
        row->setContentsMargins(2, 2, 2, 2);
        for (QToolButton* b :
             {m_undo, m_redo, m_bold, m_italic, m_underline, m_strike, m_ordered, m_bullet, m_check, indent, outdent})
            row->addWidget(b);
        column->addWidget(toolbar);
    } else {
        // Creates m_searchBar as well, so this has to run before the column takes its widgets
        // below.
        buildFullToolbar(toolbar, indent, outdent);
        column->addWidget(toolbar);
    }

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(divider);

    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("quillTextEdit"));
    // Pasted text comes in without its own formatting, so formats from other programs do not enter
    // the document.
    m_edit->setAcceptRichText(false);
    m_edit->setFrameShape(QFrame::NoFrame);
    // A QTextEdit gets its mouse events on its viewport; a filter on the edit itself would not see
    // the clicks on check boxes.
    m_edit->viewport()->installEventFilter(this);
    // Null with the compact toolbar, which has no search.
    if (m_searchBar) column->addWidget(m_searchBar);
    column->addWidget(m_edit, 1);

    // The availability signals fire on a change, so the state of the fresh, empty document is set
    // by hand.
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    connect(m_undo, &QToolButton::clicked, m_edit, &QTextEdit::undo);
    connect(m_redo, &QToolButton::clicked, m_edit, &QTextEdit::redo);
    connect(m_edit, &QTextEdit::undoAvailable, m_undo, &QToolButton::setEnabled);
    connect(m_edit, &QTextEdit::redoAvailable, m_redo, &QToolButton::setEnabled);
    // The keys every word processor has, for the same formats as the toolbar's buttons.
    const auto formatKey = [this](const QKeySequence& keys, CharFlag flag) {
        // This context limits the keys to when the focus is in the text, so two editors in one
        // window do not contend for them.
        auto* shortcut = new QShortcut(keys, m_edit, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, flag] { toggleCharFlag(flag); });
    };
    formatKey(QKeySequence::Bold, Bold);
    formatKey(QKeySequence::Italic, Italic);
    formatKey(QKeySequence::Underline, Underline);
    connect(m_bold, &QToolButton::clicked, this, [this] { toggleCharFlag(Bold); });
    connect(m_italic, &QToolButton::clicked, this, [this] { toggleCharFlag(Italic); });
    connect(m_underline, &QToolButton::clicked, this, [this] { toggleCharFlag(Underline); });
    connect(m_strike, &QToolButton::clicked, this, [this] { toggleCharFlag(Strike); });
    connect(m_ordered, &QToolButton::clicked, this, [this] { toggleList(ListKind::ordered); });
    connect(m_bullet, &QToolButton::clicked, this, [this] { toggleList(ListKind::bullet); });
    connect(m_check, &QToolButton::clicked, this, [this] { toggleList(ListKind::check); });
    connect(indent, &QToolButton::clicked, this, [this] { changeIndent(1); });
    connect(outdent, &QToolButton::clicked, this, [this] { changeIndent(-1); });
    // Both signals are needed: toggling a format without a selection does not move the caret, and
    // moving to another line may leave the character format the same while the list or heading
    // differs.
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &QuillEditor::syncToolbar);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &QuillEditor::syncToolbar);
    // QTextEdit emits textChanged for formatting as well as for typing, so making a word bold also
    // raises changed().
    connect(m_edit, &QTextEdit::textChanged, this, &QuillEditor::changed);
    syncToolbar();
}

void QuillEditor::setDelta(const QString& stored) {
    QuillDelta::toDocument(stored, m_edit->document());
    // Otherwise the first undo could take the loaded text away again.
    m_edit->document()->clearUndoRedoStacks();
    m_edit->moveCursor(QTextCursor::End);
    syncToolbar();
}

QString QuillEditor::delta() const { return QuillDelta::fromDocument(m_edit->document()); }

QString QuillEditor::plainText() const { return m_edit->toPlainText(); }

// The limits hold for the text area alone; the toolbar, the divider and an open search bar come on
// top of them.
void QuillEditor::setEditorHeight(int minimum, int maximum) {
    m_edit->setMinimumHeight(minimum);
    m_edit->setMaximumHeight(maximum);
}

void QuillEditor::toggleCharFlag(int which) {
    const QTextCharFormat current = m_edit->currentCharFormat();
    // Holds just the property being toggled, so the merge below leaves the other formats of a
    // mixed selection as they are. The direction is taken from the current format, which makes the
    // whole selection uniform. Without a selection the merge sets the format of what is typed
    // next.
    QTextCharFormat change;
    switch (which) {
        case Bold:
            // Heading text is DemiBold (600), below Bold (700), so it counts as not bold and the
            // first press makes it Bold.
            change.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
            break;
        case Italic:
            change.setFontItalic(!current.fontItalic());
            break;
        case Underline:
            change.setFontUnderline(!current.fontUnderline());
            break;
        // Strike, and any value without a case of its own.
        default:
            change.setFontStrikeOut(!current.fontStrikeOut());
            break;
    }
    m_edit->mergeCurrentCharFormat(change);
    m_edit->setFocus();
    syncToolbar();
}

// Applies a list kind to every selected line, or takes the lines out of their lists when the
// deciding line already has that kind.
void QuillEditor::toggleList(ListKind kind) {
    QTextCursor cursor = m_edit->textCursor();
    // The caret's block, which after a downward drag is the last line selected. Its kind decides
    // for the whole selection.
    const QTextBlock first = cursor.block();
    ListKind current = ListKind::none;
    if (const QTextList* list = first.textList()) {
        // Numbering is tested first, then the marker: a check list is a disc list whose blocks
        // carry a marker, which alone tells it from a bullet list.
        if (list->format().style() == QTextListFormat::ListDecimal)
            current = ListKind::ordered;
        else if (first.blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker)
            current = ListKind::check;
        else
            current = ListKind::bullet;
    }
    cursor.beginEditBlock();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    if (current == kind) {
        for (const QTextBlock& block : blocks) {
            if (QTextList* list = block.textList()) list->remove(block);
            QTextCursor c(block);
            // Read after remove(), which moves the list's indent onto the block; the line then
            // returns to the margin with indent 0.
            QTextBlockFormat f = block.blockFormat();
            f.setIndent(0);
            f.setMarker(QTextBlockFormat::MarkerType::NoMarker);
            c.setBlockFormat(f);
        }
    } else {
        // A line already in a list keeps its depth when the kind changes: a bullet at depth 3
        // becomes a number at depth 3. A plain paragraph with indent 0 starts at 1.
        const int level = first.textList() ? first.textList()->format().indent() : first.blockFormat().indent() + 1;
        QTextListFormat format;
        format.setStyle(kind == ListKind::ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        format.setIndent(std::max(1, level));
        for (const QTextBlock& block : blocks) {
            QTextCursor c(block);
            QTextBlockFormat f = block.blockFormat();
            // Qt adds the block's indent to its list's. The depth is carried by the list format,
            // so the block's own must be 0 or the line would be indented twice.
            f.setIndent(0);
            // New check lines start unchecked. For the other kinds the marker is cleared, or the
            // line would still be taken for a check line.
            f.setMarker(kind == ListKind::check ? QTextBlockFormat::MarkerType::Unchecked
                                                : QTextBlockFormat::MarkerType::NoMarker);
            c.setBlockFormat(f);
        }
        // One list is made over all the lines, so that numbers run on from the first to the last.
        // Reaching the start of the last block is enough, as a list takes whole blocks.
        QTextCursor span(m_edit->document());
        span.setPosition(blocks.first().position());
        span.setPosition(blocks.last().position(), QTextCursor::KeepAnchor);
        span.createList(format);
    }
    cursor.endEditBlock();
    m_edit->setFocus();
    syncToolbar();
}

void QuillEditor::changeIndent(int step) {
    QTextCursor cursor = m_edit->textCursor();
    cursor.beginEditBlock();
    for (const QTextBlock& block : selectedBlocks(cursor)) {
        QTextCursor c(block);
        if (QTextList* list = block.textList()) {
            // A list line moves alone: it leaves its list for one of the new depth.
            QTextListFormat format = list->format();
            // Depth stays within 1 to 9, so outdenting a line at depth 1 does not take it out of
            // its list; toggleList() does that.
            const int indent = std::clamp(format.indent() + step, 1, 9);
            // At a limit nothing changes; going on would move the line into a separate list of the
            // same depth and restart its numbering.
            if (indent == format.indent()) continue;
            format.setIndent(indent);
            list->remove(block);
            c.createList(format);
        } else {
            QTextBlockFormat f = block.blockFormat();
            // Plain paragraphs go from 0 to 8 steps, where 0 is the margin.
            f.setIndent(std::clamp(f.indent() + step, 0, 8));
            c.setBlockFormat(f);
        }
    }
    cursor.endEditBlock();
    m_edit->setFocus();
}

// Copies the formats at the caret into the controls. setChecked() and setCurrentIndex() do not
// emit `clicked` or `activated`, which the formatting slots are connected to, so updating the
// controls does not change the text.
void QuillEditor::syncToolbar() {
    const QTextCharFormat f = m_edit->currentCharFormat();
    // Stands for all the controls of the full toolbar, which are created together in
    // buildFullToolbar().
    if (m_font) {
        const QTextBlock current = m_edit->textCursor().block();
        m_code->setChecked(f.boolProperty(QuillDelta::codeProperty));
        m_sub->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
        m_super->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
        m_codeBlock->setChecked(current.blockFormat().hasProperty(QuillDelta::codeBlockProperty));
        m_quote->setChecked(current.blockFormat().boolProperty(QuillDelta::blockquoteProperty));
        const int font = m_font->findData(f.stringProperty(QuillDelta::fontProperty));
        // A font the box does not offer shows as its first entry.
        m_font->setCurrentIndex(font < 0 ? 0 : font);
        const int size = m_size->findData(f.stringProperty(QuillDelta::sizeProperty));
        // The fallback is 1 because "Normal" is the second entry, after "Petit".
        m_size->setCurrentIndex(size < 0 ? 1 : size);
        // The box stops at level 3, so a stored heading of level 4 to 6 shows as "Titre 3".
        const int header = m_header->findData(QString::number(std::clamp(current.blockFormat().headingLevel(), 0, 3)));
        m_header->setCurrentIndex(header < 0 ? 0 : header);
    }
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    m_strike->setChecked(f.fontStrikeOut());
    const QTextBlock block = m_edit->textCursor().block();
    const QTextList* list = block.textList();
    const bool check = list && block.blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker;
    m_ordered->setChecked(list && list->format().style() == QTextListFormat::ListDecimal);
    m_check->setChecked(check);
    // A bullet is what remains: a list that is neither numbered nor marked with check boxes. The
    // tests match those in toggleList(), and have to stay so for a second press to turn a list
    // off.
    m_bullet->setChecked(list && !check && list->format().style() != QTextListFormat::ListDecimal);
}

// Ticks or unticks a check line when the press falls on its box, and leaves every other event to
// the text edit.
bool QuillEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        QTextCursor cursor = m_edit->cursorForPosition(pos);
        QTextBlock block = cursor.block();
        const auto marker = block.blockFormat().marker();
        if (block.textList() && marker != QTextBlockFormat::MarkerType::NoMarker) {
            QTextCursor start(block);
            // The box is drawn left of the text, so a press before the line's first character
            // counts as one on it: with text starting at x = 40, a press at 25 flips the box and
            // one at 60 places the caret.
            if (pos.x() < m_edit->cursorRect(start).left()) {
                QTextBlockFormat f = block.blockFormat();
                f.setMarker(marker == QTextBlockFormat::MarkerType::Checked ? QTextBlockFormat::MarkerType::Unchecked
                                                                            : QTextBlockFormat::MarkerType::Checked);
                // Done through a cursor, so the tick can be undone like any other edit.
                start.setBlockFormat(f);
                // Keeps the press from the text edit, so the caret stays where it was.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Adds the controls the compact bar lacks, lays out all of them in groups and builds the search
// bar. It runs before the constructor creates m_edit, so the slots connected here may use m_edit
// but the body may not. The indent buttons come from the constructor, which also connects them.
void QuillEditor::buildFullToolbar(QWidget* toolbar, QToolButton* indent, QToolButton* outdent) {
    const QuillToolbarIconTheme theme = quillToolbarIconTheme(this);
    const auto combo = [toolbar](const char* name, const QString& tip,
                                 const QList<std::pair<QString, QString>>& items) {
        auto* box = new QComboBox(toolbar);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(tip);
        box->setFocusPolicy(Qt::NoFocus);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // As compact as the tool buttons beside it.
        box->setStyleSheet(QStringLiteral("QComboBox { padding: 2px 6px; min-height: 22px; max-height: 28px; }"));
        // The value is stored beside the label, and syncToolbar() finds the entry again by it;
        // both must use the same strings.
        for (const auto& [label, value] : items) box->addItem(label, value);
        return box;
    };
    m_font = combo("quillFont", QStringLiteral("Police"),
                   {{QStringLiteral("Sans Serif"), QString()},
                    {QStringLiteral("Serif"), QStringLiteral("serif")},
                    {QStringLiteral("Monospace"), QStringLiteral("monospace")}});
    m_size = combo("quillSize", QStringLiteral("Taille"),
                   {{QStringLiteral("Petit"), QStringLiteral("small")},
                    {QStringLiteral("Normal"), QString()},
                    {QStringLiteral("Grand"), QStringLiteral("large")},
                    {QStringLiteral("Très grand"), QStringLiteral("huge")}});
    m_size->setCurrentIndex(1);
    m_header = combo("quillHeader", QStringLiteral("Style de titre"),
                     {{QStringLiteral("Normal"), QStringLiteral("0")},
                      {QStringLiteral("Titre 1"), QStringLiteral("1")},
                      {QStringLiteral("Titre 2"), QStringLiteral("2")},
                      {QStringLiteral("Titre 3"), QStringLiteral("3")}});
    // An entry without a value gives a null Json, as "Par défaut" does in the colour menus;
    // "Serif" gives the string "serif".
    const auto textValue = [](const QString& value) {
        return value.isEmpty() ? Json() : Json(JsonValue::fromQString(value));
    };
    connect(m_font, &QComboBox::activated, this, [this, textValue](int i) {
        applyInline(QStringLiteral("font"), textValue(m_font->itemData(i).toString()));
    });
    connect(m_size, &QComboBox::activated, this, [this, textValue](int i) {
        applyInline(QStringLiteral("size"), textValue(m_size->itemData(i).toString()));
    });
    // A heading belongs to the line, not to the characters, so it goes to setHeading() rather than
    // applyInline().
    connect(m_header, &QComboBox::activated, this,
            [this](int i) { setHeading(m_header->itemData(i).toString().toInt()); });

    m_code = toolButton(toolbar, "quillCode", "code", QStringLiteral("Code"), theme, true);
    m_sub = toolButton(toolbar, "quillSubscript", "subscript", QStringLiteral("Indice"), theme, true);
    m_super = toolButton(toolbar, "quillSuperscript", "superscript", QStringLiteral("Exposant"), theme, true);
    connect(m_code, &QToolButton::clicked, this, [this](bool on) { applyInline(QStringLiteral("code"), Json(on)); });
    // Subscript and superscript are two values of the one "script" key, so choosing one takes the
    // place of the other. `on` is the button's state after the click.
    connect(m_sub, &QToolButton::clicked, this,
            [this](bool on) { applyInline(QStringLiteral("script"), on ? Json("sub") : Json()); });
    connect(m_super, &QToolButton::clicked, this,
            [this](bool on) { applyInline(QStringLiteral("script"), on ? Json("super") : Json()); });

    // Builds a button with a menu of swatches for one attribute key. The helper captures by
    // reference because it is called within this function alone; the slots inside outlive it and
    // copy `key` and `hex`.
    const auto colourButton = [&](const char* name, const char* icon, const QString& tip, const QString& key) {
        auto* button = toolButton(toolbar, name, icon, tip, theme);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->setObjectName(QLatin1String(name) + QStringLiteral("Menu"));
        QAction* none = menu->addAction(QStringLiteral("Par défaut"));
        none->setObjectName(QLatin1String(name) + QStringLiteral("_none"));
        connect(none, &QAction::triggered, this, [this, key] { applyInline(key, Json()); });
        for (const Swatch& swatch : kSwatches) {
            QAction* action =
                menu->addAction(swatchIcon(QColor(QLatin1String(swatch.hex))), QString::fromUtf8(swatch.name));
            // mid(1) drops the "#": "quillColor" with "#e60000" gives "quillColor_e60000".
            action->setObjectName(QLatin1String(name) + u'_' + QLatin1String(swatch.hex).mid(1));
            const QString hex = QLatin1String(swatch.hex);
            connect(action, &QAction::triggered, this,
                    [this, key, hex] { applyInline(key, Json(JsonValue::fromQString(hex))); });
        }
        button->setMenu(menu);
        return button;
    };
    auto* colour =
        colourButton("quillColor", "format_color_text", QStringLiteral("Couleur du texte"), QStringLiteral("color"));
    auto* background = colourButton("quillBackground", "format_color_fill", QStringLiteral("Couleur de fond"),
                                    QStringLiteral("background"));
    auto* clean = toolButton(toolbar, "quillClean", "format_clear", QStringLiteral("Effacer la mise en forme"), theme);
    connect(clean, &QToolButton::clicked, this, &QuillEditor::clearFormatting);

    m_codeBlock = toolButton(toolbar, "quillCodeBlock", "data_object", QStringLiteral("Bloc de code"), theme, true);
    m_quote = toolButton(toolbar, "quillQuote", "format_quote", QStringLiteral("Citation"), theme, true);
    connect(m_codeBlock, &QToolButton::clicked, this, [this] { toggleLine(QStringLiteral("code-block")); });
    connect(m_quote, &QToolButton::clicked, this, [this] { toggleLine(QStringLiteral("blockquote")); });
    auto* link = toolButton(toolbar, "quillLink", "link", QStringLiteral("Lien"), theme);
    // The returned task is dropped; the coroutine goes on by itself and checks that the editor
    // still exists when the dialog ends.
    connect(link, &QToolButton::clicked, this, [this] { askLink(); });
    auto* search = toolButton(toolbar, "quillSearch", "search", QStringLiteral("Rechercher"), theme, true);

    // The controls wrap onto more lines when the editor is narrow; thin lines part the groups.
    auto* flow = new FlowLayout(toolbar, 2);
    flow->setContentsMargins(2, 2, 2, 2);
    const auto divider = [toolbar] {
        auto* line = new QFrame(toolbar);
        line->setObjectName(QStringLiteral("quillGroupDivider"));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setStyleSheet(QStringLiteral("color: palette(mid);"));
        line->setFixedSize(9, 24);
        return line;
    };
    // The lists give the order on screen, so every control named here has to exist by now.
    const std::initializer_list<std::initializer_list<QWidget*>> groups{
        {m_undo, m_redo, m_font, m_size, m_bold, m_italic, m_underline, m_strike, m_code, m_sub, m_super, colour,
         background, clean},
        {m_header},
        {m_ordered, m_bullet, m_check, m_codeBlock},
        {m_quote, indent, outdent},
        {link, search}};
    bool first = true;
    for (const auto& members : groups) {
        // A line goes before each group except the first: five groups get four dividers.
        if (!first) flow->addWidget(divider());
        first = false;
        for (QWidget* w : members) flow->addWidget(w);
    }

    // A child of the editor, not of the toolbar: the constructor places it between the divider and
    // the text.
    m_searchBar = new QWidget(this);
    m_searchBar->setObjectName(QStringLiteral("quillSearchBar"));
    auto* bar = new QHBoxLayout(m_searchBar);
    bar->setContentsMargins(4, 2, 4, 2);
    m_searchField = new QLineEdit(m_searchBar);
    m_searchField->setObjectName(QStringLiteral("quillSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Rechercher dans le texte"));
    m_searchCount = new QLabel(m_searchBar);
    m_searchCount->setObjectName(QStringLiteral("quillSearchCount"));
    m_searchCount->setTextFormat(Qt::PlainText);
    auto* previous =
        toolButton(m_searchBar, "quillSearchPrevious", "keyboard_arrow_up", QStringLiteral("Précédent"), theme);
    auto* next = toolButton(m_searchBar, "quillSearchNext", "keyboard_arrow_down", QStringLiteral("Suivant"), theme);
    auto* close = toolButton(m_searchBar, "quillSearchClose", "close", QStringLiteral("Fermer"), theme);
    bar->addWidget(m_searchField, 1);
    bar->addWidget(m_searchCount);
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addWidget(close);
    m_searchBar->hide();
    // `toggled` covers the button's own click as well as the close button, which unchecks it. The
    // bar is shown or hidden before updateSearch(), which reads its visibility: closing the bar
    // thereby clears the marks.
    connect(search, &QToolButton::toggled, this, [this](bool on) {
        m_searchBar->setVisible(on);
        if (on) m_searchField->setFocus();
        updateSearch();
    });
    // Closing goes through the search button, so that its checked state and the bar cannot
    // disagree.
    connect(close, &QToolButton::clicked, search, [search] { search->setChecked(false); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { updateSearch(); });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { find(m_searchField->text()); });
    connect(next, &QToolButton::clicked, this, [this] { find(m_searchField->text()); });
    connect(previous, &QToolButton::clicked, this, [this] { find(m_searchField->text(), true); });
}

// With a selection, each fragment is changed from its own format, so a colour set over bold and
// plain words leaves the bold in place. Without one, the attribute goes to the format of what is
// typed next.
void QuillEditor::applyInline(const QString& key, const Json& value) {
    if (m_edit->textCursor().hasSelection()) {
        editFragments(m_edit, [&](QTextCharFormat& f) { QuillDelta::setInlineAttribute(f, key, value); });
    } else {
        QTextCharFormat f = m_edit->currentCharFormat();
        QuillDelta::setInlineAttribute(f, key, value);
        m_edit->setCurrentCharFormat(f);
    }
    m_edit->setFocus();
    syncToolbar();
}

void QuillEditor::toggleLine(const QString& key) {
    QTextCursor cursor = m_edit->textCursor();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    // Any key but "code-block" is treated as a quote.
    const QuillDelta::Property property =
        key == QLatin1String("code-block") ? QuillDelta::codeBlockProperty : QuillDelta::blockquoteProperty;
    // The first line decides for all: if it is a quote and the two after it are not, the press
    // removes the quote from the three.
    const bool on = !blocks.first().blockFormat().hasProperty(property);
    cursor.beginEditBlock();
    for (const QTextBlock& block : blocks) {
        QTextBlockFormat f = block.blockFormat();
        QuillDelta::setLineAttribute(f, key, on ? Json(true) : Json());
        QTextCursor(block).setBlockFormat(f);
    }
    // Read after the loop, so it already carries the new attribute. The first line's format then
    // serves as the model for the text of all the lines.
    const QTextBlockFormat look = QTextCursor(blocks.first()).blockFormat();
    editBlockText(m_edit->document(), blocks, [&](QTextCharFormat& f) {
        if (on) {
            QuillDelta::applyLineLook(look, f);
        } else if (key == QLatin1String("code-block")) {
            // Turning the block off takes back its font family, except where the text has a font
            // of its own or is inline code and needs one.
            if (!f.hasProperty(QuillDelta::fontProperty) && !f.boolProperty(QuillDelta::codeProperty))
                f.clearProperty(QTextFormat::FontFamilies);
        } else if (!f.hasProperty(QuillDelta::colorProperty) && !f.isAnchor()) {
            // Likewise the quote's colour goes, but a colour the user chose and the colour of a
            // link stay.
            f.clearForeground();
        }
    });
    cursor.endEditBlock();
    m_edit->setFocus();
    syncToolbar();
}

// Sets the heading level on the selected lines and gives their text the matching size and weight;
// level 0 makes them normal paragraphs again.
void QuillEditor::setHeading(int level) {
    QTextCursor cursor = m_edit->textCursor();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    cursor.beginEditBlock();
    for (const QTextBlock& block : blocks) {
        QTextBlockFormat f = block.blockFormat();
        f.setHeadingLevel(level);
        QTextCursor(block).setBlockFormat(f);
    }
    editBlockText(m_edit->document(), blocks, [level](QTextCharFormat& f) {
        // A size chosen by the user outranks the heading's. Otherwise levels 1, 2 and 3 give
        // adjustments of 2, 1 and 0, and the lower bound keeps a deeper level from shrinking the
        // text.
        if (!f.hasProperty(QuillDelta::sizeProperty)) {
            if (level > 0)
                f.setProperty(QTextFormat::FontSizeAdjustment, std::max(0, 3 - level));
            else
                f.clearProperty(QTextFormat::FontSizeAdjustment);
        }
        // DemiBold marks a weight that came from the heading. Normal text goes to DemiBold, and
        // back to Normal at level 0; text the user made Bold is not touched in either direction.
        if (level > 0 && f.fontWeight() < QFont::Bold) f.setFontWeight(QFont::DemiBold);
        if (level == 0 && f.fontWeight() == QFont::DemiBold) f.setFontWeight(QFont::Normal);
    });
    cursor.endEditBlock();
    m_edit->setFocus();
    syncToolbar();
}

void QuillEditor::clearFormatting() {
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection()) {
        // There is no text to change, so this clears the format for what is typed next.
        m_edit->setCurrentCharFormat(QTextCharFormat());
    } else {
        // Inline formats go; what the line gives its text (heading size, code block) stays.
        editFragments(m_edit, [this](QTextCharFormat& f) {
            // Starts from an empty format and puts back just what belongs to the line, so any
            // inline attribute is dropped without being named.
            QTextCharFormat plain;
            // A size adjustment without the size property came from a heading; with it, the user
            // chose the size and it goes.
            if (f.hasProperty(QTextFormat::FontSizeAdjustment) && !f.hasProperty(QuillDelta::sizeProperty))
                plain.setProperty(QTextFormat::FontSizeAdjustment, f.property(QTextFormat::FontSizeAdjustment));
            // DemiBold is the weight setHeading() gives, whereas the Bold of the toolbar is an
            // inline format and is cleared.
            if (f.fontWeight() == QFont::DemiBold) plain.setFontWeight(QFont::DemiBold);
            QuillDelta::applyLineLook(m_edit->textCursor().blockFormat(), plain);
            f = plain;
        });
    }
    m_edit->setFocus();
    syncToolbar();
}

// Links the selection to `url`, or removes its link when `url` is blank. Without a selection the
// address itself is inserted as the linked text.
void QuillEditor::setLink(const QString& url) {
    QTextCursor cursor = m_edit->textCursor();
    const QString trimmed = url.trimmed();
    if (!cursor.hasSelection()) {
        // Nothing is selected and no address is given, so there is neither a link to remove nor a
        // text to insert.
        if (trimmed.isEmpty()) return;
        QTextCharFormat f = m_edit->currentCharFormat();
        f.setAnchor(true);
        f.setAnchorHref(trimmed);
        // The link's blue is set without the colour property, so that removing the link can tell
        // it from a colour the user chose.
        if (!f.hasProperty(QuillDelta::colorProperty)) f.setForeground(QColor(0x1a, 0x5f, 0xb4));
        cursor.insertText(trimmed, f);
        // What is typed after the link must not become part of it, so the same format is kept
        // without the anchor, its address and its blue.
        QTextCharFormat after = f;
        after.setAnchor(false);
        after.clearProperty(QTextFormat::AnchorHref);
        if (!f.hasProperty(QuillDelta::colorProperty)) after.clearForeground();
        // Moving the caret makes the edit take its format from the text there, the link; the plain
        // format therefore has to be set afterwards.
        m_edit->setTextCursor(cursor);
        m_edit->setCurrentCharFormat(after);
        return;
    }
    // Works per fragment, so bold or coloured parts of the selection keep their formats under the
    // link.
    editFragments(m_edit, [&](QTextCharFormat& f) {
        if (trimmed.isEmpty()) {
            f.setAnchor(false);
            f.clearProperty(QTextFormat::AnchorHref);
            if (!f.hasProperty(QuillDelta::colorProperty)) f.clearForeground();
        } else {
            f.setAnchor(true);
            f.setAnchorHref(trimmed);
            if (!f.hasProperty(QuillDelta::colorProperty)) f.setForeground(QColor(0x1a, 0x5f, 0xb4));
        }
    });
}

// Asks for an address in a dialog, starting from the link at the caret, and hands the answer to
// setLink(). The selection is read when the dialog has ended, not when it opens.
QCoro::Task<> QuillEditor::askLink() {
    // The editor can be destroyed while the dialog is open; this tells so after the wait.
    QPointer self(this);
    const QString current = m_edit->textCursor().charFormat().anchorHref();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("quillLinkDialog"));
    dialog->setWindowTitle(QStringLiteral("Lien"));
    auto* column = new QVBoxLayout(dialog);
    auto* field = new QLineEdit(current, dialog);
    field->setObjectName(QStringLiteral("quillLinkUrl"));
    field->setPlaceholderText(QStringLiteral("https://…"));
    column->addWidget(field);
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(QStringLiteral("Retirer"), dialog);
    remove->setObjectName(QStringLiteral("quillLinkRemove"));
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    apply->setObjectName(QStringLiteral("quillLinkApply"));
    apply->setDefault(true);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
    // Removing is accepting an empty address. The field is cleared before accept(), because its
    // text is read once the dialog has ended.
    connect(remove, &QPushButton::clicked, dialog, [dialog, field] {
        field->clear();
        dialog->accept();
    });
    QPointer<QLineEdit> url(field);
    const int result = co_await Dialogs::open(dialog);
    // `self` is tested before any member is used. Cancelling leaves the text as it was, and a
    // field that went with its dialog has no address to give.
    if (!self || result != QDialog::Accepted || !url) co_return;
    setLink(url->text());
}

// Selects the next match, or the previous one, and returns how many the text holds in all, not
// which one is selected. An empty text or no match returns 0 and leaves the caret alone.
int QuillEditor::find(const QString& text, bool backwards) {
    if (text.isEmpty()) return 0;
    QTextDocument* doc = m_edit->document();
    int count = 0;
    // Each search goes on from the end of the last match, so matches do not overlap: "aa" is
    // counted twice in "aaaa".
    for (QTextCursor c = doc->find(text); !c.isNull(); c = doc->find(text, c)) ++count;
    if (count == 0) return 0;
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // Qt starts after the current selection when going forward and before it when going backward,
    // so repeated calls step from match to match instead of finding the same one.
    QTextCursor found = doc->find(text, m_edit->textCursor(), flags);
    if (found.isNull()) {
        // A new cursor stands at the start of the document. After the last match the search thus
        // goes on at the first one; backward it goes on from the end.
        QTextCursor wrap(doc);
        if (backwards) wrap.movePosition(QTextCursor::End);
        found = doc->find(text, wrap, flags);
    }
    if (!found.isNull()) m_edit->setTextCursor(found);
    return count;
}

void QuillEditor::updateSearch() {
    if (!m_searchBar) return;
    const QString text = m_searchField->text();
    QList<QTextEdit::ExtraSelection> marks;
    // With the bar hidden or the field empty the list stays empty, and setting it below removes
    // the earlier marks.
    if (m_searchBar->isVisible() && !text.isEmpty()) {
        for (QTextCursor c = m_edit->document()->find(text); !c.isNull(); c = m_edit->document()->find(text, c)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = c;
            mark.format.setBackground(QColor(0xFF, 0xE0, 0x82));
            marks.append(mark);
        }
    }
    // Extra selections are painted over the text and are not part of the document, so the marks
    // appear neither in delta() nor in the undo history.
    m_edit->setExtraSelections(marks);
    // An empty field shows no count, rather than a count of zero.
    m_searchCount->setText(text.isEmpty() ? QString() : QStringLiteral("%1 résultat(s)").arg(marks.size()));
}
