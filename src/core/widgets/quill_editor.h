// The rich-text editor of statements and announcements: a toolbar over a text area whose content
// is read and written as Quill Delta (core/utils/quill_delta.h).
//
// Compact toolbar (evaluation statements), in order: undo, redo, bold, italic, underline,
// strike-through, numbered list, bullet list, check list, increase indent, decrease indent.
// Full toolbar (announcements), in groups, wrapping onto more lines when narrow: undo,
// redo, font family, font size, bold, italic, underline, strike-through, inline code, subscript,
// superscript, text colour, background colour, clear formatting | heading style | numbered list,
// bullet list, check list, code block | quote, increase indent, decrease indent | link, search.
// A click on the box of a check list line ticks or unticks it. Pasted text arrives without its
// formatting.
//
// Children: "quillToolbar", "quillUndo", "quillRedo", "quillBold", "quillItalic", "quillUnderline",
// "quillStrike", "quillOrderedList", "quillBulletList", "quillCheckList", "quillIndent",
// "quillOutdent", "quillTextEdit"; with the full toolbar also "quillGroupDivider" lines, "quillFont",
// "quillSize", "quillCode", "quillSubscript", "quillSuperscript", "quillColor", "quillBackground"
// (menus of colours), "quillClean", "quillHeader", "quillCodeBlock", "quillQuote", "quillLink"
// (the "quillLinkDialog" with "quillLinkUrl", "quillLinkApply", "quillLinkRemove"), "quillSearch"
// (the bar "quillSearchBar" with "quillSearchField", "quillSearchPrevious", "quillSearchNext",
// "quillSearchCount", "quillSearchClose").
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

class QuillEditor : public QWidget {
    Q_OBJECT
public:
    enum class Toolbar { compact, full };

    explicit QuillEditor(QWidget* parent = nullptr);
    explicit QuillEditor(Toolbar toolbar, QWidget* parent = nullptr);

    // Replaces the content by a stored statement (Delta JSON, or plain text kept as one paragraph).
    void setDelta(const QString& stored);
    // The content as Delta JSON text; an empty editor gives the single line break of an empty Delta.
    QString delta() const;
    QString plainText() const;

    // The text area's height bounds; it scrolls beyond the maximum.
    void setEditorHeight(int minimum, int maximum);

    QTextEdit* textEdit() const { return m_edit; }

    // Toolbar operations, also reachable from tests: an inline attribute on the selection (or the
    // text typed next), a line attribute on the selected lines, a heading level (0: none).
    void applyInline(const QString& key, const Json& value);
    void toggleLine(const QString& key);
    void setHeading(int level);
    void clearFormatting();
    // Links the selection to `url` (an empty url removes the link); without a selection the url
    // itself is inserted as the link's text.
    void setLink(const QString& url);
    // Moves the selection to the next (or previous) match, wrapping; the number of matches.
    int find(const QString& text, bool backwards = false);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ListKind { none, ordered, bullet, check };

    void buildFullToolbar(QWidget* toolbar, QToolButton* indent, QToolButton* outdent);
    void toggleCharFlag(int which);
    void toggleList(ListKind kind);
    void changeIndent(int step);
    void syncToolbar();
    QCoro::Task<> askLink();
    void updateSearch();

    Toolbar m_toolbarKind;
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
    // Full toolbar only.
    QComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QComboBox* m_header = nullptr;
    QToolButton* m_code = nullptr;
    QToolButton* m_sub = nullptr;
    QToolButton* m_super = nullptr;
    QToolButton* m_codeBlock = nullptr;
    QToolButton* m_quote = nullptr;
    QWidget* m_searchBar = nullptr;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_searchCount = nullptr;
};
