#pragma once
// The texts a person reads, in the language the app speaks. Each language has one
// catalogue in the asset tree, lang/<code>.po, in gettext's format so that a
// translator's usual tools edit it. Its message identifiers are the English texts
// themselves: English needs no catalogue, and a text that a catalogue lacks (absent,
// left empty, or marked fuzzy) is shown in English.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// One language's catalogue: English text -> its translation.
class StringTable final {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  // Reads a .po file. What the reader reports as an error (a broken quote, a
  // duplicate message, a file that is not UTF-8) is an Error naming the file and
  // line. Untranslated, fuzzy and obsolete messages are left out, so they fall back.
  static StringTable Read(const std::filesystem::path& file);

  // The translation, or null when the catalogue has none.
  const std::string* Find(std::string_view english) const;
  const Entries& entries() const { return entries_; }
  // The texts the file lists without a translation to show (empty or fuzzy), in file
  // order: a template catalogue (.pot) lists every text here.
  const std::vector<std::string>& untranslated() const { return untranslated_; }

 private:
  Entries entries_;
  std::vector<std::string> untranslated_;
};

// The catalogue name of a system-language number (engine::SystemLanguage): "de" for
// German, "pt" for Portuguese, "zh_TW" for Chinese (traditional); "en" for English
// and for numbers the engine does not know.
std::string CatalogueCode(int systemLanguage);

// Replaces the placeholders of a translated pattern ("%s", "%d", in order) with the
// values, so a translation may move them where its grammar puts them. "%%" is "%".
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values);

class Strings final : public EngineModule {
 public:
  explicit Strings(Engine& engine);

  // The language the app speaks, a system-language number; the device's until the
  // app says otherwise.
  int language() const { return language_; }
  void SetLanguage(int systemLanguage);
  // Counts language changes, so a text on screen knows when to look again.
  unsigned generation() const { return generation_; }

  // The text in the app's language, or in the given one.
  std::string Get(std::string_view english);
  std::string Get(int systemLanguage, std::string_view english);
  // A long text (the policy, the terms) paragraph by paragraph: paragraphs are
  // separated by an empty line and each is a message of its own, as translators
  // handle documents, so a paragraph not yet translated stays English alone. The
  // empty lines themselves are kept as they are.
  std::string GetDocument(int systemLanguage, std::string_view english);

  // The language's catalogue, read once from the asset tree; null for English, or
  // when the asset tree has none for it (logged once).
  const StringTable* Catalogue(int systemLanguage);

 private:
  Engine& engine_;
  int language_;
  unsigned generation_ = 0;
  std::unordered_map<std::string, std::unique_ptr<StringTable>> catalogues_;  // null: none
};

}  // namespace engine
