#pragma once
// Loads assets by path without extension, relative to the asset root ("art/cars/body",
// "cars/base"), and keeps what it loaded. The root is the build's assets/ folder found
// beside the executable, or ZELK_ASSET_ROOT, or whatever SetRoot was given.
//
// Load returns nullptr for a resource that does not exist (callers decide what that
// means); LoadRequired makes it the engine's error. A file that exists but cannot be
// read (bad PNG, bad JSON) and a path that leaves the asset root are always errors.
//
// Kinds come from loaders registered per C++ type with the file extensions they read;
// the engine registers Texture (.png), Sprite (.png with an optional .sprite.json
// beside it), AudioClip (.wav), TextAsset (.txt .json .bytes .csv ...) and Template
// (.json). Other modules add their own kinds with RegisterLoader.
//
// Pictures are the memory of a game: a texture is read as far as its size and
// decoded when its pixels are first needed (drawn, painted, read), a clip as far as
// its length; and textures and sprites are kept only while something uses them, so
// a car's pictures go with the car. Everything else stays loaded.
//
// The files under the root are listed once, when the first resource is looked for;
// a path is then found in that list without asking the file system (a file added
// later is still found, by asking it).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// The file a loader reads.
struct ResourceFile {
  std::string path;            // resource path, without extension: "anim/car"
  std::string file;            // the same relative to the root, with extension: "anim/car.json"
  std::filesystem::path disk;  // where it is, inside the root
  // The whole file; an Error naming `file` when it cannot be read.
  std::string Read() const;
  // Its first `n` bytes (fewer when it is shorter), and its length.
  std::string ReadHead(std::size_t n) const;
  std::uint64_t Size() const;
};

class Resources final : public EngineModule {
 public:
  // How many loads may be under way inside one another (a template nesting a
  // template nesting ...).
  static constexpr std::size_t kMaxNestedLoads = 64;

  template <class T>
  using Loader = std::function<std::shared_ptr<const T>(Resources&, const ResourceFile&)>;

  explicit Resources(Engine& engine);
  ~Resources() override;

  Engine& engine() const { return engine_; }

  // The asset root; empty when none was found. Found on first use (FindRoot).
  const std::filesystem::path& root();
  // Where an asset tree is when nobody set one: $ZELK_ASSET_ROOT; else the build's
  // assets/ beside the executable (or one folder up); else the install's share/carfix
  // (the executable in its bin/); else carfix/ in a folder of $XDG_DATA_DIRS
  // (/usr/local/share:/usr/share when unset). Empty when none exists.
  static std::filesystem::path FindRoot();
  // Replaces the root and forgets everything loaded from the old one.
  void SetRoot(std::filesystem::path root);

