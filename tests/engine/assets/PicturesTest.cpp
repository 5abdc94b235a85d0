// Pictures cost memory only while they are needed: decoded on first use, kept while
// used, got ready ahead of time by the warm-up a slice per frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Warmup.h"
#include "engine/ui/Image.h"
#include "tests/engine/assets/AssetFixture.h"

namespace {

using namespace engine;
using ::testing::HasSubstr;

class PicturesTest : public testsupport::assets::AssetFixture {
 protected:
  static constexpr Color32 kRed{255, 0, 0, 255};
  void Picture(const std::string& file, int width = 4, int height = 2) {
    Write(file,
          testsupport::assets::EncodePng(width, height, std::vector<Color32>(static_cast<std::size_t>(width) * height, kRed)));
  }
};

TEST_F(PicturesTest, APictureIsDecodedWhenItsPixelsAreFirstAskedFor) {
  Picture("art/a.png", 4, 2);
  auto texture = resources.LoadRequired<Texture>("art/a");
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_FALSE(texture->decoded()) << "loading reads the size only";
  EXPECT_EQ(texture->GetPixel32(3, 1), kRed);
  EXPECT_TRUE(texture->decoded());

  // A picture damaged past its header shows clear and says so, rather than failing
  // every frame that draws it.
  std::string damaged = testsupport::assets::EncodePng(4, 2, std::vector<Color32>(8, kRed));
  damaged.resize(damaged.size() - 20);
  Write("art/damaged.png", damaged);
  auto bad = resources.LoadRequired<Texture>("art/damaged");
  EXPECT_EQ(bad->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
}

// The id travels with the pixels on a move, and the emptied texture takes a different one, so two
// live textures do not share an id.
TEST_F(PicturesTest, AMovedTextureKeepsItsPixelsAndIdentity) {
  Texture a(2, 2, Color32{1, 2, 3, 4});
  std::uint64_t id = a.id();
  Texture b(std::move(a));
  EXPECT_EQ(b.id(), id);
  EXPECT_EQ(b.GetPixel32(1, 1), (Color32{1, 2, 3, 4}));
  EXPECT_NE(a.id(), id) << "what is left is no longer the same texture";  // NOLINT(bugprone-use-after-move)
  // This texture has its size at once and a function that makes its pixels later. Moving it must
  // carry that function along without running it, and the first pixel read then calls it.
  Texture lazy(1, 1, [] { return Texture(1, 1, Color32{9, 9, 9, 9}); });
  Texture taken(std::move(lazy));
  EXPECT_FALSE(taken.decoded());
  EXPECT_EQ(taken.GetPixel32(0, 0), (Color32{9, 9, 9, 9}));
}

TEST_F(PicturesTest, PicturesAreKeptWhileUsedAndOtherResourcesAlways) {
  Picture("art/a.png");
  Write("texts/t.txt", "text");
  // Weak pointers watch the lifetimes without extending them; a shared pointer here would keep the
  // picture loaded and defeat the test.
  std::weak_ptr<const Texture> texture;
  std::weak_ptr<const Sprite> sprite;
  {
    // This is the test's one lasting reference to the sprite, and the sprite in turn holds the
    // texture. Closing the block therefore lets go of both.
    auto held = resources.LoadRequired<Sprite>("art/a");
    sprite = held;
    texture = held->texture;
    EXPECT_EQ(resources.LoadRequired<Sprite>("art/a"), held) << "one sprite while it is used";
    EXPECT_EQ(resources.LoadRequired<Texture>("art/a"), held->texture);
  }
  EXPECT_TRUE(sprite.expired()) << "nothing holds the sprite: it is gone";
  EXPECT_TRUE(texture.expired()) << "and its pixels with it";
  EXPECT_NE(resources.LoadRequired<Sprite>("art/a"), nullptr) << "and it loads again";

  // The pointer returned by the load dies at the end of this statement, so a text that is still
  // alive afterwards must be held by the resources themselves.
  std::weak_ptr<const TextAsset> text = resources.LoadRequired<TextAsset>("texts/t");
  EXPECT_FALSE(text.expired()) << "other kinds stay loaded";
}

TEST_F(PicturesTest, FilesAddedAfterTheTreeWasListedAreStillFound) {
  Picture("art/a.png");
  // The second picture is written after this load, so finding it shows that a missing entry in the
  // listing is not taken as final.
  ASSERT_NE(resources.Load<Texture>("art/a"), nullptr);  // lists the tree
  Picture("art/later.png");
  EXPECT_NE(resources.Load<Texture>("art/later"), nullptr);
  EXPECT_EQ(resources.Load<Texture>("art/never"), nullptr);
}

TEST_F(PicturesTest, TheWarmUpDecodesAheadWithinItsBudgetAndHoldsWhatItWasAskedFor) {
  Picture("art/a.png");
  Picture("art/b.png");
  Picture("art/c.png");
  Write("ui/page.json", R"({"name": "Page", "components": [{"type": "Image", "fields": {"sprite": "art/a", "color": "#ffffff"}}],
      "children": [{"name": "B", "components": [{"type": "Image", "fields": {"sprite": "art/b"}}]},
                   {"name": "Hidden", "active": false, "components": [{"type": "Image", "fields": {"sprite": "art/c"}}]}]})");
  Warmup& warmup = e.Module<Warmup>();
  warmup.SetBudget(std::chrono::microseconds(0));  // driven by hand here

  warmup.AddTemplate("ui/page");
  EXPECT_EQ(warmup.queued(), 3u) << "every picture the template's fields name, hidden ones too";
  EXPECT_FALSE(warmup.Done());
  // A zero budget still performs one piece of work. Decoding and uploading are separate pieces, so
  // the first step decodes art/a and the second completes it, and prepared() rises from 0 to 1
  // only then.
  warmup.Step(std::chrono::microseconds(0));
  EXPECT_TRUE(resources.LoadRequired<Texture>("art/a")->decoded()) << "one piece of work at least, whatever the budget";
  EXPECT_EQ(warmup.prepared(), 0u) << "its upload is a piece of its own";
  warmup.Step(std::chrono::microseconds(0));
  EXPECT_EQ(warmup.prepared(), 1u);
  EXPECT_TRUE(warmup.Step(std::chrono::seconds(10)));
  auto a = resources.LoadRequired<Texture>("art/a");
  EXPECT_TRUE(a->decoded()) << "held by the warm-up, so the later load finds it decoded";
  std::weak_ptr<const Texture> watch = a;
  // The test's own reference has to go first, or the picture would outlive Release and the check
  // would prove nothing.
  a.reset();
  warmup.Release();
  EXPECT_TRUE(watch.expired()) << "released, and used by nothing else";

  // An object tree: what it shows, but not what it keeps hidden; the engine does the
  // work after each frame.
  GameObject& page = Instantiate(e, "ui/page", nullptr, false);
  auto* b = page.transform().Find("B")->gameObject().GetComponent<Image>();
  auto* hidden = page.transform().Find("Hidden")->gameObject().GetComponent<Image>();
  ASSERT_TRUE(b && hidden);
  // After the release these pictures were loaded afresh, so a decoded picture below can only come
  // from the work queued next.
  ASSERT_FALSE(b->sprite->texture->decoded());
  warmup.SetBudget(std::chrono::milliseconds(50));
  warmup.AddObject(page);
  h.Frame();
  EXPECT_TRUE(b->sprite->texture->decoded());
  EXPECT_FALSE(hidden->sprite->texture->decoded());
  EXPECT_TRUE(warmup.Done());
}

// Work after a frame that was long already waits a frame, never two; a picture whose
// pixels a renderer holds (given back) is not decoded again.
class Slow final : public Component {
 public:
  // Counts down once per update and may run below zero, which means quick frames until a test sets
  // it again.
  int slowFrames = 0;
  void Update() override {
    // Five milliseconds is well over the 1 ms budget that the test below gives the warm-up.
    if (slowFrames-- > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

TEST_F(PicturesTest, TheWarmUpLeavesALongFrameAloneButNotTwoAndSkipsWhatARendererHolds) {
  Picture("art/a.png");
  Picture("art/b.png");
  Warmup& warmup = e.Module<Warmup>();
  warmup.SetBudget(std::chrono::milliseconds(1));
  Slow& slow = e.CreateObject("Slow").AddComponent<Slow>();
  // Holding the texture keeps the same object in use, so the state seen here is that of the
  // picture the warm-up works on.
  auto a = resources.LoadRequired<Texture>("art/a");
  warmup.AddPicture("art/a");

  slow.slowFrames = 1;
  h.Frame();
  EXPECT_FALSE(a->decoded()) << "the frame took the budget itself";
  h.Frame();
  EXPECT_TRUE(a->decoded()) << "the next, quick one does the work";
  // Decoding and uploading are separate pieces, so this frame leaves room for whatever the
  // previous one did not reach.
  h.Frame();
  EXPECT_TRUE(warmup.Done());

  auto b = resources.LoadRequired<Texture>("art/b");
  warmup.AddPicture("art/b");
  // Three slow frames in a row: the first is left alone, and the second gets the work although it
  // is just as slow.
  slow.slowFrames = 3;
  h.Frame();
  EXPECT_FALSE(b->decoded());
  h.Frame();
  EXPECT_TRUE(b->decoded()) << "a machine slow every frame still gets its pictures ready";

  ASSERT_TRUE(a->ReleasePixels());
  EXPECT_TRUE(a->released());
  warmup.AddPicture("art/a");
  // Released and decoded are separate states. The queue empties by passing over the released
  // picture, so Step reports completion while decoded() stays false.
  EXPECT_TRUE(warmup.Step(std::chrono::seconds(10)));
  EXPECT_FALSE(a->decoded()) << "given back to a renderer: nothing to get ready";
}

// Art rasterised for a larger screen is loaded in place of the reference picture where
// there is one, and its sprite keeps the reference size in units.
TEST_F(PicturesTest, APictureScaleLoadsTheLargerArtAtTheSameSizeInUnits) {
  Picture("art/panel.png", 4, 2);
  Picture("art/panel@1.5x.png", 6, 3);
  Write("art/panel.sprite.json", R"({"border": [2, 0, 2, 0], "pixelsPerUnit": 2})");
  Picture("art/plain.png", 4, 2);
  resources.SetPictureScale(1.5f);
  auto panel = resources.LoadRequired<Sprite>("art/panel");
  EXPECT_EQ(panel->texture->width(), 6);
  EXPECT_EQ(panel->texture->scale, 1.5f);
  EXPECT_EQ(panel->name, "panel");
  EXPECT_EQ(panel->size(), glm::vec2(2, 1)) << "the reference 4x2 at 2 pixels a unit";
  EXPECT_EQ(panel->border, glm::vec4(3, 0, 3, 0)) << "borders count the larger picture's pixels";
  auto plain = resources.LoadRequired<Sprite>("art/plain");
  EXPECT_EQ(plain->texture->width(), 4) << "no larger art: the reference picture";
  EXPECT_EQ(plain->size(), glm::vec2(4, 2));
  EXPECT_EQ(Resources::PictureScaleFor(1.0f), 1.0f);  // 1280x720, and 1280x800 (the width decides)
  EXPECT_EQ(Resources::PictureScaleFor(1.5f), 1.5f);  // 1920x1080
  // Between the variants the larger one, which is brought down to the drawn size.
  EXPECT_EQ(Resources::PictureScaleFor(0.8f), 1.0f);     // 1024x768
  EXPECT_EQ(Resources::PictureScaleFor(1.0667f), 1.5f);  // 1366x768
  EXPECT_EQ(Resources::PictureScaleFor(2.0f), 1.5f);     // 2560x1440
}

}  // namespace
