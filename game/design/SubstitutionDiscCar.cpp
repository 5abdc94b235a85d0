/*
 * Puts a chosen disc picture on the car's wheels: the constructor looks up the four disc images
 * once, and SelectContent gives them all the same sprite and plays the substitution sound.
 */
#include "game/design/SubstitutionDiscCar.h"

#include <string>

#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"

namespace ZelkProject {

namespace {

engine::Image& ImageAt(engine::GameObject& object, const std::string& path) {
  return object.RequireChild(path).RequireComponent<engine::Image>();
}

}  // namespace

SubstitutionDiscCar::SubstitutionDiscCar(engine::GameObject& object, DesignCar&)
    : _discFront(ImageAt(object, "Tire/tire_front_1/disk")),
      _discBack(ImageAt(object, "Tire/tire_front_2/disk")),
      _discFront2(ImageAt(object, "Tire/tire_front_1/disk_2")),
      _discBack2(ImageAt(object, "Tire/tire_front_2/disk_2")) {}

void SubstitutionDiscCar::SelectContent(const std::any& param) {
  // The cast wants exactly this pointer type; anything else in `param` throws std::bad_any_cast
  // before a single picture has changed.
  auto disc = std::any_cast<std::shared_ptr<const engine::Sprite>>(param);
  for (auto* image : {&_discFront, &_discBack, &_discFront2, &_discBack2}) (*image)->sprite = disc;
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::USE_SUBSTITUTION, false, 0.8f);
}

}  // namespace ZelkProject
