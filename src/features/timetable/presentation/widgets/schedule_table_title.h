// The heading line above a timetable grid: an icon, "Horaires" with the teacher or the class,
// an optional badge and an optional print button ("Imprimer l'horaire").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/classes/data/models/class_room_model.h"

#include <QWidget>

#include <functional>
#include <optional>

class ScheduleTableTitle : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isClassView = false;
        std::optional<ClassRoomModel> classRoom;
        std::optional<QString> teacherName;
        std::function<void()> onPrint;
        std::optional<QString> badgeText;
        bool badgeIsWarning = false;
    };

    explicit ScheduleTableTitle(Options options, QWidget* parent = nullptr);

    static QString titleText(const Options& options);
    QLabel* title() const { return m_title; }

private:
    QLabel* m_title;
};
