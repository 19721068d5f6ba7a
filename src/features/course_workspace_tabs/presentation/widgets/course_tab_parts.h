// Pieces the tabs of a course's workspace share: the tab's title, its failed-load and notice pages
// and the scrolling column of its cards.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/load_state_pages.h"

#include <QString>

#include <functional>

namespace CourseTabParts {

// The tab's title: bold and a little larger than the text.
QLabel* title(const QString& text, QWidget* parent);

// A failed load: the message in red above "Réessayer" with the refresh icon.
LoadStatePages::Failed failedPage(QWidget* parent, const QString& messageName, const QString& retryName,
                                  std::function<void()> onRetry);

// A notice (nothing to show, a choice to make): the text under a grey icon.
QWidget* noticePage(QWidget* parent, const QString& icon, const QString& text, const QString& textName);

// The cards' column in a scroll area that scrolls up and down only.
struct CardList {
    QScrollArea* scroll;
    QWidget* page;
    QVBoxLayout* column;
};
CardList cardList(QWidget* parent);

}  // namespace CourseTabParts
