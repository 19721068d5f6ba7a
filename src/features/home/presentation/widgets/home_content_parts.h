// Pieces shared by the student's and the teacher's home: the section headings, the cards with
// one line of text, the list card of entries with dividers, the error card with "Réessayer", the
// class header card, today's section and the announcement entry.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct AnnouncementModel;
class HomeCard;
class HomeListEntry;

namespace HomeContentParts {

// "Aujourd'hui", "À faire", "Annonces": small title, bold.
QLabel* sectionTitle(const QString& text, QWidget* parent);
// A card (16 inside) with one text in the medium body style, muted when asked.
HomeCard* messageCard(const QString& text, bool muted, QWidget* parent);
// A card without padding holding the entries, a 1-pixel divider between two.
HomeCard* listCard(const QList<HomeListEntry*>& entries, QWidget* parent);
// A card (16 inside): the message in the error colour, centred; 8 below, a text button with the
// refresh icon and "Réessayer". Children: "homeErrorText", "homeRetryButton".
HomeCard* errorCard(const QString& message, std::function<void()> onRetry, QWidget* parent);

// A text of the class header and its object name.
struct NamedText {
    QString text;
    QString objectName;
};
// A card (16 inside), coming in from below: the class icon beside a bold heading and, when given,
// a muted line under it, `spacing` apart.
HomeCard* classHeaderCard(const NamedText& heading, const std::optional<NamedText>& line, int spacing,
                          QWidget* parent);
// "Aujourd'hui" over the list card of `entries`, or "Aucun cours prévu aujourd'hui." without any.
QWidget* todaySection(const QString& objectName, const QList<HomeListEntry*>& entries, QWidget* parent);
// The announcement's title (else "Annonce") and its date (else "Nouvelle annonce"), with a chevron.
HomeListEntry* announcementEntry(const AnnouncementModel& announcement, std::function<void()> onTap);

}  // namespace HomeContentParts
