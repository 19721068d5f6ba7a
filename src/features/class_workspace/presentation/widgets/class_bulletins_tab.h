// The "Bulletins" tab of a class's workspace: tick students of the class (kept across pages and
// searches, in ticking order), then see their report cards as one PDF in the tab (print,
// download) or save it at once. The rows are the students tab's: its search, filters and sort. A kindergarten class
// shows a notice instead.
//
// Children: "bulletinsHint", "bulletinsSelectionCount", "bulletinsSelectPage", "bulletinsClear",
// "bulletinsVisualize", "bulletinsDownload", "bulletinsSearch", "bulletinsLoading",
// "bulletinsNoStudent", "bulletinsTable", "bulletinsCards", "bulletinsPager", "bulletinsMaternelle";
// the viewer: "bulletinsViewerBack", "bulletinsViewerTitle", "bulletinsViewerRefresh",
// "bulletinsViewerPrint", "bulletinsViewerDownload", "bulletinsViewerProgress",
// "bulletinsViewerError", "bulletinsViewerRetry", "bulletinsViewerBackToList",
// "bulletinsViewerEmpty", "pdfPreviewPane".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class BusyButtonRing;
class ClassRoomDetailContent;
class ClassWorkspaceState;
class CustomSearchBar;
class PdfPreviewPane;
class TailwindDataTable;

class ClassBulletinsTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    explicit ClassBulletinsTab(ClassRoomDetailContent& workspace, QWidget* parent = nullptr);
    ~ClassBulletinsTab() override;

    const QStringList& selection() const { return m_selection; }
    QList<int> visibleRows() const { return m_visible; }
    bool isViewerOpen() const { return m_viewerOpen; }
    bool isViewerLoading() const { return m_viewerLoading; }
    bool isExporting() const { return m_exporting; }
    const QByteArray& viewerPdf() const { return m_viewerPdf; }
    TailwindDataTable* table() const { return m_table; }
    static QString countText(int selected);

    void toggleStudent(const QString& id, bool ticked);
    void selectVisible();
    void clearSelection();
    QCoro::Task<> visualizeSelected();
    QCoro::Task<> exportSelected();
    void closeViewer();
    // The viewer lies over the list: back closes it first.
    bool hasInnerView() const override { return m_viewerOpen; }
    bool closeInnerView() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildList(QWidget* parent);
    QWidget* buildViewer(QWidget* parent);
    void onDetailChanged();
    void rebuildRows();
    void applyFilter();
    void rebuildCards();
    void refresh();
    void refreshViewer();
    bool isMaternelle() const;
    QString fileName() const;
    QCoro::Task<> loadViewerPdf();
    void setProgress(const QString& text, int total, int index);

    QPointer<ClassRoomDetailContent> m_workspace;
    ClassWorkspaceState* m_state;
    QList<QString> m_rowIds;  // per row of the page: the student's route id ("" without one)
    QList<int> m_visible;
    int m_rowsVersion = -1;
    QStringList m_selection;
    bool m_exporting = false;
    int m_progressIndex = 0;
    int m_progressTotal = 0;
    QString m_progressText = QStringLiteral("Chargement des bulletins…");
    bool m_viewerOpen = false;
    bool m_viewerLoading = false;
    std::optional<QString> m_viewerError;
    QByteArray m_viewerPdf;
    QString m_viewerFileName = QStringLiteral("bulletins.pdf");
    QStringList m_viewerIds;
    int m_viewerRequest = 0;
    bool m_cardsBuilt = false;

    QStackedWidget* m_modes;
    QWidget* m_listPage;
    QWidget* m_viewerPage;
    QWidget* m_maternelle;
    QLabel* m_count;
    QPushButton* m_selectPage;
    QPushButton* m_clear;
    QPushButton* m_visualize;
    QPushButton* m_download;
    BusyButtonRing* m_downloadRing;
    CustomSearchBar* m_search;
    QWidget* m_loading;
    QLabel* m_noStudent;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    QWidget* m_pager;
    QLabel* m_pagerText;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_viewerTitle;
    QToolButton* m_viewerRefresh;
    QToolButton* m_viewerPrint;
    QToolButton* m_viewerDownload;
    QStackedWidget* m_viewerBody;
    QLabel* m_viewerProgress;
    QLabel* m_viewerErrorText;
    QWidget* m_viewerEmpty;
    QWidget* m_viewerPdfHost;
    QPointer<PdfPreviewPane> m_pane;
};
