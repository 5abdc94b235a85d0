#pragma once
// A scene with a main camera and one camera-mode canvas, and helpers to put images on
// it and to record the pointer events they receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace testsupport::ui {

using namespace engine;

// Notes every pointer event as "<object>:<event>".
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IDropHandler {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(PointerEventData&) override { Note("Down"); }
  void OnPointerUp(PointerEventData&) override { Note("Up"); }
  void OnPointerClick(PointerEventData&) override { Note("Click"); }
  void OnPointerEnter(PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(PointerEventData&) override { Note("Exit"); }
  void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Note("Drag"); }
  void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
  void OnDrop(PointerEventData& e) override {
    Note("Drop");
    dropFrom = e.pointerDrag.Get();
  }
  GameObject* dropFrom = nullptr;

 private:
  void Note(const char* what) { log_->push_back(gameObject().name() + ":" + what); }
  std::vector<std::string>* log_;
};

// Consecutive repeats collapsed, so a drag's many moves read as one entry.
inline std::vector<std::string> Collapsed(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (auto& s : log)
    if (out.empty() || out.back() != s) out.push_back(s);
  return out;
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    cameraObject.transform().SetPosition({0, 0, -10});
    camera.isMain = true;
    canvasObject.AddComponent<RectTransform>();
    canvas.ApplyLayout();
  }

  // An image of the given size at a local position under `parent` (the canvas when null).
  GameObject& Box(const std::string& name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& o = e.CreateObject(name, &(parent ? *parent : canvasObject).transform());
    o.transform().SetLocalPosition({at, 0});
    o.AddComponent<RectTransform>().sizeDelta = size;
    o.AddComponent<Image>();
    return o;
  }
  GameObject& Recorded(const std::string& name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject& o = Box(name, at, size, parent);
    o.AddComponent<Recorder>(&log);
    return o;
  }
  // The screen point showing a local point of the canvas.
  glm::vec2 Screen(glm::vec2 canvasPoint) {
    return canvas.WorldToScreen(canvasObject.transform().TransformPoint({canvasPoint, 0}));
  }

  std::vector<std::string> log;  // outlives the engine
  Harness h;
  Engine& e = h.engine();
  GameObject& cameraObject = e.CreateObject("UICamera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  GameObject& canvasObject = e.CreateObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
};

}  // namespace testsupport::ui
