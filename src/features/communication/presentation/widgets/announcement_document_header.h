// An announcement's letterhead on screen: school, section and degree (each only when known), a
// divider, "Destinataire(s) : " with every recipient, and "COMMUNIQUÉ : " with the title as stored.
//
// Children: "announcementHeaderSchool", "announcementHeaderSection", "announcementHeaderDegree",
// "announcementHeaderRecipients", "announcementHeaderTitle".
#pragma once

#include "features/communication/data/models/announcement_model.h"

#include <QWidget>

class AnnouncementDocumentHeader : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementDocumentHeader(const AnnouncementModel& announcement, QWidget* parent = nullptr);
};
