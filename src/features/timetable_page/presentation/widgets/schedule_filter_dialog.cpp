#include "features/timetable_page/presentation/widgets/schedule_filter_dialog.h"

#include "features/courses/domain/course_class_filter_options.h"
#include "features/timetable/domain/schedule_entity_match.h"

#include "core/theme/app_icons.h"
#include "core/theme/font_scale.h"
#include "core/utils/json_parse.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

qint64 numericForm(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return 0;
    return JsonParse::modelId(Json(JsonValue::fromQString(*text)));
}

template <typename T>
QList<T> withoutDuplicates(const QList<T>& list) {
    QList<T> out;
    QSet<qint64> seen;
    for (const T& item : list)
        if (!seen.contains(item.id)) {
            seen.insert(item.id);
            out << item;
        }
    return out;
}

template <typename T>
int countWithId(const QList<T>& list, qint64 id) {
    return int(std::count_if(list.begin(), list.end(), [id](const T& t) { return t.id == id; }));
}

QComboBox* combo(const QString& objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setMinimumWidth(260);
    return box;
}

}  // namespace

ScheduleFilterDialog::ScheduleFilterDialog(Options options, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("scheduleFilterDialog"));
    setWindowTitle(QStringLiteral("Filtrer les horaires"));
    m_levelId = resolveLevelId(m_options.initialLevelId);
    m_optionId = resolveOptionId(m_options.initialOptionId);
    m_classRoomId = resolveClassRoomId(m_options.initialClassRoomId);

    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Filtrer les horaires"), this);
    QFont bold = title->font();
    bold.setBold(true);
    FontScale::scale(bold, 1.2);
    title->setFont(bold);
    column->addWidget(title);
    auto* form = new QFormLayout;
    m_level = combo(QStringLiteral("scheduleFilterLevel"), this);
    m_option = combo(QStringLiteral("scheduleFilterOption"), this);
    m_classRoom = combo(QStringLiteral("scheduleFilterClassRoom"), this);
    form->addRow(QStringLiteral("Niveau"), m_level);
    form->addRow(QStringLiteral("Option"), m_option);
    form->addRow(QStringLiteral("Classe (optionnel)"), m_classRoom);
    column->addLayout(form);
    auto idOf = [](QComboBox* box, int index) -> std::optional<qint64> {
        const QVariant v = box->itemData(index);
        if (!v.isValid()) return std::nullopt;
        return v.toLongLong();
    };
    connect(m_level, &QComboBox::activated, this, [this, idOf](int i) { onLevelChanged(idOf(m_level, i)); });
    connect(m_option, &QComboBox::activated, this, [this, idOf](int i) { onOptionChanged(idOf(m_option, i)); });
    connect(m_classRoom, &QComboBox::activated, this,
            [this, idOf](int i) { onClassRoomChanged(idOf(m_classRoom, i)); });

    auto* buttons = new QDialogButtonBox(this);
    auto* reset = buttons->addButton(QStringLiteral("Réinitialiser"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("scheduleFilterReset"));
    auto* cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("scheduleFilterCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    m_apply = buttons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("scheduleFilterApply"));
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_options.onReset) m_options.onReset();
        reject();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (!m_levelId || !m_optionId) return;
        if (m_options.onApply) m_options.onApply(m_levelId, m_optionId, m_classRoomId);
        accept();
    });
    column->addWidget(buttons);
    refresh();
}

QList<LevelModel> ScheduleFilterDialog::levelItems() const {
    if (!m_options.classCombinations.isEmpty())
        return CourseClassFilterOptions::levelsWithCombinations(m_options.classCombinations, m_options.levels);
    QList<LevelModel> levels = withoutDuplicates(m_options.levels);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const LevelModel& a, const LevelModel& b) { return LevelModel::compareByOrder(a, b) < 0; });
    return levels;
}

QList<OptionModel> ScheduleFilterDialog::optionItems() const {
    if (!m_levelId) return {};
    const QList<LevelModel> levels = levelItems();
    const auto level =
        std::find_if(levels.begin(), levels.end(), [&](const LevelModel& l) { return l.id == *m_levelId; });
    if (level == levels.end()) return {};
    if (!m_options.classCombinations.isEmpty())
        return CourseClassFilterOptions::optionsForLevel(m_options.classCombinations, *level, m_options.options);
    QList<OptionModel> options = withoutDuplicates(m_options.options);
    std::stable_sort(options.begin(), options.end(),
                     [](const OptionModel& a, const OptionModel& b) { return a.title < b.title; });
    return options;
}

QList<ClassRoomModel> ScheduleFilterDialog::classRoomItems() const {
    QList<ClassRoomModel> rooms;
    for (const ClassRoomModel& room : m_options.classRooms) {
        if (!ScheduleEntityMatch::isAvailableClassRoom(room, m_options.availableClassRoomIds)) continue;
        if (m_levelId && !ScheduleEntityMatch::matchesLevel(room, *m_levelId, m_options.levels)) continue;
        if (m_optionId && !ScheduleEntityMatch::matchesOption(room, *m_optionId, m_options.options)) continue;
        rooms << room;
    }
    rooms = withoutDuplicates(rooms);
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.displayClassAbbrevLabel() < b.displayClassAbbrevLabel();
    });
    return rooms;
}

