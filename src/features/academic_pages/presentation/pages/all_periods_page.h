// The super admin's periods: those of the selected section (every period when none is selected),
// narrowed to one term, searched and sorted on screen, each with its dates, term and status,
// created and edited in an inline form above the list, deleted after confirmation. A section
// change closes the form, reloads the terms with the periods and drops a term filter that the new
// section does not have.
//
// Children: "periodForm" (CreatePeriodForm) while open, "periodsSearch", "periodsAddButton",
// "periodsTermFilter", "catalogueSortButton", "periodsLoading", "periodsError" with
// "periodsRetryButton", "periodsEmpty", "periodsCount", "periodsTable" (painted "edit"/"delete",
// "periodDeleting"), "periodsCards" ("periodMenu_<n>").
#pragma once

#include "features/academic/data/models/period_model.h"
#include "features/academic_pages/presentation/pages/term_dated_catalogue_page.h"

class CreatePeriodForm;

struct PeriodsPageTraits {
    using Record = PeriodModel;
    using Form = CreatePeriodForm;
    static const TermDatedPageTexts& texts();
    static QString dateRange(const std::optional<QString>& start, const std::optional<QString>& end);
    static QCoro::Task<QList<PeriodModel>> fetchForSection(QString degreeUuid, QString relations);
    static QCoro::Task<QList<PeriodModel>> fetchAll();
    static QCoro::Task<> remove(QString periodId);
    // What the page lists, for the changes it follows.
    static QString endpoint();
};

class AllPeriodsPage : public TermDatedCataloguePage<PeriodsPageTraits> {
    Q_OBJECT
public:
    explicit AllPeriodsPage(QWidget* parent = nullptr);
    ~AllPeriodsPage() override;

    const QList<PeriodModel>& periods() const { return records(); }
    // The abbreviation, else the title, else "Période <id>".
    static QString periodName(const PeriodModel& period) { return recordName(period); }
};
