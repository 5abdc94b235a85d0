/*
 * Plays each sound from a new audio source under one container object and keeps references for
 * later queries and stops. AttachToScene has to run before any play, since it makes the container,
 * and Init loads the clips that GetSound picks from. One-shots, loops and the music are tracked
 * separately, so each query or stop method sees only its own list.
 */
#include "game/shell/SoundManager.h"

#include "game/shell/LoaderObject.h"

namespace ZelkProject {

using SoundCode = Enumerators::SoundCode;

SoundManager::SoundManager(engine::Engine& engine, ILoaderObject& loader) : engine_(engine), loader_(loader) { AttachToScene(); }

void SoundManager::AttachToScene() {
  engine::GameObject& camera = engine_.FindRequired("UICamera");
  _container = engine_.CreateObject("SoundContainer", &camera.transform());
  // The entries belong to the previous scene, so they are dropped without destroying their
  // objects.
  _loopSoundList.clear();
  _soundList.clear();
  _background = nullptr;
}

void SoundManager::Init() {
  _allAudioClips = loader_.GetAllSoundsInFolder("Sounds");
  ApplySoundSettings();
}

void SoundManager::ApplySoundSettings() {
  // The settings menu's switches (1 on, 0 off; on until first switched). They silence
  // the mixer's groups rather than the sources, so every sound of the scene follows.
  const engine::Prefs& prefs = engine_.prefs();
  engine::AudioMixer& mixer = engine_.backend().Audio();
  mixer.SetGroupMuted(engine::AudioGroup::Music, prefs.GetInt("mk_musicZelkSetting", 1) == 0);
  mixer.SetGroupMuted(engine::AudioGroup::Effects, prefs.GetInt("mk_soundZelkSetting", 1) == 0);
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetSound(SoundCode soundCode) const {
  auto i = static_cast<int>(soundCode);
  if (i < 0 || i >= static_cast<int>(_allAudioClips.size())) return nullptr;
  // The code is a position in the loader's name order, so adding or renaming a clip file can shift
  // which sound a code plays.
  return _allAudioClips[i];
}

void SoundManager::DestroyAll(std::vector<SoundObject>& list) {
  // A source may already be gone with its scene; the reference is then empty and only the entry is
  // removed.
  for (auto& s : list)
    if (s.Source) engine_.Destroy(s.Source->gameObject());
  list.clear();
}

void SoundManager::PlaySound(SoundCode soundCode, bool isLoop, float volum) {
  engine::GameObject& object = engine_.CreateObject(std::string(Enumerators::Name(soundCode)), &_container->transform());
  auto& source = object.AddComponent<engine::AudioSource>();
  source.SetPlayOnAwake(false);
  source.SetClip(GetSound(soundCode));  // a missing clip plays silence
  source.SetLoop(isLoop);
  source.SetVolume(volum);
  SoundObject entry{source, soundCode};

  const int code = static_cast<int>(soundCode);
  if (soundCode == SoundCode::BACKGROUND_1) {
    source.SetGroup(engine::AudioGroup::Music);
    if (_background && _background->isPlaying()) _background->Stop();
    _background = source;
  } else if (code >= 1 && code <= 22) {
    if (isLoop) {
      // Only one loop is kept at a time, whatever its code. The new entry joins the list
      // afterwards, or it would be destroyed too.
      DestroyAll(_loopSoundList);
      _loopSoundList.push_back(entry);
      // Tool loops up to USE_SUBSTITUTION replace the music; the pump, gas, wire
      // loops and the wire sound play over it.
      if (code <= static_cast<int>(SoundCode::USE_SUBSTITUTION) && _background) _background->Stop();
    } else {
      // A one-shot replaces an earlier one of the same code, while different codes may overlap.
      // This keeps at most one entry per code.
      std::erase_if(_soundList, [&](SoundObject& s) {
        if (s.SoundCode != soundCode) return false;
        if (s.Source) engine_.Destroy(s.Source->gameObject());
        return true;
      });
      _soundList.push_back(entry);
    }
  }
  source.Play();
}

bool SoundManager::IsPlaySound(SoundCode soundCode) const {
  // The first match settles the answer because codes are unique in this list. Loops and the music
  // are not in it, so they report false.
  for (auto& s : _soundList)
    if (s.SoundCode == soundCode) return s.Source && s.Source->isPlaying();
  return false;
}

void SoundManager::StopSound(SoundCode soundCode) {
  // Stopping keeps the object and its entry; the next one-shot of this code removes them.
  for (auto& s : _soundList)
    if (s.SoundCode == soundCode && s.Source && s.Source->isPlaying()) s.Source->Stop();
}

void SoundManager::StopLoopSound(SoundCode soundCode) {
  for (auto& s : _loopSoundList)
    if (s.SoundCode == soundCode && s.Source && s.Source->isPlaying()) s.Source->Stop();
}

}  // namespace ZelkProject
