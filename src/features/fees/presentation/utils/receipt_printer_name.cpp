/*
 * Picks the name to print for whoever is signed in. receiptPrinterName takes a user from the two
 * state holders in reach of the widget, and displayName reduces that user to the first usable
 * text.
 */
#include "features/fees/presentation/utils/receipt_printer_name.h"

#include "features/auth/data/models/user_model.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"

#include "core/state/scope.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

// Builds the candidates in order of preference, then returns the first that is not blank, so a
// missing field needs no branch of its own.
std::optional<QString> ReceiptPrinterName::displayName(const UserModel& user) {
    QStringList candidates;
    if (user.person) {
        const QString first = JsonParse::asText(*user.person, "first_name").value_or(QString());
        const QString last = JsonParse::asText(*user.person, "last_name").value_or(QString());
        // Trimming the join covers a missing half: an absent first name gives " Last", which
        // becomes "Last".
        candidates << (first + QLatin1Char(' ') + last).trimmed();
        candidates << JsonParse::asText(*user.person, "name").value_or(QString());
    }
    candidates << user.name.value_or(QString()) << user.email.value_or(QString());
    for (const QString& candidate : candidates)
        if (!candidate.trimmed().isEmpty()) return candidate.trimmed();
    return std::nullopt;
}

std::optional<QString> receiptPrinterName(const QWidget* context) {
    std::optional<UserModel> user;
    if (auto* auth = Scope::of<AuthBloc>(context))
        if (const auto* signedIn = std::get_if<AuthAuthenticated>(&auth->state())) user = signedIn->user;
    // Read second so that a loaded user overwrites the one from sign-in; while the cubit holds
    // another state, the sign-in user stands.
    if (auto* users = Scope::of<UserCubit>(context))
        if (const auto* loaded = std::get_if<UserLoaded>(&users->state())) user = loaded->user;
    if (!user) return std::nullopt;
    return ReceiptPrinterName::displayName(*user);
}
