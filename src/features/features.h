// Each feature registers its pages and services with the core at start-up.
#pragma once

namespace Features {
void registerAll();
}
