// What the finance page works on: one register or account of the section (the treasury context,
// kept per section in the preferences) and one period (the date window of the movement lists and
// the granularity of the cash-flow series).
#pragma once

#include "features/treasury/data/models/treasury_models.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

enum class TreasuryContextKind { cashRegister, treasuryAccount };

struct TreasuryContextSelection {
    TreasuryContextKind kind = TreasuryContextKind::cashRegister;
    QString id;
    std::optional<QString> label;

    std::optional<QString> cashRegisterId() const;
    std::optional<QString> treasuryAccountId() const;
    // The label trimmed, else "Caisse principale" or "Compte".
    QString displayLabel() const;
    bool isAccount() const { return kind == TreasuryContextKind::treasuryAccount; }
    // Two selections are one context when their kinds and ids agree (the label is for display).
    bool sameContext(const TreasuryContextSelection& other) const { return kind == other.kind && id == other.id; }

    // The first active register with a uuid that receives student payments, else the first active
    // register with a uuid; none without one. The "primary" flag plays no part.
    static std::optional<TreasuryContextSelection> principalCashRegister(const QList<CashRegisterModel>& registers);
    // The stored register or account when it is still listed (active or not), with its current
    // name; else the principal register. An account is never chosen by default.
    static std::optional<TreasuryContextSelection> resolve(const std::optional<TreasuryContextSelection>& stored,
                                                           const QList<CashRegisterModel>& registers,
                                                           const QList<TreasuryAccountModel>& accounts);
};

// The context of each section under "treasury_ctx_{kind,id,label}_v2_" + the section's uuid.
namespace TreasuryContextStorage {
QString kindKey(const QString& sectionUuid);
QString idKey(const QString& sectionUuid);
QString labelKey(const QString& sectionUuid);
std::optional<TreasuryContextSelection> load(const QString& sectionUuid);
// Kind, id, then label; false when the store could not be written.
bool save(const QString& sectionUuid, const TreasuryContextSelection& selection);
}  // namespace TreasuryContextStorage

enum class TreasuryPeriodGranularity { day, week, month, year, custom };

struct TreasuryPeriodSelection {
    TreasuryPeriodGranularity granularity = TreasuryPeriodGranularity::month;
    std::optional<QDate> customFrom;
    std::optional<QDate> customTo;

    static QList<TreasuryPeriodGranularity> all();
    static QString apiValue(TreasuryPeriodGranularity granularity);
    static QString label(TreasuryPeriodGranularity granularity);

    // The dates not given are this selection's.
    TreasuryPeriodSelection copyWith(TreasuryPeriodGranularity granularity,
                                     std::optional<QDate> customFrom = std::nullopt,
                                     std::optional<QDate> customTo = std::nullopt) const;
    bool hasCustomRange() const { return customFrom.has_value() && customTo.has_value(); }
    // The window of the movement lists as "yyyy-MM-dd" texts, today included: 30 days, 78 days,
    // 12 calendar months, 5 calendar years, or the custom range (none unless both ends are set).
    // Days are counted on the local calendar, so a daylight-saving change never moves a bound.
    std::pair<std::optional<QString>, std::optional<QString>> listDateRange(QDate today = QDate::currentDate()) const;

    bool operator==(const TreasuryPeriodSelection&) const = default;
};
