/*
 * Builds one playable car level from two templates, then moves it through its stages by a mix of
 * timers and NextState calls. PlayGame creates the objects, gathers the spots and touch zones per
 * tool and starts a chain of delays that ends in the first stage. From there the completion checks
 * set the IsFirstRepair and IsSecondRepair flags, and NextState reads them to decide whether to
 * move on. The paint is made on a private copy of the body picture and copied to the driving car
 * at the finish. DistroyGame drops what a play built but keeps the loaded templates for the next
 * one.
 */
#include "game/repair/GameCar.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Warmup.h"
#include "engine/ui/Canvas.h"
#include "game/design/DesignCar.h"
#include "game/pages/StartPage.h"
#include "game/repair/AnimationControllCar.h"
#include "game/repair/GamePage.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/CarDnoHandle.h"
#include "game/tools/CarHandle.h"
#include "game/tools/ControllTools.h"
#include "sdk/core/Ads.h"

namespace ZelkProject {

using AppState = Enumerators::AppState;
using StateRepairs = Enumerators::StateRepair;
using Tools = Enumerators::Tools;
using ToolsSecond = Enumerators::ToolsSecond;
using OnTimerHandler = Utilites::OnTimerHandler;

namespace {

// The first object of that name in the subtree, depth first, inactive ones too.
engine::GameObject* FindNamed(engine::GameObject& from, std::string_view name) {
  // A child is tested before its own subtree, and that subtree before the next sibling, so a match
  // deep under the first child wins over a direct second child. An object waiting to be destroyed
  // is skipped with all below it, so leftovers of an earlier play are not picked up. `from` itself
  // is not tested.
  for (auto& child : from.children()) {
    if (child->IsDestroyPending()) continue;
    if (child->name() == name) return child.get();
    if (engine::GameObject* found = FindNamed(*child, name)) return found;
  }
  return nullptr;
}

engine::GameObject& RequireNamed(engine::GameObject& from, std::string_view name) {
  if (engine::GameObject* found = FindNamed(from, name)) return *found;
  throw engine::Error("'" + from.Path() + "' has no object '" + std::string(name) + "'");
}

// Replaces the sprite by one over a texture of its own and returns that texture.
template <class SpriteHolder>
std::shared_ptr<engine::Texture> OwnTexture(SpriteHolder& holder, const engine::GameObject& where) {
  if (!holder.sprite || !holder.sprite->texture) throw engine::Error("'" + where.Path() + "' shows no picture to work on");
  // Both the texture and the sprite are copied: the sprite is shared with whoever else holds it,
  // and changing its texture in place would show the painted picture there too.
  auto texture = std::make_shared<engine::Texture>(*holder.sprite->texture);
  texture->name = holder.sprite->texture->name;
  auto sprite = std::make_shared<engine::Sprite>(*holder.sprite);
  sprite->texture = texture;
  holder.sprite = std::move(sprite);
  return texture;
}

void CollectInto(engine::GameObject& o, std::vector<engine::Ref<engine::Image>>& out) {
  // An inactive object ends the walk for its whole subtree, not just for itself.
  if (!o.activeSelf() || o.IsDestroyPending()) return;
  for (engine::Image* image : o.GetComponents<engine::Image>())
    if (image->enabled() && image->raycastTarget) {
      // The flag is both the test and what gets changed, so a second collection over the same
      // group finds nothing. Collect once for each freshly built level and keep the list.
      image->raycastTarget = false;
      out.emplace_back(image);
    }
  for (auto& child : o.children()) CollectInto(*child, out);
}

}  // namespace

// The parent is kept as a plain pointer and is also the way to the engine, so it must outlive this
// object.
GameCar::GameCar(engine::Transform& parent, Enumerators::Level level) : _parentTransform(&parent), _level(level) {}

GameCar::~GameCar() {
  // A pending delay must not reach a level that is gone.
  AppManager::StopTimersOf(this);
}

std::shared_ptr<const engine::Template> GameCar::GetResources(const std::string& path) {
  return engine().Module<engine::Resources>().Load<engine::Template>(path);
}

std::shared_ptr<const engine::Template> GameCar::LevelTemplate() {
  if (!_levelTemplate) {
    std::string path = "Object/Car/" + std::string(Enumerators::Name(_level));
    _levelTemplate = GetResources(path);
    // A failed load leaves the member null, so a later call tries again instead of returning a
    // null template.
    if (!_levelTemplate) throw engine::Error("no car level template '" + path + "'");
  }
  return _levelTemplate;
}

std::shared_ptr<const engine::Template> GameCar::AnimationTemplate() {
  if (!_animationTemplate) {
    std::string path = "Object/Car_Animation/" + std::string(Enumerators::Name(_level));
    _animationTemplate = GetResources(path);
    if (!_animationTemplate) throw engine::Error("no driving car template '" + path + "'");
  }
  return _animationTemplate;
}

// Looked up anew on each call through _repairThird, so it is usable only once PlayGame has found
// that object.
engine::Image& GameCar::BackImage() const { return _repairThird->RequireChild("Back").RequireComponent<engine::Image>(); }

std::vector<engine::Ref<engine::Image>> GameCar::CollectTouchZones(engine::GameObject& group) {
  std::vector<engine::Ref<engine::Image>> zones;
  CollectInto(group, zones);
  return zones;
}

void GameCar::Init() {
  // The play field's scale is the pages' own: height / 720 on 16:9 and wider screens,
  // width / 1280 on narrower ones; left to the canvas's rule, it follows the window
  // when that changes size (full screen), so the car stays on the pages' garage.
  _parentTransform->gameObject().RequireComponent<engine::Canvas>().ResetScaleFactor();
}

void GameCar::Update() {
  if (_stateRepair == StateRepairs::Third && _repairsThird) _repairsThird->Update();
}

// Unlike Update, this reaches the design controller in every stage, from its creation in PlayGame
// until DistroyGame resets it.
void GameCar::FixedUpdate() {
  if (_repairsThird) _repairsThird->FixedUpdate();
}

void GameCar::PlayGame(Enumerators::Level level) {
  // Set before the templates are asked for, because their paths are made from _level.
  _level = level;
  TuchZoneTool.clear();
  TuchZoneTool2.clear();

  engine::Engine& e = engine();
  _objectLevel = engine::Instantiate(*LevelTemplate(), *_parentTransform, false);
  _animationCar = engine::Instantiate(e, *AnimationTemplate(), nullptr, false);
  AnimationControllCar = _animationCar->RequireComponent<ZelkProject::AnimationControllCar>();
  _carSpriteRenderer = RequireNamed(*_animationCar, "Background").RequireComponent<engine::SpriteRenderer>();
  // The object names count from 0 and the members from 1: vehicle_disk_0 goes to _disc1 and
  // vehicle_disk_3 to _disc4.
  engine::Ref<engine::SpriteRenderer>* discs[] = {&_disc1, &_disc2, &_disc3, &_disc4};
  for (int i = 0; i < 4; ++i)
    *discs[i] = RequireNamed(*_animationCar, "vehicle_disk_" + std::to_string(i)).RequireComponent<engine::SpriteRenderer>();

  _stateRepair = StateRepairs::START;
  // The number becomes part of a child's name, 2 giving SecondRepair_2, so the level template
  // needs a layout for every number that can be drawn.
  _variant = e.random().Range(1, 4);
  _repairFirst = _objectLevel->RequireChild("FirstRepair");
  _repairSecond = _objectLevel->RequireChild("SecondRepair_" + std::to_string(_variant));
  _repairThird = _objectLevel->RequireChild("ThirdRepair");

  _page = AppManager::GameManager().Get().GamePage();
  // The stages' pictures get ready during the drive-in rather than in the frame each
  // stage first shows them.
  auto& warmup = e.Module<engine::Warmup>();
  warmup.AddObject(*_objectLevel);
  warmup.AddObject(*_animationCar);
  if (_page) warmup.AddObject(_page->PageObject());
  // The popups the stages open and the finish, each first shown in the middle of play.
  using Popup = Enumerators::Popup;
  for (Popup popup : {Popup::PSI_POPUP, Popup::GAS_POPUP, Popup::DISPLAY_SCAN_POPUP, Popup::COLORS, Popup::STICKER,
                      Popup::SUBSTITITION_DISC, Popup::FINISH_POPUP})
    WarmUp(popup);
  WarmUp(Enumerators::Page::FINISH_PAGE);
  _repairsThird = std::make_unique<DesignCar>(*_repairThird, *this);

  engine::Image& back = BackImage();
  _backTexture = OwnTexture(back, back.gameObject());
  // Taken before any painting, so these stay the clean pixels that SetDefoldTextur later writes
  // onto the driving car.
  _pixelsBack.assign(_backTexture->pixels().begin(), _backTexture->pixels().end());
  _carTexture = OwnTexture(*_carSpriteRenderer, _carSpriteRenderer->gameObject());

  _repairsFirst.clear();
  // Counts from 0 up to NONE, so NONE must stay the last value and the ones before it must have no
  // gaps. Each tool needs its group in the template, and each direct child of a group must carry a
  // CarHandle.
  for (int i = 0; i < static_cast<int>(Tools::NONE); ++i) {
    auto tool = static_cast<Tools>(i);
    engine::GameObject& group = _objectLevel->RequireChild("FirstRepair/" + std::string(Enumerators::Name(tool)));
    auto& spots = _repairsFirst[tool];
    for (auto& child : group.children()) spots.emplace_back(child->RequireComponent<CarHandle>());
    TuchZoneTool[tool] = CollectTouchZones(group);
  }
  _repairsSecond.clear();
  std::string variant = "SecondRepair_" + std::to_string(_variant);
  for (int i = 0; i < static_cast<int>(ToolsSecond::NONE); ++i) {
    auto tool = static_cast<ToolsSecond>(i);
    std::string name(Enumerators::Name(tool));
    // The wires hang directly under the variant, while the other groups sit one level deeper. With
    // variant 2 that means SecondRepair_2 for WIRE and SecondRepair_2/Bottom_Machine for the rest.
    engine::GameObject& group =
        _objectLevel->RequireChild(tool == ToolsSecond::WIRE ? variant + "/" + name : variant + "/Bottom_Machine/" + name);
    auto& spots = _repairsSecond[tool];
    for (auto& child : group.children()) spots.emplace_back(child->RequireComponent<CarDnoHandle>());
    TuchZoneTool2[tool] = CollectTouchZones(group);
  }

  _animator = _objectLevel->RequireComponent<engine::Animator>();
  _repairThird->SetActive(true);
  _repairSecond->SetActive(false);
  _repairFirst->SetActive(false);
  IsFirstRepair = IsSecondRepair = IsThirdRepair = false;

  // Two timers start here, and DriveIn chains the others. Counted from this point, the car starts
  // at 0.5, the crash sounds at 0.8, the smoke comes at 0.5 + 2.9 = 3.4 and the first stage opens
  // at 3.4 + 3.0 = 6.4. A change to one delay shifts every later step of the chain, but not the
  // crash sound.
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  timers.AddTimer(OnTimerHandler(this, &GameCar::DriveIn), {}, 0.5f, false);
  timers.AddTimer(OnTimerHandler(this, &GameCar::CrashSound), {}, 0.8f, false);
}

void GameCar::CrashSound(const Utilites::TimerParameters&) {
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::CRASH_CAR, false, 1);
}

