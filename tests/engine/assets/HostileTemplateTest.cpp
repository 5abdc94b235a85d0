// Templates and controllers shaped to exhaust the loader: nesting far beyond any
// picture, numbers beyond any type. Each is the engine's error naming the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "tests/engine/assets/AssetFixture.h"

namespace {

using namespace engine;
using ::testing::HasSubstr;

// `depth` objects, each the only child of the one before, around `innermost`.
std::string NestedChildren(int depth, const std::string& innermost = "{}") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"children": [)";
  text += innermost;
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

class HostileTemplateTest : public testsupport::assets::AssetFixture {
 protected:
  std::string LoadError(const std::string& path) {
    try {
      resources.LoadRequired<Template>(path);
    } catch (const Error& error) {
      return error.what();
    }
    return "loaded";
  }
};

// 16,400 nested children (245 KB) overflowed the stack; 10,000 took almost 1 GB.
TEST_F(HostileTemplateTest, ChildrenNestedThousandsDeepAreRefusedNamingTheFile) {
  Write("deep.json", NestedChildren(16400));
  EXPECT_THAT(LoadError("deep"), HasSubstr("deep.json: not valid JSON: nested deeper than 512 levels"));
  Write("tall.json", NestedChildren(kMaxTemplateDepth));
  EXPECT_THAT(LoadError("tall"), HasSubstr("tall.json: objects nested deeper than 200 levels"));
  Write("fine.json", NestedChildren(kMaxTemplateDepth - 1));
  GameObject& top = Instantiate(e, *resources.LoadRequired<Template>("fine"), nullptr);
  int levels = 1;
  for (Transform* t = &top.transform(); t->childCount() > 0; t = &t->GetChild(0)) ++levels;
  EXPECT_EQ(levels, kMaxTemplateDepth);
}

// Depth that builds up across files is the same depth.
TEST_F(HostileTemplateTest, NestedTemplatesCountTheirDepthTogether) {
  Write("inner.json", NestedChildren(120));
  Write("outer.json", NestedChildren(2, R"({"template": "inner"})"));
  EXPECT_EQ(LoadError("outer"), "loaded");
  Write("outer2.json", NestedChildren(80, R"({"template": "inner"})"));
  EXPECT_THAT(LoadError("outer2"), HasSubstr("outer2.json: objects nested deeper than 200 levels"));

  // A chain of files, each nesting the next, is cut off before it uses up the stack.
  for (int i = 0; i < 100; ++i)
    Write("chain/t" + std::to_string(i) + ".json", R"({"children": [{"template": "chain/t)" + std::to_string(i + 1) + "\"}]}");
  Write("chain/t100.json", "{}");
  EXPECT_THAT(LoadError("chain/t0"), HasSubstr("resources nested more than 64 deep"));
}

// A field value 100,000 arrays deep (200 KB) crashed when it was copied.
TEST_F(HostileTemplateTest, AFieldValueNestedDeepIsRefusedBeforeItIsCopied) {
  const std::string value = std::string(100000, '[') + std::string(100000, ']');
  Write("field.json", R"({"components": [{"type": "Image", "fields": {"color": )" + value + "}}]}");
  EXPECT_THAT(LoadError("field"), HasSubstr("field.json: not valid JSON: nested deeper than 512 levels"));
  Write("huge.json", R"({"position": [1e999, 0]})");
  EXPECT_THAT(LoadError("huge"), HasSubstr("huge.json: not valid JSON"));
}

TEST(HostileControllerTest, EveryFaultOfTheTextIsTheEnginesError) {
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {"1e999", "tool.controller.json: not valid JSON"},  // the JSON library's own range error before
      {std::string(5000, '[') + std::string(5000, ']'), "tool.controller.json: not valid JSON: nested deeper"},
      {R"({"states": [{"name": "A", "loop": true, "length": 1e-9}]})", "states[0] (A).length: must be at least 0.001"},
      {R"({"states": [{"name": "A", "length": 0}]})", "states[0] (A).length: must be at least 0.001"},
      {R"({"states": [{"name": "A", "length": -1}]})", "states[0] (A).length: must be at least 0.001"},
      {R"({"states": [{"name": "A", "loop": true, "events": [{"time": 1e-9, "function": "F"}]}]})",
       "states[0] (A): a looping clip must last at least 0.001 seconds"},
      {R"({"states": [{"name": "A", "speed": 1e300}]})", "states[0] (A).speed: number out of range"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT([&] { LoadController(c.json, "tool.controller.json"); }, ::testing::ThrowsMessage<Error>(HasSubstr(c.message)))
        << c.json.substr(0, 80);
  }
}

}  // namespace
