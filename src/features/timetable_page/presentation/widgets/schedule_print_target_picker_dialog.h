// The choices before a timetable document: which classes or teachers are printed, each on its own
// A4 sheet (SchedulePrintTargetPickerDialog), and which classes go onto the institution's one large
// sheet and on which paper (InstitutionScheduleClassPickerDialog, which recommends a format from
// the number of classes until the user picks one). Both start with everything chosen.
//
// Children of the institution picker besides those of MultiPickDialog: "institutionFormat"
// (QComboBox, item data the format code), "institutionFormatHint".
#pragma once

#include "features/classes/data/models/class_room_model.h"

#include "core/utils/qt_fwd.h"
#include "core/widgets/multi_pick_dialog.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SchedulePrintTargetPickerDialog {
public:
    struct Settings {
        QString dialogTitle;
        QString helpText;
        QString searchHint;
        QString emptyText;
    };

    static MultiPickDialog::Options options(const Settings& settings, QList<MultiPickItem> items);

    // The chosen items in list order, or none when cancelled.
    template <typename T>
    static QCoro::Task<std::optional<QList<T>>> show(QWidget* context, Settings settings, QList<T> choices,
                                                     std::function<QString(const T&)> idOf,
                                                     std::function<QString(const T&)> labelOf,
                                                     std::function<QString(const T&)> subtitleOf = {}) {
        QList<MultiPickItem> items;
        for (const T& c : choices) items.append({idOf(c), labelOf(c), subtitleOf ? subtitleOf(c) : QString(), {}});
        const std::optional<QStringList> ids = co_await MultiPickDialog::pick(context, options(settings, items));
        if (!ids) co_return std::nullopt;
        QList<T> chosen;
        for (const T& c : choices)
            if (ids->contains(idOf(c))) chosen << c;
        co_return chosen;
    }
};

struct InstitutionSchedulePdfPick {
    QList<ClassRoomModel> classRooms;
    QString pageFormat;  // a4, a3, a2, a1 or a0
};

class InstitutionScheduleClassPickerDialog : public MultiPickDialog {
    Q_OBJECT
public:
    InstitutionScheduleClassPickerDialog(QList<ClassRoomModel> classRooms,
                                         std::function<QString(const ClassRoomModel&)> labelOf,
                                         QWidget* parent = nullptr);

    static QCoro::Task<std::optional<InstitutionSchedulePdfPick>> show(
        QWidget* context, QList<ClassRoomModel> classRooms, std::function<QString(const ClassRoomModel&)> labelOf);

    // a4 up to 4 classes, a3 to 8, a2 to 14, a1 to 22, a0 beyond.
    static QString recommended(int count);
    static QString menuText(const QString& code);
    static QString hint(const QString& format, int count);
    static QString classId(const ClassRoomModel& classRoom);

    QString pageFormat() const { return m_pageFormat; }
    void chooseFormat(const QString& code);
    InstitutionSchedulePdfPick pick() const;

private:
    void syncFormat();
    void refreshFormat();

    QList<ClassRoomModel> m_classRooms;
    QString m_pageFormat;
    bool m_formatChosen = false;
    QComboBox* m_format;
    QLabel* m_hint;
};
