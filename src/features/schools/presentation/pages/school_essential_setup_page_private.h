// The wizard's state, shared by its screen and by its preparation and save
// (school_essential_setup_page.cpp, school_essential_setup_persist.cpp).
#pragma once

#include "features/schools/presentation/pages/school_essential_setup_page.h"

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/address_model.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

// One study hour being edited; times as HH:MM:SS.
struct EssentialHourRow {
    QString title;
    QString abbreviation;
    QString start;
    QString end;
};

// The details of one section: title and motto, the existing logo's URL, a newly picked image.
struct EssentialProfileDraft {
    QString title;
    QString motto;
    // Copied from the existing record by newDraft, and null for a section the server does not have
    // yet. The save does not send it back; a new logo travels as logoBytes.
    std::optional<QString> logoUrl;
    // Set together with logoFileName: the save uploads a logo only when both are non-empty.
    QByteArray logoBytes;
    QString logoFileName;
};

// Plain literal pointers, so the table below can be constexpr; defaultHourRows turns them into
// QString.
struct DefaultStudyHourDraft {
    const char* title;
    const char* abbreviation;
    const char* start;
    const char* end;
};

// 50-minute hours with one 20-minute break after the third.
inline constexpr std::array<DefaultStudyHourDraft, 7> kDefaultStudyHours{{
    {"PREMIERE HEURE", "1H", "07:45:00", "08:35:00"},
    {"DEUXIEME HEURE", "2H", "08:35:00", "09:25:00"},
    {"TROISIEME HEURE", "3H", "09:25:00", "10:15:00"},
    {"QUATRIEME HEURE", "4H", "10:35:00", "11:25:00"},
    {"CINQUIEME HEURE", "5H", "11:25:00", "12:15:00"},
    {"SIXIEME HEURE", "6H", "12:15:00", "13:05:00"},
    {"SEPTIEME HEURE", "7H", "13:05:00", "13:55:00"},
}};

// Builds a new list at each call, so editing the rows of one section leaves the other sections'
// rows alone.
inline QList<EssentialHourRow> defaultHourRows() {
    QList<EssentialHourRow> rows;
    for (const DefaultStudyHourDraft& hour : kDefaultStudyHours)
        rows.append({QString::fromUtf8(hour.title), QString::fromUtf8(hour.abbreviation), QString::fromUtf8(hour.start),
                     QString::fromUtf8(hour.end)});
    return rows;
}

// The trimmed title, else the trimmed code, else "Section".
inline QString essentialSectionName(const DegreeModel& degree) {
    const QString label = degreeLabel(degree);
    return label.isEmpty() ? QStringLiteral("Section") : label;
}

// How requests name a degree school and a catalogue option.
inline QString essentialDegreeSchoolRef(const DegreeSchoolModel& ds) { return ds.apiUuid().value_or(ds.routeId()); }
inline QString essentialOptionRef(const OptionModel& option) { return option.apiUuid().value_or(option.routeId()); }
// An empty uuid counts as missing here. Preparation compares these ids with the server's selection
// and uses them for the default choice, so both must come from this function.
inline QString essentialDayId(const StudyDayModel& day) {
    return day.uuid && !day.uuid->isEmpty() ? *day.uuid : day.apiRouteId();
}

// Drafts hang on the degree's identity key, not on a server id, so a section that has yet to be
// created can hold them too. For choices, hours and details, an entry in the map means the section
// is already prepared: prepareDraftData then leaves it alone and the user's edits survive going
// back and forth.
struct SchoolEssentialSetupPage::Private {
    SchoolModel school;
    std::function<void()> onDone;
    // 0 sections, 1 details, 2 options, 3 days, 4 hours; firstIncompleteStep returns the same
    // numbers.
    int step = 0;
    int stepDirection = 1;
    bool loading = true;
    bool saving = false;
    std::optional<QString> error;
    // The save compares this list with selectedDegreeKeys to decide what to delete, create or
    // keep, and replaces it once deletions and creations have gone through.
    QList<DegreeSchoolModel> existingDegreeSchools;
    QList<DegreeModel> degrees;
    QSet<QString> selectedDegreeKeys;
    // The save stops without a city from this address, because it copies the address into the
    // sections it creates or updates.
    std::optional<AddressModel> schoolAddress;
    // Per section, by the degree's identity key. Chosen ids keep the order they were chosen in.
    QHash<QString, QStringList> selectedOptionIdsByKey;
    QHash<QString, QList<OptionModel>> optionsByKey;
    std::optional<SchoolYearModel> currentSchoolYear;
    QHash<QString, QStringList> selectedDayIdsByKey;
    // One list shared by all sections; a catalogue that comes with a section's own selection
    // replaces it.
    QList<StudyDayModel> studyDays;
    QHash<QString, QList<EssentialHourRow>> hourRowsByKey;
    QHash<QString, EssentialProfileDraft> profileDraftsByKey;
    QList<int> tabs = {0, 0, 0, 0, 0};

    QPushButton* later = nullptr;
    QWidget* content = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    QWidget* body = nullptr;

    // Follows the order of `degrees`, not the order of ticking. A ticked key that matches no
    // loaded degree yields nothing.
    QList<DegreeModel> selectedDegrees() const {
        QList<DegreeModel> out;
        for (const DegreeModel& degree : degrees) {
            const QString key = degreeIdentityKey(degree);
            if (!key.isEmpty() && selectedDegreeKeys.contains(key)) out.append(degree);
        }
        return out;
    }
    // Returns the first match in list order, or nullopt for a section that is not on the server.
    std::optional<DegreeSchoolModel> existingDsForDegreeKey(const QString& key) const {
        for (const DegreeSchoolModel& ds : existingDegreeSchools)
            if (degreeSchoolDegreeKey(ds) == key) return ds;
        return std::nullopt;
    }
    bool hasExistingFor(const QString& key) const { return existingDsForDegreeKey(key).has_value(); }
    // Falls back from the record's title to the school's name, then to the section's name. With a
    // blank record title and a school called " Horizon ", the draft starts as "Horizon".
    QString initialProfileTitle(const DegreeModel& degree, const std::optional<DegreeSchoolModel>& existing) const {
        if (existing && !existing->title.trimmed().isEmpty()) return existing->title.trimmed();
        if (!school.name.trimmed().isEmpty()) return school.name.trimmed();
        return essentialSectionName(degree);
    }
    static QString initialProfileMotto(const std::optional<DegreeSchoolModel>& existing) {
        return existing && existing->motto ? existing->motto->trimmed() : QString();
    }
    // The logo bytes and file name stay empty, so a draft in which no image is picked triggers no
    // upload.
    EssentialProfileDraft newDraft(const DegreeModel& degree, const std::optional<DegreeSchoolModel>& existing) const {
        EssentialProfileDraft draft;
        draft.title = initialProfileTitle(degree, existing);
        draft.motto = initialProfileMotto(existing);
        if (existing) draft.logoUrl = existing->logoUrl;
        return draft;
    }
};
