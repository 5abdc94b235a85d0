/*
 * Checks the application state and the registry of services, both without an engine. A
 * StateManager tells its subscribers about changes made through ChangeApplicationState or
 * announced by StateChange, but not about a bare SetState or Init. The registry files services
 * under their interface and answers misuse with engine::Error, whose wording is checked too.
 */
#include "game/shell/StateManager.h"

#include <gtest/gtest.h>

#include "game/shell/DebugManager.h"
#include "game/shell/ServiceLocatorBase.h"

namespace {

using namespace ZelkProject;
using AppState = Enumerators::AppState;

TEST(StateManagerTest, InitIsSilentAndEveryChangeNotifies) {
  StateManager sm;
  std::vector<AppState> seen;
  sm.OnStateChange += engine::Delegate<void(AppState)>([&](AppState s) { seen.push_back(s); });
  sm.Init();
  EXPECT_EQ(sm.State(), AppState::MAIN);
  EXPECT_TRUE(seen.empty());
  sm.ChangeApplicationState(AppState::MAIN);
  sm.ChangeApplicationState(AppState::MAIN);
  EXPECT_EQ(seen.size(), 2u) << "the same state again notifies again";
  sm.SetState(AppState::GAME);
  EXPECT_EQ(seen.size(), 2u) << "writing State notifies nobody";
  sm.StateChange();
  EXPECT_EQ(seen.back(), AppState::GAME);

  // With no subscriber at all, a change must still go through.
  StateManager lonely;
  lonely.ChangeApplicationState(AppState::FINISH);
  EXPECT_EQ(lonely.State(), AppState::FINISH);
}

// An interface that no class here implements, to provoke both the failed lookup and the refused
// registration.
class INotImplemented {
 public:
  virtual ~INotImplemented() = default;
};

TEST(ServiceLocatorTest, RegistrationAndLookupErrorsCarryTheirMessages) {
  ServiceLocatorBase locator;
  locator.AddService<IDebugManager>(std::make_unique<DebugManager>());
  locator.AddService<IStateManager>(std::make_unique<StateManager>());
  EXPECT_NO_THROW(locator.GetService<IDebugManager>());
  try {
    locator.GetService<INotImplemented>();
    // Reached only if nothing was thrown; the try block is there because the message has to be
    // compared as well as the type.
    FAIL();
  } catch (const engine::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Service (anonymous namespace)::INotImplemented is not registered!");
  }
  try {
    locator.AddService<INotImplemented>(std::make_unique<DebugManager>());
    FAIL();
  } catch (const engine::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Service ZelkProject::DebugManager have not implemented interface: (anonymous namespace)::INotImplemented");
  }
  EXPECT_THROW(locator.AddService<IDebugManager>(std::make_unique<DebugManager>()), engine::Error);
  // After three refused calls the registry still initialises the services it holds, which is what
  // puts the state at MAIN.
  locator.InitServices();
  EXPECT_EQ(locator.GetService<IStateManager>().State(), AppState::MAIN);
}

}  // namespace
