// The page of a kind that is on screen, for the app bar's actions that reach into it (its add
// button): the latest one built registers itself, and none is left once it is gone.
#pragma once

#include <QPointer>

template <typename Page>
QPointer<Page>& pageOnScreen() {
    static QPointer<Page> page;
    return page;
}
