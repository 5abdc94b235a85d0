#include "game/tools/GasPopup.h"

#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/CarHandle.h"

namespace ZelkProject {

using SoundCode = Enumerators::SoundCode;

namespace {

// The needle's rotation about z as a quaternion.
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

}  // namespace

void GasPopup::Init() {
  InstantiatePage();
  engine::Transform* needle = _page->transform().Find("Display/Arrow");
  engine::Transform* face = _page->transform().Find("Display");
  _arrow = needle ? &needle->gameObject() : nullptr;
  _displayTransform = face ? &face->gameObject() : nullptr;
  if (_arrow) _rotarrow = {0, 0, 180};
  index = 1;
  _canvas = AppManager::UiManager().Canvas().GetComponent<engine::Canvas>();
  // The gauge shows while the can pours; the back key leaves nothing under it meanwhile.
  OnBackKey([] {});
  Hide();
}

void GasPopup::Show() {
  if (_displayTransform && _canvas) _displayTransform->transform().SetPosition(_canvas->PointerToWorld() + glm::vec3(0, 55, 0));
  AppManager::SoundManager().PlaySound(SoundCode::USE_TOOL_GAS, true, 0.8f);
  UiElement::Show();
}

void GasPopup::Hide() {
  // Also reached when the game scene is gone and the sound service with it.
  if (AppManager::Exists()) AppManager::SoundManager().StopLoopSound(SoundCode::USE_TOOL_GAS);
  UiElement::Hide();
}

void GasPopup::Reset() {
  _rotarrow = {0, 0, 180};
  if (_arrow) _arrow->transform().SetLocalRotation(AboutZ(_rotarrow.z));
}

void GasPopup::setPump(CarHandle& handle) {
  if (handle.IsRepair()) return;
  if (_arrow) _arrow->transform().SetLocalRotation(AboutZ(_rotarrow.z));
  _handle = handle;
  _isPump = true;
  index += 1;
}

void GasPopup::Update() {
  if (!_arrow) return;
  engine::Transform& needle = _arrow->transform();
  // The quaternion's z is sin(angle / 2): above 0 for every angle strictly between 0
  // and 360 degrees, so it turns 0 or negative as the needle passes the end.
  if (needle.localRotation().z > 0) {
    if (_isPump) {
      _rotarrow.z -= 0.6f / static_cast<float>(index);
      needle.Rotate(-21 * engine().time().deltaTime());
    }
    return;
  }
  CarHandle* handle = _handle.Get();
  if (!handle || !_isPump || handle->IsRepair()) return;
  handle->ComplictGas();
  Hide();
  _handle = nullptr;
  _isPump = false;
}

}  // namespace ZelkProject
