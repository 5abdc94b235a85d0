/*
 * Turns the JSON field values of one template component into C++ values and rejects what does not
 * fit. A reader asks by key, Take finds the field and flags it, and a Parse overload checks the
 * JSON type before converting. CheckAllRead reports the first unflagged field, so it must run
 * after the reader has finished. References are not resolved here: Defer hands them to the
 * Instantiation. Parse errors get their place in the document from At.
 */
#include "engine/assets/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Instantiation.h"

namespace engine {

FieldReader::FieldReader(Instantiation& instantiation, const TemplateComponent& component)
    : instantiation_(instantiation), component_(component), read_(component.fields.size(), false) {}

Engine& FieldReader::engine() const { return instantiation_.engine(); }
Resources& FieldReader::resources() const { return instantiation_.resources(); }

// Index -1 stands for the whole field; element 2 of an array field adds "[2]" to its place.
std::string FieldReader::At::Where() const { return index < 0 ? field.where : field.where + "[" + std::to_string(index) + "]"; }

// Does not flag the key, so asking Has or calling Fail leaves the field unread for CheckAllRead.
const TemplateField* FieldReader::Find(std::string_view key) const {
  for (const TemplateField& f : component_.fields)
    if (f.key == key) return &f;
  return nullptr;
}

const TemplateField* FieldReader::Take(std::string_view key) {
  for (std::size_t i = 0; i < component_.fields.size(); ++i)
    if (component_.fields[i].key == key) {
      read_[i] = true;
      return &component_.fields[i];
    }
  return nullptr;
}

void FieldReader::Throw(const At& at, std::string_view message) { throw TemplateError(at.Where() + ": " + std::string(message)); }

void FieldReader::Fail(std::string_view key, std::string_view message) const {
  const TemplateField* f = Find(key);
  throw TemplateError((f ? f->where : component_.where + "." + std::string(key)) + ": " + std::string(message));
}

void FieldReader::CheckAllRead() const {
  for (std::size_t i = 0; i < read_.size(); ++i)
    if (!read_[i]) throw TemplateError(component_.fields[i].where + ": unknown field of " + component_.type);
}

bool FieldReader::IsNull(const At& at) { return at.value.is_null(); }

const std::string* FieldReader::String(const At& at) {
  return at.value.is_string() ? &at.value.get_ref<const std::string&>() : nullptr;
}

std::size_t FieldReader::ArraySize(const At& at) {
  if (!at.value.is_array()) Throw(at, "expected an array");
  return at.value.size();
}

FieldReader::At FieldReader::Element(const At& at, std::size_t i) { return {at.value[i], at.field, static_cast<int>(i)}; }

void FieldReader::Parse(const At& at, bool& out) {
  if (!at.value.is_boolean()) Throw(at, "expected true or false");
  out = at.value.get<bool>();
}

void FieldReader::Parse(const At& at, int& out) {
  const auto& v = at.value;
  double d = 0;
  // Unsigned is tested first because nlohmann's is_number_integer is also true for unsigned
  // values, and reading a huge one as int64 could turn it negative. A double holds each 32-bit int
  // exactly, so the range can be checked before the narrowing cast. 3.0 passes as 3; 3.5 is
  // refused.
  if (v.is_number_unsigned())
    d = static_cast<double>(v.get<std::uint64_t>());
  else if (v.is_number_integer())
    d = static_cast<double>(v.get<std::int64_t>());
  else if (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>())
    d = v.get<double>();
  else
    Throw(at, "expected a whole number");
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) Throw(at, "number out of range");
  out = static_cast<int>(d);
}

void FieldReader::Parse(const At& at, float& out) {
  if (!at.value.is_number()) Throw(at, "expected a number");
  out = at.value.get<float>();
}

void FieldReader::Parse(const At& at, std::string& out) {
  if (!at.value.is_string()) Throw(at, "expected a string");
  out = at.value.get<std::string>();
}

namespace {

bool Numbers(const nlohmann::json& v, std::size_t min, std::size_t max) {
  return v.is_array() && v.size() >= min && v.size() <= max &&
         std::all_of(v.begin(), v.end(), [](auto& x) { return x.is_number(); });
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void FieldReader::Parse(const At& at, glm::vec2& out) {
  if (!Numbers(at.value, 2, 2)) Throw(at, "expected [x, y]");
  out = {at.value[0].get<float>(), at.value[1].get<float>()};
}

void FieldReader::Parse(const At& at, glm::vec3& out) {
  if (!Numbers(at.value, 2, 3)) Throw(at, "expected [x, y] or [x, y, z]");
  // Two numbers set z to 0, replacing whatever the constructor left there.
  out = {at.value[0].get<float>(), at.value[1].get<float>(), at.value.size() == 3 ? at.value[2].get<float>() : 0.0f};
}

void FieldReader::Parse(const At& at, glm::vec4& out) {
  if (!Numbers(at.value, 4, 4)) Throw(at, "expected [x, y, z, w]");
  out = {at.value[0].get<float>(), at.value[1].get<float>(), at.value[2].get<float>(), at.value[3].get<float>()};
}

void FieldReader::Parse(const At& at, Color& out) {
  const auto& v = at.value;
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      std::uint8_t c[4] = {0, 0, 0, 255};
      bool ok = true;
      // For "#ff8000", k = 1 reads '8' and '0', giving 8 * 16 + 0 = 128; alpha keeps 255 because
      // six digits fill only three bytes. After one bad digit ok stays false, and control reaches
      // the Throw at the end.
      for (std::size_t k = 0; k < (s.size() - 1) / 2; ++k) {
        int hi = Hex(s[1 + 2 * k]), lo = Hex(s[2 + 2 * k]);
        ok = ok && hi >= 0 && lo >= 0;
        if (ok) c[k] = static_cast<std::uint8_t>(hi * 16 + lo);
      }
      if (ok) {
        out = Color::From32({c[0], c[1], c[2], c[3]});
        return;
      }
    }
  } else if (Numbers(v, 3, 4)) {
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i) c[i] = v[i].get<float>();
    // Out-of-range channels are refused, not clamped; with three numbers the alpha checked is the
    // default 1.
    if (std::all_of(c, c + 4, [](float x) { return x >= 0 && x <= 1; })) {
      out = {c[0], c[1], c[2], c[3]};
      return;
    }
  }
  Throw(at, "expected a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1)");
}

void FieldReader::Defer(const At& at, std::function<bool(GameObject&)> assign, const std::type_info& component) {
  // ParseReference has already checked that the value is a string, which get_ref needs.
  const std::string& path = at.value.get_ref<const std::string&>();
  if (path.empty()) Throw(at, "empty object path (null is none, \".\" is the template root)");
  // The queue gets a pointer to the TemplateField, not to the short-lived At, so the template's
  // fields must stay in place until the references are resolved.
  instantiation_.Defer({&at.field, at.index, std::move(assign), component});
}

}  // namespace engine
