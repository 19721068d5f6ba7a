// An announcement's body shown read-only: the Quill Delta drawn as rich text in a view that takes
// no pointer input (no caret, no selection); content that is not a Delta list is shown as the raw
// text, plain. The view is as tall as its text for its width.
//
// Object name: "announcementQuillContent".
#pragma once

#include <QTextEdit>

class AnnouncementQuillContent : public QTextEdit {
    Q_OBJECT
public:
    explicit AnnouncementQuillContent(const QString& content, QWidget* parent = nullptr, int minimumHeight = 0);

    // False when the content was not a Delta operation list and is shown as plain text.
    bool isRichText() const { return m_rich; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_rich = true;
    int m_minimumHeight = 0;
};

// Nothing for an empty content (nullptr), else the read-only view.
QWidget* buildAnnouncementQuillContent(const QString& content, QWidget* parent);
