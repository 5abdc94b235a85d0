/*
 * Turns files written into a temporary asset root into texts, textures, sprites, audio clips and a
 * resource kind registered by a test, and checks what comes back. Most tests write a file, ask
 * `resources` for it by path without its extension, then compare the object or the `Error` thrown.
 * Loaded texts are shared through a cache that does not notice changes on disk, so a test that
 * rewrites one must call ClearCache before it can see the new content. The last test builds
 * engines of its own and changes the process environment, which it has to put back for whatever
 * runs after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioMixer.h"
#include "tests/engine/assets/AssetFixture.h"

namespace {

using namespace engine;
using ::testing::HasSubstr;

class ResourcesTest : public testsupport::assets::AssetFixture {};

// Builds a PCM WAV whose samples are all zero bytes. `dataBytes` is both the size written in the
// data header and the number of bytes that follow, so a test that wants the two to disagree has to
// cut the result afterwards.
std::string Wav(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bits, std::uint32_t dataBytes, bool listChunk) {
  std::string b;
  // WAV numbers are little-endian: the lowest byte is pushed first, whatever the byte order of the
  // machine.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  b += "RIFF";
  // The RIFF size stays zero, so the lengths expected below hold only if the loader does not
  // depend on it.
  u32(0);
  b += "WAVE";
  b += "fmt ";
  u32(16);
  u16(1);
  u16(channels);
  u32(sampleRate);
  // Bytes per second, the figure that turns a data size into a length: 44100 Hz, 2 channels and 16
  // bits give 176,400.
  u32(sampleRate * channels * bits / 8);
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(bits);
  if (listChunk) {  // an odd-sized chunk before the data, padded to even
    b += "LIST";
    u32(3);
    b += "abc";
    // The pad byte is not counted in the chunk's size of 3. A reader that stepped by the size
    // alone would land here instead of on the "data" tag.
    b.push_back('\0');
  }
  b += "data";
  u32(dataBytes);
  b += std::string(dataBytes, '\0');
  return b;
}

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndCaches) {
  Write("texts/hello.txt", "hi\nthere");
  auto text = resources.Load<TextAsset>("texts/hello");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "hi\nthere");
  EXPECT_EQ(text->name, "hello");
  EXPECT_EQ(text->bytes().size(), 8u);
  EXPECT_EQ(resources.Load<TextAsset>("texts/hello"), text) << "the second load is the cached one";

  // The file on disk now differs from the cached text, so the old words prove the cache answered,
  // and the new ones after ClearCache prove the file was read again.
  Write("texts/hello.txt", "changed");
  EXPECT_EQ(resources.Load<TextAsset>("texts/hello")->text, "hi\nthere");
  resources.ClearCache();
  EXPECT_EQ(resources.Load<TextAsset>("texts/hello")->text, "changed");

  EXPECT_EQ(resources.Load<TextAsset>("texts/absent"), nullptr) << "missing is nothing for Load";
  try {
    resources.LoadRequired<TextAsset>("texts/absent");
    FAIL() << "LoadRequired of a missing file must throw";
  } catch (const Error& err) {
    EXPECT_THAT(err.what(), HasSubstr("no text asset 'texts/absent'"));
  }
}

// A text the size of a disk was read whole into memory (the language list, the
// policy texts); a file past the bound is refused without being read.
TEST_F(ResourcesTest, AFileLargerThanAnyAssetIsRefusedUnread) {
  // resize_file needs an existing file, hence this small write first. The new size is 67,108,865
  // bytes, a single byte past the bound.
  Write("db/huge.json", "[]");
  std::filesystem::resize_file(root / "db/huge.json", (64u << 20) + 1);  // sparse: nothing written
  try {
    resources.LoadRequired<TextAsset>("db/huge");
    FAIL() << "a file past the bound must not load";
  } catch (const Error& err) {
    EXPECT_THAT(err.what(), HasSubstr("db/huge.json: cannot be read"));
    EXPECT_THAT(err.what(), HasSubstr("is larger than 64 MiB"));
  }
}

// The order is by character code, so "C" (67) comes before "a" (97). a.sprite.json also ends in
// .json, which is a text extension here, and has to be left out by its longer ending.
TEST_F(ResourcesTest, LoadAllIsSortedAndSkipsSidecarsAndSubfolders) {
  Write("lines/b.txt", "B");
  Write("lines/a.txt", "A");
  Write("lines/C.json", "C");
  Write("lines/a.sprite.json", "{}");
  Write("lines/deeper/d.txt", "D");
  Write("lines/notes.png", "not text");
  std::vector<std::string> names;
  for (auto& t : resources.LoadAll<TextAsset>("lines")) names.push_back(t->name);
  EXPECT_EQ(names, (std::vector<std::string>{"C", "a", "b"}));
  EXPECT_EQ(resources.LoadAll<TextAsset>("lines")[1], resources.Load<TextAsset>("lines/a")) << "shares the cache";
  EXPECT_TRUE(resources.LoadAll<TextAsset>("none").empty());
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
  // The secret lies in `dir`, the parent of the root, so a path reaches it only by climbing out or
  // by following a link.
  WriteAt(dir / "secret.txt", "outside");
  std::filesystem::create_directories(root / "inside");
  std::filesystem::create_symlink(dir / "secret.txt", root / "inside" / "link.txt");
  // A folder link to the root's own parent: "up/secret" has no ".." in it and still ends outside,
  // so checking the spelling of the path is not enough.
  std::filesystem::create_directory_symlink(dir, root / "up");
  Write("inside/ok.txt", "fine");
  std::filesystem::create_symlink(root / "inside" / "ok.txt", root / "alias.txt");

  // The last two paths name a file that is inside the root and exists. They are refused for their
  // spelling alone, a doubled slash and a leading dot.
  for (const char* path :
       {"../secret", "inside/../../secret", "/etc/passwd", "inside/link", "up/secret", "inside//ok", "./inside/ok"}) {
    EXPECT_THROW(resources.Load<TextAsset>(path), Error) << path;
  }
  EXPECT_THROW(resources.LoadAll<TextAsset>("up"), Error);
  EXPECT_THROW(resources.LoadAll<TextAsset>(".."), Error);
  EXPECT_EQ(resources.Load<TextAsset>("alias")->text, "fine") << "a link that stays inside is followed";
}

TEST_F(ResourcesTest, TexturesAreBottomUpAndSpritesCoverThemByDefault) {
  Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 128};
  // Three rows, top one red, the others blue; width 2.
  Write("art/flag.png", testsupport::assets::EncodePng(2, 3, {red, red, blue, blue, blue, blue}));
  auto texture = resources.LoadRequired<Texture>("art/flag");
  EXPECT_EQ(texture->width(), 2);
  EXPECT_EQ(texture->height(), 3);
  EXPECT_EQ(texture->name, "flag");
  EXPECT_EQ(texture->GetPixel32(0, 0), blue) << "row 0 is the bottom row";
  EXPECT_EQ(texture->GetPixel32(1, 2), red);

  auto sprite = resources.LoadRequired<Sprite>("art/flag");
  EXPECT_EQ(sprite->texture, texture);
  EXPECT_EQ(sprite->rect, (Rect{0, 0, 2, 3}));
  EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->border, glm::vec4(0));
  EXPECT_EQ(sprite->pixelsPerUnit, 1);
  EXPECT_EQ(sprite->size(), glm::vec2(2, 3));

  Write("art/panel.png", testsupport::assets::EncodePng(2, 3, {red, red, blue, blue, blue, blue}));
  // The size in units is pixels divided by pixelsPerUnit, so 2x3 at 2 becomes 1x1.5. The border
  // stays in pixels and is not divided.
  Write("art/panel.sprite.json", R"({"pivot": [0, 1], "border": [1, 0, 1, 2], "pixelsPerUnit": 2})");
  auto panel = resources.LoadRequired<Sprite>("art/panel");
  EXPECT_EQ(panel->pivot, glm::vec2(0, 1));
  EXPECT_EQ(panel->border, glm::vec4(1, 0, 1, 2));
  EXPECT_EQ(panel->size(), glm::vec2(1, 1.5f));

  // The PNG signature is correct and only what follows is nonsense, so the error has to come from
  // reading the picture, not from a check of its first bytes.
  Write("art/broken.png", "\x89PNG\r\n\x1a\n garbage");
  EXPECT_THAT([&] { resources.Load<Texture>("art/broken"); },
              ::testing::ThrowsMessage<Error>(HasSubstr("art/broken.png: not a readable PNG")));
  Write("art/bad.png", testsupport::assets::EncodePng(1, 1, {red}));
  Write("art/bad.sprite.json", R"({"pivot": [0, 1], "piv": 2})");
  EXPECT_THAT([&] { resources.Load<Sprite>("art/bad"); },
              ::testing::ThrowsMessage<Error>(HasSubstr("art/bad.sprite.json: unknown key 'piv'")));
}

TEST_F(ResourcesTest, AudioClipLengthComesFromTheWavHeader) {
  // 44100 * 4 * 3 / 2 is 264,600 bytes, which at 176,400 bytes a second lasts 1.5 seconds. The
  // tone is 2,000 bytes at 8,000 a second, 0.25 seconds, and is found only by stepping over the
  // extra chunk.
  Write("sfx/click.wav", Wav(44100, 2, 16, 44100 * 4 * 3 / 2, false));
  Write("sfx/tone.wav", Wav(8000, 1, 8, 2000, true));
  auto click = resources.LoadRequired<AudioClip>("sfx/click");
  EXPECT_FLOAT_EQ(click->length, 1.5f);
  EXPECT_EQ(click->name, "click");
  EXPECT_TRUE(std::filesystem::exists(click->path));
  EXPECT_FLOAT_EQ(resources.LoadRequired<AudioClip>("sfx/tone")->length, 0.25f);

  // At 8,000 bytes a second the length must follow the 4,000 bytes present, not the 8,000
  // declared.
  std::string truncated = Wav(8000, 1, 8, 8000, false);
  truncated.resize(truncated.size() - 4000);  // declares a second, holds half
  Write("sfx/cut.wav", truncated);
  EXPECT_FLOAT_EQ(resources.LoadRequired<AudioClip>("sfx/cut")->length, 0.5f);

  // Both tags are where a WAV has them, but there is no "fmt " chunk to take a rate from.
  Write("sfx/fake.wav", "RIFF....WAVEdata");
  EXPECT_THROW(resources.Load<AudioClip>("sfx/fake"), Error);
  Write("sfx/text.wav", "hello");
  EXPECT_THROW(resources.Load<AudioClip>("sfx/text"), Error);
}

// A kind another module adds: read from its own files and named by template fields.
struct Recipe {
  std::string text;
};
class Cook : public Component {
 public:
  std::shared_ptr<const Recipe> recipe;
};

TEST_F(ResourcesTest, ModulesAddResourceKindsThatTemplatesCanName) {
  // ".recipe.json" also ends in ".json", the ending of templates. The longer ending has to win, or
  // the LoadAll of templates below would count three files instead of one.
  resources.RegisterLoader<Recipe>("recipe", {".recipe.json"},
                                   [](Resources&, const ResourceFile& f) { return std::make_shared<Recipe>(Recipe{f.Read()}); });
  e.Module<ComponentRegistry>().Register<Cook>("Cook", [](Cook& c, FieldReader& f) { f.Read("recipe", c.recipe); });
  Write("food/soup.recipe.json", "hot");
  Write("food/cake.recipe.json", "sweet");
  Write("food/kitchen.json", R"({"components": [{"type": "Cook", "fields": {"recipe": "food/soup"}}]})");

  EXPECT_EQ(resources.LoadRequired<Recipe>("food/soup")->text, "hot");
  EXPECT_EQ(resources.LoadAll<Recipe>("food").size(), 2u);
  EXPECT_EQ(resources.LoadAll<Template>("food").size(), 1u) << "soup.recipe.json is not a template";
  GameObject& kitchen = Instantiate(e, "food/kitchen");
  // Compares pointers: the component's field and a later Load share one Recipe.
  EXPECT_EQ(kitchen.RequireComponent<Cook>().recipe, resources.Load<Recipe>("food/soup"));
}

TEST(ResourcesRootTest, FoundFromTheEnvironmentOrBesideTheExecutable) {
  Harness h;
  const char* saved = std::getenv("ZELK_ASSET_ROOT");
  // Copied at once, because setenv may invalidate the pointer getenv returned.
  std::string keep = saved ? saved : "";
  setenv("ZELK_ASSET_ROOT", "/tmp/zelk-some-root", 1);
  // The engine was built before the variable was set, so the root has to be looked up when asked
  // for, not at construction. The folder need not exist.
  EXPECT_EQ(h.engine().resources().root(), std::filesystem::path("/tmp/zelk-some-root"));

  // A fresh engine, so that nothing the first one found can carry over.
  Harness h2;
  unsetenv("ZELK_ASSET_ROOT");
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::filesystem::path found = h2.engine().resources().root();
  // The branches follow the order of the search: `assets` beside the executable's folder comes
  // before `assets` within it, and with neither the root is empty.
  if (std::filesystem::is_directory(exe.parent_path() / "assets"))
    EXPECT_EQ(found, exe.parent_path() / "assets");
  else if (std::filesystem::is_directory(exe / "assets"))
    EXPECT_EQ(found, exe / "assets");
  else
    EXPECT_TRUE(found.empty());
  // Nothing to do when the variable was not set at the start, as it has been unset above.
  if (saved) setenv("ZELK_ASSET_ROOT", keep.c_str(), 1);
}

}  // namespace
