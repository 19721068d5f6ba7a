// The "Communiqués" tab of a class's workspace: the announcements sent to the class, 20 a page,
// each as an AnnouncementCard, with "Charger plus" while the server reports more pages; pulling
// the list down starts again from the first page. One load at a time.
//
// Children: "announcementsLoading", "announcementsList" (the cards, then "announcementsMore" or
// "announcementsMoreLoading"), "announcementsEmpty", "announcementsError" with
// "announcementsErrorText" and "announcementsRetry".
#pragma once

#include "core/state/shared_load.h"
#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/communication/data/models/announcement_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class ClassWorkspaceState;

class ClassAnnouncementsTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    explicit ClassAnnouncementsTab(ClassWorkspaceState& state, QWidget* parent = nullptr);

    // With `refresh`, from page 1 (the list is emptied at once); else the next page. Ignored while
    // a load runs, and without `refresh` once the last page is in.
    // The next page, or the first again when refreshing. Asked while a page is read, it waits for
    // that read: a refresh then starts over, a next page asks nothing more.
    QCoro::Task<> load(bool refresh = false);

    const QList<AnnouncementModel>& announcements() const { return m_announcements; }
    bool isLoading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    const std::optional<QString>& error() const { return m_error; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void appendCards(const QList<AnnouncementModel>& added);
    void clearCards();

    ClassWorkspaceState& m_state;
    QList<AnnouncementModel> m_announcements;
    QCoro::Task<> readPage(bool refreshing);
    bool m_loading = false;
    SharedLoad m_pageLoad;
    std::optional<QString> m_error;
    int m_nextPage = 1;
    bool m_hasMore = true;

    QStackedWidget* m_stack;
    QWidget* m_loadingView;
    QWidget* m_listView;
    QWidget* m_emptyView;
    QWidget* m_errorView;
    QLabel* m_errorText;
    QVBoxLayout* m_cardsLayout;
    QPushButton* m_more;
    QWidget* m_moreLoading;
};
