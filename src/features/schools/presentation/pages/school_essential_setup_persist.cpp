// The wizard's reads before its steps (drafts from what the server already has) and its one save
// at "Terminer".
#include "features/schools/presentation/pages/school_essential_setup_page.h"
#include "features/schools/presentation/pages/create_degree_school_page.h"
#include "core/network/api_endpoints.h"
#include "core/forms/edited_record.h"
#include "features/schools/presentation/pages/school_essential_setup_page_private.h"

#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/school_essential_setup_status.h"
#include "features/schools/presentation/utils/school_essential_setup_storage.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"

#include "core/navigation/dialogs.h"
#include "core/network/api_client.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/time_format.h"
#include "core/utils/uuid_helper.h"

#include <QPointer>

#include <tuple>

namespace {

// The id a wizard option checkbox uses for an organised option.
QString organisedOptionId(const OptionDegreeSchoolModel& organised) {
    // The embedded option comes first because its uuid or route id is also what essentialOptionRef
    // yields for the catalogue, so the two can be matched. Without it, an optionRef of " 12 "
    // gives "12", and a blank one with optionId 7 gives "7". With none of these the result is
    // empty, which prepareDraftData drops.
    if (organised.option) {
        if (const std::optional<QString> uuid = organised.option->apiUuid(); uuid && !uuid->isEmpty()) return *uuid;
        const QString route = organised.option->routeId();
        if (!route.isEmpty()) return route;
    }
    if (organised.optionRef && !organised.optionRef->trimmed().isEmpty()) return organised.optionRef->trimmed();
    return organised.optionId > 0 ? QString::number(organised.optionId) : QString();
}

Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }
// A missing coordinate is sent as an explicit null, so the key is present in the request either
// way.
Json numberOrNull(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// Both times read and the hour ends after it starts.
bool hourRangeValid(const EssentialHourRow& row) {
    // Trimmed and normalised exactly as when the hour is created later, so what is checked here is
    // what gets sent.
    const auto start = TimeFormat::parse(TimeFormat::formatHms(row.start.trimmed()));
    const auto end = TimeFormat::parse(TimeFormat::formatHms(row.end.trimmed()));
    if (!start || !end) return false;
    // Tuples compare hour, then minute, then second: 07:45:00 to 08:35:00 passes on the hour
    // alone. The comparison is strict, so 08:00:00 to 08:00:00 is refused, and so is 23:30:00 to
    // 00:15:00 because an hour may not cross midnight.
    return std::tie(end->hour, end->minute, end->second) > std::tie(start->hour, start->minute, start->second);
}

// The sections on the server that "Terminer" would delete (unticked), by name, in server order.
QStringList removedSectionNames(const QList<DegreeSchoolModel>& existing, const QSet<QString>& selectedKeys) {
    QStringList names;
    QStringList seen;
    for (const DegreeSchoolModel& ds : existing) {
        const QString key = degreeSchoolDegreeKey(ds);
        // A record without a key cannot be tied to a section, so it is neither named here nor
        // deleted by the save, which skips it in the same way. Two records of one section give one
        // name.
        if (key.isEmpty() || selectedKeys.contains(key) || seen.contains(key)) continue;
        seen.append(key);
        QString name = ds.degree ? essentialSectionName(*ds.degree) : QString();
        // "Section" is the generic fallback and would tell the user nothing in the question, so
        // the record's own title replaces it when there is one.
        if (name.isEmpty() || name == QLatin1String("Section")) name = ds.title.trimmed().isEmpty() ? name : ds.title.trimmed();
        names.append(name);
    }
    return names;
}

// Built outside the coroutines: GCC 12 mishandles the temporaries of ?: and braced rows there.
QList<EssentialHourRow> hourRowsFrom(const QList<StudyHourModel>& hours) {
    QList<EssentialHourRow> rows;
    for (const StudyHourModel& hour : hours) {
        const QString start = TimeFormat::formatHms(hour.startTime);
        const QString end = TimeFormat::formatHms(hour.endTime);
        // A missing time gets a placeholder so that the row can still be shown and edited: an hour
        // with neither time becomes 08:00:00 to 09:00:00.
        rows.append({hour.title, hour.abbreviation.value_or(QString()),
                     start.isEmpty() ? QStringLiteral("08:00:00") : start,
                     end.isEmpty() ? QStringLiteral("09:00:00") : end});
    }
    return rows;
}

// An update or logo answer may leave out the section: the record keeps the one it had, else a second
// "Terminer" would no longer recognise it and create the section again.
DegreeSchoolModel keepDegree(DegreeSchoolModel answer, const DegreeSchoolModel& before) {
    // An answer that yields a key is taken whole. Otherwise the three degree fields are restored
    // together, so that the key is computed from one consistent set.
    if (degreeSchoolDegreeKey(answer).isEmpty()) {
        answer.degree = before.degree;
        answer.degreeId = before.degreeId;
        answer.degreeRef = before.degreeRef;
    }
    return answer;
}

}  // namespace

