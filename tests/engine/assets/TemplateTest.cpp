/*
 * Builds object trees from JSON templates and checks their placement, fields, references,
 * overrides and errors. RegisterTestTypes teaches the engine's ComponentRegistry how to fill
 * `Part` and `Marker`; the tests then write templates into the temporary root and call
 * Instantiate. `Part` records in Awake what it could already see, which lets a test tell that
 * fields and references were set first and that the children existed. The types must be registered
 * before a template naming them is instantiated, so the fixture's constructor does it for each
 * test. Faulty templates run through one parameterised test, which also checks that no object
 * stays in the scene and no callback has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "tests/engine/assets/AssetFixture.h"

namespace {

using namespace engine;
using ::testing::HasSubstr;

// Templates name these values as text; the table in RegisterTestTypes ties each name to its value.
enum class Mode { Idle, Spin };

// A component with one field of each kind a template can set. Awake notes what it saw,
// so a test can tell whether fields and references were in place before it ran.
class Part : public Component {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  Color color = Color::White();
  glm::vec2 offset{0, 0};
  Mode mode = Mode::Idle;
  std::vector<int> steps;
  std::shared_ptr<const Sprite> sprite;
  Ref<GameObject> target;
  Ref<Part> peer;
  std::vector<Ref<Part>> peers;
  std::string buddy;  // behind a setter
  // Copies the label at the moment of the call, so the result is right only if the other part's
  // own fields were read before this reference was resolved.
  void SetBuddy(Part& p) { buddy = p.label; }

  // Label, target name, peer label and buddy, joined by "|". An unset reference shows as "-" and
  // an unset buddy as nothing.
  std::string seenAtAwake;
  // Stays -1 if Awake has not run, which a leaf's count of 0 could not tell apart.
  int childrenAtAwake = -1;

  void Awake() override {
    seenAtAwake = label + "|" + (target ? target->name() : "-") + "|" + (peer ? peer->label : "-") + "|" + buddy;
    childrenAtAwake = transform().childCount();
  }
};

class Marker : public Component {};

// Each Read ties a JSON key to a member. A key in a template that no Read asks for is an error, so
// a field added to `Part` can be set from a template only once it is listed here.
void RegisterTestTypes(Engine& e) {
  auto& registry = e.Module<ComponentRegistry>();
  registry.Register<Part>("Part", [](Part& c, FieldReader& f) {
    f.Read("count", c.count);
    f.Read("speed", c.speed);
    f.Read("label", c.label);
    f.Read("color", c.color);
    f.Read("offset", c.offset);
    // The order of this table shows in the error for an unknown name: "expected one of Idle,
    // Spin".
    f.Read("mode", c.mode, {{"Idle", Mode::Idle}, {"Spin", Mode::Spin}});
    f.Read("steps", c.steps);
    f.Read("sprite", c.sprite);
    f.Read("target", c.target);
    f.Read("peer", c.peer);
    f.Read("peers", c.peers);
    // Goes through the setter instead of filling a Ref, so the component gets the found Part once
    // and keeps only what the setter stores.
    f.ReadReference<Part>("buddy", [&c](Part& p) { c.SetBuddy(p); });
  });
  // Registered without a reader, so it can be added by a template but accepts no fields.
  registry.Register<Marker>("Marker");
}

class TemplateTest : public testsupport::assets::AssetFixture {
 protected:
  // The registry belongs to the engine and each test has its own engine, so the types are
  // registered anew each time. The base fixture is complete by now, so `e` can be used.
  TemplateTest() { RegisterTestTypes(e); }

  // The error Instantiate raises for a template path, or "" when it succeeds.
  std::string InstantiateError(const std::string& path) {
    // Only the engine's Error is caught; another exception would escape and fail the test.
    try {
      Instantiate(e, path);
    } catch (const Error& err) {
      return err.what();
    }
    return "";
  }
};

// A wheel written once; the car uses it twice, overriding the front one.
constexpr const char* kWheel = R"({
  "name": "Wheel",
  "components": [{"type": "Part", "fields": {"label": "wheel", "peer": "Hub"}}],
  "children": [
    {"name": "Hub", "components": [{"type": "Part", "fields": {"label": "hub", "color": "#808080"}}]}
  ]
})";

// Paths are written from the car's root and use the names given here: "Body/Front/Hub" passes
// through the wheel renamed Front to the Hub from the wheel's own file. The key "Hub" under
// overrides, by contrast, starts at that wheel's root.
constexpr const char* kCar = R"({
  "name": "Car",
  "components": [{"type": "Part", "fields": {
    "label": "car", "target": "Body/Front/Hub", "peer": "Body/Rear", "peers": ["Body/Front", "Body/Rear/Hub"]}}],
  "children": [
    {"name": "Body", "position": [10, 20], "rotation": 90, "scale": [2, 3], "children": [
      {"template": "cars/wheel", "name": "Front", "position": [-50, 0],
       "overrides": {"Hub": {"components": {"Part": {"fields": {"label": "front hub", "color": [1, 0, 0, 1]}}}}},
       "components": [{"type": "Marker"}],
       "children": [{"name": "Cap", "active": false}]},
      {"template": "cars/wheel", "name": "Rear", "position": [50, 0]}
    ]}
  ]
})";

TEST_F(TemplateTest, NestedTemplatesWithOverridesAndReferences) {
  // Written under "cars/", since kCar names the nested template by its full path from the asset
  // root, not relative to its own file.
  Write("cars/wheel.json", kWheel);
  Write("cars/car.json", kCar);
  GameObject& car = Instantiate(e, "cars/car");
  h.Frame();
  EXPECT_EQ(h.errors(), 0);

  Transform* front = car.transform().Find("Body/Front");
  Transform* rear = car.transform().Find("Body/Rear");
  ASSERT_NE(front, nullptr);
  ASSERT_NE(rear, nullptr);
  EXPECT_EQ(front->GetSiblingIndex(), 0);
  EXPECT_EQ(front->localPosition(), glm::vec3(-50, 0, 0)) << "the nested root's placement is overridden";
  EXPECT_NEAR(car.transform().Find("Body")->localEulerAngles().z, 90, 1e-3);
  // Two numbers set x and y, and z keeps its default: 1 for a scale, and 0 for the position above.
  EXPECT_EQ(car.transform().Find("Body")->localScale(), glm::vec3(2, 3, 1));

  Part& frontHub = front->Find("Hub")->gameObject().RequireComponent<Part>();
  Part& rearHub = rear->Find("Hub")->gameObject().RequireComponent<Part>();
  EXPECT_EQ(frontHub.label, "front hub");
  EXPECT_EQ(frontHub.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(rearHub.label, "hub") << "an override changes only its own instance";
  // "#808080" is 128 of 255 in each channel, about 0.502. The red override of the front hub must
  // not show here.
  EXPECT_NEAR(rearHub.color.r, 128 / 255.0f, 1e-6);

  // Extra components and children added to one instance of the nested template.
  EXPECT_NE(front->gameObject().GetComponent<Marker>(), nullptr);
  EXPECT_EQ(rear->gameObject().GetComponent<Marker>(), nullptr);
  // The wheel's own Hub comes first and the added Cap is appended after it, hence index 1.
  ASSERT_EQ(front->childCount(), 2);
  EXPECT_EQ(front->GetChild(1).gameObject().name(), "Cap");
  EXPECT_FALSE(front->GetChild(1).gameObject().activeSelf());

  // A reference written in the wheel's file is relative to that wheel's own root.
  EXPECT_EQ(front->gameObject().RequireComponent<Part>().peer.Get(), &frontHub);
  // Both wheels come from the same text, "peer": "Hub", yet each finds its own hub.
  EXPECT_EQ(rear->gameObject().RequireComponent<Part>().peer.Get(), &rearHub);
  // References written in the car's file reach into the nested instances.
  Part& carPart = car.RequireComponent<Part>();
  EXPECT_EQ(carPart.target.Get(), &front->Find("Hub")->gameObject());
  EXPECT_EQ(carPart.peer.Get(), &rear->gameObject().RequireComponent<Part>());
  ASSERT_EQ(carPart.peers.size(), 2u);
  EXPECT_EQ(carPart.peers[0].Get(), &front->gameObject().RequireComponent<Part>());
  EXPECT_EQ(carPart.peers[1].Get(), &rearHub);

  // A second instance refers to its own objects only.
  GameObject& other = Instantiate(e, "cars/car");
  // Both cars are in the scene with equal names, so a lookup by name across the scene could return
  // the first car's hub.
  EXPECT_EQ(other.RequireComponent<Part>().target.Get(), &other.transform().Find("Body/Front/Hub")->gameObject());
}

// Three files are stacked: car07 on car, and car on wheel. Car07 changes one hub through
// "Body/Rear/Hub", two levels down, while the car's own override of the front hub must still
// apply.
TEST_F(TemplateTest, AVariantIsDataOnASharedBase) {
  Write("cars/wheel.json", kWheel);
  Write("cars/car.json", kCar);
  // The key "." stands for the root of the template being varied, here the object that cars/car
  // describes.
  Write("cars/car07.json", R"({
    "template": "cars/car", "name": "Car07",
    "overrides": {
      ".": {"components": {"Part": {"fields": {"label": "car 7", "mode": "Spin"}}}},
      "Body/Rear/Hub": {"active": false, "components": {"Part": {"fields": {"label": "rear 7"}}}}
    }
  })");
  GameObject& car = Instantiate(e, "cars/car07");
  EXPECT_EQ(car.name(), "Car07");
  Part& part = car.RequireComponent<Part>();
  EXPECT_EQ(part.label, "car 7");
  EXPECT_EQ(part.mode, Mode::Spin);
  EXPECT_EQ(part.target.Get(), &car.transform().Find("Body/Front/Hub")->gameObject()) << "fields not overridden stay";
  GameObject& rearHub = car.transform().Find("Body/Rear/Hub")->gameObject();
  EXPECT_FALSE(rearHub.activeSelf());
  EXPECT_EQ(rearHub.RequireComponent<Part>().label, "rear 7");
  EXPECT_EQ(car.transform().Find("Body/Front/Hub")->gameObject().RequireComponent<Part>().label, "front hub")
      << "the base's own override of its nested wheel is kept";
}

// The root refers forward to children that come later in the file, and A refers back to the root.
// Both work only if references are resolved after all the objects exist and before the first
// Awake.
TEST_F(TemplateTest, FieldsAndReferencesAreInPlaceBeforeAwakeAndTheTreeIsComplete) {
  Write("tree.json", R"({
    "components": [{"type": "Part", "fields": {"label": "root", "target": "B", "peer": "B", "buddy": "A",
                    "count": 3, "speed": 1.5, "offset": [4, 5], "steps": [1, 2, 3]}}],
    "children": [
      {"name": "A", "components": [{"type": "Part", "enabled": false, "fields": {"label": "a", "peer": "."}}]},
      {"name": "B", "components": [{"type": "Part", "fields": {"label": "b"}}]}
    ]
  })");
  // The parent is moved and scaled so that local and world placement give different numbers in the
  // checks below.
  GameObject& parent = e.CreateObject("Canvas");
  parent.transform().SetLocalPosition({100, 100, 0});
  parent.transform().SetLocalScale({2, 2, 1});

  GameObject& tree = Instantiate(e.resources().LoadRequired<Template>("tree").operator*(), parent.transform());
  EXPECT_EQ(tree.name(), "tree") << "an unnamed root takes the file's name";
  EXPECT_EQ(tree.transform().parent(), &parent.transform());
  Part& top = tree.RequireComponent<Part>();
  // In order: its own label, the name of target B, the label of peer B, and the label of A copied
  // by SetBuddy. An empty last part would mean the setter ran before A had its label, or not at
  // all.
  EXPECT_EQ(top.seenAtAwake, "root|B|b|a");
  EXPECT_EQ(top.childrenAtAwake, 2) << "Awake runs once the whole tree exists";
  EXPECT_EQ(top.count, 3);
  EXPECT_FLOAT_EQ(top.speed, 1.5f);
  EXPECT_EQ(top.offset, glm::vec2(4, 5));
  EXPECT_EQ(top.steps, (std::vector<int>{1, 2, 3}));
  Part& a = tree.transform().Find("A")->gameObject().RequireComponent<Part>();
  EXPECT_FALSE(a.enabled());
  EXPECT_EQ(a.peer.Get(), &top) << "\".\" is the template's root";
  // A has no target, which gives "-", its peer is the root, and nothing follows the last bar
  // because it has no buddy.
  EXPECT_EQ(a.seenAtAwake, "a|-|root|") << "a disabled component still awakes with its fields";
  EXPECT_EQ(tree.transform().localPosition(), glm::vec3(0, 0, 0)) << "local layout kept by default";

  // The written placement taken as a world one.
  Write("dot.json", R"({"position": [120, 100]})");
  // With `true` the written position is a world one. The parent sits at 100 with scale 2, so the
  // local x is (120 - 100) / 2 = 10, and the local scale is 1 / 2 = 0.5 to keep a world scale of
  // 1.
  GameObject& dot = Instantiate(e, "dot", &parent.transform(), true);
  EXPECT_NEAR(dot.transform().position().x, 120, 1e-4);
  EXPECT_NEAR(dot.transform().localPosition().x, 10, 1e-4);
  EXPECT_NEAR(dot.transform().localScale().x, 0.5f, 1e-6);
}

TEST_F(TemplateTest, ResourceFieldsLoadByPath) {
  Write("art/dot.png", testsupport::assets::EncodePng(1, 1, {{255, 255, 255, 255}}));
  Write("thing.json", R"({"components": [{"type": "Part", "fields": {"sprite": "art/dot"}}]})");
  GameObject& o = Instantiate(e, "thing");
  const Sprite* sprite = o.RequireComponent<Part>().sprite.get();
  ASSERT_NE(sprite, nullptr);
  // Sprites stay loaded only while something holds them. The component's own pointer does that
  // here, so Load must return the same object and not a second copy.
  EXPECT_EQ(sprite, resources.Load<Sprite>("art/dot").get()) << "shared with the cache";
  EXPECT_EQ(sprite->texture->GetPixel32(0, 0), (Color32{255, 255, 255, 255}));
}

// One faulty template: the files to write, as pairs of path and content, the path to instantiate,
// and the pieces of text that must all appear in the error. `files` is empty where the path itself
// is the fault.
struct BadTemplate {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  const char* instantiate;
  std::vector<std::string> expected;  // substrings of the error
};

// Takes its fixture from TemplateTest, so the cases can use Part and Marker; the interface only
// adds GetParam.
class TemplateErrorTest : public TemplateTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(TemplateErrorTest, RaisesAClearErrorAndLeavesNothingBehind) {
  const BadTemplate& c = GetParam();
  for (auto& [file, content] : c.files) Write(file, content);
  // Started before Instantiate, so that a line logged while the tree is built or dropped is caught
  // as well.
  testsupport::LogCapture log;

  // A template that loads after all gives "", which contains none of the expected pieces, so an
  // unexpected success fails too.
  std::string error = InstantiateError(c.instantiate);
  for (const std::string& part : c.expected) EXPECT_THAT(error, HasSubstr(part));
  EXPECT_TRUE(e.scenes().activeScene()->GetRootGameObjects().empty()) << "no half-made tree is left in the scene";
  // Runs a frame so that a callback still waiting on a dropped object would get its chance to show
  // up as an error or a log line.
  h.Frame();
  EXPECT_EQ(h.errors(), 0);
  EXPECT_TRUE(log.Lines().empty()) << "no component callbacks ran on the abandoned tree";
}

// The first half of the path exists and the second does not, so a lookup that stopped at the last
// object it found would wrongly succeed.
const std::string kRef =
    R"({"components": [{"type": "Part", "fields": {"target": "Missing/Thing"}}], "children": [{"name": "Missing"}]})";

// Each message leads to the fault by file and JSON path, counting from 0: in UnknownType the bad
// entry follows a Marker in the second child, hence children[1].components[1]. A bad override is
// blamed on the file that wrote it, t.json, not on the template it changes. A cycle lists the
// whole chain. The first string of each case becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrorTest,
    ::testing::Values(
        BadTemplate{"Missing", {}, "cars/none", {"no template 'cars/none'", "cars/none.json"}},
        BadTemplate{
            "BadJson", {{"bad.json", "{\"name\": \"x\",\n  \"children\": [}"}}, "bad", {"bad.json: not valid JSON", "line 2"}},
        BadTemplate{"UnknownType",
                    {{"t.json", R"({"children": [{}, {"components": [{"type": "Marker"}, {"type": "Nope"}]}]})"}},
                    "t",
                    {"t.json: children[1].components[1]: unknown component type 'Nope'"}},
        BadTemplate{"UnknownField",
                    {{"t.json", R"({"components": [{"type": "Part", "fields": {"label": "x", "colr": "#fff"}}]})"}},
                    "t",
                    {"t.json: components[0] (Part).colr: unknown field of Part"}},
        BadTemplate{"FieldOnTypeWithoutFields",
                    {{"t.json", R"({"components": [{"type": "Marker", "fields": {"x": 1}}]})"}},
                    "t",
                    {"t.json: components[0] (Marker).x: unknown field"}},
        BadTemplate{"WrongColour",
                    {{"t.json", R"({"children": [{}, {}, {"components": [{"type": "Part", "fields": {"color": "red"}}]}]})"}},
                    "t",
                    {"t.json: children[2].components[0] (Part).color: expected a colour"}},
        BadTemplate{"ColourOutOfRange",
                    {{"t.json", R"({"components": [{"type": "Part", "fields": {"color": [255, 0, 0]}}]})"}},
                    "t",
                    {"(Part).color: expected a colour"}},
        BadTemplate{"WrongNumber",
                    {{"t.json", R"({"components": [{"type": "Part", "fields": {"count": 1.5}}]})"}},
                    "t",
                    {"(Part).count: expected a whole number"}},
        BadTemplate{"WrongArrayElement",
                    {{"t.json", R"({"components": [{"type": "Part", "fields": {"steps": [1, "two"]}}]})"}},
                    "t",
                    {"(Part).steps[1]: expected a whole number"}},
        BadTemplate{"UnknownEnumName",
                    {{"t.json", R"({"components": [{"type": "Part", "fields": {"mode": "Fly"}}]})"}},
                    "t",
                    {"(Part).mode: expected one of Idle, Spin"}},
        BadTemplate{"WrongPlacement",
                    {{"t.json", R"({"children": [{"position": "here"}]})"}},
                    "t",
                    {"t.json: children[0].position: expected [x, y]"}},
        BadTemplate{"UnknownNodeKey", {{"t.json", R"({"childs": []})"}}, "t", {"t.json: childs: unknown key"}},
        BadTemplate{
            "DanglingReference", {{"t.json", kRef}}, "t", {"t.json: components[0] (Part).target: no object 'Missing/Thing'"}},
        BadTemplate{
            "ReferenceToAbsentComponent",
            {{"t.json", R"({"components": [{"type": "Part", "fields": {"peer": "Plain"}}], "children": [{"name": "Plain"}]})"}},
            "t",
            {"(Part).peer: object 'Plain' has no Part"}},
        BadTemplate{"MissingSprite",
                    {{"t.json", R"({"components": [{"type": "Part", "fields": {"sprite": "art/none"}}]})"}},
                    "t",
                    {"t.json: components[0] (Part).sprite: no sprite 'art/none'"}},
        BadTemplate{"MissingNestedTemplate",
                    {{"t.json", R"({"children": [{"template": "parts/none"}]})"}},
                    "t",
                    {"t.json: children[0].template: no template 'parts/none'"}},
        BadTemplate{
            "BadOverrideInOuterFile",
            {{"w.json", R"({"children": [{"name": "Hub", "components": [{"type": "Part"}]}]})"},
             {"t.json", R"({"template": "w", "overrides": {"Hub": {"components": {"Part": {"fields": {"count": "x"}}}}}})"}},
            "t",
            {"t.json: overrides[\"Hub\"].components.Part.fields.count: expected a whole number"}},
        BadTemplate{"OverrideOfAbsentObject",
                    {{"w.json", "{}"}, {"t.json", R"({"template": "w", "overrides": {"Nope": {"active": false}}})"}},
                    "t",
                    {"t.json: overrides[\"Nope\"]: no object 'Nope' in template 'w'"}},
        BadTemplate{"Cycle",
                    {{"a.json", R"({"children": [{"template": "b"}]})"}, {"b.json", R"({"children": [{"template": "a"}]})"}},
                    "a",
                    {"template cycle: a -> b -> a"}},
        BadTemplate{"SelfNesting", {{"a.json", R"({"template": "a"})"}}, "a", {"template cycle: a -> a"}},
        BadTemplate{"NestedPathEscape",
                    {{"t.json", R"({"children": [{"template": "../outside"}]})"}},
                    "t",
                    {"t.json: children[0].template", "leaves the asset root"}},
        BadTemplate{"AbsolutePath", {}, "/etc/passwd", {"is absolute"}}),
    [](const ::testing::TestParamInfo<BadTemplate>& p) { return std::string(p.param.name); });

TEST_F(TemplateTest, ATemplateCanBeFixedAfterAnError) {
  // Failed loads are not cached: the corrected file is read on the next try.
  Write("t.json", "{");
  // Same path both times and no ClearCache between, so the second call succeeds only if the
  // failure left nothing in the cache.
  EXPECT_THROW(Instantiate(e, "t"), Error);
  Write("t.json", R"({"name": "Fixed"})");
  EXPECT_EQ(Instantiate(e, "t").name(), "Fixed");
}

}  // namespace