void GameCar::DriveIn(const Utilites::TimerParameters&) {
  if (AnimationControllCar) {
    AnimationControllCar->StartStop = true;
    AnimationControllCar->StatAnimation = Enumerators::AnimationCar::START;
  }
  AppManager::TimerManager().AddTimer(OnTimerHandler(this, &GameCar::DriveInSmoke), {}, 2.9f, false);
}

void GameCar::DriveInSmoke(const Utilites::TimerParameters&) {
  // All three stage objects are hidden before the smoke plays; NextState shows the ones the first
  // stage needs.
  _repairFirst->SetActive(false);
  _repairSecond->SetActive(false);
  _repairThird->SetActive(false);
  GameManager& game = AppManager::GameManager().Get();
  if (game.StartPage) game.StartPage->AnimationStop();
  if (game.Smoke) game.Smoke->Play();
  AppManager::TimerManager().AddTimer(OnTimerHandler(this, &GameCar::DriveInEnd), {}, 3.0f, false);
}

void GameCar::DriveInEnd(const Utilites::TimerParameters&) {
  // The stage must be set before the call, since NextState does nothing while it is START.
  _stateRepair = StateRepairs::First;
  NextState();
}

// Ends the touch block that NextState puts on the tool bar when the second stage begins.
void GameCar::ToolsTouchable(const Utilites::TimerParameters&) {
  if (_page) _page->GetControllTools().OnRaycastTarget();
}

