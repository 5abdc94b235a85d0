#pragma once
// Background music and sound effects by SoundCode. Every play makes a fresh audio
// source on its own object under "SoundContainer", so a sound can be asked whether it
// still plays and be stopped.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IService.h"

namespace ZelkProject {

class ILoaderObject;

class ISoundManager {
 public:
  virtual ~ISoundManager() = default;
  virtual void PlaySound(Enumerators::SoundCode soundCode, bool isLoop, float volum) = 0;
  virtual bool IsPlaySound(Enumerators::SoundCode soundCode) const = 0;
  virtual void StopSound(Enumerators::SoundCode soundCode) = 0;
  virtual void StopLoopSound(Enumerators::SoundCode soundCode) = 0;
};

struct SoundObject {
  engine::Ref<engine::AudioSource> Source;
  Enumerators::SoundCode SoundCode = Enumerators::SoundCode::NONE;
};

class SoundManager final : public ISoundManager, public IService {
 public:
  SoundManager(engine::Engine& engine, ILoaderObject& loader);

  void PlaySound(Enumerators::SoundCode soundCode, bool isLoop, float volum) override;
  bool IsPlaySound(Enumerators::SoundCode soundCode) const override;
  void StopSound(Enumerators::SoundCode soundCode) override;
  void StopLoopSound(Enumerators::SoundCode soundCode) override;

  // Loads the clips and applies the settings menu's music and sound switches.
  void Init() override;
  void Update() override {}
  void FixedUpdate() override {}

  std::shared_ptr<const engine::AudioClip> GetSound(Enumerators::SoundCode soundCode) const;
  // The game scene was built again: a new container under the new "UICamera".
  void AttachToScene();
  const engine::Ref<engine::AudioSource>& background() const { return _background; }

 private:
  void ApplySoundSettings();
  void DestroyAll(std::vector<SoundObject>& list);

  engine::Engine& engine_;
  ILoaderObject& loader_;
  std::vector<std::shared_ptr<const engine::AudioClip>> _allAudioClips;
  std::vector<SoundObject> _loopSoundList;
  std::vector<SoundObject> _soundList;
  engine::Ref<engine::GameObject> _container;
  engine::Ref<engine::AudioSource> _background;
};

}  // namespace ZelkProject
