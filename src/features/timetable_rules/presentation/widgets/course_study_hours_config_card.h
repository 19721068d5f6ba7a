// The strip in which a degree's weekly-hours scale is typed and confirmed: "Barème (max 10 → x h)",
// a check mark once confirmed, and "OK" / "Confirmer". It never calls the server: its host saves
// and passes the stored values back in.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QFrame>

#include <functional>
#include <optional>

class BusyButtonRing;

class CourseStudyHoursConfigCard : public QFrame {
public:
    explicit CourseStudyHoursConfigCard(QWidget* parent = nullptr);

    // The host's current scale, whether it is confirmed and whether a save runs.
    void setValues(double hoursPerMaxTen, bool confirmed, bool saving);
    // Receives a typed value of 0 or more.
    void setOnSave(std::function<void(double)> onSave) { m_onSave = std::move(onSave); }

private:
    void submit();

    QLineEdit* m_controller = nullptr;
    QLabel* m_check = nullptr;
    QPushButton* m_button = nullptr;
    BusyButtonRing* m_ring = nullptr;
    std::function<void(double)> m_onSave;
    std::optional<double> m_hoursPerMaxTen;
    QString m_shownText;  // what the field was last given, to tell it from what the user typed
};
