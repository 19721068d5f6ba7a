// The card of the current school year on the home contents: its title, how far it has run (a
// percentage badge coloured green, orange then red, and a bar), and its first and last days.
// It asks the server for the current year once, when first shown; "Réessayer" asks again.
//
// Children: "academicYearTitle", "academicYearPercent", "academicYearBar", "academicYearStart",
// "academicYearEnd"; on failure "academicYearError" and "academicYearRetry".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QDate>
#include <QFrame>
#include <QString>

#include <optional>

class AcademicYearProgress : public QFrame {
    Q_OBJECT
public:
    explicit AcademicYearProgress(QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<SchoolYearModel>& year() const { return m_year; }

    // The share of the year elapsed on `today` (SchoolYearModel::progressPercentage).
    static double progressPercentage(const SchoolYearModel& year, const QDate& today = QDate::currentDate());
    // Green below 33, orange below 66, red from 66.
    static QColor colourFor(double percent);
    // "1 Sep 2025": day without leading zero, French month abbreviation, four-digit year.
    static QString formatDate(const QDate& date);

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> loadCurrentSchoolYear();
    void refresh();
    void applyTheme();

    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<SchoolYearModel> m_year;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
};