void GameCar::DriveOff(const Utilites::TimerParameters&) {
  if (!AnimationControllCar) return;
  // The car leaves with the same START movement that brought it in, only with StartStop off.
  AnimationControllCar->StartStop = false;
  AnimationControllCar->StatAnimation = Enumerators::AnimationCar::START;
}

// A stage's case serves both to begin the stage and to leave it. The IsFirstRepair, IsSecondRepair
// and IsThirdRepair flags tell which: with the flag false the case returns early, with it true the
// stage advances and NextState calls itself once to run the next case.
void GameCar::NextState() {
  switch (_stateRepair) {
    case StateRepairs::First:
      // These steps also run on the call that leaves the stage; the lines further down then
      // replace what they show. A call made before all spots are repaired repeats them, along with
      // the interstitial request.
      AppManager::StateManager().ChangeApplicationState(AppState::GAME);
      _repairThird->SetActive(true);
      _repairSecond->SetActive(false);
      _repairFirst->SetActive(true);
      OnAnimatoinRepairFirst();
      if (_page) _page->SetActiveTools(_stateRepair);
      if (AnimationControllCar) AnimationControllCar->StatAnimation = Enumerators::AnimationCar::IDLE;
      // The stage begins here, with an interstitial if one may show.
      if (!IsFirstRepair) {
        Zelk::Ads::SDK::ZelkSupport::InterstitialShow(nullptr);
        return;
      }
      _stateRepair = StateRepairs::Second;
      _animator->SetBool("NextState", false);
      _animator->SetBool("Start", true);
      // Runs the Second case, which returns at once while IsSecondRepair is false. The lines below
      // then show the new stage.
      NextState();
      _repairFirst->SetActive(false);
      _repairSecond->SetActive(true);
      _repairThird->SetActive(false);
      if (_page) {
        _page->SetActiveTools(StateRepairs::Second);
        // Hidden until FinalFirstStat finds every spot of the second stage repaired.
        _page->OnActivButtonNext(false);
        // The new bar slides in; a touch on it must wait until it has arrived.
        _page->GetControllTools().OffRaycastTarget();
      }
      AppManager::TimerManager().AddTimer(OnTimerHandler(this, &GameCar::ToolsTouchable), {}, 1.5f, false);
      return;

    case StateRepairs::Second:
      if (!IsSecondRepair) return;
      _stateRepair = StateRepairs::Third;
      // OnAnimatoinRepairFirst switched these two off for the first stage, so they must come back
      // on before the design stage is shown.
      _repairThird->RequireChild("Back").SetActive(true);
      _repairThird->RequireChild("Front").SetActive(true);
      _animator->SetBool("NextState", false);
      _animator->SetBool("Start", true);
      NextState();
      _repairFirst->SetActive(false);
      _repairSecond->SetActive(false);
      _repairThird->SetActive(true);
      // The looks can be left at any time.
      if (_page && !_page->ButtonActiv()) _page->OnActivButtonNext(true);
      _repairsThird->ChangeStateTool(Enumerators::ToolsThird::PAINT_STICKERS);
      if (_page) _page->SetActiveTools(StateRepairs::Third);
      return;

    case StateRepairs::Third:
      // Idle holds the driving car at its start position, so the later drive-off begins from
      // there.
      if (AnimationControllCar) {
        AnimationControllCar->StartStop = false;
        AnimationControllCar->StatAnimation = Enumerators::AnimationCar::IDLE;
      }
      // The answer is stored on one call and acted on by the next. The first question is asked as
      // the stage opens; while the answer is no, each further call only asks again.
      if (!IsThirdRepair) {
        IsThirdRepair = _repairsThird->IsRepair();
        return;
      }
      _stateRepair = StateRepairs::Finish;
      NextState();
      _repairFirst->SetActive(false);
      _repairSecond->SetActive(false);
      _repairThird->SetActive(true);
      if (_page) _page->SetActiveTools(StateRepairs::Finish);
      return;

    case StateRepairs::Finish:
      // The looks are copied before the drive-off timer is set, so the car already wears them when
      // it moves.
      SetCarSpriteRenderer();
      SetSpritedisc();
      AppManager::TimerManager().AddTimer(OnTimerHandler(this, &GameCar::DriveOff), {}, 0.5f, false);
      return;

    case StateRepairs::START:
      return;
  }
}

