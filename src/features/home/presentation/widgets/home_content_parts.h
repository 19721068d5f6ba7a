// Pieces shared by the student's and the teacher's home: the section headings, the cards with
// one line of text, the list card of entries with dividers, and the error card with "Réessayer".
#pragma once

#include <QList>
#include <QString>

#include <functional>

class HomeCard;
class HomeListEntry;
class QLabel;
class QWidget;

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

}  // namespace HomeContentParts
