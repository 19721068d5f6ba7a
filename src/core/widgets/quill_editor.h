// The rich-text editor of statements and announcements: a compact toolbar over a text area whose
// content is read and written as Quill Delta (core/utils/quill_delta.h).
//
// Toolbar, in order: undo, redo, bold, italic, underline, strike-through, numbered list, bullet
// list, check list, increase indent, decrease indent — nothing else. A click on the box of a check
// list line ticks or unticks it. Pasted text arrives without its formatting.
//
// Children: "quillToolbar", "quillUndo", "quillRedo", "quillBold", "quillItalic", "quillUnderline",
// "quillStrike", "quillOrderedList", "quillBulletList", "quillCheckList", "quillIndent",
// "quillOutdent", "quillTextEdit".
#pragma once

#include <QWidget>

class QTextEdit;
class QToolButton;

class QuillEditor : public QWidget {
    Q_OBJECT
public:
    explicit QuillEditor(QWidget* parent = nullptr);

    // Replaces the content by a stored statement (Delta JSON, or plain text kept as one paragraph).
    void setDelta(const QString& stored);
    // The content as Delta JSON text; an empty editor gives the single line break of an empty Delta.
    QString delta() const;
    QString plainText() const;

    // The text area's height bounds; it scrolls beyond the maximum.
    void setEditorHeight(int minimum, int maximum);

    QTextEdit* textEdit() const { return m_edit; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ListKind { none, ordered, bullet, check };

    void toggleCharFlag(int which);
    void toggleList(ListKind kind);
    void changeIndent(int step);
    void syncToolbar();

    QTextEdit* m_edit;
    QToolButton* m_undo;
    QToolButton* m_redo;
    QToolButton* m_bold;
    QToolButton* m_italic;
    QToolButton* m_underline;
    QToolButton* m_strike;
    QToolButton* m_ordered;
    QToolButton* m_bullet;
    QToolButton* m_check;
};
