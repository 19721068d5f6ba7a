// A page that shows one of its views at a time (its list, a record's detail or sheet).
#pragma once

class QStackedWidget;
class QWidget;

namespace PageViews {

// The stack of the page's views, laid over the whole page edge to edge.
QStackedWidget* fill(QWidget* page);

}  // namespace PageViews
