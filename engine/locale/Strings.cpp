#include "engine/locale/Strings.h"

#include <gettext-po.h>

#include <array>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace engine {

namespace {

// ISO 639-1 codes in the order of SystemLanguage.
constexpr std::array<const char*, static_cast<std::size_t>(SystemLanguage::Unknown)> kCodes{{
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo",    "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "nb",    "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh_CN", "zh_TW",
}};

// The reader's complaints, gathered while it reads one file. It calls back from C, so
// the handler only records. The library asks a handler not to return from a fatal
// error; the one it raises while reading (when errors were found) is its last word on
// the file, and returning from it lets it free what it read, where unwinding through
// it from here would not.
thread_local std::vector<std::string>* tComplaints = nullptr;

std::string Where(const char* file, std::size_t line) {
  std::string w = file ? file : "";
  if (file && line != static_cast<std::size_t>(-1)) w += ":" + std::to_string(line);
  return w;
}

void OnXError(int severity, po_message_t, const char* file, std::size_t line, std::size_t, int, const char* text) {
  if (severity != PO_SEVERITY_WARNING && tComplaints)
    tComplaints->push_back(Where(file, line) + ": " + (text ? text : "unreadable"));
}

void OnXError2(int severity, po_message_t m1, const char* f1, std::size_t l1, std::size_t c1, int ml1, const char* t1,
               po_message_t, const char* f2, std::size_t l2, std::size_t, int, const char* t2) {
  OnXError(severity, m1, f1, l1, c1, ml1, (std::string(t1 ? t1 : "") + " " + Where(f2, l2) + ": " + (t2 ? t2 : "")).c_str());
}

constexpr po_xerror_handler kHandler{OnXError, OnXError2};

struct PoFile {
  po_file_t file = nullptr;
  ~PoFile() {
    if (file) po_file_free(file);
  }
};

}  // namespace

StringTable StringTable::Read(const std::filesystem::path& file) {
  std::vector<std::string> complaints;
  tComplaints = &complaints;
  PoFile po;
  po.file = po_file_read(file.c_str(), &kHandler);
  tComplaints = nullptr;
  // The first complaint names the place; the later ones follow from it.
  if (!complaints.empty()) throw Error("cannot read the catalogue " + complaints.front());
  if (!po.file) throw Error("cannot read the catalogue " + file.string());

  StringTable table;
  po_message_iterator_t it = po_message_iterator(po.file, nullptr);
  while (po_message_t m = po_next_message(it)) {
    const char* id = po_message_msgid(m);
    const char* str = po_message_msgstr(m);
    // The header (empty identifier) describes the file; it is no text of the app's.
    if (!id || !*id || po_message_is_obsolete(m)) continue;
    if (!str || !*str || po_message_is_fuzzy(m))
      table.untranslated_.emplace_back(id);
    else
      table.entries_.emplace(id, str);
  }
  po_message_iterator_free(it);
  return table;
}

const std::string* StringTable::Find(std::string_view english) const {
  auto it = entries_.find(english);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string CatalogueCode(int systemLanguage) {
  if (systemLanguage < 0 || systemLanguage >= static_cast<int>(kCodes.size())) return "en";
  return kCodes[static_cast<std::size_t>(systemLanguage)];
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char c = pattern[i + 1];
      if (c == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (c == 's' || c == 'd') {
        if (next != values.end()) out += *next++;
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

Strings::Strings(Engine& engine)
    : engine_(engine), language_(static_cast<int>(engine.backend().GetDevice().facts.systemLanguage)) {}

void Strings::SetLanguage(int systemLanguage) {
  if (systemLanguage == language_) return;
  language_ = systemLanguage;
  ++generation_;
}

std::string Strings::Get(std::string_view english) { return Get(language_, english); }

std::string Strings::Get(int systemLanguage, std::string_view english) {
  if (english.empty()) return {};
  if (const StringTable* table = Catalogue(systemLanguage))
    if (const std::string* found = table->Find(english)) return *found;
  return std::string(english);
}

std::string Strings::GetDocument(int systemLanguage, std::string_view english) {
  // Only the paragraphs change; the empty lines between them and the file's last line
  // break stay as they are.
  std::string out;
  std::size_t at = 0;
  while (at < english.size()) {
    std::size_t end = english.find("\n\n", at);
    if (end == std::string_view::npos) end = english.size();
    std::string_view paragraph = english.substr(at, end - at);
    const std::size_t textEnd = paragraph.find_last_not_of('\n') + 1;  // 0 when only line breaks
    out += Get(systemLanguage, paragraph.substr(0, textEnd));
    out += paragraph.substr(textEnd);
    std::size_t next = english.find_first_not_of('\n', end);
    if (next == std::string_view::npos) next = english.size();
    out += english.substr(end, next - end);
    at = next;
  }
  return out;
}

const StringTable* Strings::Catalogue(int systemLanguage) {
  const std::string code = CatalogueCode(systemLanguage);
  if (code == "en") return nullptr;
  auto it = catalogues_.find(code);
  if (it != catalogues_.end()) return it->second.get();
  std::unique_ptr<StringTable> table;
  const std::filesystem::path file = engine_.resources().root() / "lang" / (code + ".po");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    Log::Warning("no texts for the language " + code + " (" + file.string() + "): they are shown in English");
  } else {
    try {
      table = std::make_unique<StringTable>(StringTable::Read(file));
    } catch (const Error& e) {
      Log::Error(std::string(e.what()) + ": its texts are shown in English");
    }
  }
  return catalogues_.emplace(code, std::move(table)).first->second.get();
}

}  // namespace engine

// gettext's catalogue reader (0.21) keeps the name of every file it reads: a few bytes
// per language, read once per run. Leak checks in sanitised builds leave its memory out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }
