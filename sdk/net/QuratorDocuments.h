#pragma once
// The rule server's documents, read with nlohmann/json as an object mapper: keys
// match field names exactly (case matters), keys a class does not have are ignored,
// and a key absent from the text (or null) keeps the field's initial value. A value
// of the wrong kind makes the document unreadable.
#include <any>
#include <cstddef>
#include <exception>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/dbLocal.h"

namespace Zelk::Ads::SDK::Net {
class INetRequest;
}

namespace Zelk::Ads::SDK::Qurators {

// What a reader's error says, fit for a log line and a crash report: the JSON
// reader quotes the input it stopped at, which a server controls, so at most a
// few hundred bytes of it are kept.
std::string ReaderMessage(const std::exception& _error);
inline constexpr std::size_t kReaderMessageMax = 300;

// One cross-promotion creative; the SDK passes its seven strings on untouched.
struct TBlock {
  std::string Y, C, S, I, V, T, D;
  // The seven keys in this order, every value a string, no spaces.
  std::string ToJson() const;
};

// One rule of a queue; which fields matter depends on its network and ad type.
struct TRules {
  int U = 0;              // rule identifier
  int A = 0;              // network
  int L = 0;              // showing limit: -1 none, 0 unusable
  int V = 0;              // showings already used
  int S = 0;              // show time, seconds
  int P = 0;              // price level; the priority in the game-top queue
  std::vector<TBlock> B;  // cross-promotion creatives
  std::string T;          // game top: title
  std::string I;          // game top: image address part
  int R = 0;              // game top: star progress
  std::string C;          // game top: click address part
};

// The rules of one ad type; also the format of the stored default documents.
struct TQueue {
  int A = 0;                             // ad type
  std::optional<std::vector<TRules>> R;  // absent: no rules

  // Throws nlohmann::json's error when the text is not a readable queue.
  static TQueue Read(const std::string& _json);
};

// A scenario document: one queue per ad type.
struct TQurator_Scenario {
  std::optional<std::vector<TQueue>> Q;

  // Throws nlohmann::json's error when the text is not readable.
  static TQurator_Scenario Read(const std::string& _json);
  static TQurator_Scenario Read(const nlohmann::json& _document);
};

// Global settings of the start-up document.
struct TGlobalSetting {
  std::string P;   // image domain
  std::string RD;  // click domain
  std::string V;   // video domain
  int SessionPeriod = 0;
  int TopShowTime = 0;

  // Non-empty domains and the session period into the store; the game-top show time.
  void Apply(IdbLocal& _local) const;
};

// Reward limits: section "R" of the start-up document and the reward event's reply.
struct TQurator_Reward {
  bool I = false;  // ignore the document
  int D = 0;       // most rewarded shows a day; negative: no limit
  int S = 0;       // shows counted in the last 24 hours
  int N = 0;       // earliest Unix time of the next rewarded show

  // Reads and applies; false when the text was not readable (`_error` says why).
  static bool Parse(const std::string& _json, IdbLocal& _local, std::string* _error = nullptr);
  void Apply(IdbLocal& _local) const;
};

// Rating-prompt settings: section "A" of the start-up document and the rate
// result's reply. Every field is -1 when its key is absent.
struct TRate {
  int N = -1;  // Unix time from which the prompt may open
  int Q = -1;  // the rating question's identifier
  int R = -1;  // the least number of stars

  // The settings in force; -1 until a rating document is applied.
  static int _RATE_APP_TIME_SHOW_NEXT;
  static int _QID;
  static int _MIN_COUNT_STAR_FOR_SHOW;

  // The rate result's reply handler (a DL_OnReceive): logs the text, reads and
  // applies it; an unreadable or empty text is reported (401) through `_reporter`
  // (null: the process-wide request sender) and changes nothing.
  static void Parse(const std::string& _json, const std::any& _object);
  static void Parse(const std::string& _json, Net::INetRequest* _reporter);
  // Stars of 0 or below are kept as 2.
  void Apply() const;
  // Back to -1 (tests).
  static void Reset();
};

// The start-up document (reply to the init request and the reserve request). The
// same text carries the scenario document's "Q" at its top level.
struct TQurator_Init {
  std::optional<TGlobalSetting> G;
  std::optional<TQurator_Reward> R;
  std::optional<TRate> A;
  std::string E;  // the server's error text; empty when all is well

  // Reads and applies; false when the text was not readable or not applicable.
  static bool Parse(const std::string& _json, IdbLocal& _local);
  static bool Parse(const nlohmann::json& _document, IdbLocal& _local);
  // Unless "E" says the server failed: the reward limits, the rating settings and
  // the global settings, each when the document has them.
  void Apply(IdbLocal& _local) const;
};

}  // namespace Zelk::Ads::SDK::Qurators
