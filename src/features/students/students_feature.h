#pragma once

// The students page of menu 9.
namespace StudentsFeature {
void registerAll();
}
