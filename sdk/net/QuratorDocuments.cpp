#include "sdk/net/QuratorDocuments.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/net/NetRequest.h"

namespace Zelk::Ads::SDK::Qurators {
namespace {

using nlohmann::json;

constexpr int kMaxShowSeconds = 24 * 3600;
constexpr int kMaxShowCount = 1'000'000;
constexpr std::size_t kMaxTitleBytes = 256;
constexpr std::size_t kMaxLineBytes = 1024;
constexpr std::size_t kMaxAddressBytes = 2048;

// The mapper's rule for one field: absent or null keeps the initial value; a value of
// another kind is nlohmann's type error, and a number beyond an int field's range
// (a server's 5e100) makes the document unreadable too: converting it is undefined.
template <class T>
void Field(const json& j, const char* key, T& out) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if constexpr (std::is_same_v<T, int>) {
    if (it->is_number()) {
      const double value = it->get<double>();
      // A double holds each int exactly, so the limits compare without rounding: 2147483647 passes
      // and 2147483648 throws. The check has to come before the conversion below. Written as a
      // negation, it would also refuse a NaN.
      if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
        throw std::out_of_range(std::string("\"") + key + "\" is out of range");
    }
  }
  // A conversion that throws leaves `out` as it was, because the assignment comes last.
  out = it->get<T>();
}

// A number the SDK counts with (a show time counted down each second, a limit and
// a count of shows, a price level) outside what it can mean makes the document
// unreadable as well: a show time of -2147483648 would overflow on its way down.
void Ranged(const json& j, const char* key, int& out, int lowest, int highest) {
  Field(j, key, out);
  if (out < lowest || out > highest)
    throw std::out_of_range(std::string("\"") + key + "\" is out of range (" + std::to_string(lowest) + " to " +
                            std::to_string(highest) + ")");
}

// Texts from the rule server go on screen or into the creative handed to the plugin:
// a title of a hundred thousand characters is cut to what a banner can hold.
void Text(const json& j, const char* key, std::string& out, std::size_t maxBytes) {
  Field(j, key, out);
  if (out.size() > maxBytes) out = engine::CutUtf8(out, maxBytes);
}

// Without this check a document such as [] would get as far as the field lookups. `what` goes into
// the error text, so it names the part that failed.
const json& RequireObject(const json& j, const char* what) {
  if (!j.is_object()) throw std::runtime_error(std::string(what) + " is not a JSON object");
  return j;
}

// A whole section read into a class that starts at its initial values.
template <class T, class Read>
void Section(const json& j, const char* key, std::optional<T>& out, Read read) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  // The reader runs before emplace, so a section that throws stays unset. An unset optional is how
  // TQurator_Init::Apply tells a missing section from one that holds only initial values.
  out.emplace(read(*it));
}

template <class T, class Read>
void Array(const json& j, const char* key, std::optional<std::vector<T>>& out, Read read) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not an array");
  // Set before the loop, so that "[]" gives a present but empty vector while a missing key leaves
  // the optional unset. An element that is null or of another kind makes its reader throw, which
  // rejects the whole document.
  out.emplace();
  for (const json& e : *it) out->push_back(read(e));
}

TBlock ReadBlock(const json& j) {
  RequireObject(j, "a creative");
  TBlock b;
  Text(j, "Y", b.Y, kMaxAddressBytes);
  Text(j, "C", b.C, kMaxAddressBytes);
  Text(j, "S", b.S, kMaxAddressBytes);
  Text(j, "I", b.I, kMaxAddressBytes);
  Text(j, "V", b.V, kMaxAddressBytes);
  Text(j, "T", b.T, kMaxTitleBytes);
  Text(j, "D", b.D, kMaxLineBytes);
  return b;
}

TRules ReadRules(const json& j) {
  RequireObject(j, "a rule");
  TRules r;
  Field(j, "U", r.U);
  Field(j, "A", r.A);
  Ranged(j, "L", r.L, -1, kMaxShowCount);
  Ranged(j, "V", r.V, 0, kMaxShowCount);
  Ranged(j, "S", r.S, 0, kMaxShowSeconds);
  Field(j, "P", r.P);
  std::optional<std::vector<TBlock>> blocks;
  Array(j, "B", blocks, ReadBlock);
  if (blocks) r.B = std::move(*blocks);
  Text(j, "T", r.T, kMaxTitleBytes);
  Text(j, "I", r.I, kMaxAddressBytes);
  Field(j, "R", r.R);
  Text(j, "C", r.C, kMaxAddressBytes);
  return r;
}

TQueue ReadQueue(const json& j) {
  RequireObject(j, "a queue");
  TQueue q;
  Field(j, "A", q.A);
  Array(j, "R", q.R, ReadRules);
  // "P" is a price level (low, medium, high) everywhere but in the game-top queue,
  // where it is the offer's priority.
  if (q.R && q.A != static_cast<int>(EAdUnitType::E::_GAME_TOP))
    for (const TRules& r : *q.R)
      if (r.P < 0 || r.P > 2) throw std::out_of_range("\"P\" is out of range (0 to 2)");
  return q;
}

TGlobalSetting ReadGlobal(const json& j) {
  RequireObject(j, "\"G\"");
  TGlobalSetting g;
  Field(j, "P", g.P);
  Field(j, "RD", g.RD);
  Field(j, "V", g.V);
  Field(j, "SessionPeriod", g.SessionPeriod);
  Ranged(j, "TopShowTime", g.TopShowTime, 0, kMaxShowSeconds);
  return g;
}

