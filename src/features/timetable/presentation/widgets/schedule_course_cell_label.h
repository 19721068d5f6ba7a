// The text of one timetable cell entry: the title (two lines at most) and, when given, the
// subtitle in parentheses on one line beneath (the teacher of the slot).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QFont>
#include <QWidget>

#include <optional>

class ScheduleCourseCellLabel : public QWidget {
    Q_OBJECT
public:
    ScheduleCourseCellLabel(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr,
                            int maxLines = 2, Qt::Alignment textAlign = Qt::AlignHCenter);

    // "(text)" for a text with something besides blanks, none otherwise.
    static std::optional<QString> paren(const std::optional<QString>& text);

    // The grid's styles: a semi-bold 12 pt title and a 9 pt subtitle.
    static QFont titleFont(const QFont& base);
    static QFont subtitleFont(const QFont& base);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

private:
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
};
