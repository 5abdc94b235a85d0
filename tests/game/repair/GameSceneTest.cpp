#include "game/GameScene.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "game/shell/AppManager.h"
#include "game/shell/Main.h"
#include "game/shell/StateManager.h"

namespace {

using namespace ZelkProject;

int SortOf(engine::Harness& h, const char* name) { return h.Get(name).RequireComponent<engine::Canvas>().sortingOrder; }

TEST(GameScene, BuildsTheCanvasesInDrawingOrderAndStartsTheGame) {
  engine::Harness h;
  h.backend().screen = {1920, 1080};
  h.engine().scenes().Register(2, "Game", BuildGameScene);
  h.LoadScene(2);
  h.Frame();
  EXPECT_EQ(h.errors(), 0);

  EXPECT_NE(h.Get("Main Camera").GetComponent<engine::Camera>(), nullptr);
  EXPECT_NE(h.Get("UICamera").GetComponent<engine::Camera>(), nullptr);
  EXPECT_EQ(engine::Camera::main(h.engine()), h.Get("Main Camera").GetComponent<engine::Camera>());
  // Pages behind the driving car, the car's repair scene over it, the held tool and
  // the popups in front.
  EXPECT_LT(SortOf(h, "Canvas"), kSortDrivingCar);
  EXPECT_LT(kSortDrivingCar, SortOf(h, "CanvasGame"));
  EXPECT_LT(SortOf(h, "CanvasGame"), SortOf(h, "CanvasCursor"));
  EXPECT_LT(SortOf(h, "CanvasCursor"), SortOf(h, "CanvasPopup"));
  EXPECT_EQ(engine::Canvas::Of(h.Get("Cursor")), h.Get("CanvasCursor").GetComponent<engine::Canvas>());

  EXPECT_TRUE(Main::Instance);
  EXPECT_EQ(AppManager::StateManager().State(), Enumerators::AppState::MAIN);
  // The levels' canvas ends at the height matched against 720.
  EXPECT_FLOAT_EQ(h.Get("CanvasGame").RequireComponent<engine::Canvas>().scaleFactor(), 1.5f);
}

}  // namespace
