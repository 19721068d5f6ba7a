// One announcement as an expandable card. Collapsed: the title and the date, "À : " with the
// recipients in short, and "N réponse(s)" when it has replies. Expanded: the letterhead, the
// rich-text body and "Imprimer", which opens the announcement's PDF. The trailing control is the
// caller's (an action menu, a progress ring); without one the card shows an expand arrow.
//
// Children: "announcementCardHeader" (taps expand or collapse), "announcementCardTitle",
// "announcementCardDate", "announcementCardRecipients", "announcementCardReplies",
// "announcementCardExpand" (without a trailing control), "announcementCardDetails" once expanded
// with "announcementDocumentHeader", "announcementQuillContent" (when the body is not empty) and
// "announcementPrint".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/communication/data/models/announcement_model.h"

#include <QFrame>

class AnnouncementCard : public QFrame {
    Q_OBJECT
public:
    explicit AnnouncementCard(AnnouncementModel announcement, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    const AnnouncementModel& announcement() const { return m_announcement; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDetails();

    AnnouncementModel m_announcement;
    bool m_expanded = false;
    QWidget* m_header = nullptr;
    QWidget* m_details = nullptr;
    QToolButton* m_arrow = nullptr;
    QVBoxLayout* m_column = nullptr;
};