TQurator_Reward ReadReward(const json& j) {
  RequireObject(j, "the reward document");
  TQurator_Reward r;
  Field(j, "I", r.I);
  Field(j, "D", r.D);
  Field(j, "S", r.S);
  Field(j, "N", r.N);
  return r;
}

TRate ReadRate(const json& j) {
  RequireObject(j, "the rating document");
  TRate r;
  Field(j, "N", r.N);
  Field(j, "Q", r.Q);
  Field(j, "R", r.R);
  return r;
}

// Throws on malformed text, and on empty text too, which is not valid JSON.
json ParseText(const std::string& text) { return json::parse(text); }

}  // namespace

std::string ReaderMessage(const std::exception& _error) { return engine::Printable(_error.what(), kReaderMessageMax); }

std::string TBlock::ToJson() const {
  // An ordered_json keeps the keys as inserted; the plain json type would sort them.
  nlohmann::ordered_json j;
  j["Y"] = Y;
  j["C"] = C;
  j["S"] = S;
  j["I"] = I;
  j["V"] = V;
  j["T"] = T;
  j["D"] = D;
  // An indent of -1 puts everything on one line, and the replace handler swaps invalid UTF-8 for
  // the replacement character where dump would otherwise throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TQueue TQueue::Read(const std::string& _json) { return ReadQueue(ParseText(_json)); }

TQurator_Scenario TQurator_Scenario::Read(const std::string& _json) { return Read(ParseText(_json)); }

TQurator_Scenario TQurator_Scenario::Read(const json& j) {
  RequireObject(j, "the scenario document");
  TQurator_Scenario s;
  Array(j, "Q", s.Q, ReadQueue);
  return s;
}

void TGlobalSetting::Apply(IdbLocal& _local) const {
  // An empty domain keeps the one already stored. The two numbers further down have no such guard:
  // when their keys are absent, 0 is written.
  if (!P.empty()) _local._domenUrlImage(P);
  if (!RD.empty()) _local._domenUrlClick(RD);
  if (!V.empty()) _local._domenUrlVideo(V);
  _local._sessionPeriod(SessionPeriod);
  ScenarioGameTop::m_showTime = TopShowTime;
}

bool TQurator_Reward::Parse(const std::string& _json, IdbLocal& _local, std::string* _error) {
  try {
    ReadReward(ParseText(_json)).Apply(_local);
    return true;
  } catch (const std::exception& e) {
    if (_error) *_error = ReaderMessage(e);
    return false;
  }
}

void TQurator_Reward::Apply(IdbLocal& _local) const {
  // With "I" set the store keeps its earlier limits, and Parse still returns true because the text
  // was readable.
  if (I) return;
  _local.SetRewardData(D, S, N);
}

int TRate::_RATE_APP_TIME_SHOW_NEXT = -1;
int TRate::_QID = -1;
int TRate::_MIN_COUNT_STAR_FOR_SHOW = -1;

void TRate::Parse(const std::string& _json, const std::any&) { Parse(_json, Net::NetRequest::_get()); }

void TRate::Parse(const std::string& _json, Net::INetRequest* _reporter) {
  engine::Log::Error("--->> TRate: Parse: _json = " + _json);
  try {
    ReadRate(ParseText(_json)).Apply();
  } catch (const std::exception& e) {
    if (_reporter) _reporter->CrashError("TRate", "Parse", "401", ReaderMessage(e));
  }
}

void TRate::Apply() const {
  _RATE_APP_TIME_SHOW_NEXT = N;
  _QID = Q;
  // R starts at -1, so a document without the key also ends at 2, while 5 stays 5. N and Q are
  // copied as they are, -1 included.
  _MIN_COUNT_STAR_FOR_SHOW = R <= 0 ? 2 : R;
}

void TRate::Reset() {
  _RATE_APP_TIME_SHOW_NEXT = -1;
  _QID = -1;
  _MIN_COUNT_STAR_FOR_SHOW = -1;
}

bool TQurator_Init::Parse(const std::string& _json, IdbLocal& _local) {
  try {
    return Parse(ParseText(_json), _local);
  } catch (const std::exception&) {
    return false;
  }
}

// For a caller that already holds the parsed document. It catches its own errors, so the text
// overload's handler mainly serves ParseText.
bool TQurator_Init::Parse(const json& j, IdbLocal& _local) {
  try {
    RequireObject(j, "the init document");
    TQurator_Init init;
    Section(j, "G", init.G, ReadGlobal);
    Section(j, "R", init.R, ReadReward);
    Section(j, "A", init.A, ReadRate);
    Field(j, "E", init.E);
    init.Apply(_local);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TQurator_Init::Apply(IdbLocal& _local) const {
  // An error text from the server drops all three sections, even if they were read without
  // trouble.
  if (!E.empty()) return;
  if (R) R->Apply(_local);
  if (G) G->Apply(_local);
  // The rating settings travel with the start-up document too; without applying
  // them here the prompt could never open (the rate result's reply, the only other
  // source, follows an opened prompt).
  if (A) A->Apply();
}

}  // namespace Zelk::Ads::SDK::Qurators
