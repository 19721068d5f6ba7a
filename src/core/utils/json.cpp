#include "core/utils/json.h"
#include "core/utils/json_append.h"

#include <QByteArray>
#include <QString>

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <mutex>
#include <utility>

namespace {
// A JSON text as it was sent. QString::fromUtf8 drops a leading byte order mark (U+FEFF), which
// in a string value is a character of the value: a name pasted with one would lose it on the
// way in and differ from what the server holds.
QString utf8Text(boost::json::string_view s) {
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    if (s.empty() || s.front() != kMark[0]) return QString::fromUtf8(s.data(), qsizetype(s.size()));
    qsizetype marks = 0;
    while (s.size() >= size_t(marks + 1) * 3 && std::memcmp(s.data() + marks * 3, kMark, 3) == 0) ++marks;
    if (marks == 0) return QString::fromUtf8(s.data(), qsizetype(s.size()));
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(s.data() + marks * 3, qsizetype(s.size()) - marks * 3);
}


// The first block of a parse's arena, given back when the arena's last value goes and kept for
// the next parse: a block fresh from the system costs a page fault for every 4 KB the parse
// touches (a 5 MB answer touched some 2,500 pages on each read). One block is kept, the last given
// back, of at most kMaxKept bytes; a parse takes it only when it is not much larger than needed.
class BlockShelf {
public:
    static constexpr size_t kMaxKept = 16u << 20;

    std::pair<void*, size_t> take(size_t wanted) {
        {
            std::lock_guard lock(m_mutex);
            if (m_block && m_size >= wanted && m_size <= 4 * wanted + 4096)
                return {std::exchange(m_block, nullptr), std::exchange(m_size, 0)};
        }
        return {::operator new(wanted), wanted};
    }
    void giveBack(void* block, size_t size) {
        if (size > kMaxKept) {
            ::operator delete(block);
            return;
        }
        void* old = nullptr;
        {
            std::lock_guard lock(m_mutex);
            old = std::exchange(m_block, block);
            m_size = size;
        }
        ::operator delete(old);
    }

private:
    std::mutex m_mutex;
    void* m_block = nullptr;
    size_t m_size = 0;
};

BlockShelf& shelf() {
    static BlockShelf* instance = new BlockShelf;  // never destroyed: arenas may outlive statics
    return *instance;
}

// A monotonic arena whose first block comes from the shelf and goes back to it.
class ParseArena final : public boost::json::memory_resource {
public:
    explicit ParseArena(size_t wanted) : m_block(shelf().take(wanted)), m_inner(static_cast<unsigned char*>(m_block.first), m_block.second) {}
    ~ParseArena() override {
        m_inner.release();
        shelf().giveBack(m_block.first, m_block.second);
    }

private:
    void* do_allocate(size_t n, size_t align) override { return m_inner.allocate(n, align); }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    std::pair<void*, size_t> m_block;
    boost::json::monotonic_resource m_inner;
};

}  // namespace

template <>
struct boost::json::is_deallocate_trivial<ParseArena> {
    static constexpr bool value = true;
};

namespace JsonText {

std::optional<Json> parse(const QByteArray& text) {
    // Each parsed text gets its own arena: its values are allocated one after the other and
    // freed together when the last value sharing it goes, which halves the cost of a large list.
    // Boost.JSON copies keep their source's memory, so a part kept long after the rest is
    // dropped holds the arena; copy it out with `Json(part, {})` where that matters.
    // The parser (and its working stack) is kept per thread. The values take two to two and a half
    // times the text's size (a list of records of short texts the most): the first block is three
    // times as large, so a parse fits in it; a second block would come fresh from the system,
    // page by page.
    thread_local boost::json::parser parser;
    const size_t size = size_t(text.size());
    parser.reset(boost::json::make_shared_resource<ParseArena>(std::max<size_t>(3 * size, 1024)));
    boost::system::error_code ec;
    parser.write(text.constData(), size, ec);
    std::optional<Json> out;
    if (!ec) out.emplace(parser.release());
    parser.reset();  // lets go of the arena now, not at the next parse
    return out;
}

std::optional<Json> parse(const QString& text) { return parse(text.toUtf8()); }

namespace {

// Characters that JSON text must escape: the quote, the backslash and the control characters.
bool needsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void writeString(std::string& out, boost::json::string_view s) {
    out.push_back('"');
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p != end) {
        // Plain runs go in one append; stored records are mostly plain text.
        const char* run = p;
        while (p != end && !needsEscape(static_cast<unsigned char>(*p))) ++p;
        if (p != run) out.append(run, size_t(p - run));
        if (p == end) break;
        const auto uc = static_cast<unsigned char>(*p++);
        switch (uc) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char buf[6] = {'\\', 'u', '0', '0', kHex[uc >> 4], kHex[uc & 0xf]};
            out.append(buf, sizeof buf);
        }
        }
    }
    out.push_back('"');
}

