#pragma once
// The game's loader of whole resource folders (the tools' pictures, the sounds).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture.h"
#include "engine/audio/AudioMixer.h"
#include "game/shell/IService.h"

namespace ZelkProject {

class ILoaderObject {
 public:
  virtual ~ILoaderObject() = default;
  // Every texture under folderName + "/Image/", by name; a repeated name is skipped.
  virtual void GetAllImagesInFolder(const std::string& folderName,
                                    std::map<std::string, std::shared_ptr<const engine::Texture>>& out) = 0;
  // Every audio clip of the folder, in the loader's (name) order.
  virtual std::vector<std::shared_ptr<const engine::AudioClip>> GetAllSoundsInFolder(const std::string& folderName) = 0;

 protected:
  virtual engine::Resources& resources() = 0;
};

class LoaderObject final : public ILoaderObject, public IService {
 public:
  explicit LoaderObject(engine::Engine& engine) : engine_(engine) {}

  void GetAllImagesInFolder(const std::string& folderName,
                            std::map<std::string, std::shared_ptr<const engine::Texture>>& out) override;
  std::vector<std::shared_ptr<const engine::AudioClip>> GetAllSoundsInFolder(const std::string& folderName) override;

  void Init() override {}
  void Update() override {}
  void FixedUpdate() override {}

 protected:
  engine::Resources& resources() override { return engine_.Module<engine::Resources>(); }

 private:
  engine::Engine& engine_;
};

}  // namespace ZelkProject
