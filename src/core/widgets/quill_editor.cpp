#include "core/widgets/quill_editor.h"

#include "core/theme/app_icons.h"
#include "core/utils/quill_delta.h"
#include "core/widgets/quill_toolbar_theme.h"

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum CharFlag { Bold, Italic, Underline, Strike };

QToolButton* toolButton(QWidget* parent, const char* objectName, const char* icon, const QString& tip,
                        const QuillToolbarIconTheme& theme, bool checkable = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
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
    QTextBlock block = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    while (block.isValid()) {
        blocks.append(block);
        if (block == last) break;
        block = block.next();
    }
    return blocks;
}

}  // namespace

QuillEditor::QuillEditor(QWidget* parent) : QWidget(parent) {
    const QuillToolbarIconTheme theme = quillToolbarIconTheme(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("quillToolbar"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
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
    auto* indent =
        toolButton(toolbar, "quillIndent", "format_indent_increase", QStringLiteral("Augmenter le retrait"), theme);
    auto* outdent =
        toolButton(toolbar, "quillOutdent", "format_indent_decrease", QStringLiteral("Diminuer le retrait"), theme);
    for (QToolButton* b :
         {m_undo, m_redo, m_bold, m_italic, m_underline, m_strike, m_ordered, m_bullet, m_check, indent, outdent})
        row->addWidget(b);
    row->addStretch(1);
    column->addWidget(toolbar);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(divider);

    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("quillTextEdit"));
    m_edit->setAcceptRichText(false);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->viewport()->installEventFilter(this);
    column->addWidget(m_edit, 1);

    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    connect(m_undo, &QToolButton::clicked, m_edit, &QTextEdit::undo);
    connect(m_redo, &QToolButton::clicked, m_edit, &QTextEdit::redo);
    connect(m_edit, &QTextEdit::undoAvailable, m_undo, &QToolButton::setEnabled);
    connect(m_edit, &QTextEdit::redoAvailable, m_redo, &QToolButton::setEnabled);
    connect(m_bold, &QToolButton::clicked, this, [this] { toggleCharFlag(Bold); });
    connect(m_italic, &QToolButton::clicked, this, [this] { toggleCharFlag(Italic); });
    connect(m_underline, &QToolButton::clicked, this, [this] { toggleCharFlag(Underline); });
    connect(m_strike, &QToolButton::clicked, this, [this] { toggleCharFlag(Strike); });
    connect(m_ordered, &QToolButton::clicked, this, [this] { toggleList(ListKind::ordered); });
    connect(m_bullet, &QToolButton::clicked, this, [this] { toggleList(ListKind::bullet); });
    connect(m_check, &QToolButton::clicked, this, [this] { toggleList(ListKind::check); });
    connect(indent, &QToolButton::clicked, this, [this] { changeIndent(1); });
    connect(outdent, &QToolButton::clicked, this, [this] { changeIndent(-1); });
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &QuillEditor::syncToolbar);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &QuillEditor::syncToolbar);
    connect(m_edit, &QTextEdit::textChanged, this, &QuillEditor::changed);
    syncToolbar();
}

void QuillEditor::setDelta(const QString& stored) {
    QuillDelta::toDocument(stored, m_edit->document());
    m_edit->document()->clearUndoRedoStacks();
    m_edit->moveCursor(QTextCursor::End);
    syncToolbar();
}

QString QuillEditor::delta() const { return QuillDelta::fromDocument(m_edit->document()); }

QString QuillEditor::plainText() const { return m_edit->toPlainText(); }

void QuillEditor::setEditorHeight(int minimum, int maximum) {
    m_edit->setMinimumHeight(minimum);
    m_edit->setMaximumHeight(maximum);
}

void QuillEditor::toggleCharFlag(int which) {
    const QTextCharFormat current = m_edit->currentCharFormat();
    QTextCharFormat change;
    switch (which) {
        case Bold:
            change.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
            break;
        case Italic:
            change.setFontItalic(!current.fontItalic());
            break;
        case Underline:
            change.setFontUnderline(!current.fontUnderline());
            break;
        default:
            change.setFontStrikeOut(!current.fontStrikeOut());
            break;
    }
    m_edit->mergeCurrentCharFormat(change);
    m_edit->setFocus();
    syncToolbar();
}

void QuillEditor::toggleList(ListKind kind) {
    QTextCursor cursor = m_edit->textCursor();
    const QTextBlock first = cursor.block();
    ListKind current = ListKind::none;
    if (const QTextList* list = first.textList()) {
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
            QTextBlockFormat f = block.blockFormat();
            f.setIndent(0);
            f.setMarker(QTextBlockFormat::MarkerType::NoMarker);
            c.setBlockFormat(f);
        }
    } else {
        const int level = first.textList() ? first.textList()->format().indent() : first.blockFormat().indent() + 1;
        QTextListFormat format;
        format.setStyle(kind == ListKind::ordered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        format.setIndent(std::max(1, level));
        for (const QTextBlock& block : blocks) {
            QTextCursor c(block);
            QTextBlockFormat f = block.blockFormat();
            f.setIndent(0);
            f.setMarker(kind == ListKind::check ? QTextBlockFormat::MarkerType::Unchecked
                                                : QTextBlockFormat::MarkerType::NoMarker);
            c.setBlockFormat(f);
        }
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
            const int indent = std::clamp(format.indent() + step, 1, 9);
            if (indent == format.indent()) continue;
            format.setIndent(indent);
            list->remove(block);
            c.createList(format);
        } else {
            QTextBlockFormat f = block.blockFormat();
            f.setIndent(std::clamp(f.indent() + step, 0, 8));
            c.setBlockFormat(f);
        }
    }
    cursor.endEditBlock();
    m_edit->setFocus();
}

void QuillEditor::syncToolbar() {
    const QTextCharFormat f = m_edit->currentCharFormat();
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    m_strike->setChecked(f.fontStrikeOut());
    const QTextBlock block = m_edit->textCursor().block();
    const QTextList* list = block.textList();
    const bool check = list && block.blockFormat().marker() != QTextBlockFormat::MarkerType::NoMarker;
    m_ordered->setChecked(list && list->format().style() == QTextListFormat::ListDecimal);
    m_check->setChecked(check);
    m_bullet->setChecked(list && !check && list->format().style() != QTextListFormat::ListDecimal);
}

bool QuillEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        QTextCursor cursor = m_edit->cursorForPosition(pos);
        QTextBlock block = cursor.block();
        const auto marker = block.blockFormat().marker();
        if (block.textList() && marker != QTextBlockFormat::MarkerType::NoMarker) {
            QTextCursor start(block);
            if (pos.x() < m_edit->cursorRect(start).left()) {
                QTextBlockFormat f = block.blockFormat();
                f.setMarker(marker == QTextBlockFormat::MarkerType::Checked ? QTextBlockFormat::MarkerType::Unchecked
                                                                            : QTextBlockFormat::MarkerType::Checked);
                start.setBlockFormat(f);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
