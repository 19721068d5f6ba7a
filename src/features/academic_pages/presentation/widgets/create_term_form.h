// The inline card that creates or edits a term of the selected section: a title and two days
// picked in calendars, checked when saving against the other terms listed (no shared day).
//
// Children: "termFormTitle", "termFormClose", "termTitleField", "termStartButton",
// "termEndButton", "termFormCancel", "termFormSave", "termFormSpinner".
#pragma once

#include "features/academic/data/models/term_model.h"

#include "core/forms/edited_record.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class CustomTextField;
class DateRangeFields;
class FormSaveButtons;

class CreateTermForm : public QFrame {
    Q_OBJECT
public:
    CreateTermForm(std::optional<TermModel> term, QList<TermModel> allTerms, std::function<void()> onSaved,
                   std::function<void()> onCancel, QWidget* parent = nullptr);

    static QString keyFor(const std::optional<TermModel>& term);
    QString key() const { return keyFor(m_term); }
    // The page's latest list, for the overlap check.
    void setAllTerms(QList<TermModel> terms) { m_allTerms = std::move(terms); }
    std::optional<QDate> startDay() const;
    std::optional<QDate> endDay() const;

    QCoro::Task<> selectStartDate();
    QCoro::Task<> selectEndDate();
    QCoro::Task<> save();

private:
    // What a save of `term` as the card shows it sends (its section aside).
    static JsonObject bodyOf(const TermModel& term);
    void refresh();

    std::optional<TermModel> m_term;
    QList<TermModel> m_allTerms;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    EditedRecord m_edit;  // the term edited, as it was loaded
    std::optional<QString> m_clientUuid;

    CustomTextField* m_title;
    DateRangeFields* m_dates;
    FormSaveButtons* m_buttons;
};
