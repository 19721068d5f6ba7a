// The super admin's management regimes: every regime with its counts, searched on screen, created
// and edited in a form card, deleted after confirmation, and given regime-chief accounts through a
// dialog that stays open with what was typed until the server accepts it.
//
// Children: "regimesSearch", "regimeForm" ("regimeFormTitle", "regimeTitleField",
// "regimeDescriptionField", "regimeStatusCombo", "regimeFormCancel", "regimeFormSave"),
// "regimesLoading", "regimesError", "regimesEmpty", "regimesList" with one "regimeCard_<n>" per
// regime ("regimeMenu_<n>" or "regimeDeleting"); the dialog "regimeChiefDialog" ("chiefName",
// "chiefEmail", "chiefPhone", "chiefPassword", "chiefPasswordConfirmation", "chiefCancel",
// "chiefCreate", "chiefError").
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/regime_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CustomSearchBar;
class CustomTextField;

class RegimesPage : public QWidget {
    Q_OBJECT
public:
    explicit RegimesPage(QWidget* parent = nullptr);
    ~RegimesPage() override;

    // The app bar's add button: opens or closes the form of the page on screen.
    static void showAddForm();

    QCoro::Task<> loadRegimes();
    QList<RegimeModel> filteredRegimes() const;
    void toggleAddForm();
    void startEdit(const RegimeModel& regime);
    void cancelEdit();
    QCoro::Task<> saveRegime();
    QCoro::Task<> deleteRegime(RegimeModel regime);
    // Opens the regime-chief dialog; the returned dialog is owned by the page until it closes.
    QDialog* showCreateChiefDialog(const RegimeModel& regime);

    const QList<RegimeModel>& regimes() const { return m_regimes; }
    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }

    // "3 école(s) · 1 chef(s) · Actif".
    static QString countsLine(const RegimeModel& regime);

private:
    static JsonObject bodyOf(const RegimeModel& regime);
    QCoro::Task<> submitChief(QPointer<QDialog> dialog, RegimeModel regime);
    void refresh();
    void refreshForm();
    void refreshList();

    QList<RegimeModel> m_regimes;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_search;
    bool m_formShown = false;
    std::optional<RegimeModel> m_edited;
    EditedRecord m_edit;  // the regime edited, as it was loaded
    QString m_status = QStringLiteral("active");
    QSet<QString> m_deleting;
    int m_loadCounter = 0;
    bool m_saving = false;
    std::optional<QString> m_clientUuid;

    CustomSearchBar* m_searchBar;
    QFrame* m_form;
    QLabel* m_formTitle;
    CustomTextField* m_title;
    CustomTextField* m_description;
    QComboBox* m_statusCombo;
    QPushButton* m_formSave;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
};
