#pragma once
// The rules as data: accounts with their apps, stores and per-ad-type waterfalls, the
// global settings, the reward policy, the rating schedule, the retention and the admin
// users. Read from JSON (the configuration file, an admin change, a stored version),
// checked as a whole: a refused document leaves nothing changed and says, per field,
// what is wrong.
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace server {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

struct Issue {
  std::string path;    // "accounts/0/apps/0/stores/0/waterfalls/2/1/price"
  std::string reason;  // for a person
};
std::string Describe(const std::vector<Issue>& issues, const std::string& where = {});

struct Rule {
  int id = 0;
  int network = 0;
  int price = 0;
  int limit = -1;
  int used = 0;
  int showTime = 30;
  std::vector<std::array<std::string, 7>> creatives;  // Y C S I V T D
  std::string title, image, click;
  int stars = 0;
  bool enabled = true;
};

struct StoreRules {
  int store = 0;
  std::map<int, std::vector<Rule>> waterfalls;  // by ad type
};

struct App {
  std::string bundle;
  std::vector<StoreRules> stores;
  const StoreRules* Store(int store) const;
};

struct Account {
  std::string id, name, tokenSha256;
  std::vector<App> apps;
  const App* Find(const std::string& bundle) const;
};

struct Settings {
  int sessionPeriod = 60;
  int topShowTime = 30;
  std::string imageDomain, clickDomain, videoDomain;
};

struct RewardPolicy {
  int perDay = -1;  // -1: no limit
  int minInterval = 0;
  bool countIgnored = false;
};

struct RatingPolicy {
  bool enabled = false;
  int firstAfter = 600;
  int repeatAfter = 7 * 86400;
  int questionId = 1;
  int minStars = 4;
  int laterAfter = 86400;  // after "later" or a dismissed prompt
};

struct AdminUser {
  std::string name, passwordHash;
};

struct Config {
  Settings settings;
  RewardPolicy reward;
  RatingPolicy rating;
  int retentionDays = 90;
  std::vector<AdminUser> admins;
  std::vector<Account> accounts;

  const Account* FindAccount(const std::string& id) const;
  const AdminUser* FindAdmin(const std::string& name) const;
};

// Checks and reads a document; nothing when `issues` got any.
std::optional<Config> ReadConfig(const json& doc, std::vector<Issue>& issues);
// The document of a configuration; without token and password hashes when `secrets` is false.
json ConfigJson(const Config& config, bool secrets);
// Rules as the admin API and the file write them, and back (checked for that ad type).
json RulesJson(const std::vector<Rule>& rules);

// The rule server's queue of one ad type, as the SDK reads it ("A", "R").
ojson QueueDocument(int adType, const std::vector<Rule>* rules, const std::map<int, int>* usedById = nullptr);

// The parts a version can be scoped to: "settings", "reward", "rating", "retention",
// "accounts" (accounts and apps without their rules), "waterfalls/ACCOUNT/BUNDLE/STORE/TYPE".
std::map<std::string, json> ConfigParts(const json& configDoc);
// `configDoc` with one part replaced by `part` (null removes a waterfall).
json WithPart(json configDoc, const std::string& scope, const json& part);
// The changes between two documents: {"path", "op": add|remove|change, "from", "to"}.
json Diff(const json& from, const json& to, const std::string& prefix = {});

}  // namespace server
