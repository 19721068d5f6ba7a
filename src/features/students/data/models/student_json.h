// Readers shared by the student records: the strict ones fail on a value of the wrong kind, as
// the records' reading rules ask; the others never fail.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace StudentJson {

// The text form of the value (numbers in decimal); none for absent or null.
std::optional<QString> text(const JsonObject& map, std::string_view key);
// A value that must be text when present: none for absent or null, else the text; throws
// std::invalid_argument for another kind.
std::optional<QString> strictText(const JsonObject& map, std::string_view key);
// The object under `key`, nullptr when absent or null; throws std::invalid_argument for a value
// of another kind.
const JsonObject* strictObject(const JsonObject& map, std::string_view key);

// The same three readers over a value already found (null for an absent one); `key` names it in
// the error.
std::optional<QString> text(const Json& value);
std::optional<QString> strictText(const Json& value, std::string_view key);
const JsonObject* strictObject(const Json& value, std::string_view key);

// The values under `keys` found in one pass over `map`, each nullptr when absent. A record read
// key by key (most of them absent from a list's answer) costs a look-up per key; this costs one
// walk over the keys the answer has, each compared only with the wanted keys of its length.
template <size_t N>
std::array<const Json*, N> pick(const JsonObject& map, const std::array<std::string_view, N>& keys) {
    static_assert(N <= 64, "one bit per key");
    constexpr size_t kLongest = 32;  // longer keys share the last slot and compare their length
    std::array<std::uint64_t, kLongest + 1> byLength{};
    for (size_t i = 0; i < N; ++i) byLength[std::min(keys[i].size(), kLongest)] |= std::uint64_t(1) << i;
    std::array<const Json*, N> out{};
    for (const auto& member : map) {
        const auto key = member.key();
        for (std::uint64_t candidates = byLength[std::min(key.size(), kLongest)]; candidates != 0;
             candidates &= candidates - 1) {
            const size_t i = size_t(std::countr_zero(candidates));
            if (keys[i].size() == key.size() && !out[i] &&
                std::memcmp(keys[i].data(), key.data(), key.size()) == 0) {
                out[i] = &member.value();
                break;
            }
        }
    }
    return out;
}

}  // namespace StudentJson
