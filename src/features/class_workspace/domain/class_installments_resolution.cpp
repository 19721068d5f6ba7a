/*
 * Finds the fee installments that apply to one class. fetchForClass first uses those carried by
 * the class or its detail and asks the server page by page only when none of them fit; both ways
 * pass through filterForClassRoom, which compares degree school, level and option. It returns the
 * list neither sorted nor deduplicated: sorted, deduped and resolveInList are separate steps for
 * the caller. No state is kept between calls.
 */
#include "features/class_workspace/domain/class_installments_resolution.h"

#include "features/fees/data/datasources/class_installments_remote_datasource.h"

#include "core/utils/log.h"
#include "core/utils/pagination_helper.h"

#include <QDate>
#include <QSet>

#include <algorithm>

namespace ClassInstallmentsResolution {

namespace {

// The API uuid comes first and the route id second on both sides of a comparison, so two copies of
// one record give the same text.
template <typename Model>
QString genericKey(const Model& model) {
    if (auto uuid = model.apiUuid()) return *uuid;
    return model.routeId();
}

// A nested record falls back to its raw uuid when its usual key is empty.
template <typename Model>
QString nestedKey(const Model& model) {
    QString key = genericKey(model);
    if (key.isEmpty() && model.uuid) key = model.uuid->trimmed();
    return key;
}

// An empty result means that the nested record does not identify itself; matchesDegreeSchool then
// moves on to its next source instead of reporting a mismatch.
QString nestedDegreeSchoolKey(const DegreeSchoolModel& degreeSchool) {
    QString key = nestedKey(degreeSchool);
    if (key.isEmpty() && degreeSchool.degreeSchoolRef) key = degreeSchool.degreeSchoolRef->trimmed();
    return key;
}

// Only the first ten characters are read, so a time after the day is ignored. Blank or unreadable
// text gives none.
std::optional<QDate> dateOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDate date = QDate::fromString(t.left(10), Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString feeTypeTitle(const ClassInstallmentModel& installment) {
    if (!installment.paymentInstallment || !installment.paymentInstallment->feeType) return {};
    return installment.paymentInstallment->feeType->title;
}

QString installmentTitle(const ClassInstallmentModel& installment) {
    return installment.paymentInstallment ? installment.paymentInstallment->title : QString();
}

}  // namespace

QString keyOf(const LevelModel& level) { return genericKey(level); }
QString keyOf(const OptionModel& option) { return genericKey(option); }
QString keyOf(const DegreeSchoolModel& degreeSchool) {
    if (auto uuid = degreeSchool.apiUuid()) return *uuid;
    return degreeSchool.routeId();
}

// The first source that names a degree school decides alone: the installment's own, then the one
// of its payment installment, then the integer ids. An installment that names none is accepted, so
// missing data does not hide it.
bool matchesDegreeSchool(const ClassInstallmentModel& installment, const DegreeSchoolModel& degreeSchool) {
    const QString wanted = keyOf(degreeSchool);
    if (installment.degreeSchool) {
        const QString key = nestedDegreeSchoolKey(*installment.degreeSchool);
        if (!key.isEmpty()) return key == wanted;
    }
    if (installment.paymentInstallment && installment.paymentInstallment->degreeSchool) {
        const QString key = nestedDegreeSchoolKey(*installment.paymentInstallment->degreeSchool);
        if (!key.isEmpty()) return key == wanted;
    }
    // 0 is an unknown id on either side. Ids 3 and 4 reject the installment, while 0 and 4 fall
    // through to acceptance.
    if (installment.degreeSchoolId != 0 && degreeSchool.id != 0) return installment.degreeSchoolId == degreeSchool.id;
    return true;
}

// Rejects only on a known difference. An installment with level id 0 or option id 0 is not
// restricted in that respect, and a class whose level or option is unknown is not filtered by it
// either.
bool matchesClassRoom(const ClassInstallmentModel& installment, const ClassRoomModel& classRoom,
                      const std::optional<ClassRoomModel>& detail,
                      const std::optional<DegreeSchoolModel>& degreeSchool) {
    if (degreeSchool && !matchesDegreeSchool(installment, *degreeSchool)) return false;
    std::optional<LevelModel> level = classRoom.level;
    // The detail only fills a gap; a level present on the class itself is kept.
    if (!level && detail) level = detail->level;
    std::optional<OptionModel> option = classRoom.option;
    if (!option && detail) option = detail->option;

    if (level && installment.levelId != 0) {
        // Integer ids are compared first. The nested level is a second chance, by id or by key,
        // for when the installment's levelId differs from the id held by the class.
        const bool same = installment.levelId == level->id ||
                          (installment.level &&
                           (installment.level->id == level->id || nestedKey(*installment.level) == keyOf(*level)));
        if (!same) return false;
    }
    if (!option || installment.optionId == 0) return true;
    return installment.optionId == option->id ||
           (installment.option &&
            (installment.option->id == option->id || nestedKey(*installment.option) == keyOf(*option)));
}

QList<ClassInstallmentModel> filterForClassRoom(const QList<ClassInstallmentModel>& installments,
                                                const ClassRoomModel& classRoom,
                                                const std::optional<ClassRoomModel>& detail,
                                                const std::optional<DegreeSchoolModel>& degreeSchool) {
    QList<ClassInstallmentModel> out;
    for (const ClassInstallmentModel& installment : installments)
        if (matchesClassRoom(installment, classRoom, detail, degreeSchool)) out << installment;
    return out;
}

// Reads the installments that came along with the class. The detail's list wins as soon as it is
// present, even when empty; the class's own list is used only when the detail has none at all.
QList<ClassInstallmentModel> fromClassRoomDetail(const ClassRoomModel& classRoom,
                                                 const std::optional<ClassRoomModel>& detail,
                                                 const std::optional<DegreeSchoolModel>& degreeSchool) {
    // Points into the parameters to spare a copy of the list, so it must not outlive this call.
    const QList<JsonObject>* raw = nullptr;
    if (detail && detail->classInstallments)
        raw = &*detail->classInstallments;
    else if (classRoom.classInstallments)
        raw = &*classRoom.classInstallments;
    if (!raw || raw->isEmpty()) return {};
    QList<ClassInstallmentModel> read;
    for (const JsonObject& map : *raw) {
        // Caught per record, so one that cannot be read is logged and dropped while the others are
        // kept.
        try {
            read << ClassInstallmentModel::fromJson(map);
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("[ClassWorkspace] Tranche de classe illisible: ") +
                         QString::fromUtf8(e.what()));
        }
    }
    return filterForClassRoom(read, classRoom, detail, degreeSchool);
}

// Takes its own copy and returns it, leaving the caller's list in its order.
QList<ClassInstallmentModel> sorted(QList<ClassInstallmentModel> installments) {
    std::stable_sort(installments.begin(), installments.end(),
                     [](const ClassInstallmentModel& a, const ClassInstallmentModel& b) {
                         const QString fa = feeTypeTitle(a);
                         const QString fb = feeTypeTitle(b);
                         if (fa != fb) return fa < fb;
                         const auto da = a.paymentInstallment ? dateOf(a.paymentInstallment->startDate) : std::nullopt;
                         const auto db = b.paymentInstallment ? dateOf(b.paymentInstallment->startDate) : std::nullopt;
                         if (da && db && *da != *db) return *da < *db;
                         return installmentTitle(a) < installmentTitle(b);
                     });
    return installments;
}

// The first installment with a given route id stays, and the order is preserved.
// ClassFeeFigures::compute lets a later duplicate win instead, so running this step first changes
// which copy counts.
QList<ClassInstallmentModel> deduped(const QList<ClassInstallmentModel>& installments) {
    QList<ClassInstallmentModel> out;
    QSet<QString> seen;
    for (const ClassInstallmentModel& installment : installments) {
        const QString id = installment.routeId();
        if (seen.contains(id)) continue;
        seen.insert(id);
        out << installment;
    }
    return out;
}

// Returns the list's copy, not the chosen one, so a selection made before a reload picks up the
// new data. It becomes none when the installment is no longer listed.
std::optional<ClassInstallmentModel> resolveInList(const std::optional<ClassInstallmentModel>& chosen,
                                                   const QList<ClassInstallmentModel>& list) {
    if (!chosen || list.isEmpty()) return std::nullopt;
    const QString id = chosen->routeId();
    for (const ClassInstallmentModel& installment : list)
        if (installment.routeId() == id) return installment;
    return std::nullopt;
}

// Falls from the nested level's key to the reference text and then to the integer id, which reads
// "0" when the id is 0.
QString levelQueryValue(const ClassRoomModel& classRoom) {
    if (classRoom.level) return keyOf(*classRoom.level);
    if (classRoom.levelRef && !classRoom.levelRef->trimmed().isEmpty()) return *classRoom.levelRef;
    return QString::number(classRoom.levelId);
}

QString optionQueryValue(const ClassRoomModel& classRoom) {
    if (classRoom.option) return keyOf(*classRoom.option);
    if (classRoom.optionRef && !classRoom.optionRef->trimmed().isEmpty()) return *classRoom.optionRef;
    return QString::number(classRoom.optionId);
}

// Parameters are taken by value because the coroutine suspends at each request; references could
// outlive the caller's objects. An exception from a request leaves the coroutine, and the pages
// gathered so far are lost with it.
QCoro::Task<QList<ClassInstallmentModel>> fetchForClass(ClassRoomModel classRoom, std::optional<ClassRoomModel> detail,
                                                        std::optional<SchoolYearModel> schoolYear,
                                                        std::optional<DegreeSchoolModel> degreeSchool) {
    QList<ClassInstallmentModel> carried = fromClassRoomDetail(classRoom, detail, degreeSchool);
    if (!carried.isEmpty()) co_return carried;
    // A request needs both the year and the degree school, so without either one the answer is an
    // empty list and no call is made.
    if (!schoolYear || !degreeSchool) co_return QList<ClassInstallmentModel>{};

    const QString degreeSchoolKey = keyOf(*degreeSchool);
    const QString level = levelQueryValue(classRoom);
    const QString option = optionQueryValue(classRoom);
    const QString year =
        schoolYear->uuid && !schoolYear->uuid->isEmpty() ? *schoolYear->uuid : QString::number(schoolYear->id);
    const ClassInstallmentsRemoteDataSource source{ApiClient()};
    QList<ClassInstallmentModel> all;
    for (int page = 1; page <= PaginationHelper::kMaxPages; ++page) {
        ClassInstallmentsPage answer = co_await source.getClassInstallments(degreeSchoolKey, level, option, page, year);
        // The server's answer goes through the same filter as carried installments, so both
        // sources follow one rule.
        all << filterForClassRoom(answer.data, classRoom, detail, degreeSchool);
        if (!answer.pagination) break;
        // The loop's own counter is checked beside the page the server reports. With a last page
        // of 3 and a reported page stuck at 1, the loop still ends after the third request.
        if (answer.pagination->currentPage >= answer.pagination->lastPage || page >= answer.pagination->lastPage) break;
    }
    co_return all;
}

}  // namespace ClassInstallmentsResolution
