// What the super admin's catalogue pages (levels, options, terms, periods) share: a centred column
// capped in width with the inline form's place above the page's own tools and the list states,
// pulled down to reload; the selected section found once the page sits in the home tree, a section
// change closing the form (it would save into the other section) and reloading; the form's open
// flag; the deletion of a record after its confirmation, with a spinner in its row meanwhile.
//
// A page builds its tools into m_columnLayout, then calls finishFrame(); it implements the load,
// the form and the list, and keeps the edited record itself.
#pragma once

#include "features/academic_pages/presentation/widgets/catalogue_page_parts.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class SectionCubit;

class CataloguePage : public QWidget {
public:
    ~CataloguePage() override;

    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }
    TailwindDataTable* table() const { return m_list.table; }
    // Closes the form and forgets the edited record.
    void cancelEdit();

protected:
    CataloguePage(const QString& objectName, QWidget* parent);
    // The list states named after `prefix` (see CataloguePageParts::listStates), the pull-to-refresh
    // area named "<prefix>Scroll", the table/cards switch, and the first load once in the tree. The
    // list follows the changes of the records of `reads` (the endpoints it lists) from then on.
    void finishFrame(const QString& prefix, const QString& emptyIcon, const QStringList& reads);

    virtual QCoro::Task<> reload(bool showLoading) = 0;
    // The whole page: its form, its own tools and the list.
    virtual void refresh() = 0;
    virtual void refreshForm() = 0;
    virtual void refreshList() = 0;
    virtual void forgetEdited() = 0;
    // The loads of the page's first showing and of a section change: the list.
    virtual void startLoads() { reload(true); }
    // A new section: the form closes and the list follows.
    virtual void onSectionChanged();
    // The rows being deleted changed.
    virtual void deletingChanged() { refreshList(); }

    void resizeEvent(QResizeEvent* event) override;

    // An empty form, or none when one is open.
    void toggleForm();
    // The form on the edited record the page has just set.
    void openForm();
    void afterSave();

    // Starts a load and gives its number: a newer load makes its answer stale. The loading state
    // shows (and the last error goes) only when asked.
    int beginLoad(bool showLoading);
    // Shows the loading, error or empty state (with `emptyText`) while one applies and answers
    // false; else writes `countText` above the list and answers true.
    bool showListState(bool anyRecord, bool anyShown, const QString& emptyText, const QString& countText);

    struct Deletion {
        qint64 id = 0;
        QString dialogTitle;
        QString question;
        QString success;
        bool reloadShowsLoading = false;
    };
    // Confirms, marks the row as being deleted, sends, and reloads on success; the row gets its
    // actions back in every case. A row already being deleted is left alone.
    QCoro::Task<> deleteRecord(Deletion deletion, std::function<QCoro::Task<>()> send);
    bool isDeleting(qint64 id) const { return m_deleting.contains(id); }

    // Set by a page before its first showing: a page that does not list a section's records
    // ignores the section choice, and one that wants the whole width keeps its column uncapped.
    bool m_followsSection = true;
    bool m_capsColumn = true;
    QString m_errorPrefix;  // before the message of the error state

    bool m_loading = false;
    std::optional<QString> m_error;
    int m_loadCounter = 0;
    bool m_formShown = false;
    bool m_mobile = false;
    QPointer<SectionCubit> m_sections;
    QSet<qint64> m_deleting;

    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    QVBoxLayout* m_formHost;
    CataloguePageParts::ListStates m_list{};

private:
    void initialize();

    QWidget* m_content;
    QVBoxLayout* m_root;
};