// Fills the drafts of the ticked sections one after the other, from the server where a record
// exists and from defaults otherwise. Read failures are swallowed: the affected draft falls back
// to its default and the wizard can go on. Running it again is expected, and only what has no
// entry yet is filled, apart from the option catalogue.
QCoro::Task<> SchoolEssentialSetupPage::prepareDraftData() {
    // The page can be destroyed while a request is pending, and `d` goes with it. The pointer is
    // therefore tested after each co_await before any member is touched, in the catch blocks too,
    // since a failed request resumes there.
    QPointer<SchoolEssentialSetupPage> self(this);
    ApiClient client;
    const OptionsRemoteDataSource options(client);
    const OptionDegreeSchoolsRemoteDataSource organised(client);
    const StudyDaysRemoteDataSource days(client);
    const StudyHoursRemoteDataSource hours(client);

    // An empty list means not read yet or failed last time, so the next run tries again.
    if (d->studyDays.isEmpty()) {
        try {
            QList<StudyDayModel> list = co_await days.getStudyDays();
            if (!self) co_return;
            // Stable, so days that compare as equal stay in the order the server gave.
            std::stable_sort(list.begin(), list.end(), StudyDayModel::compareByOrder);
            d->studyDays = list;
        } catch (const std::exception&) {
            if (!self) co_return;
        }
    }

    // A copy, because the ticked sections may change while the requests below are pending; the
    // pruning at the end then drops what was unticked meanwhile.
    const QList<DegreeModel> sections = d->selectedDegrees();
    for (const DegreeModel& degree : sections) {
        const QString key = degreeIdentityKey(degree);
        const std::optional<DegreeSchoolModel> existing = d->existingDsForDegreeKey(key);
        const QString degreeRef = degree.apiUuid().value_or(degree.routeId());
        // Empty for a section that is not on the server; the reads that use it run only when
        // `existing` is set.
        const QString dsRef = existing ? essentialDegreeSchoolRef(*existing) : QString();

        if (!d->profileDraftsByKey.contains(key)) d->profileDraftsByKey.insert(key, d->newDraft(degree, existing));

        // The catalogue is read every time; the choices made in it are kept.
        try {
            QList<OptionModel> catalogue = co_await options.getOptionsByDegree(degreeRef);
            if (!self) co_return;
            d->optionsByKey.insert(key, catalogue);
        } catch (const std::exception&) {
            if (!self) co_return;
            // After a failed read the catalogue of an earlier run stays; without one, an empty
            // list gives the section its entry.
            if (!d->optionsByKey.contains(key)) d->optionsByKey.insert(key, {});
        }

        if (!d->selectedOptionIdsByKey.contains(key)) {
            QStringList chosen;
            if (existing) {
                try {
                    const QList<OptionDegreeSchoolModel> list =
                        co_await organised.getByDegreeSchool(dsRef, QStringLiteral("option"));
                    if (!self) co_return;
                    for (const OptionDegreeSchoolModel& item : list) {
                        const QString id = organisedOptionId(item);
                        // An option organised twice on the server is ticked once, and an item
                        // without a usable id is left out.
                        if (!id.isEmpty() && !chosen.contains(id)) chosen.append(id);
                    }
                } catch (const std::exception&) {
                    if (!self) co_return;
                }
            }
            // Stored even when empty, which marks the section as prepared. An empty choice removes
            // nothing at the save, since that step only adds options.
            d->selectedOptionIdsByKey.insert(key, chosen);
        }

        if (!d->selectedDayIdsByKey.contains(key)) {
            if (existing) {
                try {
                    const DegreeSchoolStudyDaysSelection selection = co_await days.getDegreeSchoolStudyDays(dsRef);
                    if (!self) co_return;
                    // Replaces the list shared by all sections, so it also sets the default days
                    // of the sections prepared after this one.
                    if (!selection.catalog.isEmpty()) d->studyDays = selection.catalog;
                    // An empty selection is treated as days not chosen yet: no entry is made and
                    // the default below applies.
                    if (!selection.selectedIds.isEmpty()) {
                        // In the order of the days, then any the catalogue does not list.
                        QStringList chosen;
                        // With days A, B, C and a selection of C, X, A, this loop gives A, C and
                        // the next one appends X. Keeping X matters because the save sends the
                        // whole list of chosen days.
                        for (const StudyDayModel& day : d->studyDays) {
                            const QString id = essentialDayId(day);
                            if (selection.selectedIds.contains(id)) chosen.append(id);
                        }
                        for (const QString& id : selection.selectedIds)
                            if (!chosen.contains(id)) chosen.append(id);
                        d->selectedDayIdsByKey.insert(key, chosen);
                    }
                } catch (const std::exception&) {
                    if (!self) co_return;
                }
            }
            // Reached without an entry for a new section, an empty selection or a failed read: all
            // known days start ticked.
            if (!d->selectedDayIdsByKey.contains(key)) {
                QStringList all;
                for (const StudyDayModel& day : d->studyDays) {
                    const QString id = essentialDayId(day);
                    if (!id.isEmpty()) all.append(id);
                }
                d->selectedDayIdsByKey.insert(key, all);
            }
        }

        if (!d->hourRowsByKey.contains(key)) {
            QList<EssentialHourRow> rows;
            if (existing) {
                try {
                    const QList<StudyHourModel> list = co_await hours.getStudyHoursByDegreeSchool(dsRef);
                    if (!self) co_return;
                    rows = hourRowsFrom(list);
                } catch (const std::exception&) {
                    if (!self) co_return;
                }
            }
            // The default timetable serves a new section, a section without hours and a failed
            // read alike.
            if (rows.isEmpty()) rows = defaultHourRows();
            d->hourRowsByKey.insert(key, rows);
        }
    }

    // A section unticked on the way loses its drafts.
    const auto prune = [this](auto& map) {
        // erase returns the next valid iterator, so the loop advances only when nothing was
        // erased. The parameter is generic because the five maps hold different value types.
        for (auto it = map.begin(); it != map.end();) {
            if (d->selectedDegreeKeys.contains(it.key())) ++it;
            else it = map.erase(it);
        }
    };
    // All five maps are pruned together, so a section ticked again later is prepared from scratch
    // rather than from half of its old drafts.
    prune(d->selectedOptionIdsByKey);
    prune(d->optionsByKey);
    prune(d->selectedDayIdsByKey);
    prune(d->hourRowsByKey);
    prune(d->profileDraftsByKey);
}