// The flags and containers are emptied here, but _stateRepair keeps its last value; it is the
// reset of _repairsThird that stops Update and FixedUpdate from working on the old level.
void GameCar::DistroyGame() {
  engine::Engine& e = engine();
  if (_objectLevel) e.Destroy(*_objectLevel);
  if (_animationCar) e.Destroy(*_animationCar);
  IsFirstRepair = IsSecondRepair = IsThirdRepair = false;
  // Stops every timer of the service, not just this level's, whereas the destructor stops only its
  // own.
  AppManager::TimerManager().StopTimerAll();
  AppManager::QuestManager().DistroyObject();
  if (_page) _page->OnActivButtonNext(false);
  _repairsThird.reset();
  _repairsFirst.clear();
  _repairsSecond.clear();
  TuchZoneTool.clear();
  TuchZoneTool2.clear();
  _carTexture.reset();
  _backTexture.reset();
}

// Judges whichever stage is current, so it must be called while First is being played; the same
// holds for ChackFinalSecondStat and Second.
void GameCar::ChackFinalFirstStat() { IsFirstRepair = FinalFirstStat(_stateRepair); }

void GameCar::ChackFinalSecondStat() { IsSecondRepair = FinalFirstStat(_stateRepair); }

// One unrepaired spot is enough to answer false, and a tool whose group has no spots counts as
// done. Stages other than First and Second answer false and leave the button alone.
bool GameCar::FinalFirstStat(Enumerators::StateRepair repair) {
  if (repair == StateRepairs::First) {
    for (auto& [tool, spots] : _repairsFirst)
      for (auto& spot : spots)
        if (!spot->IsRepair()) {
          IsFirstRepair = false;
          return false;
        }
  } else if (repair == StateRepairs::Second) {
    for (auto& [tool, spots] : _repairsSecond)
      for (auto& spot : spots)
        if (!spot->IsRepair()) {
          IsSecondRepair = false;
          return false;
        }
  } else {
    return false;
  }
  // Asks for the button only while it is not showing, so checking again after the last repair does
  // not bring it in twice.
  if (_page && !_page->ButtonActiv()) _page->OnActivButtonNext(true);
  return true;
}

