// A list that loads its next page as the user reaches its end (a phone's list, which has no page
// controls): `onEnd` is called whenever the scroll position comes within `margin` pixels of the
// end, and whenever the content is too short to scroll at all, so that a first page shorter than
// the window still asks for the next. The callee decides whether there is more to load.
#pragma once

#include <QObject>

#include <functional>

class QAbstractScrollArea;

class ScrollEndWatch : public QObject {
    Q_OBJECT
public:
    ScrollEndWatch(QAbstractScrollArea* area, std::function<void()> onEnd, int margin = 200);

    // Looks again, once the events of the moment have been handled (after a page was added).
    void check();

private:
    void look();

    QAbstractScrollArea* m_area;
    std::function<void()> m_onEnd;
    int m_margin;
    bool m_pending = false;
};