  template <class T>
  std::shared_ptr<const T> Load(std::string_view path) {
    return std::static_pointer_cast<const T>(LoadErased(typeid(T), path));
  }
  template <class T>
  std::shared_ptr<const T> LoadRequired(std::string_view path) {
    if (auto found = Load<T>(path)) return found;
    throw MissingError(typeid(T), path);
  }
  // Every resource of that kind directly in the folder, sorted by name (byte order).
  // Names with a dot ("body.sprite") are sidecars and never resources of their own.
  template <class T>
  std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<const T>> out;
    for (auto& p : LoadAllErased(typeid(T), folder)) out.push_back(std::static_pointer_cast<const T>(p));
    return out;
  }

  // Adds (or replaces) the loader of a kind. `extensions` are tried in order
  // (".json", ".controller.json"); `kind` names it in messages ("animator controller").
  template <class T>
  void RegisterLoader(std::string kind, std::vector<std::string> extensions, Loader<T> load) {
    RegisterErased(
        typeid(T), std::move(kind), std::move(extensions),
        [load = std::move(load)](Resources& r, const ResourceFile& f) -> std::shared_ptr<const void> { return load(r, f); });
  }

  // The file a resource path names, or nothing when no such file exists. Throws for
  // a path that is malformed or leaves the root.
  std::optional<ResourceFile> Locate(std::string_view path, const std::vector<std::string>& extensions);
  // Forgets every loaded resource (the next Load reads the files again).
  void ClearCache() { cache_.clear(); }
  // Pictures rasterised for a screen this many times the reference layout's size
  // ("art/x@1.5x.png" beside "art/x.png"): loaded instead of the reference picture
  // where there is one, their sprites the same size in units. 1 (the default) keeps
  // to the reference pictures. Takes effect for pictures loaded from now on.
  void SetPictureScale(float scale);
  float pictureScale() const { return pictureScale_; }
  // The scale for pictures shown at `displayScale` screen pixels a reference unit (the
  // canvases' scale for the window): the art is built at 1 and 1.5 (the asset build's
  // ZELK_ART_VARIANTS), and the nearest variant at least as large is chosen (the
  // largest above 1.5): the renderer brings a picture down to the size it is drawn
  // with less loss than it could bring one up. A window taller than 16:9 but no wider
  // than 1280 shows the reference art as it is.
  static float PictureScaleFor(float displayScale) { return displayScale > 1.004f ? 1.5f : 1.0f; }
  // The files of pictures whose pixels could not be had when first used (a file cut
  // short after its header, one gone since): each is drawn clear and logged, and a
  // scripted run fails on them.
  std::vector<std::string> FailedPictures() const;
  // Resources of that kind are kept only while something else holds them.
  template <class T>
  void KeepWhileUsed() {
    KeepWhileUsedErased(typeid(T));
  }

 private:
  using ErasedLoader = std::function<std::shared_ptr<const void>(Resources&, const ResourceFile&)>;
  struct Kind {
    std::string name;
    std::vector<std::string> extensions;
    ErasedLoader load;
    bool whileUsed = false;
  };
  // A loaded resource: held, or (kinds kept while used) only watched.
  struct Entry {
    std::shared_ptr<const void> held;
    std::weak_ptr<const void> watched;
  };
  struct Key {
    std::type_index type;
    std::string path;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return k.type.hash_code() ^ std::hash<std::string>()(k.path); }
  };

  std::shared_ptr<const void> LoadErased(std::type_index type, std::string_view path);
  std::vector<std::shared_ptr<const void>> LoadAllErased(std::type_index type, std::string_view folder);
  void RegisterErased(std::type_index type, std::string kind, std::vector<std::string> extensions, ErasedLoader load);
  void KeepWhileUsedErased(std::type_index type);
  // Fills files_ from the root, once.
  void ListFiles();
  const Kind& KindOf(std::type_index type) const;
  Error MissingError(std::type_index type, std::string_view path) const;
  // Checks a resource path ("a/b") and returns it normalised; throws when it is malformed or escapes.
  std::string CheckPath(std::string_view path, bool allowEmpty) const;
  // The canonical file if it lies inside the root; throws when it escapes.
  std::filesystem::path Contain(const std::filesystem::path& file, std::string_view path);

  Engine& engine_;
  std::optional<std::filesystem::path> root_;
  std::filesystem::path canonicalRoot_;
  std::unordered_map<std::type_index, Kind> kinds_;
  std::unordered_map<Key, Entry, KeyHash> cache_;
  // The regular files under the root, relative with extension, as listed once; and
  // whether they were.
  std::unordered_set<std::string> files_;
  bool listed_ = false;
  float pictureScale_ = 1;
  std::string pictureSuffix_;  // "@1.5x" for 1.5, empty for 1
  // Shared with the pictures' decoders, which may outlive this module.
  // Filled where the pictures are decoded (the renderer may decode one on a thread of its own).
  struct FailedFiles {
    std::mutex mutex;
    std::vector<std::string> files;
  };
  std::shared_ptr<FailedFiles> failedPictures_ = std::make_shared<FailedFiles>();
  std::vector<Key> loading_;  // loads in progress, outermost first: a file that needs itself is a cycle
};

}  // namespace engine
