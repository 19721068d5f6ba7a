/*
 * Turns a filter context into sorted lists, matches free text against the records in them, and
 * fills three drop-downs from a filter's choices. fromContext builds the struct once; the const
 * methods then read its lists. Levels and options are keyed by numeric id and classes by api route
 * id, and fill() uses the same keys for the items and the selected values. levelApiId and
 * optionApiId go the other way, from the id a filter holds to the route id.
 */
#include "features/teacher_loads/presentation/widgets/section_filter_menus.h"

#include "core/widgets/combo_items.h"

#include "features/courses/domain/course_class_filter_options.h"
#include "features/teacher_loads/data/models/filters_context_model.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// What a route may name a record by: its api route id, its uuid (else id) and its id.
template <typename Record>
bool isNamed(const Record& r, const QString& text) {
    // An empty but present uuid makes the value_or comparison true for an empty text, so callers
    // must rule out blank text first, as both callers here do.
    return text == r.apiRouteId() || text == r.uuid.value_or(QString::number(r.id)) || text == QString::number(r.id) ||
           (r.uuid && !r.uuid->isEmpty() && text == *r.uuid);
}

// The first match in list order wins, so for levels and options the sorting in fromContext decides
// between records that share a name.
template <typename Record>
std::optional<qint64> idNamed(const QList<Record>& records, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const Record& r : records)
        if (isNamed(r, t)) return r.id;
    return std::nullopt;
}

template <typename Record>
QString shortLabel(const Record& r) {
    // A missing abbreviation and one of spaces only both fall back to the title. The abbreviation
    // itself is returned untrimmed.
    const QString abbreviation = r.abbreviation.value_or(QString());
    return abbreviation.trimmed().isEmpty() ? r.title : abbreviation;
}

}  // namespace

SectionFilterMenus SectionFilterMenus::fromContext(const FiltersContextModel& context) {
    SectionFilterMenus menus;
    menus.levels = context.levels;
    // Stable sorts keep records that compare equal in the order the context gave them, so the
    // drop-down rows don't swap between two builds.
    std::stable_sort(menus.levels.begin(), menus.levels.end(),
                     [](const LevelModel& a, const LevelModel& b) { return LevelModel::compareByOrder(a, b) < 0; });
    menus.options = context.resolvedOptions();
    std::stable_sort(menus.options.begin(), menus.options.end(),
                     [](const OptionModel& a, const OptionModel& b) { return a.title < b.title; });
    menus.combinations = context.classCombinations;
    return menus;
}

std::optional<qint64> SectionFilterMenus::levelNamed(const QString& text) const { return idNamed(levels, text); }

std::optional<qint64> SectionFilterMenus::optionNamed(const QString& text) const { return idNamed(options, text); }

std::optional<QString> SectionFilterMenus::classRoomNamed(const QList<ClassRoomModel>& classRooms,
                                                          const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const ClassRoomModel& c : classRooms)
        if (isNamed(c, t)) return c.apiRouteId();
    return std::nullopt;
}

// The filter's id is looked up in the level list, so an id that is no longer in it gives none
// instead of reaching a request.
std::optional<QString> SectionFilterMenus::levelApiId(const LevelOptionClassFilter& filter) const {
    const std::optional<LevelModel> level = CourseClassFilterOptions::findLevelById(filter.level, levels);
    if (!level) return std::nullopt;
    return level->apiRouteId();
}

std::optional<QString> SectionFilterMenus::optionApiId(const LevelOptionClassFilter& filter) const {
    const std::optional<OptionModel> option = CourseClassFilterOptions::findOptionById(filter.option, options);
    if (!option) return std::nullopt;
    return option->apiRouteId();
}

void SectionFilterMenus::fill(const Boxes& boxes, const QList<ClassRoomModel>& classRooms,
                              const LevelOptionClassFilter& filter, LevelOptionClassFilter::WithoutCombinations without,
                              bool busy) const {
    // Items are replaced only when they change: a drop-down in use keeps its list and its row.
    const QList<LevelModel> offeredLevels = LevelOptionClassFilter::levelsOffered(combinations, levels);
    // The first entry carries an invalid QVariant, the same value that is passed as the selection
    // when the filter has no level. The two must stay alike.
    QList<ComboItems::Entry> levelItems{{QStringLiteral("Tous"), QVariant()}};
    for (const LevelModel& l : offeredLevels) levelItems.append({shortLabel(l), QVariant::fromValue(l.id)});
    ComboItems::sync(boxes.level, levelItems, filter.level ? QVariant::fromValue(*filter.level) : QVariant(), 0);
    QList<ComboItems::Entry> optionItems{{QStringLiteral("Toutes"), QVariant()}};
    for (const OptionModel& o : filter.optionsOffered(combinations, offeredLevels, options, without))
        optionItems.append({shortLabel(o), QVariant::fromValue(o.id)});
    ComboItems::sync(boxes.option, optionItems, filter.option ? QVariant::fromValue(*filter.option) : QVariant(), 0);
    QList<ComboItems::Entry> classItems{{QStringLiteral("Toutes"), QVariant()}};
    for (const ClassRoomModel& r : LevelOptionClassFilter::byTitle(classRooms))
        classItems.append({r.classTitleLabel(), r.apiRouteId()});
    ComboItems::sync(boxes.classRoom, classItems, filter.classRoom ? QVariant(*filter.classRoom) : QVariant(), 0);
    for (QWidget* w : {static_cast<QWidget*>(boxes.level), static_cast<QWidget*>(boxes.option),
                       static_cast<QWidget*>(boxes.classRoom), boxes.reset})
        w->setEnabled(!busy);
    // This tests presence, not value, so an id of 0 still counts as a choice.
    boxes.reset->setVisible(filter.level || filter.option || filter.classRoom);
}
