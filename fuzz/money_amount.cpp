// Amounts typed by a user or sent by a server: whatever the text, a reader gives an amount within
// the bound of the money type (a typed one, a server's one) or nothing (never a wrapped value), its message agrees with it, and
// an amount read back from its own French form is the same amount.
#include "fuzz_support.h"

#include "core/utils/json.h"
#include "core/utils/money_cents.h"
#include "core/utils/money_format.h"

#include <boost/json.hpp>

#include <cmath>
#include <cstdlib>

namespace {

// What a user types keeps to the typed bound; what a server sends (an amount it computed, a net of
// many lines) to the wider record bound.
void checkBound(const std::optional<MoneyCents>& amount, qint64 bound, const char* what, const QString& text) {
    if (amount) FuzzSupport::check(std::llabs(amount->cents()) <= bound, what, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzSupport::text(data, size);

    const std::optional<MoneyCents> typed = MoneyCents::parse(text);
    checkBound(typed, MoneyCents::kMaxAbsCents, "a typed amount stays within the bound", text);
    FuzzSupport::check(typed.has_value() == MoneyCents::parseError(text).isEmpty(),
                       "an amount reads exactly when it has no error message", text);
    if (typed) {
        const QString written = typed->format();
        FuzzSupport::check(MoneyCents::parse(written) == typed, "an amount reads back from its French form", written);
    }
    checkBound(MoneyCents::fromServerText(text), MoneyCents::kMaxRecordAbsCents, "a server text stays within the bound", text);

    if (const std::optional<double> value = MoneyFormat::parse(text)) {
        FuzzSupport::check(std::isfinite(*value), "a typed amount is finite", text);
        FuzzSupport::check(std::abs(*value) * 100.0 <= double(MoneyCents::kMaxAbsCents),
                           "a typed amount stays within the bound", text);
    }

    // The same bytes as a JSON value (a number, a text).
    boost::json::error_code error;
    const QByteArray utf8 = text.toUtf8();
    const Json value = boost::json::parse(std::string_view(utf8.constData(), size_t(utf8.size())), error);
    if (!error) {
        const std::optional<MoneyCents> sent = MoneyCents::fromJson(value);
        checkBound(sent, MoneyCents::kMaxRecordAbsCents, "a server amount stays within the bound", text);
        if (value.is_double() && sent)
            FuzzSupport::check(MoneyCents::fromAmount(value.get_double()) == sent, "a number reads as its amount",
                               text);
    }
    return 0;
}
