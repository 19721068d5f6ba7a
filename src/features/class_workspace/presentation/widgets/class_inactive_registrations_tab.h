// The "Sorties" tab: the students whose registration in the class was deactivated, newest
// departures first, page by page, with the reason, the leaving date and the note. The search asks
// the server once the user pauses typing; the list always answers the last text typed.
//
// Children: "leaversSearch", "leaversTable", "leaversCards", "leaversPaging", "leaversEmpty",
// "leaversError", "leaversRetry", "leaversLoading", "leaversErrorLine".
#pragma once

#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/classes/data/models/class_room_model.h"

#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MobilePagingBar;
class QGraphicsOpacityEffect;
class TailwindDataTable;

class ClassInactiveRegistrationsTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 350;

    ClassInactiveRegistrationsTab(ClassRoomModel classRoom, std::function<void(const JsonObject&)> onStudentTap,
                                  QWidget* parent = nullptr);

    QCoro::Task<> load(std::optional<int> page = std::nullopt);
    void setSearchText(const QString& text);

    const QList<JsonObject>& rows() const { return m_rows; }
    bool isLoading() const { return m_load.loading; }
    const std::optional<QString>& error() const { return m_load.error; }
    TailwindDataTable* table() const { return m_table; }

    static QString formatDeactivatedAt(const std::optional<QString>& text);
    static QColor motifColour(const QString& code);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildRows();

    ClassRoomModel m_classRoom;
    std::function<void(const JsonObject&)> m_onStudentTap;
    LoadState m_load{.loading = false};
    QList<JsonObject> m_rows;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    QString m_search;
    bool m_builtNarrow = false;

    QTimer* m_searchPause;
    QLineEdit* m_searchField;
    QStackedWidget* m_pages;
    QWidget* m_list;
    QWidget* m_loadingView;
    QWidget* m_errorView;
    QLabel* m_errorText;
    QLabel* m_errorLine;
    QWidget* m_emptyCard;
    QLabel* m_empty;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QGraphicsOpacityEffect* m_cardsFade;
    QWidget* m_cardsLoading;
    MobilePagingBar* m_paging;
};
