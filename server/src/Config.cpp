/*
 * Turns a JSON configuration document into a checked Config and back, and derives queue documents,
 * named parts and differences from it. Reading walks down from settings to accounts, apps, stores
 * and waterfalls, with a Reader for each JSON object and ReadRules for each rule list. They all
 * append to one shared list of issues, so a single pass reports many problems, and ReadConfig
 * hands out a Config only if it added none. RulesJson and ConfigJson write the same field names
 * that the reading side accepts, so a field added on one side has to be added on the other.
 * ConfigParts and WithPart work on raw JSON without checking field values, and share the same path
 * format for waterfalls.
 */
#include "server/src/Config.h"

#include <climits>
#include <set>

namespace server {
namespace {

// The index in this array is the position in a creative's block of seven strings. ReadRules,
// RulesJson and QueueDocument all go through it, so they agree on which string belongs to which
// key. The set of known fields for a creative in ReadRules repeats these letters and must be kept
// equal to them.
const char* const kCreativeKeys[7] = {"Y", "C", "S", "I", "V", "T", "D"};

// Reads fields of one object and notes what is wrong with them.
class Reader {
 public:
  // The object and the issue list are held by reference and must outlive the Reader. The set of
  // known fields is needed only here, where each key outside it becomes an issue, so a misspelt
  // optional field is reported instead of silently keeping its default.
  Reader(const json& obj, std::string path, std::vector<Issue>& issues, std::set<std::string> known)
      : m_obj(obj), m_path(std::move(path)), m_issues(issues) {
    // A value that is not an object gives this one issue. The getters then return early through
    // Ok(), so its required fields are not reported as missing as well.
    if (!obj.is_object()) {
      Fail("", "must be an object");
      return;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (!known.count(it.key())) Fail(it.key(), "is not a known field");
  }
  bool Ok() const { return m_obj.is_object(); }
  // An empty key stands for the object itself and an empty path for the document root. With the
  // path "reward", the key "per_day" gives "reward/per_day" and the key "" gives "reward".
  std::string At(const std::string& key) const { return m_path.empty() ? key : key.empty() ? m_path : m_path + "/" + key; }
  void Fail(const std::string& key, const std::string& reason) { m_issues.push_back({At(key), reason}); }

  // Writes to out only when the value passes every check. A missing or refused field leaves out as
  // it was, which is how the defaults of the config structs survive. Both bounds are inclusive and
  // must fit an int, because the cast at the end relies on them.
  void Int(const char* key, int& out, long long lo, long long hi, bool required = false) {
    if (!Ok()) return;
    auto it = m_obj.find(key);
    if (it == m_obj.end()) {
      if (required) Fail(key, "is missing");
      return;
    }
    // The test is on the stored JSON type, so 5 is accepted and 5.0, a floating-point value, is
    // refused.
    if (!it->is_number_integer()) return Fail(key, "must be a whole number");
    const long long v = it->get<long long>();
    if (v < lo || v > hi) return Fail(key, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(v);
  }
  void Bool(const char* key, bool& out) {
    if (!Ok()) return;
    auto it = m_obj.find(key);
    if (it == m_obj.end()) return;
    if (!it->is_boolean()) return Fail(key, "must be true or false");
    out = it->get<bool>();
  }
  // Follows the same rule as Int: out changes only after the whole text has passed, which is why
  // the value is built in a local string first.
  void Text(const char* key, std::string& out, std::size_t maxLength, bool required = false) {
    if (!Ok()) return;
    auto it = m_obj.find(key);
    if (it == m_obj.end()) {
      if (required) Fail(key, "is missing");
      return;
    }
    if (!it->is_string()) return Fail(key, "must be a text");
    std::string v = it->get<std::string>();
    if (v.size() > maxLength) return Fail(key, "is longer than " + std::to_string(maxLength) + " characters");
    // Going through unsigned char keeps the bytes of non-ASCII UTF-8 text above 0x7f. As negative
    // chars they would fall under 0x20 and be refused as control characters.
    for (unsigned char c : v)
      if (c < 0x20 || c == 0x7f) return Fail(key, "holds a control character");
    out = std::move(v);
  }
  // Returns a pointer into the document, valid as long as that document is unchanged. Null means
  // that the key is absent or the value is not an object; a key holding JSON null still gives a
  // pointer.
  const json* Child(const char* key) const {
    if (!Ok()) return nullptr;
    auto it = m_obj.find(key);
    return it == m_obj.end() ? nullptr : &*it;
  }

 private:
  const json& m_obj;
  std::string m_path;
  std::vector<Issue>& m_issues;
};

// Used for admin names, account ids and bundles. Because "/" is refused, ids and bundles can be
// joined into a waterfall path and split again by WithPart without ambiguity.
bool NameOk(const std::string& s, bool allowDash) {
  if (s.empty() || s.size() > 64 || s == "." || s == "..") return false;
  // std::isalnum is undefined for negative values other than EOF, hence the unsigned char.
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_' && c != '.' && !(allowDash && c == '-')) return false;
  return true;
}

// Empty is accepted and means that no domain is set. The rfind calls with position 0 are prefix
// tests, and the scheme must be in lower case.
bool DomainOk(const std::string& s) {
  if (s.empty()) return true;
  if (s.rfind("https://", 0) != 0 && s.rfind("http://", 0) != 0) return false;
  for (unsigned char c : s)
    if (c <= ' ' || c == '"' || c == '\\' || c == 0x7f) return false;
  return true;
}

std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

// Reads one waterfall. The ad type decides the shape of a rule: type 3 takes network 9 only and
// may carry title, image, click and stars, while the other types take networks 0 to 8 and must
// give a price from 0 to 2.
std::optional<std::vector<Rule>> ReadRules(const json& doc, int adType, const std::string& path, std::vector<Issue>& issues) {
  if (!doc.is_array()) {
    issues.push_back({path, "must be a list of rules"});
    return std::nullopt;
  }
  if (doc.size() > 100) issues.push_back({path, "holds more than 100 rules"});
  const std::size_t before = issues.size();
  const bool gameTop = adType == 3;
  std::vector<Rule> rules;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const std::string at = Join(path, std::to_string(i));
    Reader r(
        doc[i], at, issues,
        {"id", "network", "price", "limit", "used", "show_time", "creatives", "title", "image", "click", "stars", "enabled"});
    Rule rule;
    r.Int("id", rule.id, 0, INT_MAX, true);
    if (gameTop) {
      r.Int("network", rule.network, 9, 9, true);
      r.Int("price", rule.price, 0, 1000);
      r.Text("title", rule.title, 500);
      r.Text("image", rule.image, 500);
      r.Text("click", rule.click, 500);
      r.Int("stars", rule.stars, 0, 100);
    } else {
      r.Int("network", rule.network, 0, 8, true);
      r.Int("price", rule.price, 0, 2, true);
      // These four keys are in the known set for every ad type, so the Reader lets them pass. They
      // have to be refused here by hand when the list is not of type 3.
      for (const char* k : {"title", "image", "click", "stars"})
        if (r.Child(k)) r.Fail(k, "belongs to game-top rules only");
    }
    r.Int("limit", rule.limit, -1, 100000);
    // The range check before this lets 0 through, so that 0 gets a message naming the right switch
    // instead of a plain range error.
    if (rule.limit == 0) r.Fail("limit", "must be -1 (no limit) or at least 1; switch the rule off with \"enabled\": false");
    r.Int("used", rule.used, 0, 100000);
    r.Int("show_time", rule.showTime, 0, 3600);
    r.Bool("enabled", rule.enabled);
    const json* creatives = r.Child("creatives");
    if (creatives) {
      if (rule.network != 0) {
        r.Fail("creatives", "belong to cross-promotion rules (network 0) only");
      } else if (!creatives->is_array() || creatives->size() > 50) {
        r.Fail("creatives", "must be a list of at most 50 creatives");
      } else {
        for (std::size_t c = 0; c < creatives->size(); ++c) {
          Reader cr((*creatives)[c], Join(r.At("creatives"), std::to_string(c)), issues, {"Y", "C", "S", "I", "V", "T", "D"});
          std::array<std::string, 7> block;
          // A key left out stays an empty string, so a block has seven entries whatever the
          // document gives.
          for (int k = 0; k < 7; ++k) cr.Text(kCreativeKeys[k], block[static_cast<std::size_t>(k)], 2000);
          rule.creatives.push_back(std::move(block));
        }
      }
    }
    // Applies to disabled rules too. The Ok() test keeps an entry that is not an object from
    // collecting a second issue.
    if (!gameTop && rule.network == 0 && rule.creatives.empty() && r.Ok())
      r.Fail("creatives", "a cross-promotion rule needs at least one creative");
    rules.push_back(std::move(rule));
  }
  if (issues.size() != before) return std::nullopt;
  return rules;
}

}  // namespace

// Puts one issue on each line, with no line break at the end; an empty list gives an empty string.
// With where "a.json" a line reads "a.json: reward/per_day: must be a whole number", and an issue
// at the root shows "(document)" for its path.
std::string Describe(const std::vector<Issue>& issues, const std::string& where) {
  std::string out;
  for (const Issue& i : issues) {
    if (!out.empty()) out += "\n";
    if (!where.empty()) out += where + ": ";
    out += (i.path.empty() ? std::string("(document)") : i.path) + ": " + i.reason;
  }
  return out;
}

// Null means that the app has no rules for this store. The pointer goes into the vector and
// becomes invalid when stores grows or the App is destroyed; the other Find methods here work the
// same way.
const StoreRules* App::Store(int store) const {
  for (const auto& s : stores)
    if (s.store == store) return &s;
  return nullptr;
}

const App* Account::Find(const std::string& bundle) const {
  for (const auto& a : apps)
    if (a.bundle == bundle) return &a;
  return nullptr;
}

// ReadConfig also calls this on the half-built Config to detect repeated ids, so it must work
// before all accounts are in place.
const Account* Config::FindAccount(const std::string& id) const {
  for (const auto& a : accounts)
    if (a.id == id) return &a;
  return nullptr;
}

const AdminUser* Config::FindAdmin(const std::string& name) const {
  for (const auto& a : admins)
    if (a.name == name) return &a;
  return nullptr;
}

// All or nothing: one new issue anywhere gives nullopt, even if the rest was readable. Reading
// goes on after an error to collect further issues. Sections that are absent keep the defaults of
// Config.
std::optional<Config> ReadConfig(const json& doc, std::vector<Issue>& issues) {
  // The caller may pass a list that already holds issues, so success is judged by growth and not
  // by emptiness.
  const std::size_t before = issues.size();
  Config c;
  // "comment" is accepted but not stored, so ConfigJson does not write it back.
  Reader top(doc, "", issues, {"settings", "reward", "rating", "retention", "admin_users", "accounts", "comment"});
  if (!top.Ok()) return std::nullopt;
  if (const json* s = top.Child("settings")) {
    Reader r(*s, "settings", issues, {"session_period", "top_show_time", "image_domain", "click_domain", "video_domain"});
    r.Int("session_period", c.settings.sessionPeriod, 10, 86400);
    r.Int("top_show_time", c.settings.topShowTime, 1, 3600);
    // Pairs each key with the address of its field, so the three domains share one check. The
    // check also covers a default that the document did not replace.
    for (auto [key, field] :
         {std::pair{"image_domain", &c.settings.imageDomain}, std::pair{"click_domain", &c.settings.clickDomain},
          std::pair{"video_domain", &c.settings.videoDomain}}) {
      r.Text(key, *field, 200);
      if (!DomainOk(*field)) {
        r.Fail(key, "must be empty or an http(s) address without blanks or quotes");
        field->clear();
      }
    }
  }
  if (const json* s = top.Child("reward")) {
    Reader r(*s, "reward", issues, {"per_day", "min_interval", "count_ignored"});
    r.Int("per_day", c.reward.perDay, -1, 1000);
    r.Int("min_interval", c.reward.minInterval, 0, 86400);
    r.Bool("count_ignored", c.reward.countIgnored);
  }
  if (const json* s = top.Child("rating")) {
    Reader r(*s, "rating", issues, {"enabled", "first_after", "repeat_after", "later_after", "question_id", "min_stars"});
    r.Bool("enabled", c.rating.enabled);
    // The upper bound is 31536000, which fits a 32-bit int.
    r.Int("first_after", c.rating.firstAfter, 0, 365 * 86400);
    r.Int("repeat_after", c.rating.repeatAfter, 60, 365 * 86400);
    r.Int("question_id", c.rating.questionId, 0, INT_MAX);
    r.Int("min_stars", c.rating.minStars, 1, 5);
    r.Int("later_after", c.rating.laterAfter, 60, 365 * 86400);
  }
  if (const json* s = top.Child("retention")) {
    Reader r(*s, "retention", issues, {"days"});
    r.Int("days", c.retentionDays, 1, 3650);
  }
  if (const json* s = top.Child("admin_users")) {
    if (!s->is_array()) {
      top.Fail("admin_users", "must be a list");
    } else {
      for (std::size_t i = 0; i < s->size(); ++i) {
        Reader r((*s)[i], "admin_users/" + std::to_string(i), issues, {"name", "password_hash"});
        AdminUser u;
        r.Text("name", u.name, 64, true);
        r.Text("password_hash", u.passwordHash, 256, true);
        if (r.Ok() && !NameOk(u.name, true)) r.Fail("name", "must be 1 to 64 letters, digits, '_', '.' or '-'");
        // Only the prefix is looked at; the rest of the hash is not parsed here.
        if (r.Ok() && u.passwordHash.rfind("$argon2", 0) != 0)
          r.Fail("password_hash", "must be an Argon2 hash (carfix-server hash-password)");
        // The lookup comes before the push_back, so it sees earlier users only and the issue lands
        // on the later of two equal names. Accounts, bundles and stores are checked in the same
        // order.
        if (c.FindAdmin(u.name)) r.Fail("name", "is given twice");
        c.admins.push_back(std::move(u));
      }
    }
  }
  if (const json* s = top.Child("accounts")) {
    if (!s->is_array()) {
      top.Fail("accounts", "must be a list");
    } else {
      for (std::size_t i = 0; i < s->size(); ++i) {
        const std::string at = "accounts/" + std::to_string(i);
        Reader r((*s)[i], at, issues, {"id", "name", "token_sha256", "apps"});
        Account a;
        r.Text("id", a.id, 64, true);
        r.Text("name", a.name, 200);
        r.Text("token_sha256", a.tokenSha256, 64, true);
        if (r.Ok() && !NameOk(a.id, true)) r.Fail("id", "must be 1 to 64 letters, digits, '_', '.' or '-'");
        // A missing token was already reported by Text, so the format is checked only if the key
        // is there. A SHA-256 digest has 32 bytes, which makes 64 hex digits, and upper-case
        // digits are refused.
        if (r.Ok() && r.Child("token_sha256") &&
            (a.tokenSha256.size() != 64 || a.tokenSha256.find_first_not_of("0123456789abcdef") != std::string::npos))
          r.Fail("token_sha256", "must be 64 lower-case hex digits (carfix-server hash-token)");
        if (c.FindAccount(a.id)) r.Fail("id", "is given twice");
        const json* apps = r.Child("apps");
        if (apps && !apps->is_array()) r.Fail("apps", "must be a list");
        if (apps && apps->is_array()) {
          for (std::size_t k = 0; k < apps->size(); ++k) {
            const std::string appAt = at + "/apps/" + std::to_string(k);
            Reader ar((*apps)[k], appAt, issues, {"bundle", "stores"});
            App app;
            ar.Text("bundle", app.bundle, 200, true);
            if (ar.Ok() && ar.Child("bundle") && !NameOk(app.bundle, true))
              ar.Fail("bundle", "must be a package name (letters, digits, '_', '.', '-')");
            if (a.Find(app.bundle)) ar.Fail("bundle", "is given twice in this account");
            const json* stores = ar.Child("stores");
            if (stores && !stores->is_array()) ar.Fail("stores", "must be a list");
            if (stores && stores->is_array()) {
              for (std::size_t m = 0; m < stores->size(); ++m) {
                const std::string storeAt = appAt + "/stores/" + std::to_string(m);
                Reader sr((*stores)[m], storeAt, issues, {"store", "waterfalls"});
                StoreRules st;
                // -1 lies outside the accepted 0 to 2 and marks a store number that could not be
                // read. The duplicate test below then skips it, so two unreadable stores are not
                // also called duplicates.
                st.store = -1;
                sr.Int("store", st.store, 0, 2, true);
                if (st.store >= 0 && app.Store(st.store)) sr.Fail("store", "is given twice for this app");
                const json* wf = sr.Child("waterfalls");
                if (wf && !wf->is_object()) sr.Fail("waterfalls", "must be an object keyed by ad type 0 to 3");
                if (wf && wf->is_object()) {
                  for (auto it = wf->begin(); it != wf->end(); ++it) {
                    const std::string& key = it.key();
                    // JSON object keys are text, so the ad type is checked as a single character.
                    // "10" fails on its length and "4" on its range, and the loop goes on with the
                    // other keys.
                    if (key.size() != 1 || key[0] < '0' || key[0] > '3') {
                      issues.push_back(
                          {storeAt + "/waterfalls/" + key, "is not an ad type (0 banner, 1 interstitial, 2 reward, 3 game top)"});
                      continue;
                    }
                    const int type = key[0] - '0';
                    // A valid but empty list still creates an entry for its type. That differs
                    // from an absent type, and QueueDocument shows the difference.
                    if (auto rules = ReadRules(*it, type, storeAt + "/waterfalls/" + key, issues))
                      st.waterfalls[type] = std::move(*rules);
                  }
                }
                app.stores.push_back(std::move(st));
              }
            }
            a.apps.push_back(std::move(app));
          }
        }
        c.accounts.push_back(std::move(a));
      }
    }
  }
  if (issues.size() != before) return std::nullopt;
  return c;
}

// Writes rules in the form that ReadRules accepts.
json RulesJson(const std::vector<Rule>& rules) {
  json out = json::array();
  for (const Rule& r : rules) {
    json j = {{"id", r.id},       {"network", r.network}, {"price", r.price},
              {"limit", r.limit}, {"used", r.used},       {"show_time", r.showTime}};
    // Written only when false. Reading the result back therefore depends on Rule having enabled
    // set to true by default.
    if (!r.enabled) j["enabled"] = false;
    if (!r.creatives.empty()) {
      json cs = json::array();
      for (const auto& b : r.creatives) {
        json cj = json::object();
        for (int k = 0; k < 7; ++k) cj[kCreativeKeys[k]] = b[static_cast<std::size_t>(k)];
        cs.push_back(std::move(cj));
      }
      j["creatives"] = std::move(cs);
    }
    // ReadRules allows network 9 only for ad type 3, and refuses these keys for the other types,
    // so writing them for every rule would make the output unreadable.
    if (r.network == 9) {
      j["title"] = r.title;
      j["image"] = r.image;
      j["click"] = r.click;
      j["stars"] = r.stars;
    }
    out.push_back(std::move(j));
  }
  return out;
}

// With secrets set, the result can go back through ReadConfig. Without it, the admin users and
// token hashes are left out, and any account then fails to read because token_sha256 is required.
json ConfigJson(const Config& c, bool secrets) {
  json doc;
  doc["settings"] = {{"session_period", c.settings.sessionPeriod},
                     {"top_show_time", c.settings.topShowTime},
                     {"image_domain", c.settings.imageDomain},
                     {"click_domain", c.settings.clickDomain},
                     {"video_domain", c.settings.videoDomain}};
  doc["reward"] = {
      {"per_day", c.reward.perDay}, {"min_interval", c.reward.minInterval}, {"count_ignored", c.reward.countIgnored}};
  doc["rating"] = {{"enabled", c.rating.enabled},          {"first_after", c.rating.firstAfter},
                   {"repeat_after", c.rating.repeatAfter}, {"question_id", c.rating.questionId},
                   {"min_stars", c.rating.minStars},       {"later_after", c.rating.laterAfter}};
  doc["retention"] = {{"days", c.retentionDays}};
  if (secrets) {
    json admins = json::array();
    for (const auto& u : c.admins) admins.push_back({{"name", u.name}, {"password_hash", u.passwordHash}});
    doc["admin_users"] = std::move(admins);
  }
  json accounts = json::array();
  for (const Account& a : c.accounts) {
    json aj = {{"id", a.id}, {"name", a.name}};
    if (secrets) aj["token_sha256"] = a.tokenSha256;
    json apps = json::array();
    for (const App& app : a.apps) {
      json stores = json::array();
      for (const StoreRules& s : app.stores) {
        json wf = json::object();
        // The numeric type becomes a text key, for example 2 becomes "2", which ReadConfig turns
        // back with key[0] - '0'.
        for (const auto& [type, rules] : s.waterfalls) wf[std::to_string(type)] = RulesJson(rules);
        stores.push_back({{"store", s.store}, {"waterfalls", std::move(wf)}});
      }
      apps.push_back({{"bundle", app.bundle}, {"stores", std::move(stores)}});
    }
    aj["apps"] = std::move(apps);
    accounts.push_back(std::move(aj));
  }
  doc["accounts"] = std::move(accounts);
  return doc;
}

// Builds the queue for one ad type. Letters are reused between levels: "A" is the ad type at the
// top but the network inside a rule, and "R" is the rule list at the top but the stars inside a
// rule.
ojson QueueDocument(int adType, const std::vector<Rule>* rules, const std::map<int, int>* usedById) {
  ojson q;
  q["A"] = adType;
  // Null rules give a document with "A" alone, whereas an empty or fully disabled list gives "R"
  // as an empty array.
  if (!rules) return q;
  ojson list = ojson::array();
  for (const Rule& r : *rules) {
    if (!r.enabled) continue;
    ojson j;
    j["U"] = r.id;
    j["A"] = r.network;
    j["L"] = r.limit;
    int used = r.used;
    // The map adds to the count configured in the rule and does not replace it: used 3 with an
    // entry of 4 for this id gives "V" 7. A null map or an absent id leaves the configured 3.
    if (usedById) {
      auto it = usedById->find(r.id);
      if (it != usedById->end()) used += it->second;
    }
    j["V"] = used;
    j["S"] = r.showTime;
    j["P"] = r.price;
    if (r.network == 0) {
      ojson blocks = ojson::array();
      for (const auto& b : r.creatives) {
        ojson bj;
        for (int k = 0; k < 7; ++k) bj[kCreativeKeys[k]] = b[static_cast<std::size_t>(k)];
        blocks.push_back(std::move(bj));
      }
      j["B"] = std::move(blocks);
    }
    if (adType == 3) {
      j["T"] = r.title;
      j["I"] = r.image;
      j["R"] = r.stars;
      j["C"] = r.click;
    }
    list.push_back(std::move(j));
  }
  q["R"] = std::move(list);
  return q;
}

// Cuts a document into parts keyed by scope, with each waterfall as its own part, such as
// "waterfalls/acc1/com.example.app/1/2" for store 1 and ad type 2. "accounts" is present even when
// the document has none, and admin_users does not become a part.
std::map<std::string, json> ConfigParts(const json& doc) {
  std::map<std::string, json> parts;
  for (const char* k : {"settings", "reward", "rating", "retention"})
    if (doc.contains(k)) parts[k] = doc[k];
  json accounts = json::array();
  if (doc.contains("accounts") && doc["accounts"].is_array()) {
    for (const json& a : doc["accounts"]) {
      // Works on a copy, because the waterfalls are cut out below and the caller's document must
      // stay whole.
      json aj = a;
      if (aj.contains("apps") && aj["apps"].is_array()) {
        for (json& app : aj["apps"]) {
          if (!app.contains("stores") || !app["stores"].is_array()) continue;
          for (json& st : app["stores"]) {
            if (st.contains("waterfalls") && st["waterfalls"].is_object()) {
              for (auto it = st["waterfalls"].begin(); it != st["waterfalls"].end(); ++it)
                parts["waterfalls/" + a.value("id", "") + "/" + app.value("bundle", "") + "/" +
                      std::to_string(st.value("store", 0)) + "/" + it.key()] = *it;
            }
            // Has to come after the loop that copies the waterfalls into parts. With them removed,
            // a change to a rule alters only its own waterfall part and not "accounts".
            st.erase("waterfalls");
          }
        }
      }
      accounts.push_back(std::move(aj));
    }
  }
  parts["accounts"] = std::move(accounts);
  return parts;
}

// Returns the document with one part set, or removed if part is null. The document is taken by
// value, so an exception leaves the caller's copy untouched. The result is not validated here.
json WithPart(json doc, const std::string& scope, const json& part) {
  // Any other scope is a top-level key and is replaced or erased as a whole, without merging.
  if (scope.rfind("waterfalls/", 0) != 0) {
    if (part.is_null())
      doc.erase(scope);
    else
      doc[scope] = part;
    return doc;
  }
  // waterfalls/ACCOUNT/BUNDLE/STORE/TYPE; ids and bundles hold no "/".
  std::vector<std::string> p;
  // 11 is the length of "waterfalls/". For "waterfalls/acc1/com.example.app/1/2" the loop yields
  // "acc1", "com.example.app", "1" and "2"; a trailing slash would add an empty fifth piece and be
  // refused.
  std::size_t start = 11;
  for (;;) {
    const std::size_t slash = scope.find('/', start);
    p.push_back(scope.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (p.size() != 4) throw std::invalid_argument("not a waterfall path: " + scope);
  for (json& a : doc["accounts"]) {
    if (a.value("id", "") != p[0]) continue;
    for (json& app : a["apps"]) {
      if (app.value("bundle", "") != p[1]) continue;
      for (json& st : app["stores"]) {
        // Compared as text, so "01" does not match store 1. The default of -1 keeps a store
        // without a number from matching a path for store 0.
        if (std::to_string(st.value("store", -1)) != p[2]) continue;
        if (part.is_null())
          st["waterfalls"].erase(p[3]);
        else
          st["waterfalls"][p[3]] = part;
        return doc;
      }
    }
  }
  // Reached when the account, app or store does not exist. Only the ad type may be new; the levels
  // above it are not created.
  throw std::out_of_range("no such app or store: " + scope);
}

// Compares recursively and returns a flat list of entries. A "change" carries both values, a
// "remove" only "from" and an "add" only "to"; equal values give an empty list.
json Diff(const json& from, const json& to, const std::string& prefix) {
  json out = json::array();
  // A change of type is reported as one entry with both whole values. Signed and unsigned integers
  // also differ in type() but compare by value, so an equal number stored both ways gives no
  // entry.
  if (from.type() != to.type() || (!from.is_object() && !from.is_array())) {
    if (from != to) out.push_back({{"path", prefix}, {"op", "change"}, {"from", from}, {"to", to}});
    return out;
  }
  auto append = [&out](json more) {
    for (auto& m : more) out.push_back(std::move(m));
  };
  if (from.is_object()) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      const std::string path = Join(prefix, it.key());
      if (!to.contains(it.key()))
        out.push_back({{"path", path}, {"op", "remove"}, {"from", *it}});
      else
        append(Diff(*it, to[it.key()], path));
    }
    for (auto it = to.begin(); it != to.end(); ++it)
      if (!from.contains(it.key())) out.push_back({{"path", Join(prefix, it.key())}, {"op", "add"}, {"to", *it}});
    return out;
  }
  // Arrays are matched by index, not by id. Going from [1, 2] to [5, 1, 2] therefore reports
  // changes at 0 and 1 and an addition at 2, not one insertion at the front.
  const std::size_t common = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < common; ++i) append(Diff(from[i], to[i], Join(prefix, std::to_string(i))));
  for (std::size_t i = common; i < from.size(); ++i)
    out.push_back({{"path", Join(prefix, std::to_string(i))}, {"op", "remove"}, {"from", from[i]}});
  for (std::size_t i = common; i < to.size(); ++i)
    out.push_back({{"path", Join(prefix, std::to_string(i))}, {"op", "add"}, {"to", to[i]}});
  return out;
}

}  // namespace server
