#pragma once

// The classes page of menu 4 and its "Ajouter une classe" action.
namespace ClassesPageFeature {
void registerAll();
}
