// An optional value kept on the heap: reads and writes as std::optional<T> does (absent or one
// value, copies are deep), but takes one pointer inside its holder. For large nested records that
// a holder may carry but mostly does not, or that make a list's rows too large to allocate and
// move cheaply.
#pragma once

#include <memory>
#include <optional>
#include <utility>

template <typename T>
class Boxed {
public:
    Boxed() = default;
    Boxed(std::nullopt_t) {}
    Boxed(const T& value) : m_value(std::make_unique<T>(value)) {}
    Boxed(T&& value) : m_value(std::make_unique<T>(std::move(value))) {}
    Boxed(const std::optional<T>& value) {
        if (value) m_value = std::make_unique<T>(*value);
    }
    Boxed(std::optional<T>&& value) {
        if (value) m_value = std::make_unique<T>(std::move(*value));
    }
    Boxed(const Boxed& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other) m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(std::nullopt_t) {
        m_value.reset();
        return *this;
    }
    Boxed& operator=(const T& value) { return *this = Boxed(value); }
    Boxed& operator=(T&& value) { return *this = Boxed(std::move(value)); }
    Boxed& operator=(const std::optional<T>& value) { return *this = Boxed(value); }
    Boxed& operator=(std::optional<T>&& value) { return *this = Boxed(std::move(value)); }

    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    const T& value() const {
        if (!m_value) throw std::bad_optional_access();
        return *m_value;
    }
    T& value() {
        if (!m_value) throw std::bad_optional_access();
        return *m_value;
    }
    template <typename U>
    T value_or(U&& fallback) const {
        return m_value ? *m_value : T(std::forward<U>(fallback));
    }
    template <typename... Args>
    T& emplace(Args&&... args) {
        m_value = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_value;
    }
    void reset() { m_value.reset(); }

    // A copy as std::optional, for code that takes one.
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }
    operator std::optional<T>() const { return toOptional(); }

    friend bool operator==(const Boxed& a, const Boxed& b) {
        if (!a.m_value || !b.m_value) return !a.m_value && !b.m_value;
        return *a.m_value == *b.m_value;
    }
    friend bool operator==(const Boxed& a, std::nullopt_t) { return !a.m_value; }

private:
    std::unique_ptr<T> m_value;
};
