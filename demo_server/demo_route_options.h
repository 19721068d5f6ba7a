// How the route files of the demo back end describe a list or a create route.
#pragma once

#include "demo_server/demo_api.h"

#include <initializer_list>
#include <utility>

namespace DemoRoutes {

// A list whose "*" path segments filter on `keys`, in order, paged as `paging` says.
DemoApi::ListOptions byPath(std::initializer_list<const char*> keys,
                            DemoApi::ListOptions::Paging paging = DemoApi::ListOptions::Paging::OnRequest);

// A create that needs `fields` (key, French name for the error), its row given the degree school of
// the request when `scoped`. Each area says once whether its writes are scoped.
DemoApi::WriteOptions writeNeeds(std::initializer_list<std::pair<const char*, const char*>> fields, bool scoped);

}  // namespace DemoRoutes
