// The form that creates a section (a degree of the catalogue) or edits one. It closes with `true`
// after a successful save and with `false` on "Annuler".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class CustomButton;
class CustomTextField;

class CreateSectionPage : public QWidget {
    Q_OBJECT
public:
    CreateSectionPage(std::optional<DegreeModel> section, std::optional<qint64> suggestedOrder,
                      QWidget* parent = nullptr);

    // "Doit être un entier >= 0" and friends: the order field's check.
    static std::optional<QString> checkOrder(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static JsonObject bodyOf(const DegreeModel& section);
    QCoro::Task<> save();
    void setSaving(bool saving);
    void arrange();

    std::optional<DegreeModel> m_section;
    EditedRecord m_edit;  // the section edited, as it was loaded
    CustomTextField* m_title;
    CustomTextField* m_code;
    CustomTextField* m_term;
    CustomTextField* m_periods;
    CustomTextField* m_exams;
    CustomTextField* m_maxStudents;
    CustomTextField* m_order;
    QBoxLayout* m_firstPair;
    QBoxLayout* m_secondPair;
    QBoxLayout* m_buttons;
    CustomButton* m_cancel;
    CustomButton* m_submit;
    QWidget* m_card;
    bool m_saving = false;
};
