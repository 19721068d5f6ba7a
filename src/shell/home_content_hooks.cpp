/*
 * Holds the shared slots and wraps calls to them, so that callers get a default instead of testing
 * for an empty slot. The two coroutines also catch standard exceptions and log them; the two
 * widget makers let exceptions through.
 */
#include "shell/home_content_hooks.h"

#include "core/utils/log.h"

HomeContentHooks& HomeContentHooks::instance() {
    static HomeContentHooks hooks;
    return hooks;
}

void HomeContentHooks::reset() { *this = HomeContentHooks(); }

QCoro::Task<HomeRoleFlags> HomeContentHooks::roleFlags() {
    // Copied, not referenced: the callable must outlive the suspension at co_await even if the
    // slot is refilled or reset meanwhile.
    const auto slot = instance().loadRoleFlags;
    if (!slot) co_return HomeRoleFlags{};
    try {
        co_return co_await slot();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[HomeContent] Droits de l'utilisateur illisibles : ") +
                     QString::fromUtf8(e.what()));
    }
    co_return HomeRoleFlags{};
}

QWidget* HomeContentHooks::createQuickShortcuts(HomeShortcutStrip strip, QWidget* parent) {
    // A reference is enough here, since the slot is called at once with no suspension in between.
    const auto& slot = instance().quickShortcuts;
    return slot ? slot(strip, parent) : nullptr;
}

QWidget* HomeContentHooks::createTeachersWeeklyHoursChart(QWidget* parent) {
    const auto& slot = instance().teachersWeeklyHoursChart;
    return slot ? slot(parent) : nullptr;
}

QCoro::Task<> HomeContentHooks::refreshWeeklyHours(QPointer<QWidget> context, std::optional<QString> degreeSchoolUuid,
                                                   std::optional<QString> schoolYearUuid) {
    const auto slot = instance().refreshTeachersWeeklyHours;
    if (!slot) co_return;
    try {
        co_await slot(context, degreeSchoolUuid, schoolYearUuid);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[HomeContent] Charge horaire non rechargée : ") + QString::fromUtf8(e.what()));
    }
}
