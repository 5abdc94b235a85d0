// The admin API (/admin/api/...): login with a session cookie, CSRF token and origin
// checks, the configuration with its versions, live events, reports and privacy calls.
// The contract is server/ADMIN_API.md.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <sstream>
#include <thread>

#include "server/src/Server.h"
#include "server/src/Wire.h"

namespace server {
namespace {

// Login sets this cookie, logout clears it and CookieValue looks it up. Login and logout must also
// agree on Path=/admin, because a browser treats the same name under another path as a different
// cookie and would keep the old one.
constexpr const char* kCookie = "carfix_admin";

// The replace handler turns bytes that are not valid UTF-8 into the replacement character. The
// default handler would throw, and text sent by clients can reach this point in events and crash
// reports. no-store keeps configuration and session data out of caches.
void Reply(httplib::Response& res, const json& body, int status = 200) {
  NoteReplied();
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// Builds the error shape shared by the API: a fixed code for programs, a message for people and,
// only when there are issues, an "errors" list of path and reason. A caller has to return
// afterwards, since a later Reply would overwrite this one.
void Fail(httplib::Response& res, int status, const std::string& code, const std::string& message,
          const std::vector<Issue>& issues = {}) {
  json body = {{"error", code}, {"message", message}};
  if (!issues.empty()) {
    json list = json::array();
    for (const Issue& i : issues) list.push_back({{"path", i.path}, {"reason", i.reason}});
    body["errors"] = std::move(list);
  }
  Reply(res, body, status);
}

// An absent and a malformed parameter both give nullopt, so callers apply their default to either.
// Eighteen characters at most keep the number below the 64-bit limit of about 9.2e18. The catch is
// for text that passes the character test but holds no number, such as a lone "-".
std::optional<long long> IntParam(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return std::nullopt;
  const std::string v = req.get_param_value(name);
  if (v.empty() || v.size() > 18 || v.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  try {
    return std::stoll(v);
  } catch (...) {
    return std::nullopt;
  }
}

// In "a=1; carfix_admin=ab12; b=2" the key is found at 5, the value starts at 18 and ends at the
// semicolon, giving "ab12". The character before the key must be a space or semicolon, so a cookie
// whose name merely ends in carfix_admin is passed over. No match gives an empty string, which
// callers treat as not logged in.
std::string CookieValue(const httplib::Request& req) {
  const std::string header = req.get_header_value("Cookie");
  const std::string key = std::string(kCookie) + "=";
  std::size_t p = 0;
  while ((p = header.find(key, p)) != std::string::npos) {
    if (p == 0 || header[p - 1] == ' ' || header[p - 1] == ';') {
      const std::size_t start = p + key.size();
      const std::size_t end = header.find(';', start);
      return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    p += key.size();
  }
  return {};
}

// Optional columns are left out of the object when they hold nothing, so a reader must test for
// the key and not for null. The flag becomes the boolean reward_ignore, the value becomes seconds,
// and details and report appear only on the "report" command.
json EventJson(const StoredEvent& e) {
  json j = {{"id", e.id},           {"time", e.time},     {"command", e.command}, {"client", e.client},
            {"account", e.account}, {"bundle", e.bundle}, {"store", e.store}};
  auto put = [&j](const char* k, const std::optional<std::int64_t>& v) {
    if (v) j[k] = *v;
  };
  put("ad_type", e.adType);
  put("network", e.network);
  put("price", e.price);
  put("rule_id", e.ruleId);
  put("error_type", e.errorType);
  if (e.flag) j["reward_ignore"] = *e.flag != 0;
  put("seconds", e.value);
  if (e.command == "report") {
    j["details"] = e.details;
    j["report"] = e.report;
  }
  // The remaining fields are stored as JSON text. Text that does not parse is shown as an empty
  // object, so one bad row does not fail the whole list or stream.
  json fields = json::parse(e.fields, nullptr, false);
  j["fields"] = fields.is_discarded() ? json::object() : fields;
  return j;
}

// The formula mark is added first and the quoting is decided on the result: "=1+2, x" becomes
// '=1+2, x and then, because of the comma, is put in double quotes. A quote inside a quoted cell
// is doubled, as CSV readers expect.
std::string CsvCell(const std::string& s) {
  std::string v = s;
  // A cell a spreadsheet would run as a formula is kept as text.
  if (!v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@')) v = "'" + v;
  if (v.find_first_of(",\"\n\r") == std::string::npos) return v;
  std::string out = "\"";
  for (char c : v) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Null becomes an empty cell, which is how a rate without a base shows up in the CSV. Strings are
// taken without the JSON quotes that dump would add.
std::string CellText(const json& v) {
  if (v.is_null()) return "";
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

// Counts failed logins per address in a fixed window of 600 seconds that begins with the first
// failure. With failures from 1000 on and the tenth at 1100, the address is blocked up to 1599 and
// free at 1600. Login does not call Failed while blocked, so refused tries do not prolong the
// wait. Request threads share the map, hence the mutex.
struct LoginLimiter {
  std::mutex mutex;
  std::map<std::string, std::pair<std::int64_t, int>> failures;  // address -> (window start, count)
  bool Blocked(const std::string& addr, std::int64_t now) {
    std::lock_guard lock(mutex);
    auto it = failures.find(addr);
    return it != failures.end() && now - it->second.first < 600 && it->second.second >= 10;
  }
  void Failed(const std::string& addr, std::int64_t now) {
    std::lock_guard lock(mutex);
    auto& f = failures[addr];
    // A new address starts as {0, 0}, and the current time is far more than 600 past zero, so the
    // same test opens the first window and replaces an expired one.
    if (now - f.first >= 600) f = {now, 0};
    ++f.second;
  }
  void Passed(const std::string& addr) {
    std::lock_guard lock(mutex);
    failures.erase(addr);
  }
};

// Register ties paths to handlers, and the Get and Change wrappers put the session check and the
// exception guard around nearly all of them. Configuration writes meet in Apply, which hands the
// document to Server::Change. Sessions live in the store, so only the login limiter is state of
// this object. Handlers run on several request threads at once and take a fresh snapshot from
// Current().
class Admin {
 public:
  explicit Admin(Server& s) : m_s(s) {}

  // What a handler learns about its caller. idHash is the session's key in the store, which logout
  // needs; lastSeen is the time of the present call, not of the one before.
  struct Who {
    std::string user, csrf, idHash;
    std::int64_t created = 0, lastSeen = 0;
  };

  // The caller's live session; on failure the reply is already written.
  std::optional<Who> Authed(const httplib::Request& req, httplib::Response& res) {
    // Whatever is not GET or HEAD counts as a change and must pass the origin test here and the
    // CSRF test below. HEAD is listed because httplib sends it to the GET handlers. A GET handler
    // that changed configuration would skip both tests.
    const bool changes = req.method != "GET" && req.method != "HEAD";
    if (changes && !OriginOk(req)) {
      m_s.Refuse(res, 403, "forbidden_origin", "admin " + req.path);
      return std::nullopt;
    }
    const std::string cookie = CookieValue(req);
    std::optional<AdminSession> session;
    // The store knows a session by the SHA-256 of its cookie, so the cookie value itself is not
    // kept there.
    const std::string idHash = cookie.empty() ? std::string() : Sha256Hex(cookie);
    if (!cookie.empty()) session = m_s.Data().Session(idHash);
    const std::int64_t now = m_s.Now();
    const Options& o = m_s.Opts();
    // Two limits apply: time since the last call and total age since login, which no activity
    // extends. With 30 idle minutes, a session last seen at 1000 still works at 2800 and is
    // dropped at 2801. HasSession repeats these limits, so change both together.
    if (session &&
        (now - session->lastSeen > o.adminIdleMinutes * 60LL || now - session->created > o.adminAbsoluteHours * 3600LL)) {
      m_s.Data().DropSession(idHash);
      session.reset();
    }
    // Removing an admin from the configuration ends that admin's sessions at their next call,
    // without waiting for the time limits.
    if (session && !m_s.Current()->config.FindAdmin(session->user)) {
      m_s.Data().DropSession(idHash);
      session.reset();
    }
    if (!session) {
      Fail(res, 401, "unauthenticated", "log in first");
      return std::nullopt;
    }
    // This comes after the session lookup because each session has its own token, handed out by
    // login and by /admin/api/me. A page on another site can make the browser send the cookie but
    // cannot read that token.
    if (changes && !SameSecret(req.get_header_value("X-CSRF-Token"), session->csrf)) {
      m_s.Refuse(res, 403, "csrf", "admin " + req.path);
      Fail(res, 403, "csrf", "the X-CSRF-Token header is missing or wrong");
      return std::nullopt;
    }
    // Times are whole seconds, so several calls within one second cause one write at most.
    if (now != session->lastSeen) m_s.Data().TouchSession(idHash, now);
    return Who{session->user, session->csrf, idHash, session->created, now};
  }

  // A yes-or-no version of Authed for the server's own use: it writes no reply, does not drop an
  // expired session and does not count as activity, so asking does not lengthen a session.
  bool HasSession(const httplib::Request& req) {
    const std::string cookie = CookieValue(req);
    if (cookie.empty()) return false;
    auto session = m_s.Data().Session(Sha256Hex(cookie));
    const std::int64_t now = m_s.Now();
    const Options& o = m_s.Opts();
    return session && now - session->lastSeen <= o.adminIdleMinutes * 60LL &&
           now - session->created <= o.adminAbsoluteHours * 3600LL && m_s.Current()->config.FindAdmin(session->user);
  }

  bool OriginOk(const httplib::Request& req) {
    if (!req.has_header("Origin")) return true;
    const std::string origin = req.get_header_value("Origin"), host = req.get_header_value("Host");
    return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
  }

  // Both expiry values are points in time in seconds. idle_expires moves with each authenticated
  // call, including /admin/api/me itself, while absolute_expires stays fixed from login on.
  json SessionJson(const Who& w) {
    const Options& o = m_s.Opts();
    return {{"user", w.user},
            {"csrf", w.csrf},
            {"idle_expires", w.lastSeen + o.adminIdleMinutes * 60LL},
            {"absolute_expires", w.created + o.adminAbsoluteHours * 3600LL}};
  }

  void Register(httplib::Server& h) {
    // Login is registered directly because there is no session for the wrappers to check yet.
    // Logout below calls Authed itself, so it still needs a valid origin and CSRF token, but
    // unlike the calls made through Change it asks for no JSON body.
    h.Post("/admin/api/login", [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
    h.Post("/admin/api/logout", [this](const httplib::Request& req, httplib::Response& res) {
      auto w = Authed(req, res);
      if (!w) return;
      m_s.Data().DropSession(w->idHash);
      res.set_header("Set-Cookie", std::string(kCookie) + "=; HttpOnly; SameSite=Strict; Path=/admin; Max-Age=0");
      Reply(res, json::object());
    });
    h.Get("/admin/api/me", [this](const httplib::Request& req, httplib::Response& res) {
      if (auto w = Authed(req, res)) Reply(res, SessionJson(*w));
    });
    Get(h, "/admin/api/meta", [this](const httplib::Request&, httplib::Response& res, const Who&) { Meta(res); });
    Get(h, "/admin/api/health", [this](const httplib::Request&, httplib::Response& res, const Who&) {
      json refusals = json::object();
      for (const auto& [k, v] : m_s.Refusals()) refusals[k] = v;
      Reply(res, {{"ok", true},
                  {"store", m_s.Data().Kind() == DbKind::Sqlite ? "sqlite" : "postgresql"},
                  {"refusals", refusals},
                  {"events_total", m_s.Data().CountEvents()},
                  {"version", m_s.Current()->version}});
    });
    Get(h, "/admin/api/apps", [this](const httplib::Request&, httplib::Response& res, const Who&) { Apps(res); });
    Get(h, "/admin/api/config", [this](const httplib::Request&, httplib::Response& res, const Who&) {
      auto s = m_s.Current();
      Reply(res, {{"version", s->version}, {"config", ConfigJson(s->config, false)}});
    });
    Change(h, "Put", "/admin/api/config",
           [this](const httplib::Request&, httplib::Response& res, const Who& w, const json& body) {
             if (!body.contains("config") || !body["config"].is_object())
               return Fail(res, 400, "invalid", "no config", {{"config", "is missing"}});
             // Works on a copy of what was sent; the running snapshot is not touched. An account
             // whose id is not in the running configuration has no old hash to take over, so a new
             // account has to bring its own token_sha256.
             json doc = body["config"];
             auto s = m_s.Current();
             // Tokens and admin users are kept as they are unless given (the API never shows them).
             if (doc.contains("accounts") && doc["accounts"].is_array())
               for (json& a : doc["accounts"])
                 if (a.is_object() && !a.contains("token_sha256"))
                   if (const Account* old = s->config.FindAccount(a.value("id", ""))) a["token_sha256"] = old->tokenSha256;
             // Overwrites any list that was sent, so admin users cannot be added or changed
             // through this call. A running configuration without the list gives an empty one.
             doc["admin_users"] = s->doc.value("admin_users", json::array());
             Apply(res, doc, w, body, "config");
           });
    Get(h, R"(/admin/api/waterfalls/([^/]+)/([^/]+)/(\d)/(\d))",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) {
          auto s = m_s.Current();
          const StoreRules* st = FindStore(*s, req);
          if (!st) return Fail(res, 404, "not_found", "no such app or store");
          // The pattern allows exactly one digit, so stoi cannot throw, but it lets 4 to 9
          // through, hence the test for 0 to 3. A valid type without a list is not an error and
          // gives empty rules.
          const int type = std::stoi(req.matches[4]);
          if (type > 3) return Fail(res, 404, "not_found", "no such ad type");
          auto it = st->waterfalls.find(type);
          Reply(res, {{"account", req.matches[1]},
                      {"bundle", req.matches[2]},
                      {"store", st->store},
                      {"ad_type", type},
                      {"version", s->version},
                      {"rules", it == st->waterfalls.end() ? json::array() : RulesJson(it->second)}});
        });
    Change(h, "Put", R"(/admin/api/waterfalls/([^/]+)/([^/]+)/(\d)/(\d))",
           [this](const httplib::Request& req, httplib::Response& res, const Who& w, const json& body) {
             auto s = m_s.Current();
             if (!FindStore(*s, req) || std::stoi(req.matches[4]) > 3) return Fail(res, 404, "not_found", "no such app or store");
             if (!body.contains("rules")) return Fail(res, 400, "invalid", "no rules", {{"rules", "is missing"}});
             // The scope, such as waterfalls/acme/com.acme.game/0/1, names the part WithPart
             // replaces, and Apply uses the same text to shorten error paths.
             const std::string scope = WaterfallScope(req);
             json doc;
             // The local catch turns a scope that WithPart cannot place into 404. Without it,
             // Guarded would answer 500.
             try {
               doc = WithPart(s->doc, scope, body["rules"]);
             } catch (const std::exception& e) {
               return Fail(res, 404, "not_found", e.what());
             }
             Apply(res, doc, w, body, scope);
           });
    Get(h, R"(/admin/api/waterfalls/([^/]+)/([^/]+)/(\d)/(\d)/stats)",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { RuleStats(req, res); });
    // These four parts share one shape, so one loop registers a GET and a PUT for each. The
    // lambdas copy the pointer, which stays valid after the loop because it points to a string
    // literal.
    for (const char* part : {"settings", "reward", "rating", "retention"}) {
      Get(h, std::string("/admin/api/") + part, [this, part](const httplib::Request&, httplib::Response& res, const Who&) {
        Reply(res, json(m_s.Current()->doc.value(part, json::object())));
      });
      Change(h, "Put", std::string("/admin/api/") + part,
             [this, part](const httplib::Request&, httplib::Response& res, const Who& w, const json& body) {
               // Here the body is the part itself, with base_version and comment mixed in. Those
               // two are meant for Apply, which reads them from the untouched body; left in, they
               // would be stored as settings.
               json partDoc = body;
               partDoc.erase("base_version");
               partDoc.erase("comment");
               Apply(res, WithPart(m_s.Current()->doc, part, partDoc), w, body, part);
             });
    }
    Get(h, "/admin/api/versions", [this](const httplib::Request& req, httplib::Response& res, const Who&) {
      // A missing or malformed limit gives 50; others are pulled into 1 to 1000, so 0 asks for one
      // version and 5000 for a thousand.
      const int limit = static_cast<int>(std::clamp<long long>(IntParam(req, "limit").value_or(50), 1, 1000));
      json list = json::array();
      for (const ConfigVersion& v : m_s.Data().Versions(req.get_param_value("scope"), limit))
        list.push_back(
            {{"version", v.version}, {"time", v.time}, {"author", v.author}, {"comment", v.comment}, {"source", v.source}});
      Reply(res, {{"current", m_s.Current()->version}, {"versions", list}});
    });
    Get(h, R"(/admin/api/versions/(\d+))", [this](const httplib::Request& req, httplib::Response& res, const Who&) {
      auto v = VersionConfig(req.matches[1]);
      if (!v) return Fail(res, 404, "not_found", "no such version");
      Reply(res, {{"version", v->first.version},
                  {"time", v->first.time},
                  {"author", v->first.author},
                  {"comment", v->first.comment},
                  {"source", v->first.source},
                  {"config", v->second}});
    });
    Get(h, "/admin/api/versions/diff", [this](const httplib::Request& req, httplib::Response& res, const Who&) {
      // A missing "from" or "to" arrives as an empty string, which VersionConfig turns into
      // nullopt, so it is answered with 404 like an unknown number.
      auto a = VersionConfig(req.get_param_value("from")), b = VersionConfig(req.get_param_value("to"));
      if (!a || !b) return Fail(res, 404, "not_found", "no such version");
      const std::string scope = req.get_param_value("scope");
      json changes = json::array();
      // Both versions are split into parts keyed by scope, and the set joins the keys of the two,
      // so parts that exist on one side only are visited as well. The set also gives the changes a
      // stable, sorted order.
      const auto pa = ConfigParts(a->second), pb = ConfigParts(b->second);
      std::set<std::string> keys;
      for (const auto& [k, v] : pa) keys.insert(k);
      for (const auto& [k, v] : pb) keys.insert(k);
      for (const std::string& k : keys) {
        if (!scope.empty() && k != scope) continue;
        auto ia = pa.find(k), ib = pb.find(k);
        json from = ia == pa.end() ? json() : ia->second, to = ib == pb.end() ? json() : ib->second;
        // A part found on one side only is reported whole, as one "add" with "to" or one "remove"
        // with "from". Parts found on both sides go to Diff, which gets the part's name as the
        // start of its paths.
        if (from.is_null() || to.is_null()) {
          if (from != to)
            changes.push_back({{"path", k},
                               {"op", from.is_null() ? "add" : "remove"},
                               {from.is_null() ? "to" : "from", from.is_null() ? to : from}});
          continue;
        }
        for (auto& c : Diff(from, to, k)) changes.push_back(std::move(c));
      }
      Reply(res, {{"from", a->first.version}, {"to", b->first.version}, {"changes", changes}});
    });
    Change(h, "Post", R"(/admin/api/versions/(\d+)/rollback)",
           [this](const httplib::Request& req, httplib::Response& res, const Who& w, const json& body) {
             auto v = VersionConfig(req.matches[1]);
             if (!v) return Fail(res, 404, "not_found", "no such version");
             const std::string scope = body.value("scope", "");
             json doc = v->second;
             if (!scope.empty()) {
               const auto parts = ConfigParts(v->second);
               auto it = parts.find(scope);
               try {
                 // With a scope, only that part of the running document is replaced and later
                 // changes elsewhere stay. A part the old version did not have is passed on as
                 // null.
                 doc = WithPart(m_s.Current()->doc, scope, it == parts.end() ? json() : it->second);
               } catch (const std::exception& e) {
                 return Fail(res, 404, "not_found", e.what());
               }
             }
             // A rollback goes through Apply as a new change, so validation and the base_version
             // check hold for it too. A comment that was sent is kept; otherwise one naming the
             // version is filled in.
             json meta = body;
             if (!meta.contains("comment")) meta["comment"] = "rollback to version " + std::to_string(v->first.version);
             Apply(res, doc, w, meta, scope.empty() ? "config" : scope, "rollback");
           });
    Get(h, "/admin/api/events", [this](const httplib::Request& req, httplib::Response& res, const Who&) {
      EventFilter f = Filter(req);
      json list = json::array();
      // Starting from "since" means that a poll which finds nothing returns the same position:
      // since=40 with no new events gives last_id 40. A client can feed last_id straight back as
      // the next since.
      std::int64_t last = f.since.value_or(0);
      for (const StoredEvent& e : m_s.Data().Events(f)) {
        list.push_back(EventJson(e));
        last = std::max(last, e.id);
      }
      Reply(res, {{"events", list}, {"last_id", last}});
    });
    Get(h, "/admin/api/events/stream",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { Stream(req, res); });
    Get(h, R"(/admin/api/clients/([0-9a-f]{64})/story)", [this](const httplib::Request& req, httplib::Response& res, const Who&) {
      // The path takes a client only as 64 lowercase hex digits, the form in which the hashed id
      // is kept. Use the lookup call first to turn a raw id into it.
      const int limit = static_cast<int>(std::clamp<long long>(IntParam(req, "limit").value_or(1000), 1, 10000));
      json items = json::array();
      for (const StoredEvent& e : m_s.Data().Story(req.matches[1], limit)) items.push_back(EventJson(e));
      Reply(res, {{"client", std::string(req.matches[1])}, {"items", items}});
    });
    // Changes nothing in the store; it hashes the raw id with the server's key so that the result
    // fits the story and event filters. Being registered through Change, it still needs the CSRF
    // token.
    Change(h, "Post", "/admin/api/clients/lookup",
           [this](const httplib::Request&, httplib::Response& res, const Who&, const json& body) {
             if (!body.contains("client_raw") || !body["client_raw"].is_string() || body["client_raw"].get<std::string>().empty())
               return Fail(res, 400, "invalid", "no client id", {{"client_raw", "is missing"}});
             Reply(res, {{"client", m_s.Hasher()(body["client_raw"].get<std::string>())}});
           });
    Change(h, "Post", "/admin/api/clients/erase",
           [this](const httplib::Request&, httplib::Response& res, const Who& w, const json& body) {
             // A raw id wins over a given hash when both are sent. The length and character test
             // then covers all cases at once: with neither sent, the string is still empty and
             // fails on its length.
             std::string client;
             if (body.contains("client_raw") && body["client_raw"].is_string() && !body["client_raw"].get<std::string>().empty())
               client = m_s.Hasher()(body["client_raw"].get<std::string>());
             else if (body.contains("client") && body["client"].is_string())
               client = body["client"].get<std::string>();
             if (client.size() != 64 || client.find_first_not_of("0123456789abcdef") != std::string::npos)
               return Fail(res, 400, "invalid", "no client", {{"client_raw", "is missing"}});
             json removed = json::object();
             for (const auto& [k, v] : m_s.Data().Erase(client)) removed[k] = v;
             // The log names the admin but not the client, so the erased person's id does not live
             // on in the log.
             Log("admin " + w.user + " erased one client's records");
             Reply(res, {{"client", client}, {"removed", removed}});
           });
    Get(h, "/admin/api/reports/daily",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { Daily(req, res, false); });
    Get(h, "/admin/api/reports/daily.csv",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { Daily(req, res, true); });
    Get(h, "/admin/api/reports/sessions",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { Sessions(req, res, false); });
    Get(h, "/admin/api/reports/sessions.csv",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { Sessions(req, res, true); });
    Get(h, "/admin/api/reports/crashes",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { CrashReport(req, res, false); });
    Get(h, "/admin/api/reports/crashes.csv",
        [this](const httplib::Request& req, httplib::Response& res, const Who&) { CrashReport(req, res, true); });
    // Anything else under the API is an unknown path, also for methods the pages do not use.
    auto unknown = [this](const httplib::Request& req, httplib::Response& res) {
      m_s.Refuse(res, 404, "unknown_path", req.method + " " + req.path);
      Fail(res, 404, "not_found", "no such call");
    };
    // httplib takes the first registered pattern that matches, so these must remain after all real
    // calls; a route added below them would not be reached. They answer without asking for a
    // session.
    h.Get(R"(/admin/api/.*)", unknown);
    h.Post(R"(/admin/api/.*)", unknown);
    h.Put(R"(/admin/api/.*)", unknown);
    h.Delete(R"(/admin/api/.*)", unknown);
  }

 private:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&, const Who&)>;
  using ChangeHandler = std::function<void(const httplib::Request&, httplib::Response&, const Who&, const json&)>;

  // The handler is copied into the lambda because the argument is gone once Register returns,
  // while requests come later. When Authed fails it has already replied, so nothing more happens
  // here.
  void Get(httplib::Server& h, const std::string& pattern, Handler f) {
    h.Get(pattern, [this, f](const httplib::Request& req, httplib::Response& res) {
      if (auto w = Authed(req, res)) Guarded(res, [&] { f(req, res, *w); });
    });
  }

  // The checks run in a fixed order: origin, session and CSRF token in Authed, then content type,
  // then JSON, then the handler. An empty body counts as an empty object and needs no content
  // type. The type is compared by its start only, so "application/json; charset=utf-8" passes.
  void Change(httplib::Server& h, const char* method, const std::string& pattern, ChangeHandler f) {
    auto handler = [this, f](const httplib::Request& req, httplib::Response& res) {
      auto w = Authed(req, res);
      if (!w) return;
      // A plain cross-site form cannot send JSON: anything else is refused before it is read.
      if (!req.body.empty() && req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        return m_s.Refuse(res, 415, "not_json", "admin " + req.path);
      json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
      if (body.is_discarded() || !body.is_object()) return Fail(res, 400, "bad_request", "the body is not a JSON object");
      Guarded(res, [&] { f(req, res, *w, body); });
    };
    // Only "Put" is recognised; any other text registers a POST.
    if (std::string(method) == "Put")
      h.Put(pattern, handler);
    else
      h.Post(pattern, handler);
  }

  template <class F>
  void Guarded(httplib::Response& res, F&& f) {
    // Catches what a handler throws, for instance from the store or from reading a JSON value of
    // the wrong type. The exception text goes to the log only, and the caller gets a plain 500.
    try {
      f();
    } catch (const std::exception& e) {
      Log(std::string("admin call failed: ") + e.what());
      Fail(res, 500, "internal", "the call failed");
    }
  }

  // The common end of all configuration changes. The caller passes the complete new document,
  // while body supplies just base_version and comment. Server::Change decides, and its result
  // becomes the new version number, a 409 or a 400 with the issues.
  void Apply(httplib::Response& res, const json& doc, const Who& w, const json& body, const std::string& scope,
             const std::string& source = "api") {
    // The base is the version the caller edited. If it is missing or not an integer it stays
    // empty, so a page that wants to learn of another admin's change in between must send it as a
    // number.
    std::optional<std::int64_t> base;
    if (body.contains("base_version") && body["base_version"].is_number_integer())
      base = body["base_version"].get<std::int64_t>();
    const std::string comment =
        body.contains("comment") && body["comment"].is_string() ? body["comment"].get<std::string>().substr(0, 500) : "";
    ChangeResult r = m_s.Change(doc, w.user, comment, source, base);
    if (r.ok) return Reply(res, {{"version", r.version}});
    if (r.status == 409) return Fail(res, 409, "conflict", r.issues.empty() ? "conflict" : r.issues[0].reason);
    // Paths are given relative to what was sent: a waterfall's rules, a settings object.
    std::vector<Issue> issues = r.issues;
    for (Issue& i : issues) {
      // Issue paths come relative to the whole document. "/waterfalls/" is 12 characters long, so
      // the search starts at the ad type and stops at the slash after it: a path ending in
      // /waterfalls/1/3/price becomes rules/3/price, and one ending in /waterfalls/1 becomes
      // rules.
      if (scope.rfind("waterfalls/", 0) == 0) {
        const std::size_t p = i.path.find("/waterfalls/");
        if (p != std::string::npos) {
          const std::size_t typeEnd = i.path.find('/', p + 12);
          i.path = "rules" + (typeEnd == std::string::npos ? std::string() : i.path.substr(typeEnd));
        }
      } else if (scope != "config" && i.path.rfind(scope + "/", 0) == 0) {
        // Cuts the scope and its slash: with scope "reward", "reward/limit" loses 7 characters and
        // becomes "limit". For scope "config" the paths already fit what was sent.
        i.path = i.path.substr(scope.size() + 1);
      }
    }
    Fail(res, 400, "invalid", "the change was refused; nothing was changed", issues);
  }

  // Follows account, bundle and store number from the path and gives null as soon as one is
  // missing. The result points into the snapshot, so the caller must hold that snapshot in a local
  // for as long as it uses the rules.
  const StoreRules* FindStore(const Snapshot& s, const httplib::Request& req) {
    const Account* a = s.config.FindAccount(req.matches[1]);
    const App* app = a ? a->Find(req.matches[2]) : nullptr;
    return app ? app->Store(std::stoi(req.matches[3])) : nullptr;
  }
  static std::string WaterfallScope(const httplib::Request& req) {
    return "waterfalls/" + std::string(req.matches[1]) + "/" + std::string(req.matches[2]) + "/" + std::string(req.matches[3]) +
           "/" + std::string(req.matches[4]);
  }

  std::optional<std::pair<ConfigVersion, json>> VersionConfig(const std::string& number) {
    // The number may be free text from the query of the diff call, so it is tested here and not
    // only by a route pattern. Up to 18 digits cannot overflow stoll.
    if (number.empty() || number.size() > 18 || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    auto v = m_s.Data().Version(std::stoll(number));
    if (!v) return std::nullopt;
    std::vector<Issue> issues;
    // The stored text is read and written out again through ConfigJson, which gives all versions
    // the same shape for comparing. A version that ReadConfig no longer accepts is treated as
    // absent.
    auto config = ReadConfig(json::parse(v->config, nullptr, false), issues);
    if (!config) return std::nullopt;
    return std::pair{*v, ConfigJson(*config, false)};
  }

  void Login(const httplib::Request& req, httplib::Response& res) {
    if (!OriginOk(req)) return m_s.Refuse(res, 403, "forbidden_origin", "admin login");
    const std::int64_t now = m_s.Now();
    // The limit is tested before the password is hashed, so a blocked address does not cost that
    // work.
    if (m_limiter.Blocked(req.remote_addr, now)) {
      m_s.Refuse(res, 429, "login_throttled");
      return Fail(res, 429, "too_many", "too many failed logins; wait ten minutes");
    }
    json body = json::parse(req.body, nullptr, false);
    std::string user, password;
    // Both spellings of the key are accepted; if both are sent, "user" wins because it is read
    // last.
    for (const char* key : {"username", "user"})
      if (body.is_object() && body.contains(key) && body[key].is_string()) user = body[key].get<std::string>();
    if (body.is_object() && body.contains("password") && body["password"].is_string())
      password = body["password"].get<std::string>();
    const AdminUser* admin = m_s.Current()->config.FindAdmin(user);
    // An unknown user costs the same work as a wrong password.
    static const std::string dummy = HashPassword("not a password of anyone");
    // VerifyPassword has to stay on the left of &&. With the test for admin first, an unknown name
    // would skip the hashing and answer faster than a known one.
    const bool ok = VerifyPassword(admin ? admin->passwordHash : dummy, password) && admin;
    if (!ok) {
      m_limiter.Failed(req.remote_addr, now);
      m_s.Refuse(res, 401, "bad_login");
      return Fail(res, 401, "bad_login", "wrong user name or password");
    }
    m_limiter.Passed(req.remote_addr);
    // The random id goes only into the cookie; the store gets its hash, and the CSRF token is a
    // separate random value that goes back in the reply body. The session is stored before the
    // reply, so the browser's next call finds it.
    const std::string id = RandomHex(32);
    Who w{admin->name, RandomHex(16), Sha256Hex(id), now, now};
    m_s.Data().PutSession(w.idHash, {w.user, w.csrf, now, now});
    // HttpOnly keeps page scripts from reading the cookie, and SameSite=Strict keeps it off
    // requests that start on other sites. There is no Max-Age: the browser drops it when its
    // session ends, and the server enforces the time limits itself.
    std::string cookie = std::string(kCookie) + "=" + id + "; HttpOnly; SameSite=Strict; Path=/admin";
    if (m_s.Opts().secureCookie) cookie += "; Secure";
    res.set_header("Set-Cookie", cookie);
    Log("admin " + w.user + " logged in");
    Reply(res, SessionJson(w));
  }

  void Meta(httplib::Response& res) {
    json commands = json::array();
    std::size_t n = 0;
    const wire::CommandInfo* all = wire::AllCommands(&n);
    for (std::size_t i = 0; i < n; ++i) commands.push_back(all[i].name);
    // A network's id is its position in this array, so an entry may be added only at the end,
    // together with the count of 10 in the loop below.
    const char* networks[] = {"cross promotion", "exchange", "Zelk advertising", "AdMob",      "Facebook",
                              "Unity Ads",       "HuAds",    "AppLovin",         "ironSource", "game offers"};
    json nets = json::array();
    for (int i = 0; i < 10; ++i) nets.push_back({{"id", i}, {"name", networks[i]}});
    // The SDK's load-failure codes ("ErrorType").
    const std::pair<int, const char*> errors[] = {
        {0, "internal error"},     {1, "invalid request"},    {2, "network error"},      {3, "no fill"},
        {4, "reloaded too often"}, {5, "server error"},       {6, "not initialised"},    {7, "initialise failed"},
        {8, "invalid argument"},   {9, "video player error"}, {10, "init sanity check"}, {11, "ad blocker"},
        {12, "device id error"},   {13, "show error"},        {233, "locked locally"},   {-99, "unknown"}};
    json errs = json::array();
    for (const auto& [id, name] : errors) errs.push_back({{"id", id}, {"name", name}});
    auto s = m_s.Current();
    Reply(res, {{"ad_types", json::array({{{"id", 0}, {"name", "banner"}},
                                          {{"id", 1}, {"name", "interstitial"}},
                                          {{"id", 2}, {"name", "reward"}},
                                          {{"id", 3}, {"name", "game top"}}})},
                {"stores", json::array({{{"id", 0}, {"name", "Google Play"}, {"letter", "a"}},
                                        {{"id", 1}, {"name", "Huawei"}, {"letter", "h"}},
                                        {{"id", 2}, {"name", "Apple"}, {"letter", "i"}}})},
                {"networks", nets},
                {"prices",
                 json::array({{{"id", 0}, {"name", "low"}}, {{"id", 1}, {"name", "medium"}}, {{"id", 2}, {"name", "high"}}})},
                {"load_errors", errs},
                {"commands", commands},
                {"store_kind", m_s.Data().Kind() == DbKind::Sqlite ? "sqlite" : "postgresql"},
                {"version", s->version},
                {"server_time", m_s.Now()}});
  }

  // Gives the tree of accounts, apps and stores that the other calls are addressed with. ad_types
  // lists only the types that have a waterfall entry, and token hashes are left out.
  void Apps(httplib::Response& res) {
    json accounts = json::array();
    for (const Account& a : m_s.Current()->config.accounts) {
      json apps = json::array();
      for (const App& app : a.apps) {
        json stores = json::array();
        for (const StoreRules& st : app.stores) {
          json types = json::array();
          for (const auto& [t, rules] : st.waterfalls) types.push_back(t);
          stores.push_back({{"store", st.store}, {"ad_types", types}});
        }
        apps.push_back({{"bundle", app.bundle}, {"stores", stores}});
      }
      accounts.push_back({{"id", a.id}, {"name", a.name}, {"apps", apps}});
    }
    Reply(res, {{"accounts", accounts}});
  }

  void RuleStats(const httplib::Request& req, httplib::Response& res) {
    auto s = m_s.Current();
    const StoreRules* st = FindStore(*s, req);
    const int type = std::stoi(req.matches[4]);
    if (!st || type > 3) return Fail(res, 404, "not_found", "no such app or store");
    // The window reaches back 24 hours by default and 2160 hours, or 90 days, at most.
    const long long hours = std::clamp<long long>(IntParam(req, "hours").value_or(24), 1, 24 * 90);
    const std::int64_t now = m_s.Now(), since = now - hours * 3600;
    json rules = json::array();
    auto it = st->waterfalls.find(type);
    if (it != st->waterfalls.end()) {
      const std::vector<Rule>& list = it->second;
      // Which rule an event belongs to: its rule id when that names a rule of this list
      // (the SDK's own channels send it); otherwise, as for loads, which carry none, the
      // first rule of that network at that price level, else the first of that network
      // whose least level the reported one reaches.
      auto owner = [&list](std::int64_t ruleId, int network, int price) -> int {
        // A rule id of 0 stands for none here, so such an event is placed by network and price
        // instead.
        for (std::size_t i = 0; i < list.size(); ++i)
          if (ruleId != 0 && list[i].id == ruleId) return static_cast<int>(i);
        for (std::size_t i = 0; i < list.size(); ++i)
          if (list[i].network == network && list[i].price == price) return static_cast<int>(i);
        // Take rules for network 3 at price 2 and then at price 0. A load reported at price 1
        // matches neither exactly; 2 is above 1, but 0 is not, so it counts for the second rule. A
        // load at price 2 was already given to the first by the loop above.
        for (std::size_t i = 0; i < list.size(); ++i)
          if (list[i].network == network && list[i].price <= price) return static_cast<int>(i);
        return -1;
      };
      std::vector<std::map<std::string, std::int64_t>> counts(list.size());
      std::vector<std::map<std::int64_t, std::int64_t>> errors(list.size());
      for (const auto& c : counts_rows(req, *st, type, since)) {
        const int i = owner(c.ruleId, c.network, c.price);
        // Events that fit no rule of the current list, for instance from a network since removed,
        // are left out, so these sums can be lower than those of the daily report.
        if (i < 0) continue;
        counts[static_cast<std::size_t>(i)][c.command] += c.count;
        if (c.command == "ETLoadFailed") errors[static_cast<std::size_t>(i)][c.errorType] += c.count;
      }
      for (std::size_t i = 0; i < list.size(); ++i) {
        const Rule& r = list[i];
        auto& n = counts[i];
        // Looking up a command that did not occur creates a zero, so missing counts need no
        // special case. Loads are derived: 30 loaded and 10 failed give 40 loads and a fill_rate
        // of 0.75. Without loads the rate is null, not 0.
        const std::int64_t fills = n["ETAdLoaded"], failures = n["ETLoadFailed"], loads = fills + failures;
        json errs = json::object();
        for (const auto& [e, k] : errors[i]) errs[std::to_string(e)] = k;
        rules.push_back({{"index", i},
                         {"id", r.id},
                         {"network", r.network},
                         {"price", r.price},
                         {"loads", loads},
                         {"fills", fills},
                         {"fill_rate", loads ? json(static_cast<double>(fills) / static_cast<double>(loads)) : json()},
                         {"load_failures", failures},
                         {"showings", n["ETShow"]},
                         {"show_errors", n["ETShowError"]},
                         {"clicks", n["ETClick"]},
                         {"rewarded", n["ETReward"]},
                         {"errors", errs}});
      }
    }
    Reply(res, {{"from", since}, {"to", now}, {"rules", rules}});
  }

  std::vector<Store::RuleCount> counts_rows(const httplib::Request& req, const StoreRules& st, int type, std::int64_t since) {
    return m_s.Data().RuleStats(req.matches[1], req.matches[2], st.store, type, since);
  }

  EventFilter Filter(const httplib::Request& req) {
    EventFilter f;
    f.since = IntParam(req, "since");
    // A browser's EventSource sends this header when it reconnects, holding the last id it
    // received, so the stream goes on from there. It is used only when the query has no usable
    // since.
    if (!f.since && req.has_header("Last-Event-ID")) {
      const std::string v = req.get_header_value("Last-Event-ID");
      if (!v.empty() && v.size() < 18 && v.find_first_not_of("0123456789") == std::string::npos) f.since = std::stoll(v);
    }
    f.client = req.get_param_value("client");
    // A raw id is hashed before the search because events are stored under the hash; it replaces a
    // "client" given alongside.
    if (req.has_param("client_raw") && !req.get_param_value("client_raw").empty())
      f.client = m_s.Hasher()(req.get_param_value("client_raw"));
    f.command = req.get_param_value("command");
    f.account = req.get_param_value("account");
    f.bundle = req.get_param_value("bundle");
    f.adType = IntParam(req, "ad_type");
    f.limit = static_cast<int>(std::clamp<long long>(IntParam(req, "limit").value_or(200), 1, 5000));
    return f;
  }

  void Stream(const httplib::Request& req, httplib::Response& res) {
    EventFilter f = Filter(req);
    // Without a starting point the stream begins after the event found by this one-row query, so
    // it shows what happens from now on and not the history. The braces fill EventFilter by
    // position, so a new or moved field there has to be followed here.
    if (!f.since) {
      auto latest = m_s.Data().Events(EventFilter{std::nullopt, f.client, f.command, f.account, f.bundle, f.adType, 1});
      f.since = latest.empty() ? 0 : latest.back().id;
    }
    res.set_header("Cache-Control", "no-store");
    // httplib calls the provider after this method has returned, and does so repeatedly. The
    // shared state therefore owns the filter and carries since from one call to the next.
    auto state = std::make_shared<EventFilter>(f);
    res.set_chunked_content_provider("text/event-stream", [this, state](std::size_t, httplib::DataSink& sink) {
      // Each turn sends what is new, then waits a little; a comment now and then keeps
      // proxies from closing a quiet stream.
      for (int waited = 0; waited < 15000 && sink.is_writable(); waited += 250) {
        auto events = m_s.Data().Events(*state);
        if (!events.empty()) {
          std::string out;
          for (const StoredEvent& e : events) {
            out += "id: " + std::to_string(e.id) +
                   "\nevent: event\ndata: " + EventJson(e).dump(-1, ' ', false, json::error_handler_t::replace) + "\n\n";
            // Moves the position past this event, so the next query does not return it again.
            state->since = e.id;
          }
          return sink.write(out.data(), out.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
      // A line that starts with a colon is a comment in the event-stream format, so clients ignore
      // it. The size minus one leaves out the closing zero byte. Returning false ends the stream,
      // while true makes httplib call again.
      static const char keep[] = ": keep-alive\n\n";
      return sink.is_writable() && sink.write(keep, sizeof keep - 1);
    });
  }

  // Days are whole numbers counted from the epoch in UTC: second 1728000000 is day 20000. By
  // default "from" lies six days before "to", here 19994, and it follows a "to" that was given. A
  // date that cannot be read falls back to the same defaults.
  ReportFilter Report(const httplib::Request& req) {
    ReportFilter f;
    const std::int64_t today = m_s.Now() / 86400;
    f.toDay = req.has_param("to") ? DayNumber(req.get_param_value("to")).value_or(today) : today;
    f.fromDay = req.has_param("from") ? DayNumber(req.get_param_value("from")).value_or(f.toDay - 6) : f.toDay - 6;
    f.account = req.get_param_value("account");
    f.bundle = req.get_param_value("bundle");
    f.store = IntParam(req, "store");
    f.adType = IntParam(req, "ad_type");
    f.network = IntParam(req, "network");
    f.price = IntParam(req, "price");
    return f;
  }

  void Daily(const httplib::Request& req, httplib::Response& res, bool csv) {
    std::vector<std::string> group;
    std::stringstream in(req.has_param("group") ? req.get_param_value("group") : "day,network,price,ad_type");
    for (std::string g; std::getline(in, g, ',');) group.push_back(g);
    auto rows = m_s.Data().Daily(Report(req), group);
    json list = json::array();
    std::set<std::int64_t> errorTypes;
    for (const auto& r : rows) {
      json j = json::object();
      // Each key value is wrapped in a one-column Row to reuse its conversions. Days become date
      // text, account and bundle stay text, and the other keys become numbers or null.
      for (const auto& [k, v] : r.key) {
        if (k == "day")
          j[k] = DayText(Row{{v}}.Int(0));
        else if (k == "account" || k == "bundle")
          j[k] = Row{{v}}.Text(0);
        else
          j[k] = Row{{v}}.Null(0) ? json() : json(Row{{v}}.Int(0));
      }
      const std::int64_t loads = r.fills + r.failures;
      json byError = json::object();
      // The error types of all rows are gathered because the CSV needs one set of columns that
      // fits every line.
      for (const auto& [e, n] : r.failuresByError) byError[std::to_string(e)] = n, errorTypes.insert(e);
      j["loads"] = loads;
      j["fills"] = r.fills;
      j["fill_rate"] = loads ? json(static_cast<double>(r.fills) / static_cast<double>(loads)) : json();
      j["load_failures"] = r.failures;
      j["failures_by_error"] = byError;
      j["showings"] = r.showings;
      j["show_errors"] = r.showErrors;
      j["clicks"] = r.clicks;
      j["ctr"] = r.showings ? json(static_cast<double>(r.clicks) / static_cast<double>(r.showings)) : json();
      j["rewarded"] = r.rewarded;
      j["reward_ignored"] = r.rewardIgnored;
      list.push_back(std::move(j));
    }
    if (!csv) return Reply(res, {{"rows", list}});
    // Columns follow this order whatever the order in the request, so group=network,day still
    // starts with day. A name that is not listed here gets no column.
    static const char* const kOrder[] = {"day", "account", "bundle", "store", "ad_type", "network", "price"};
    std::vector<std::string> cols;
    for (const char* c : kOrder)
      if (std::find(group.begin(), group.end(), c) != group.end()) cols.emplace_back(c);
    for (const char* c : {"loads", "fills", "fill_rate", "load_failures", "showings", "show_errors", "clicks", "ctr", "rewarded",
                          "reward_ignored"})
      cols.emplace_back(c);
    std::string out;
    for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "," : "") + cols[i];
    // The set is sorted, so types 2 and 3 add err_2 and err_3 in that order. A row without one of
    // them gets 0 in that column, which keeps the lines equally long.
    for (std::int64_t e : errorTypes) out += ",err_" + std::to_string(e);
    out += "\n";
    for (const json& j : list) {
      for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? "," : "") + CsvCell(CellText(j.value(cols[i], json())));
      for (std::int64_t e : errorTypes) out += "," + CellText(j["failures_by_error"].value(std::to_string(e), json(0)));
      out += "\n";
    }
    res.set_header("Content-Disposition", "attachment; filename=\"daily.csv\"");
    res.set_content(out, "text/csv; charset=utf-8");
  }

  void Sessions(const httplib::Request& req, httplib::Response& res, bool csv) {
    auto lengths = m_s.Data().SessionLengths(Report(req));
    // pct picks values by rank and needs the list sorted.
    std::sort(lengths.begin(), lengths.end());
    // The lower bound of 1 also rules out a division by zero below. With the default of 60, a
    // session of 125 seconds falls in bucket 2, reported as from 120 to 180, where 180 belongs to
    // the next one. Buckets without sessions are not listed.
    const long long bucket = std::clamp<long long>(IntParam(req, "bucket").value_or(60), 1, 86400);
    std::map<long long, long long> buckets;
    double sum = 0;
    for (auto v : lengths) {
      ++buckets[v / bucket];
      sum += static_cast<double>(v);
    }
    // Nearest rank: with 10 lengths, p90 gives 0.9 * 9 + 0.5 = 8.6, so index 8, the ninth
    // shortest. The result is a length that occurred, not a value in between. No sessions give
    // null.
    auto pct = [&](double p) -> json {
      if (lengths.empty()) return json();
      return lengths[std::min(lengths.size() - 1,
                              static_cast<std::size_t>(std::floor(p * static_cast<double>(lengths.size() - 1) + 0.5)))];
    };
    json list = json::array();
    for (const auto& [b, n] : buckets) list.push_back({{"from", b * bucket}, {"to", (b + 1) * bucket}, {"count", n}});
    // The CSV holds only the buckets; the mean and percentiles are in the JSON form alone.
    if (csv) {
      std::string out = "from,to,count\n";
      for (const json& j : list)
        out += std::to_string(j["from"].get<long long>()) + "," + std::to_string(j["to"].get<long long>()) + "," +
               std::to_string(j["count"].get<long long>()) + "\n";
      res.set_header("Content-Disposition", "attachment; filename=\"sessions.csv\"");
      return res.set_content(out, "text/csv; charset=utf-8");
    }
    Reply(res, {{"sessions", lengths.size()},
                {"mean", lengths.empty() ? json() : json(sum / static_cast<double>(lengths.size()))},
                {"p50", pct(0.5)},
                {"p90", pct(0.9)},
                {"buckets", list}});
  }

  void CrashReport(const httplib::Request& req, httplib::Response& res, bool csv) {
    json list = json::array();
    std::string out = "details,report,count,clients,first,last\n";
    for (const auto& g : m_s.Data().Crashes(Report(req))) {
      list.push_back({{"details", g.details},
                      {"report", g.report},
                      {"count", g.count},
                      {"clients", g.clients},
                      {"first", g.first},
                      {"last", g.last}});
      // Details and report are free text from clients and may contain commas, quotes or line
      // breaks, so they go through CsvCell; the numbers need no quoting.
      out += CsvCell(g.details) + "," + CsvCell(g.report) + "," + std::to_string(g.count) + "," + std::to_string(g.clients) +
             "," + std::to_string(g.first) + "," + std::to_string(g.last) + "\n";
    }
    if (!csv) return Reply(res, {{"groups", list}});
    res.set_header("Content-Disposition", "attachment; filename=\"crashes.csv\"");
    res.set_content(out, "text/csv; charset=utf-8");
  }

  Server& m_s;
  // Kept in memory only, so a restart forgets failed logins, while sessions remain in the store.
  LoginLimiter m_limiter;
};

}  // namespace

// Handlers and the session test hold plain pointers to the Admin object, so the caller must keep
// the returned pointer for as long as the HTTP server can run them. shared_ptr<void> hides the
// type, which is local to this file, and still destroys it properly.
std::shared_ptr<void> RegisterAdmin(Server& server, httplib::Server& http) {
  auto admin = std::make_shared<Admin>(server);
  admin->Register(http);
  server.m_hasSession = [raw = admin.get()](const httplib::Request& req) { return raw->HasSession(req); };
  return admin;
}

}  // namespace server
