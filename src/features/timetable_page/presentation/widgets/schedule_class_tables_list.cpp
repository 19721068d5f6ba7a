#include "features/timetable_page/presentation/widgets/schedule_class_tables_list.h"

#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/widgets/schedule_table.h"
#include "features/timetable/presentation/widgets/schedule_table_title.h"
#include "features/timetable/presentation/widgets/timetable_generate_button.h"

#include "core/theme/app_theme.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

ScheduleClassTablesList::ScheduleClassTablesList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleClassTablesList"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(24);
    m_empty = new QLabel(QStringLiteral("Aucune classe disponible"), this);
    m_empty->setObjectName(QStringLiteral("scheduleClassTablesEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_column->addWidget(m_empty);
}

bool ScheduleClassTablesList::classHasSchedules(const ClassRoomModel& classRoom,
                                                const ScheduleClassTablesInput& input) {
    return std::any_of(input.schedules.begin(), input.schedules.end(), [&](const ScheduleModel& slot) {
        return ScheduleEntityMatch::matchesClassRoom(slot, classRoom.id, input.allClassRooms);
    });
}

QList<ClassRoomModel> ScheduleClassTablesList::orderedClassRooms(const ScheduleClassTablesInput& input) {
    struct Entry {
        ClassRoomModel room;
        bool hasSlots;
        QString label;
    };
    QList<Entry> entries;
    for (const ClassRoomModel& room : input.classRooms)
        entries.append({room, classHasSchedules(room, input), room.displayClassAbbrevLabel()});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.hasSlots != b.hasSlots) return !a.hasSlots;
        return a.label < b.label;
    });
    QList<ClassRoomModel> out;
    for (const Entry& e : entries) out << e.room;
    return out;
}

void ScheduleClassTablesList::setInput(ScheduleClassTablesInput input) {
    m_input = std::move(input);
    m_empty->setVisible(m_input.classRooms.isEmpty());
    // Each slot is matched against the classes once; every grid then reads only its own lessons.
    QHash<qint64, QList<ScheduleModel>> byClass;
    for (const ScheduleModel& slot : m_input.schedules)
        for (const ClassRoomModel& room : m_input.classRooms)
            if (ScheduleEntityMatch::matchesClassRoom(slot, room.id, m_input.allClassRooms)) byClass[room.id] << slot;
    struct Entry {
        ClassRoomModel room;
        bool hasSlots;
        QString label;
    };
    QList<Entry> entries;
    for (const ClassRoomModel& room : m_input.classRooms)
        entries.append({room, byClass.contains(room.id), room.displayClassAbbrevLabel()});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.hasSlots != b.hasSlots) return !a.hasSlots;
        return a.label < b.label;
    });
    QStringList key;
    for (const Entry& e : entries)
        key << QString::number(e.room.id) + u'|' + e.label + u'|' + (e.hasSlots ? u'1' : u'0');
    if (key == m_layoutKey && m_tables.size() == entries.size()) {
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (ScheduleTable* table = m_tables[i]) {
                table->setInput(tableInput(entries[i].room, byClass.value(entries[i].room.id)));
                table->fitHeightToRows();  // the page scrolls as one
            }
        return;
    }
    for (QWidget* card : m_cards) card->deleteLater();
    m_cards.clear();
    m_tables.clear();
    m_layoutKey = key;
    for (const Entry& e : entries) {
        QWidget* card = buildCard(e.room, byClass.value(e.room.id));
        m_column->addWidget(card);
        m_cards << card;
        m_tables << card->findChild<ScheduleTable*>();
    }
}

ScheduleTableInput ScheduleClassTablesList::tableInput(const ClassRoomModel& classRoom,
                                                       const QList<ScheduleModel>& slotList) const {
    ScheduleTableInput input;
    input.schedules = slotList;
    input.studyDays = m_input.studyDays;
    input.studyHours = m_input.studyHours;
    input.courses = m_input.courses;
    input.classRoomId = classRoom.id;
    input.availableClassRoomIds = m_input.availableClassRoomIds;
    input.formatClassRoom = m_input.formatClassRoom;
    input.classRooms = m_input.allClassRooms;
    if (m_input.teacherOccupancy) {
        auto occupancy = std::make_shared<ScheduleTeacherOccupancy>(*m_input.teacherOccupancy);
        const QList<ClassRoomModel> rooms = m_input.allClassRooms;
        input.secondaryLabel = [occupancy, rooms](const ScheduleModel& slot) {
            return occupancy->teacherNameForSchedule(slot, rooms).value_or(QString());
        };
    }
    return input;
}

QWidget* ScheduleClassTablesList::buildCard(const ClassRoomModel& classRoom, const QList<ScheduleModel>& slotList) {
    const bool hasSlots = !slotList.isEmpty();
    const AppTheme& theme = AppTheme::current();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("scheduleClassCard"));
    card->setProperty("classRoomId", QVariant::fromValue<qlonglong>(classRoom.id));
    QColor border = hasSlots ? theme.divider : theme.error;
    if (!hasSlots) border.setAlphaF(0.35);
    card->setStyleSheet(QStringLiteral("QFrame#scheduleClassCard { border: 1px solid %1; border-radius: 12px; }")
                            .arg(border.name(QColor::HexArgb)));
    auto* column = new QVBoxLayout(card);
    ScheduleTableTitle::Options title;
    title.isClassView = true;
    title.classRoom = classRoom;
    if (!hasSlots) {
        title.badgeText = QStringLiteral("Sans horaire");
        title.badgeIsWarning = true;
    } else if (m_input.onPrintClassRoom && (!m_input.canPrintClassRoom || m_input.canPrintClassRoom(classRoom))) {
        title.onPrint = [print = m_input.onPrintClassRoom, classRoom] { print(classRoom); };
    }
    column->addWidget(new ScheduleTableTitle(title, card));
    if (hasSlots) {
        auto* table = new ScheduleTable(card);
        table->setInput(tableInput(classRoom, slotList));
        table->fitHeightToRows();
        column->addWidget(table);
    } else {
        auto* text = new QLabel(QStringLiteral("Aucun créneau pour cette classe."), card);
        text->setObjectName(QStringLiteral("scheduleClassNoSlot"));
        column->addWidget(text);
        if (m_input.onGenerate)
            column->addWidget(new TimetableGenerateButton(m_input.onGenerate, true, card), 0, Qt::AlignLeft);
    }
    return card;
}
