/*
 * Draws an announcement's body in a text view that sizes itself to its content instead of
 * scrolling. The constructor fills the document, heightForWidth() measures it, and the size hints
 * and resizeEvent() both rely on that measure.
 */
#include "features/communication/presentation/widgets/announcement_quill_content.h"

#include "core/theme/app_theme.h"
#include "core/utils/quill_delta.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>
#include <QTextDocument>

AnnouncementQuillContent::AnnouncementQuillContent(const QString& content, QWidget* parent, int minimumHeight)
    : QTextEdit(parent), m_minimumHeight(minimumHeight) {
    setObjectName(QStringLiteral("announcementQuillContent"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // The body reads at the size of the card's other texts; headings and sizes scale from it.
    document()->setDefaultFont(AppTheme::current().font(AppTheme::TextRole::bodyMedium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Parsing decides the path: a Delta list is rendered with its formatting, anything else is
    // shown literally and clears m_rich.
    if (QuillDelta::parseOps(content)) {
        QuillDelta::toDocument(content, document());
    } else {
        m_rich = false;
        setPlainText(content);
    }
    document()->setDocumentMargin(2);
}

// Measures by laying the live document out at the asked width, then puts the former width back, so
// a layout query leaves the display unchanged. The width is kept at 1 or more because a negative
// text width means "no wrapping" to QTextDocument.
int AnnouncementQuillContent::heightForWidth(int width) const {
    QTextDocument* doc = document();
    const qreal previous = doc->textWidth();
    doc->setTextWidth(std::max(1, width - 2 * frameWidth()));
    const int height = int(std::ceil(doc->size().height())) + 2 * frameWidth();
    doc->setTextWidth(previous);
    return std::max(height, m_minimumHeight);
}

QSize AnnouncementQuillContent::sizeHint() const {
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

QSize AnnouncementQuillContent::minimumSizeHint() const { return {0, heightForWidth(std::max(200, width()))}; }

void AnnouncementQuillContent::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    const int wanted = heightForWidth(event->size().width());
    // Fixing the height causes another resize; the comparison ends the loop once the height
    // matches.
    if (wanted != event->size().height()) setFixedHeight(wanted);
}

QWidget* buildAnnouncementQuillContent(const QString& content, QWidget* parent) {
    if (content.isEmpty()) return nullptr;
    return new AnnouncementQuillContent(content, parent);
}
