/*
 * Decides which register or account is being worked on and which dates are listed. A saved choice
 * is read with load, checked by resolve against the registers and accounts currently listed, and
 * replaced by the principal register when it no longer matches; save writes the choice back under
 * the section's keys. The period half is independent of it: it turns a granularity into its API
 * text, its French label and a pair of date bounds.
 */
#include "features/treasury/presentation/utils/treasury_context.h"

#include "core/utils/preferences.h"

namespace {

// An empty uuid counts as missing, since it could not identify a register later.
bool hasUuid(const std::optional<QString>& uuid) { return uuid && !uuid->isEmpty(); }

QString fmt(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// This and treasuryAccountId exclude each other: one selection gives its id through exactly one of
// them, so a caller can pass both on without testing the kind.
std::optional<QString> TreasuryContextSelection::cashRegisterId() const {
    if (kind == TreasuryContextKind::cashRegister) return id;
    return std::nullopt;
}

std::optional<QString> TreasuryContextSelection::treasuryAccountId() const {
    if (kind == TreasuryContextKind::treasuryAccount) return id;
    return std::nullopt;
}

QString TreasuryContextSelection::displayLabel() const {
    const QString trimmed = label.value_or(QString()).trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    return isAccount() ? QStringLiteral("Compte") : QStringLiteral("Caisse principale");
}

std::optional<TreasuryContextSelection> TreasuryContextSelection::principalCashRegister(
    const QList<CashRegisterModel>& registers) {
    // Fallback only, pointing into the caller's list, which stays unchanged during the loop.
    const CashRegisterModel* first = nullptr;
    for (const CashRegisterModel& r : registers) {
        if (!hasUuid(r.uuid) || !r.isActive) continue;
        // Returns at once, even when a fallback was already found. With A active but not
        // receiving, B receiving but inactive and C both active and receiving, the result is C;
        // without C it is A.
        if (r.receivesStudentPayments)
            return TreasuryContextSelection{TreasuryContextKind::cashRegister, *r.uuid, r.name};
        if (!first) first = &r;
    }
    if (!first) return std::nullopt;
    return TreasuryContextSelection{TreasuryContextKind::cashRegister, *first->uuid, first->name};
}

std::optional<TreasuryContextSelection> TreasuryContextSelection::resolve(
    const std::optional<TreasuryContextSelection>& stored, const QList<CashRegisterModel>& registers,
    const QList<TreasuryAccountModel>& accounts) {
    // The selection is rebuilt from the listed entry, not copied from the stored one, so a renamed
    // register shows its new name. No activity test is made here, unlike in principalCashRegister.
    if (stored && stored->kind == TreasuryContextKind::cashRegister) {
        for (const CashRegisterModel& r : registers)
            if (r.uuid && *r.uuid == stored->id)
                return TreasuryContextSelection{TreasuryContextKind::cashRegister, *r.uuid, r.name};
    }
    if (stored && stored->kind == TreasuryContextKind::treasuryAccount) {
        for (const TreasuryAccountModel& a : accounts)
            if (a.uuid && *a.uuid == stored->id)
                return TreasuryContextSelection{TreasuryContextKind::treasuryAccount, *a.uuid, a.name};
    }
    // Reached with nothing stored, or with a stored id that neither loop found. It can still give
    // none, so callers must handle an empty result.
    return principalCashRegister(registers);
}

namespace TreasuryContextStorage {

// These names are what is written in the preferences: changing one makes the contexts already
// saved unreadable.
QString kindKey(const QString& sectionUuid) { return QStringLiteral("treasury_ctx_kind_v2_") + sectionUuid; }
QString idKey(const QString& sectionUuid) { return QStringLiteral("treasury_ctx_id_v2_") + sectionUuid; }
QString labelKey(const QString& sectionUuid) { return QStringLiteral("treasury_ctx_label_v2_") + sectionUuid; }

std::optional<TreasuryContextSelection> load(const QString& sectionUuid) {
    const Preferences& prefs = Preferences::instance();
    const std::optional<QString> kind = prefs.getString(kindKey(sectionUuid));
    const std::optional<QString> id = prefs.getString(idKey(sectionUuid));
    const std::optional<QString> label = prefs.getString(labelKey(sectionUuid));
    // The label is not required, because displayLabel has a default for it; without a kind or an
    // id there is nothing to resolve.
    if (!kind || !id || id->isEmpty()) return std::nullopt;
    if (*kind == QLatin1String("cash_register"))
        return TreasuryContextSelection{TreasuryContextKind::cashRegister, *id, label};
    if (*kind == QLatin1String("treasury_account"))
        return TreasuryContextSelection{TreasuryContextKind::treasuryAccount, *id, label};
    return std::nullopt;
}

bool save(const QString& sectionUuid, const TreasuryContextSelection& selection) {
    Preferences& prefs = Preferences::instance();
    // These two texts must stay the same as those load compares, or a saved context comes back as
    // none.
    const QString kind = selection.isAccount() ? QStringLiteral("treasury_account") : QStringLiteral("cash_register");
    // The writes stop at the first that fails. A missing label is saved as empty text, which
    // displayLabel treats like no label.
    return prefs.setString(kindKey(sectionUuid), kind) && prefs.setString(idKey(sectionUuid), selection.id) &&
           prefs.setString(labelKey(sectionUuid), selection.label.value_or(QString()));
}

}  // namespace TreasuryContextStorage

QList<TreasuryPeriodGranularity> TreasuryPeriodSelection::all() {
    return {TreasuryPeriodGranularity::day, TreasuryPeriodGranularity::week, TreasuryPeriodGranularity::month,
            TreasuryPeriodGranularity::year, TreasuryPeriodGranularity::custom};
}

QString TreasuryPeriodSelection::apiValue(TreasuryPeriodGranularity g) {
    // No default case, so a compiler can warn when a granularity is added without its text. The
    // return after the switch only serves a value outside the enumeration.
    switch (g) {
        case TreasuryPeriodGranularity::day:
            return QStringLiteral("day");
        case TreasuryPeriodGranularity::week:
            return QStringLiteral("week");
        case TreasuryPeriodGranularity::month:
            return QStringLiteral("month");
        case TreasuryPeriodGranularity::year:
            return QStringLiteral("year");
        case TreasuryPeriodGranularity::custom:
            return QStringLiteral("custom");
    }
    return QStringLiteral("month");
}

QString TreasuryPeriodSelection::label(TreasuryPeriodGranularity g) {
    switch (g) {
        case TreasuryPeriodGranularity::day:
            return QStringLiteral("Jour");
        case TreasuryPeriodGranularity::week:
            return QStringLiteral("Semaine");
        case TreasuryPeriodGranularity::month:
            return QStringLiteral("Mois");
        case TreasuryPeriodGranularity::year:
            return QStringLiteral("Année");
        case TreasuryPeriodGranularity::custom:
            return QStringLiteral("Intervalle");
    }
    return QString();
}

TreasuryPeriodSelection TreasuryPeriodSelection::copyWith(TreasuryPeriodGranularity g, std::optional<QDate> from,
                                                          std::optional<QDate> to) const {
    TreasuryPeriodSelection out = *this;
    out.granularity = g;
    // An absent date means "keep", so copyWith cannot clear one. Moving from custom to week keeps
    // both ends, and moving back to custom finds them again.
    if (from) out.customFrom = from;
    if (to) out.customTo = to;
    return out;
}

std::pair<std::optional<QString>, std::optional<QString>> TreasuryPeriodSelection::listDateRange(QDate today) const {
    if (granularity == TreasuryPeriodGranularity::custom) {
        // Half a range gives no bounds at all, not a window open on one side.
        if (!hasCustomRange()) return {std::nullopt, std::nullopt};
        return {fmt(*customFrom), fmt(*customTo)};
    }
    QDate from;
    switch (granularity) {
        case TreasuryPeriodGranularity::day:
            // 29 days back plus today makes 30: on 30 June the window starts on 1 June.
            from = today.addDays(-29);
            break;
        case TreasuryPeriodGranularity::week:
            // 77 days is exactly 11 weeks, so the window starts on the same weekday as today.
            from = today.addDays(-77);
            break;
        case TreasuryPeriodGranularity::month:
            // Goes to the first of the month before stepping back, so a short month never clamps
            // the day. Any day in March gives 1 April of the year before, 12 months counting the
            // current one.
            from = QDate(today.year(), today.month(), 1).addMonths(-11);
            break;
        case TreasuryPeriodGranularity::year:
            // Four years back plus the current one: in 2030 the window starts on 1 January 2026.
            from = QDate(today.year() - 4, 1, 1);
            break;
        case TreasuryPeriodGranularity::custom:
            // Not reached, as custom returned above; the case keeps the switch complete.
            break;
    }
    return {fmt(from), fmt(today)};
}
