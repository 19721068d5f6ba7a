// A nested record held by shared pointer, for records that nest each other: a term holds its
// periods and a period its term, an exam its term and its maximum points, whose exam is an exam
// again. Records are never changed once built, so copies share the nested value.
#pragma once

#include <memory>

template <typename T>
class RecordBox {
public:
    RecordBox() = default;
    explicit RecordBox(std::shared_ptr<const T> value) : m_value(std::move(value)) {}

    static RecordBox of(T value) { return RecordBox(std::make_shared<const T>(std::move(value))); }

    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return m_value.get(); }
    const T* get() const { return m_value.get(); }
    void reset() { m_value.reset(); }

    // Equal values, not the same pointer.
    bool operator==(const RecordBox& other) const {
        if (!m_value || !other.m_value) return !m_value && !other.m_value;
        return m_value == other.m_value || *m_value == *other.m_value;
    }

private:
    std::shared_ptr<const T> m_value;
};
