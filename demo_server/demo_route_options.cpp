/*
 * Turns the brace lists written by the route files into DemoApi's option structs, keeping their
 * order.
 */
#include "demo_server/demo_route_options.h"

namespace DemoRoutes {

DemoApi::ListOptions byPath(std::initializer_list<const char*> keys, DemoApi::ListOptions::Paging paging) {
    DemoApi::ListOptions o;
    for (const char* k : keys) o.pathKeys << QString::fromLatin1(k);
    o.paging = paging;
    return o;
}

DemoApi::WriteOptions writeNeeds(std::initializer_list<std::pair<const char*, const char*>> fields, bool scoped) {
    DemoApi::WriteOptions o;
    // Labels are French text read as UTF-8; Latin-1 would split an accented letter in two.
    for (const auto& [key, label] : fields) o.required.append({QString::fromLatin1(key), QString::fromUtf8(label)});
    o.scopeToDegreeSchool = scoped;
    return o;
}

}  // namespace DemoRoutes