template <class Integer>
void writeInteger(std::string& out, Integer n) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, size_t(end - buf));
}

void writeDouble(std::string& out, double d) {
    if (!std::isfinite(d)) {  // JSON has no NaN or infinity
        out += "null";
        return;
    }
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    const std::string_view text(buf, size_t(end - buf));
    out.append(text);
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void writeObject(std::string& out, const JsonObject& object);

void write(std::string& out, const Json& v) {
    switch (v.kind()) {
    case boost::json::kind::null: out += "null"; break;
    case boost::json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case boost::json::kind::int64: writeInteger(out, v.get_int64()); break;
    case boost::json::kind::uint64: writeInteger(out, v.get_uint64()); break;
    case boost::json::kind::double_: writeDouble(out, v.get_double()); break;
    case boost::json::kind::string: writeString(out, v.get_string()); break;
    case boost::json::kind::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& item : v.get_array()) {
            if (!first) out.push_back(',');
            first = false;
            write(out, item);
        }
        out.push_back(']');
        break;
    }
    case boost::json::kind::object: writeObject(out, v.get_object()); break;
    }
}

void writeObject(std::string& out, const JsonObject& object) {
    out.push_back('{');
    bool first = true;
    for (const auto& kv : object) {
        if (!first) out.push_back(',');
        first = false;
        writeString(out, kv.key());
        out.push_back(':');
        write(out, kv.value());
    }
    out.push_back('}');
}

}  // namespace

std::string serialize(const Json& value) {
    std::string out;
    out.reserve(256);
    write(out, value);
    return out;
}

void serializeTo(const Json& value, std::string& out) { write(out, value); }

void serializeTo(const JsonObject& object, std::string& out) { writeObject(out, object); }

QByteArray toBytes(const Json& value) {
    const std::string s = JsonText::serialize(value);
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString toString(const Json& value) { return QString::fromUtf8(toBytes(value)); }

}  // namespace JsonText

namespace {

// The texts of the open SharedTexts scope, by their UTF-8 bytes: one slot per hash, the last
// text of that hash kept (a unique name in the slot of a repeated status only costs one
// conversion more the next time).
class TextTable {
public:
    static constexpr size_t kMaxBytes = 31;

    QString text(boost::json::string_view s) {
        Slot& slot = m_slots[slotOf(s)];
        if (slot.size == s.size() && !slot.text.isNull() && (s.empty() || std::memcmp(slot.bytes, s.data(), s.size()) == 0))
            return slot.text;
        slot.text = utf8Text(s);
        slot.size = std::uint8_t(s.size());
        if (!s.empty()) std::memcpy(slot.bytes, s.data(), s.size());
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 512;
    struct Slot {
        QString text;
        std::uint8_t size = 0;
        char bytes[kMaxBytes];
    };

    // From the length and the first and last eight bytes (overlapping for short texts): texts
    // that differ only in their middle share a slot, which costs a conversion, never a wrong text.
    static size_t slotOf(boost::json::string_view s) {
        const char* p = s.data();
        const size_t n = s.size();
        std::uint64_t a = 0, b = 0;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t x, y;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else if (n > 0) {
            a = std::uint64_t(std::uint8_t(p[0])) | std::uint64_t(std::uint8_t(p[n / 2])) << 8 |
                std::uint64_t(std::uint8_t(p[n - 1])) << 16;
        }
        const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xFF51AFD7ED558CCDull) ^ (n * 0xC4CEB9FE1A85EC53ull);
        return size_t(h >> 55) & (kSlots - 1);
    }

    Slot m_slots[kSlots];
};

thread_local TextTable* t_sharedTexts = nullptr;

}  // namespace

namespace JsonText {

SharedTexts::SharedTexts() {
    if (t_sharedTexts) return;
    t_sharedTexts = new TextTable;
    m_outer = true;
}

SharedTexts::~SharedTexts() {
    if (!m_outer) return;
    delete std::exchange(t_sharedTexts, nullptr);
}

}  // namespace JsonText

namespace JsonValue {
QString toQString(boost::json::string_view s) {
    if (t_sharedTexts && s.size() <= TextTable::kMaxBytes) return t_sharedTexts->text(s);
    return utf8Text(s);
}
boost::json::string fromQString(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return boost::json::string(utf8.constData(), size_t(utf8.size()));
}
}  // namespace JsonValue