// The third stage's object stays active behind the first one, without its Back and Front, and is
// moved to the second place among its siblings.
void GameCar::OnAnimatoinRepairFirst() {
  _repairThird->RequireChild("Back").SetActive(false);
  _repairThird->RequireChild("Front").SetActive(false);
  _repairThird->transform().SetSiblingIndex(1);
  _animator->SetBool("NextState", false);
  _animator->SetBool("Start", true);
}

// Sets the two flags the opposite way round from OnAnimatoinRepairFirst; NextState turns them back
// when the following stage begins.
void GameCar::OffAnimatoinRepairFirst() {
  _animator->SetBool("Start", false);
  _animator->SetBool("NextState", true);
}

void GameCar::FinishAnimation() {
  _animator->SetBool("Start", false);
  _animator->SetBool("MoveStateDisk", false);
  _animator->SetBool("NextState", true);
}

void GameCar::SetCarSpriteRenderer() {
  if (!_carTexture) throw engine::Error("no car level is being played");
  const engine::Texture& painted = *BackImage().sprite->texture;
  // The pixels are copied one to one, so both pictures must have the same width and height. A
  // mismatch in the art is reported with both sizes.
  if (painted.width() != _carTexture->width() || painted.height() != _carTexture->height())
    throw engine::Error("the painted body (" + std::to_string(painted.width()) + "x" + std::to_string(painted.height()) +
                        ") and the driving car's body (" + std::to_string(_carTexture->width()) + "x" +
                        std::to_string(_carTexture->height()) + ") differ in size");
  // The driving car's sprite already uses this texture, so writing the pixels is enough and the
  // sprite need not be replaced.
  _carTexture->SetPixels32({0, 0, painted.width(), painted.height()}, painted.pixels());
}

void GameCar::SetSpritedisc() {
  // Takes the disc the front tyre shows at this moment and gives the same sprite to all four
  // wheels.
  auto disc = _repairThird->RequireChild("Tire/tire_front_1/disk").RequireComponent<engine::Image>().sprite;
  for (auto* renderer : {&_disc1, &_disc2, &_disc3, &_disc4}) (*renderer)->sprite = disc;
}

void GameCar::SetDefoldTextur() {
  // Returns quietly when no level is loaded or the pixel counts differ, where SetCarSpriteRenderer
  // would throw.
  if (!_carTexture || _pixelsBack.size() != _carTexture->pixels().size()) return;
  _carTexture->SetPixels32({0, 0, _carTexture->width(), _carTexture->height()}, _pixelsBack);
}

}  // namespace ZelkProject
