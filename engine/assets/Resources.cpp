/*
 * Finds files under one asset root and turns them into typed, cached assets. A load checks the
 * path, looks in the cache, has Locate try the kind's extensions, then runs the loader registered
 * for that type, which may itself load other resources through the same object. The cache is keyed
 * by type and path and holds an asset either strongly or only while someone else uses it. The root
 * is searched for on first need, and changing it drops the cache and the file listing.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/assets/Json.h"
#include "engine/assets/Png.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Wav.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/OutsideFiles.h"

namespace engine {

namespace fs = std::filesystem;

Resources& Engine::resources() { return Module<Resources>(); }

namespace {

// The largest file of an asset tree: a picture of several thousand pixels a side.
constexpr std::size_t kMaxAssetBytes = 64 << 20;

// Opens `disk` but names `file` in errors, so messages show the path within the asset tree. A file
// above the limit of 64 MiB is an error, not a shortened text.
std::string ReadFile(const fs::path& disk, const std::string& file) {
  FileText read = ReadFileBounded(disk, kMaxAssetBytes);
  if (!read) throw Error(file + ": cannot be read (" + read.error + ")");
  return std::move(read.text);
}

}  // namespace

std::string ResourceFile::Read() const { return ReadFile(disk, file); }

// Gives at most n bytes: a shorter file yields a shorter string, and the caller has to check the
// length, as ReadPngSize does.
std::string ResourceFile::ReadHead(std::size_t n) const {
  // Opening a FIFO in the tree would wait for a writer.
  std::error_code ec;
  if (!fs::is_regular_file(disk, ec)) throw Error(file + ": cannot be read (" + DescribeFileKind(disk) + ")");
  std::ifstream in(disk, std::ios::binary);
  if (!in) throw Error(file + ": cannot be read");
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  // Reaching the end early sets only eof and fail, which is no error here; bad means that the read
  // itself broke.
  if (in.bad()) throw Error(file + ": cannot be read");
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

std::uint64_t ResourceFile::Size() const {
  std::error_code ec;
  auto size = fs::file_size(disk, ec);
  if (ec) throw Error(file + ": cannot be read");
  return size;
}

namespace {

// "ui/icons/star" gives "star". Without a slash rfind returns npos, and npos + 1 wraps to 0, so
// the whole path is kept.
std::string Stem(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The sprite's settings beside its picture: pivot, border, pixels per unit, rect.
// Lengths are written in pixels of the reference picture; a picture rasterised at
// `scale` times that has as many more.
void ApplySpriteSettings(Sprite& s, const std::string& file, const std::string& text, float scale) {
  const nlohmann::json j = ParseJson(text, file);
  if (!j.is_object()) throw Error(file + ": expected an object");
  auto numbers = [&](const std::string& key, std::size_t n) {
    // The const operator[] needs a key that exists; it does, as the callers pass keys taken from j
    // itself.
    const auto& v = j[key];
    if (!v.is_array() || v.size() != n || !std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); }))
      throw Error(file + ": " + key + ": expected " + std::to_string(n) + " numbers");
    std::vector<float> out;
    for (auto& x : v) out.push_back(x.template get<float>());
    return out;
  };
  // Keys are optional and an absent one leaves the sprite's value as it was, but an unknown one is
  // an error, so a misspelt setting cannot go unnoticed.
  for (auto& [key, value] : j.items()) {
    if (key == "pivot") {
      auto p = numbers(key, 2);
      // Unlike the lengths below, the pivot is not multiplied by scale.
      s.pivot = {p[0], p[1]};
    } else if (key == "border") {
      auto b = numbers(key, 4);
      s.border = glm::vec4(b[0], b[1], b[2], b[3]) * scale;
    } else if (key == "rect") {
      auto r = numbers(key, 4);
      Rect rect{r[0] * scale, r[1] * scale, r[2] * scale, r[3] * scale};
      // Compared after scaling, against the texture really loaded: at scale 2 a rect of 10, 0, 32,
      // 32 becomes 20, 0, 64, 64 and needs a texture at least 84 wide and 64 high. Touching the
      // far edge is allowed.
      if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > s.texture->width() ||
          rect.y + rect.height > s.texture->height())
        throw Error(file + ": rect: outside the texture");
      s.rect = rect;
    } else if (key == "pixelsPerUnit") {
      if (!value.is_number() || value.get<float>() <= 0) throw Error(file + ": pixelsPerUnit: expected a positive number");
      // Scaling this too keeps the size in units: 64 pixels at 100 per unit and 128 pixels at 200
      // per unit are both 0.64 units.
      s.pixelsPerUnit = value.get<float>() * scale;
    } else {
      throw Error(file + ": unknown key '" + key + "'");
    }
  }
}

}  // namespace

Resources::Resources(Engine& engine) : engine_(engine) {
  RegisterLoader<Texture>("texture", {".png"}, [](Resources& r, const ResourceFile& reference) {
    std::optional<ResourceFile> scaled;
    if (!r.pictureSuffix_.empty()) scaled = r.Locate(reference.path + r.pictureSuffix_, {".png"});
    const ResourceFile& f = scaled ? *scaled : reference;
    // The size now (a file that is no PNG is refused here), the pixels when first used.
    PngSize size = ReadPngSize(f.ReadHead(kPngHeaderBytes), f.Size(), f.file);
    // The decoding function captures copies of the paths and the size and its own pointer to the
    // failure list, not the Resources object, so it does not depend on r when it runs later.
    auto t = std::make_shared<Texture>(size.width, size.height, [disk = f.disk, file = f.file, size, failed = r.failedPictures_] {
      try {
        Texture decoded = DecodePng(ReadFile(disk, file), file);
        // The size was already given out from the header, and sprite rects were checked against
        // it, so a file replaced since then by one of another size is refused.
        if (decoded.width() != size.width || decoded.height() != size.height)
          throw Error(file + ": the picture is " + std::to_string(decoded.width()) + "x" + std::to_string(decoded.height()) +
                      ", not " + std::to_string(size.width) + "x" + std::to_string(size.height) + " as its header said");
        return decoded;
      } catch (...) {
        std::lock_guard lock(failed->mutex);
        // Each file is listed once, however often its decoding fails.
        if (std::find(failed->files.begin(), failed->files.end(), file) == failed->files.end()) failed->files.push_back(file);
        throw;
      }
    });
    // Named after the requested path, so the name is the same whichever picture was chosen.
    t->name = Stem(reference.path);
    // Set only when the scaled picture was found; the sprite loader reads it to convert its
    // settings.
    if (scaled) t->scale = r.pictureScale_;
    return t;
  });
  RegisterLoader<Sprite>("sprite", {".png"}, [](Resources& r, const ResourceFile& f) {
    // Same path but another type, hence another cache key: loading the texture from within the
    // sprite's load is not taken for a cycle.
    auto texture = r.LoadRequired<Texture>(f.path);
    float scale = texture->scale;
    auto s = Sprite::Create(std::move(texture), std::nullopt, {0.5f, 0.5f}, scale);
    s->name = Stem(f.path);
    // For "ui/star" the settings are in "ui/star.sprite.json"; without that file the sprite keeps
    // what Create gave it.
    if (auto settings = r.Locate(f.path + ".sprite", {".json"})) ApplySpriteSettings(*s, settings->file, settings->Read(), scale);
    return s;
  });
  RegisterLoader<AudioClip>("audio clip", {".wav"}, [](Resources&, const ResourceFile& f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = Stem(f.path);
    // The clip carries the path on disk and a length; no samples are stored in it here.
    clip->path = f.disk.string();
    clip->length = WavFileLength(f.disk, f.file);
    return clip;
  });
  // The order of extensions is a priority: of "notes.txt" and "notes.json", both plain files in
  // the listing, "notes" loads the .txt.
  RegisterLoader<TextAsset>("text asset", {".txt", ".json", ".bytes", ".csv", ".xml", ".yaml", ".md", ".html"},
                            [](Resources&, const ResourceFile& f) {
                              return std::make_shared<TextAsset>(TextAsset{Stem(f.path), f.path, f.Read()});
                            });
  // Shares .json with text assets; the requested type decides which loader runs, and each type has
  // its own cache entry.
  RegisterLoader<Template>("template", {".json"},
                           [](Resources& r, const ResourceFile& f) { return Template::Parse(r, f.path, f.Read()); });
  // Must follow the registrations: KeepWhileUsed throws for a type with no loader, and registering
  // a type again resets the setting.
  KeepWhileUsed<Texture>();
  KeepWhileUsed<Sprite>();
}

std::vector<std::string> Resources::FailedPictures() const {
  // Decoding adds to this list under the same mutex, so the copy is made while holding it.
  std::lock_guard lock(failedPictures_->mutex);
  return failedPictures_->files;
}

void Resources::SetPictureScale(float scale) {
  // Written as a negation so that NaN is refused as well.
  if (!(scale > 0)) throw Error("a picture scale must be above 0");
  pictureScale_ = scale;
  pictureSuffix_.clear();
  if (scale != 1) {
    char text[32];
    // %g drops trailing zeros: 2 gives "@2x" and 1.5 gives "@1.5x". At scale 1 the suffix stays
    // empty and the texture loader skips the extra lookup.
    std::snprintf(text, sizeof text, "@%gx", static_cast<double>(scale));
    pictureSuffix_ = text;
  }
}

void Resources::KeepWhileUsedErased(std::type_index type) {
  auto it = kinds_.find(type);
  if (it == kinds_.end()) throw Error(std::string("no resource loader for ") + type.name());
  it->second.whileUsed = true;
  for (auto& [key, entry] : cache_)
    if (key.type == type && entry.held) {
      // The weak pointer is taken before the strong one is dropped; the other way round an asset
      // held only by the cache would be gone already.
      entry.watched = entry.held;
      entry.held = nullptr;
    }
}

Resources::~Resources() = default;

// The environment variable wins and is returned without checking that it exists. Otherwise the
// first candidate that is a directory is used: places near the executable, then the system data
// folders in their listed order. An empty path means none was found.
fs::path Resources::FindRoot() {
  const char* env = std::getenv("ZELK_ASSET_ROOT");
  if (env && *env) return env;
  std::vector<fs::path> candidates;
  std::error_code ec;
  if (fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec) {
    const fs::path bin = exe.parent_path();
    candidates = {bin.parent_path() / "assets", bin / "assets", bin.parent_path() / "share" / "carfix"};
  }
  // The user's own XDG data folder is where the player's store lives, not a tree.
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  // The default list splits at index 16 into "/usr/local/share" and "/usr/share"; after the last
  // entry start is size + 1, which ends the loop.
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    // Relative entries are invalid by the XDG rules and are skipped.
    if (fs::path dir = list.substr(start, end - start); dir.is_absolute()) candidates.push_back(dir / "carfix");
    start = end + 1;
  }
  for (const fs::path& candidate : candidates)
    if (fs::is_directory(candidate, ec)) return candidate;
  return {};
}

const fs::path& Resources::root() {
  // An empty result is stored too, so a failed search is not repeated until SetRoot is called.
  if (!root_) SetRoot(FindRoot());
  return *root_;
}

void Resources::SetRoot(fs::path root) {
  // Cached assets and listed names belong to the old root, and the same path may mean another file
  // under the new one.
  cache_.clear();
  files_.clear();
  listed_ = false;
  std::error_code ec;
  // The resolved form has its links followed, as Contain needs for comparing; root_ keeps the path
  // as given.
  canonicalRoot_ = root.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(root), ec);
  root_ = std::move(root);
}

void Resources::RegisterErased(std::type_index type, std::string kind, std::vector<std::string> extensions, ErasedLoader load) {
  kinds_.insert_or_assign(type, Kind{std::move(kind), std::move(extensions), std::move(load), false});
  // Assets made by the previous loader must not be returned for the new one.
  std::erase_if(cache_, [&](auto& entry) { return entry.first.type == type; });
}

const Resources::Kind& Resources::KindOf(std::type_index type) const {
  auto it = kinds_.find(type);
  if (it == kinds_.end()) throw Error("no resource loader for " + TypeName(type));
  return it->second;
}

// Returns the path in the form used for cache keys, or throws. allowEmpty is for folders: empty
// then means the root itself, and one trailing slash is dropped.
std::string Resources::CheckPath(std::string_view path, bool allowEmpty) const {
  std::string p(path);
  if (allowEmpty && !p.empty() && p.back() == '/') p.pop_back();
  auto refuse = [&](const char* why) { return Error("resource path '" + std::string(path) + "' " + why); };
  if (p.empty()) {
    if (allowEmpty) return p;
    throw refuse("is empty");
  }
  if (p.front() == '/') throw refuse("is absolute; paths are relative to the asset root");
  if (p.find('\\') != std::string::npos || p.find('\0') != std::string::npos) throw refuse("has a forbidden character");
  std::size_t start = 0;
  // The bound includes size() so that a trailing slash is caught: "ui/" leaves an empty last name
  // at index 3.
  while (start <= p.size()) {
    std::size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string_view part(p.data() + start, end - start);
    if (part.empty()) throw refuse("has an empty name");
    // Only whole names are compared, so "a..b" is accepted while "a/../b" is refused.
    if (part == "." || part == "..") throw refuse("leaves the asset root");
    start = end + 1;
  }
  return p;
}

fs::path Resources::Contain(const fs::path& file, std::string_view path) {
  std::error_code ec;
  fs::path real = fs::canonical(file, ec);
  if (ec) throw Error("resource path '" + std::string(path) + "' cannot be resolved: " + ec.message());
  // Compares whole path components, not characters: with the root /data/assets, /data/assets2/x
  // differs at the second name and is refused, though its text starts the same.
  auto [r, f] = std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(), real.begin(), real.end());
  if (r != canonicalRoot_.end()) throw Error("resource path '" + std::string(path) + "' leaves the asset root");
  return real;
}

// Tries the listing first, then the disk, which also finds links and files added since the listing
// was made. Within each pass the extensions count in their given order. Nothing found gives
// nullopt, not an error.
std::optional<ResourceFile> Resources::Locate(std::string_view path, const std::vector<std::string>& extensions) {
  std::string p = CheckPath(path, false);
  const fs::path& base = root();
  if (base.empty()) return std::nullopt;
  ListFiles();
  for (const std::string& ext : extensions) {
    std::string file = p + ext;
    // Listed files lie inside the root (the listing follows no links).
    if (files_.contains(file)) return ResourceFile{p, file, canonicalRoot_ / file};
  }
  for (const std::string& ext : extensions) {
    fs::path candidate = base / (p + ext);
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    return ResourceFile{p, p + ext, Contain(candidate, path)};
  }
  return std::nullopt;
}

void Resources::ListFiles() {
  if (listed_) return;
  // Set before the work, so a root that cannot be read is not walked again on each lookup.
  listed_ = true;
  std::error_code ec;
  if (canonicalRoot_.empty() || !fs::is_directory(canonicalRoot_, ec)) return;
  for (auto it = fs::recursive_directory_iterator(canonicalRoot_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Links are left to the slow path, which checks where they lead.
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    // Stored relative to the root with forward slashes, the same form in which Locate builds its
    // names.
    files_.insert(it->path().lexically_relative(canonicalRoot_).generic_string());
  }
}

// Returns null when no file matches, and caches nothing then, so a file added later can still be
// found. A broken file throws.
std::shared_ptr<const void> Resources::LoadErased(std::type_index type, std::string_view path) {
  const Kind& kind = KindOf(type);
  Key key{type, CheckPath(path, false)};
  if (auto it = cache_.find(key); it != cache_.end()) {
    if (it->second.held) return it->second.held;
    // An entry whose asset has died falls through and is loaded again into the same slot.
    if (auto alive = it->second.watched.lock()) return alive;
  }

  // loading_ is the stack of loads in progress; meeting the same key again means the asset needs
  // itself. If a loads b and b loads a, the message reads "a -> b -> a". Loads before the cycle
  // began, and those of other types, are left out of it.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    std::string chain;
    bool inCycle = false;
    for (const Key& k : loading_) {
      if (k == key) inCycle = true;
      if (inCycle && k.type == type) chain += k.path + " -> ";
    }
    throw Error(kind.name + " cycle: " + chain + key.path);
  }
  auto file = Locate(key.path, kind.extensions);
  if (!file) return nullptr;
  // Files that load files (templates nesting templates) each take a share of the
  // stack; a chain longer than any real asset tree has is refused before it runs out.
  if (loading_.size() >= kMaxNestedLoads)
    throw Error(file->file + ": resources nested more than " + std::to_string(kMaxNestedLoads) + " deep");

  loading_.push_back(key);
  std::shared_ptr<const void> loaded;
  try {
    loaded = kind.load(*this, *file);
  } catch (const Error&) {
    // Every way out must pop the key, or the next load of this path would be reported as a cycle.
    // An engine Error passes unchanged; other exceptions get the file's name in front.
    loading_.pop_back();
    throw;
  } catch (const std::exception& e) {
    loading_.pop_back();
    throw Error(file->file + ": " + e.what());
  }
  loading_.pop_back();
  if (!loaded) return nullptr;
  Entry& entry = cache_[std::move(key)];
  if (kind.whileUsed)
    entry = {nullptr, loaded};
  else
    entry = {loaded, {}};
  return loaded;
}

// Loads the files directly in the folder, not those in its subfolders. A folder that does not
// exist gives an empty list, while one broken file makes the whole call throw.
std::vector<std::shared_ptr<const void>> Resources::LoadAllErased(std::type_index type, std::string_view folder) {
  const Kind& kind = KindOf(type);
  std::string p = CheckPath(folder, true);
  std::vector<std::shared_ptr<const void>> out;
  if (root().empty()) return out;
  fs::path dir = p.empty() ? root() : root() / p;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  Contain(dir, folder);
  // The set sorts the names, since directory order is unspecified, and merges files differing only
  // in extension: "a.txt" and "a.json" give one "a", for which Locate then chooses.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string file = entry.path().filename().string();
    for (const std::string& ext : kind.extensions) {
      if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) continue;
      std::string name = file.substr(0, file.size() - ext.size());
      // A name with another dot is skipped, so "star.sprite.json" is not taken for an asset of its
      // own when .json files are collected.
      if (name.find('.') == std::string::npos) names.insert(name);
    }
  }
  for (const std::string& name : names)
    if (auto loaded = LoadErased(type, p.empty() ? name : p + "/" + name)) out.push_back(std::move(loaded));
  return out;
}

// Lists each file name that was tried, such as "ui/shop.json" for the template "ui/shop", and
// reads root_ directly, so composing the message starts no search for a root.
Error Resources::MissingError(std::type_index type, std::string_view path) const {
  const Kind& kind = KindOf(type);
  std::string tried;
  for (const std::string& ext : kind.extensions) tried += (tried.empty() ? "" : ", ") + std::string(path) + ext;
  std::string where = root_ && !root_->empty() ? " under " + root_->string() : " (no asset root was found)";
  return Error("no " + kind.name + " '" + std::string(path) + "' (" + tried + ")" + where);
}

}  // namespace engine