std::optional<qint64> ScheduleFilterDialog::resolveLevelId(std::optional<qint64> id) const {
    if (!id) return std::nullopt;
    const QList<LevelModel> levels = levelItems();
    if (countWithId(levels, *id) == 1) return id;
    for (const LevelModel& l : levels)
        if (numericForm(l.routeId()) == *id || (l.uuid && numericForm(l.uuid) == *id)) return l.id;
    for (const ClassRoomModel& room : m_options.classRooms) {
        if (room.levelId != *id && !(room.levelRef && numericForm(room.levelRef) == *id)) continue;
        if (room.level && countWithId(levels, room.level->id) > 0) return room.level->id;
    }
    return std::nullopt;
}

std::optional<qint64> ScheduleFilterDialog::resolveOptionId(std::optional<qint64> id) const {
    if (!id) return std::nullopt;
    const QList<OptionModel>& options = m_options.options;
    if (countWithId(options, *id) == 1) return id;
    for (const OptionModel& o : options)
        if (numericForm(o.routeId()) == *id || (o.uuid && numericForm(o.uuid) == *id)) return o.id;
    for (const ClassRoomModel& room : m_options.classRooms) {
        if (room.optionId != *id && !(room.optionRef && numericForm(room.optionRef) == *id)) continue;
        if (room.option && countWithId(options, room.option->id) > 0) return room.option->id;
    }
    return std::nullopt;
}

std::optional<qint64> ScheduleFilterDialog::resolveClassRoomId(std::optional<qint64> id) const {
    if (!id) return std::nullopt;
    if (countWithId(m_options.classRooms, *id) == 1) return id;
    for (const ClassRoomModel& room : m_options.classRooms)
        if (numericForm(room.apiUuid().value_or(room.routeId())) == *id || (room.uuid && numericForm(room.uuid) == *id))
            return room.id;
    return std::nullopt;
}

void ScheduleFilterDialog::onLevelChanged(std::optional<qint64> id) {
    m_levelId = id;
    m_optionId.reset();
    m_classRoomId.reset();
    refresh();
}

void ScheduleFilterDialog::onOptionChanged(std::optional<qint64> id) {
    m_optionId = id;
    m_classRoomId.reset();
    refresh();
}

void ScheduleFilterDialog::onClassRoomChanged(std::optional<qint64> id) {
    m_classRoomId = id;
    if (id) {
        const auto room = std::find_if(m_options.classRooms.begin(), m_options.classRooms.end(),
                                       [&](const ClassRoomModel& r) { return r.id == *id; });
        if (room != m_options.classRooms.end()) {
            m_levelId = resolveLevelId(room->level ? room->level->id : room->levelId);
            m_optionId = resolveOptionId(room->option ? room->option->id : room->optionId);
        }
    }
    refresh();
}

void ScheduleFilterDialog::refresh() {
    m_updating = true;
    // A field shows its stored id only when exactly one of its entries has it; the id is kept either way.
    auto fill = [](QComboBox* box, const QList<std::pair<QString, std::optional<qint64>>>& entries,
                   std::optional<qint64> value) {
        box->clear();
        int matches = 0;
        int index = -1;
        for (int i = 0; i < entries.size(); ++i) {
            box->addItem(entries[i].first,
                         entries[i].second ? QVariant::fromValue<qlonglong>(*entries[i].second) : QVariant());
            if (value && entries[i].second == value) {
                ++matches;
                index = i;
            }
        }
        box->setCurrentIndex(matches == 1 ? index : -1);
    };
    QList<std::pair<QString, std::optional<qint64>>> levels;
    for (const LevelModel& l : levelItems()) levels.append({l.title, l.id});
    fill(m_level, levels, m_levelId);
    m_level->setEnabled(!levels.isEmpty());
    QList<std::pair<QString, std::optional<qint64>>> options;
    for (const OptionModel& o : optionItems()) options.append({o.title, o.id});
    fill(m_option, options, m_optionId);
    m_option->setEnabled(m_levelId.has_value() && !options.isEmpty());
    QList<std::pair<QString, std::optional<qint64>>> rooms{{QStringLiteral("Toutes les classes du niveau-option"), {}}};
    for (const ClassRoomModel& r : classRoomItems())
        rooms.append({m_options.formatClassRoom ? m_options.formatClassRoom(r) : r.displayClassAbbrevLabel(), r.id});
    fill(m_classRoom, rooms, m_classRoomId);
    if (!m_classRoomId) m_classRoom->setCurrentIndex(0);
    m_classRoom->setEnabled(m_levelId.has_value() && m_optionId.has_value());
    m_apply->setEnabled(m_levelId.has_value() && m_optionId.has_value());
    m_updating = false;
}