// Judges the records known on the server, not the drafts, and returns the step at which the wizard
// should open.
QCoro::Task<int> SchoolEssentialSetupPage::firstIncompleteStep() {
    // With nothing ticked there is no status to load, so the request is spared.
    if (d->selectedDegreeKeys.isEmpty()) co_return 0;
    const SchoolEssentialSetupStatus status =
        co_await SchoolEssentialSetupStatusLoader::load(d->existingDegreeSchools, d->school);
    const auto has = [&](SchoolEssentialMissingKind kind) {
        return std::any_of(status.missing.begin(), status.missing.end(),
                           [kind](const SchoolEssentialMissingItem& item) { return item.kind == kind; });
    };
    // Tested in the order of the steps, so the earliest gap wins: with options and study hours
    // both missing, the result is 2.
    if (has(SchoolEssentialMissingKind::sections)) co_return 0;
    if (has(SchoolEssentialMissingKind::options)) co_return 2;
    if (has(SchoolEssentialMissingKind::studyDays)) co_return 3;
    if (has(SchoolEssentialMissingKind::studyHours)) co_return 4;
    // None of the four kinds is missing, so the wizard opens on the details.
    co_return 1;
}

// Runs in two phases: checks and the confirmation, which send nothing, then the requests in a
// fixed order. Deletions and creations come first because the later steps need the final record of
// each section. Failures on details, logos and the working section are logged and passed over;
// other exceptions end in the outer catch, which unlocks the page.
QCoro::Task<> SchoolEssentialSetupPage::persistAllAndFinish() {
    // A second press during a save must not send everything twice.
    if (d->saving) co_return;
    // Needed further down, where organised options are created for this year.
    if (!d->currentSchoolYear) {
        snack(QStringLiteral("Année scolaire courante introuvable."));
        co_return;
    }
    // Null both without an address and with an address whose city cannot be resolved; creations
    // and updates both send the city.
    const std::optional<QString> cityRef = d->schoolAddress ? d->schoolAddress->resolvedCityRef() : std::nullopt;
    if (!cityRef) {
        snack(QStringLiteral("Adresse de l'école introuvable. Complétez d'abord l'adresse."));
        co_return;
    }
    const QList<DegreeModel> sections = d->selectedDegrees();
    // All sections are checked before the first request, so a bad row in the last one cannot stop
    // a save whose deletions are already done.
    for (const DegreeModel& degree : sections) {
        const QList<EssentialHourRow> rows = d->hourRowsByKey.value(degreeIdentityKey(degree));
        const QString name = essentialSectionName(degree);
        if (rows.isEmpty()) {
            snack(QStringLiteral("Ajoutez des heures pour « ") + name + QStringLiteral(" »."));
            co_return;
        }
        for (const EssentialHourRow& row : rows) {
            // A title is required while the abbreviation may stay blank; the save then sends none.
            if (row.title.trimmed().isEmpty() || !hourRangeValid(row)) {
                snack(QStringLiteral("Horaires invalides pour « ") + name + QStringLiteral(" »."));
                co_return;
            }
        }
    }

    QPointer<SchoolEssentialSetupPage> self(this);
    // Removing a section deletes it on the server with its classes, students and fees: ask first,
    // and "Annuler" stops the whole save.
    const QStringList removed = removedSectionNames(d->existingDegreeSchools, d->selectedDegreeKeys);
    if (!removed.isEmpty()) {
        QStringList quoted;
        for (const QString& name : removed) quoted << QStringLiteral("« ") + name + QStringLiteral(" »");
        const QString title = QStringLiteral("Supprimer définitivement ?");
        const QString question =
            QStringLiteral("Supprimer définitivement %1 avec tout ce qui en dépend (classes, élèves, frais…) ? "
                           "Cette action est irréversible.")
                .arg(quoted.join(QStringLiteral(", ")));
        const QString confirmLabel = QStringLiteral("Supprimer");
        const QString cancelLabel = QStringLiteral("Annuler");
        const bool confirmed = co_await Dialogs::confirm(this, title, question, confirmLabel, cancelLabel, true);
        // `self` is tested first: the page may have gone while the dialog was open, and then
        // nothing of it may be read.
        if (!self || !confirmed) co_return;
        // The guard at the top ran before the dialog, and `saving` is set only below, so another
        // save may have started while the question was open.
        if (d->saving) co_return;
    }
    // Set after the last early return, so those returns have nothing to reset. From here on, each
    // way out with the page still alive must clear it.
    d->saving = true;
    rebuild();
    // Copies, so all requests of one save use the same values even if the page's state changes
    // between them. The dereference rests on cityRef, which is set only when there is an address.
    const AddressModel address = *d->schoolAddress;
    const SchoolModel school = d->school;
    const SchoolYearModel year = *d->currentSchoolYear;
    try {
        ApiClient client;
        AuthRemoteDataSource auth(client);
        const OptionDegreeSchoolsRemoteDataSource organised(client);
        const StudyDaysRemoteDataSource days(client);
        const StudyHoursRemoteDataSource hours(client);

        // The degree schools on the server by section; for two of one section, the later one.
        QStringList existingOrder;
        QHash<QString, DegreeSchoolModel> existingByKey;
        for (const DegreeSchoolModel& ds : d->existingDegreeSchools) {
            const QString key = degreeSchoolDegreeKey(ds);
            if (key.isEmpty()) continue;
            // QHash has no order, so existingOrder keeps the server's. For records P1, S1, P2,
            // where P1 and P2 share a section, the order is P, S and the record kept for P is P2.
            if (!existingByKey.contains(key)) existingOrder.append(key);
            existingByKey.insert(key, ds);
        }

        // 1. Removals.
        for (const QString& key : existingOrder) {
            if (d->selectedDegreeKeys.contains(key)) continue;
            const QString removedRef = essentialDegreeSchoolRef(existingByKey.value(key));
            // A failure throws to the outer catch, so no creation is attempted after a deletion
            // that did not go through.
            co_await auth.deleteDegreeSchool(removedRef);
            if (!self) co_return;
        }

        // 2. Creations, all in one request.
        QList<JsonObject> items;
        for (const DegreeModel& degree : sections) {
            const QString key = degreeIdentityKey(degree);
            if (existingByKey.contains(key)) continue;
            QString title = d->profileDraftsByKey.value(key).title.trimmed();
            // No record exists yet, so a blank title becomes the school's name, or the section's
            // name if that is blank too.
            if (title.isEmpty()) title = d->initialProfileTitle(degree, std::nullopt);
            JsonObject item;
            // The new section and its address get their identifiers here, before the request is
            // sent.
            item["uuid"] = text(UuidHelper::v4());
            item["address_uuid"] = text(UuidHelper::v4());
            item["degree_id"] = text(degree.apiUuid().value_or(degree.routeId()));
            item["title"] = text(title);
            item["city_id"] = text(*cityRef);
            item["commune"] = text(address.commune);
            item["avenue"] = text(address.avenue);
            const QString number = address.number.value_or(QString()).trimmed();
            // A missing or blank street number goes as null, not as an empty string.
            item["number"] = number.isEmpty() ? Json(nullptr) : text(number);
            item["lat"] = numberOrNull(address.lat);
            item["long"] = numberOrNull(address.longitude);
            item["altitude"] = numberOrNull(address.altitude);
            items.append(std::move(item));
        }
        QList<DegreeSchoolModel> created;
        // Without a new section there is nothing to send, and `created` stays empty.
        if (!items.isEmpty()) {
            created = co_await auth.createDegreeSchoolsBulk(school.apiRouteId(), std::move(items));
            if (!self) co_return;
        }

        // 3. What remains: the kept ones, then the created ones.
        QStringList finalOrder;
        QHash<QString, DegreeSchoolModel> finalByKey;
        for (const QString& key : existingOrder) {
            if (!d->selectedDegreeKeys.contains(key)) continue;
            finalOrder.append(key);
            finalByKey.insert(key, existingByKey.value(key));
        }
        for (const DegreeSchoolModel& ds : created) {
            // Created records are tied to their section by key, not by their position in the
            // answer. One without a key is left out of the steps that follow.
            const QString key = degreeSchoolDegreeKey(ds);
            if (key.isEmpty()) continue;
            if (!finalByKey.contains(key)) finalOrder.append(key);
            finalByKey.insert(key, ds);
        }

        // 4. Details and logos: a failure here leaves the record as it was.
        for (const DegreeModel& degree : sections) {
            const QString key = degreeIdentityKey(degree);
            // Skips a section that has no record after the creations, or no draft to apply.
            if (!finalByKey.contains(key) || !d->profileDraftsByKey.contains(key)) continue;
            const EssentialProfileDraft draft = d->profileDraftsByKey.value(key);
            // The state before this step: it is the baseline for the comparison and lends its
            // degree to answers that leave it out.
            const DegreeSchoolModel current = finalByKey.value(key);
            try {
                UpdateDegreeSchoolRequest request;
                request.degreeSchoolId = essentialDegreeSchoolRef(current);
                // A blank title keeps the one on record rather than clearing it, whereas a blank
                // motto is sent as empty text.
                request.title = draft.title.trimmed().isEmpty() ? current.title : draft.title.trimmed();
                // The address fields come from the school, so a kept section is brought in line
                // with the school's address as well.
                request.cityId = *cityRef;
                request.commune = address.commune;
                request.avenue = address.avenue;
                request.number = address.number;
                request.latitude = address.lat;
                request.longitude = address.longitude;
                request.altitude = address.altitude;
                request.motto = draft.motto.trimmed();
                // Only what the draft changes goes, checked against the section as the server holds it now.
                EditedRecord edit;
                // The baseline is what the wizard last knew, with its modification stamp; the
                // check compares the draft and the reread record with it.
                edit.load(CreateDegreeSchoolPage::bodyOf(current), current.updatedAt);
                const QString id = request.degreeSchoolId;
                // The lambda is itself a coroutine and its captured id lives in the closure, so
                // the closure must outlast the call. Keeping it in a named local of this frame
                // ensures that; `id` is captured by value for the same reason.
                const EditedRecord::Reread reread = [id]() -> QCoro::Task<EditedRecord::Snapshot> {
                    AuthRemoteDataSource source{ApiClient()};
                    // The request carries city and address fields, so the reread asks for them
                    // along with the section.
                    const std::optional<QString> relations = QStringLiteral("addresses.city");
                    const DegreeSchoolModel now = co_await source.getDegreeSchoolDetail(id, relations);
                    co_return EditedRecord::snapshot(CreateDegreeSchoolPage::bodyOf(now), now.updatedAt);
                };
                const QString url = ApiEndpoints::degreeSchoolDetail(id);
                const JsonObject mine = AuthRemoteDataSource::degreeSchoolBody(request);
                const std::optional<JsonObject> body = co_await edit.check(this, url, mine, reread);
                if (!self) co_return;
                // No body or an empty one means there is nothing to send, and the record stays as
                // it is.
                if (body && !body->empty()) {
                    DegreeSchoolModel updated = co_await auth.updateDegreeSchool(id, *body);
                    if (!self) co_return;
                    finalByKey.insert(key, keepDegree(updated, current));
                }
            } catch (const std::exception& e) {
                if (!self) co_return;
                // Logged only: the logo below and the remaining sections are still handled.
                Log::warning(QStringLiteral("[EssentialSetup] détails de la section non enregistrés: ") +
                             QString::fromUtf8(e.what()));
            }
            if (!draft.logoBytes.isEmpty() && !draft.logoFileName.isEmpty()) {
                try {
                    // Taken from finalByKey, not from `current`, because the update above may have
                    // replaced the record.
                    const QString uploadRef = essentialDegreeSchoolRef(finalByKey.value(key));
                    DegreeSchoolModel uploaded =
                        co_await auth.uploadDegreeSchoolLogo(draft.logoBytes, uploadRef, draft.logoFileName);
                    if (!self) co_return;
                    finalByKey.insert(key, keepDegree(uploaded, current));
                } catch (const std::exception& e) {
                    if (!self) co_return;
                    Log::warning(QStringLiteral("[EssentialSetup] logo non envoyé: ") + QString::fromUtf8(e.what()));
                }
            }
        }

        // 5. From here on a new "Terminer" neither removes nor creates again.
        QList<DegreeSchoolModel> remaining;
        // Rebuilt from finalOrder because the hash has no order of its own: kept sections in
        // server order, then created ones.
        for (const QString& key : finalOrder) remaining.append(finalByKey.value(key));
        d->existingDegreeSchools = remaining;

        // 6. The working degree school.
        if (!remaining.isEmpty()) {
            // Without a cubit in the page's scope this step is skipped and the save carries on.
            if (QPointer<DegreeSchoolCubit> cubit = Scope::of<DegreeSchoolCubit>(this)) {
                try {
                    // The first kept section in server order, or the first created one when none
                    // was kept.
                    const DegreeSchoolModel working = remaining.first();
                    const QList<JsonObject> noProfileSources;
                    const QString schoolRef = school.apiRouteId();
                    co_await cubit->selectDegreeSchool(working, noProfileSources, school.id, schoolRef);
                } catch (const std::exception& e) {
                    Log::warning(QStringLiteral("[EssentialSetup] sélection de la section: ") +
                                 QString::fromUtf8(e.what()));
                }
                // One test after the try block covers success and failure, since the catch block
                // touches nothing of the page.
                if (!self) co_return;
            }
        }

        // 7. Per section: options still missing, the days, and hours where there are none yet.
        const QString yearRef = year.uuid && !year.uuid->isEmpty() ? *year.uuid : QString::number(year.id);
        for (const DegreeModel& degree : sections) {
            const QString key = degreeIdentityKey(degree);
            if (!finalByKey.contains(key)) continue;
            const QString ref = essentialDegreeSchoolRef(finalByKey.value(key));

            // Read afresh instead of relying on the drafts, so a repeated save does not create the
            // same options again. This part only adds: an organised option that is not among the
            // chosen ones stays.
            const QList<OptionDegreeSchoolModel> already =
                co_await organised.getByDegreeSchool(ref, QStringLiteral("option"));
            if (!self) co_return;
            QStringList organisedIds;
            for (const OptionDegreeSchoolModel& item : already) organisedIds.append(organisedOptionId(item));
            const QStringList chosen = d->selectedOptionIdsByKey.value(key);
            const QList<OptionModel> catalogue = d->optionsByKey.value(key);
            for (const QString& id : chosen) {
                if (organisedIds.contains(id)) continue;
                // A chosen id may be the option's reference or its uuid or numeric id, depending
                // on where it was read. The catalogue translates it: for an option with id 7 and
                // no uuid, a chosen "7" matches through `alternate` and the option's reference is
                // sent. An id the catalogue does not list is sent unchanged.
                QString optionRef = id;
                for (const OptionModel& option : catalogue) {
                    const QString alternate = option.uuid.value_or(QString::number(option.id));
                    if (essentialOptionRef(option) == id || alternate == id) {
                        optionRef = essentialOptionRef(option);
                        break;
                    }
                }
                co_await organised.createOptionDegreeSchool(ref, optionRef, yearRef);
                if (!self) co_return;
                // Keeps an id that occurs twice in the choice from being created twice.
                organisedIds.append(id);
            }

            const QStringList chosenDays = d->selectedDayIdsByKey.value(key);
            // With no day chosen nothing is sent, so the days the server holds stay in place.
            if (!chosenDays.isEmpty()) {
                co_await days.saveDegreeSchoolStudyDays(ref, chosenDays);
                if (!self) co_return;
            }

            const QList<StudyHourModel> existingHours = co_await hours.getStudyHoursByDegreeSchool(ref);
            if (!self) co_return;
            // Rows are created only for a section without hours; otherwise each new save would add
            // the timetable once more.
            if (existingHours.isEmpty()) {
                // Arguments are named first: GCC 12 destroys temporaries of a co_await expression twice.
                const QList<EssentialHourRow> rowsToCreate = d->hourRowsByKey.value(key);
                // One request at a time, in row order. The first failure leaves the loop for the
                // outer catch.
                for (const EssentialHourRow& row : rowsToCreate) {
                    const QString title = row.title.trimmed();
                    const QString start = TimeFormat::formatHms(row.start.trimmed());
                    const QString end = TimeFormat::formatHms(row.end.trimmed());
                    // Left unset for a blank abbreviation, so that no empty text is passed on.
                    std::optional<QString> abbreviation;
                    if (!row.abbreviation.trimmed().isEmpty()) abbreviation = row.abbreviation.trimmed();
                    co_await hours.createStudyHour(title, start, end, ref, abbreviation);
                    if (!self) co_return;
                }
            }
        }

        // 8. The set-up is done: no more postponement.
        co_await SchoolEssentialSetupStorage::clearSkipped(school.apiRouteId());
        if (!self) co_return;
        // The order matters: the page is unlocked, redrawn and given its message before onDone,
        // which must stay last because its receiver removes the page. Nothing after it may use
        // `d`.
        d->saving = false;
        rebuild();
        snack(QStringLiteral("Configuration enregistrée."), false);
        if (d->onDone) d->onDone();
    } catch (const std::exception& e) {
        // Whichever request failed, a page that still exists is unlocked and keeps its drafts, so
        // the user can press "Terminer" again.
        if (!self) co_return;
        d->saving = false;
        rebuild();
        snack(UserFacingError::message(e));
    }
}
