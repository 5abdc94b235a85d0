#pragma once
// Makes objects from a template. The tree is built detached: every component is
// created and its fields read, then object references are resolved, and only then is
// the tree placed under the parent (or the active scene's roots), so Awake and OnEnable
// run once the whole tree exists. By default the template's root placement is taken
// as local to the parent (templates are laid out for the canvas they go under);
// worldPositionStays takes it as a world placement instead.
#include <string_view>

#include "engine/assets/Template.h"
#include "engine/core/Engine.h"

namespace engine {

GameObject& Instantiate(Engine& engine, const Template& source, Transform* parent = nullptr, bool worldPositionStays = false);
// Under a parent, which gives the engine.
GameObject& Instantiate(const Template& source, Transform& parent, bool worldPositionStays = false);
// A template by resource path; a missing one is the engine's error.
GameObject& Instantiate(Engine& engine, std::string_view templatePath, Transform* parent = nullptr,
                        bool worldPositionStays = false);

}  // namespace engine
