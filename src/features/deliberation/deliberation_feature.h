// Registers the deliberation page (menu 37) and the proclamations page (menu 38).
#pragma once

namespace DeliberationFeature {
void registerAll();
}
