// Inner views of a page (a detail, a form) declare that they can take the back action; the home
// shell offers each back press to the newest declaration before walking its own history.
#pragma once

#include <functional>
#include <list>
#include <memory>

class AppBackDispatcher {
public:
    using Handler = std::function<bool()>;
    struct BackEntry {
        Handler handler;
    };
    using Entry = std::shared_ptr<BackEntry>;

    static AppBackDispatcher& instance();

    Entry push(Handler handler);
    void remove(const Entry& entry);
    void clear();
    // Asks the newest entry only; false when none is registered or its handler throws.
    bool handle();
    int size() const { return int(m_entries.size()); }

private:
    std::list<Entry> m_entries;
};
