/*
 * Loads whole resource folders through the engine's resources module, giving pictures as a map
 * keyed by texture name and sounds as a list.
 */
#include "game/shell/LoaderObject.h"

#include "engine/core/Log.h"

namespace ZelkProject {

void LoaderObject::GetAllImagesInFolder(const std::string& folderName,
                                        std::map<std::string, std::shared_ptr<const engine::Texture>>& out) {
  // Entries left from an earlier call would otherwise stay in the map and make same-named textures
  // of this folder count as repeats.
  out.clear();
  for (auto& texture : resources().LoadAll<engine::Texture>(folderName + "/Image")) {
    if (!out.emplace(texture->name, texture).second) engine::Log::Warning("image '" + texture->name + "' is listed twice");
  }
}

std::vector<std::shared_ptr<const engine::AudioClip>> LoaderObject::GetAllSoundsInFolder(const std::string& folderName) {
  return resources().LoadAll<engine::AudioClip>(folderName);
}

}  // namespace ZelkProject
