/*
 * Runs the HTTP server that answers the SDK, serves the admin pages and keeps the rule
 * configuration current. Change and Reload build a new Snapshot and Adopt swaps the shared pointer
 * under m_configMutex, so a request keeps working on the one it took at its start. HandleSdk
 * checks access, then the form, fills an Event, hands it to the store and answers. A watcher
 * thread started by Bind picks up configuration changes and purges old records. Bind must come
 * before Run; Start does both, and Stop ends the threads.
 */
#include "server/src/Server.h"

#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "server/src/Wire.h"

namespace server {
namespace fs = std::filesystem;
namespace {

// Which request of the admin or SDK side set a refusal already; the server's own
// refusals (too large, malformed, unknown path) are counted after the reply.
thread_local bool t_refusalCounted = false;

// Takes digits with an optional minus; "", "-", "+5" and "5.0" give nothing. The limit of 18
// characters keeps std::stoll from overflowing, as 18 nines are still below the 64-bit maximum of
// about 9.2e18.
std::optional<long long> Number(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  return std::stoll(text);
}

std::string Gzip(const std::string& data) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead of
  // its own format.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH has room for
  // everything; total_out then cuts the buffer to what was written.
  std::string out(deflateBound(&z, data.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Writes beside the target and renames over it, so a reader opens either the old content or the
// new, not half of one. The inner block closes the stream before the rename, so buffered bytes go
// out first.
void WriteFileAtomically(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// Names the parts that differ, each between two bars so that it can be found whole: a change of
// reward and rating gives "|rating|reward|", no change gives "|". The second loop adds the parts
// that exist only in `from`.
std::string Scopes(const json& from, const json& to) {
  const auto a = ConfigParts(from), b = ConfigParts(to);
  std::string out = "|";
  for (const auto& [k, v] : b) {
    auto it = a.find(k);
    if (it == a.end() || it->second != v) out += k + "|";
  }
  for (const auto& [k, v] : a)
    if (!b.count(k)) out += k + "|";
  return out;
}

}  // namespace

// Marks the request on this thread as dealt with, so the logger set in Routes does not count its
// error status as one of the library's own refusals.
void NoteReplied() { t_refusalCounted = true; }

void Log(const std::string& line) {
  static std::mutex m;
  std::lock_guard lock(m);
  std::cerr << "carfix-server: " << line << std::endl;
}

// Client ids are hashed with this key, so another key would give known clients new hashes and
// separate them from their stored records. That is why a file with too short a key throws instead
// of being replaced. Trailing line ends and spaces are stripped, so the key reads back just as it
// was made, without the newline written after it.
std::string LoadOrMakeKey(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) key.pop_back();
    if (key.size() < 32) throw std::runtime_error(file.string() + " holds fewer than 32 characters of key");
    return key;
  }
  if (!file.parent_path().empty()) fs::create_directories(file.parent_path());
  const std::string key = RandomHex(32);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << key << "\n";
    if (!out) throw std::runtime_error("cannot write the client hash key " + file.string());
  }
  ::chmod(file.c_str(), 0600);
  Log("made a new client hash key in " + file.string() + " (keep it: client ids are hashed with it)");
  return key;
}

// The order matters: libsodium starts before a key is made or a token hashed, the data folder
// exists before the default paths in it are used, and Reload needs the store. Reload(true) throws
// on a refused configuration file, so the server does not come up with it.
Server::Server(Options options) : m_options(std::move(options)) {
  CryptoInit();
  fs::create_directories(m_options.dataDir);
  if (m_options.database.empty()) m_options.database = (m_options.dataDir / "carfix.sqlite").string();
  if (m_options.hashKeyFile.empty()) m_options.hashKeyFile = m_options.dataDir / "client-hash.key";
  m_hasher = std::make_unique<ClientHasher>(LoadOrMakeKey(m_options.hashKeyFile));
  m_store = std::make_unique<Store>(m_options.database);
  Reload(true);
  m_http = std::make_unique<httplib::Server>();
  Routes();
}

Server::~Server() { Stop(); }

std::int64_t Server::Now() const {
  // A clock given in the options replaces the system time, and both count seconds since the epoch.
  if (m_options.clock) return m_options.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Returns a copy of the shared pointer. A snapshot that Adopt replaces in the meantime lives on
// until its last holder lets go.
std::shared_ptr<const Snapshot> Server::Current() const {
  std::lock_guard lock(m_configMutex);
  return m_current;
}

// The swap comes first and the reserve files second, outside the lock. If writing them fails, the
// new configuration runs all the same and the failure is only logged.
void Server::Adopt(std::shared_ptr<const Snapshot> s) {
  {
    std::lock_guard lock(m_configMutex);
    m_current = s;
  }
  try {
    WriteReserve(*s);
  } catch (const std::exception& e) {
    Log(std::string("could not write the reserve copies: ") + e.what());
  }
}

// At start: the configuration file, when it changed since it was last kept, becomes the
// next version; otherwise the newest stored version (which may hold admin changes) runs.
void Server::Reload(bool atStart) {
  if (atStart && !Current()) {
    // What ran before, so a changed file is compared with it.
    if (auto v = m_store->Latest()) {
      std::vector<Issue> issues;
      // With exceptions switched off, the parser reports bad JSON as a discarded value, which is
      // tested before ReadConfig sees it.
      json doc = json::parse(v->config, nullptr, false);
      if (auto config = doc.is_discarded() ? std::nullopt : ReadConfig(doc, issues)) {
        auto s = std::make_shared<Snapshot>();
        s->version = v->version;
        s->config = std::move(*config);
        s->doc = std::move(doc);
        // Set directly and not through Adopt, so no reserve copies are written for a version that
        // the file may replace further down.
        std::lock_guard lock(m_configMutex);
        m_current = std::move(s);
      }
    }
  }
  std::optional<json> fileDoc;
  if (!m_options.configFile.empty()) {
    std::error_code ec;
    const auto time = fs::last_write_time(m_options.configFile, ec);
    if (ec) throw std::runtime_error(m_options.configFile.string() + ": cannot be read");
    // While watching, an unchanged file time leaves fileDoc empty, and only the stored version is
    // looked at.
    if (!atStart && time == m_fileTime) {
      fileDoc.reset();
    } else {
      // Remembered before the content is checked, so a refused file is reported once and not again
      // on each round until it is written anew.
      m_fileTime = time;
      std::ifstream in(m_options.configFile, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      json doc = json::parse(text, nullptr, false);
      std::vector<Issue> issues;
      if (doc.is_discarded())
        issues.push_back({"", "is not JSON"});
      else
        ReadConfig(doc, issues);
      if (!issues.empty()) {
        const std::string what = Describe(issues, m_options.configFile.string());
        // At start there may be nothing to fall back on, so a refused file stops the server. Later
        // the running configuration is kept.
        if (atStart) throw std::runtime_error("the configuration was refused:\n" + what);
        Log("the changed configuration file was refused; the running configuration stays:\n" + what);
      } else {
        doc.erase("comment");
        fileDoc = std::move(doc);
      }
    }
  }
  if (fileDoc) {
    auto lastFile = m_store->LatestFromSource("file");
    if (!lastFile || json::parse(lastFile->config, nullptr, false) != *fileDoc) {
      ChangeResult r = Change(*fileDoc, "file", m_options.configFile.filename().string(), "file");
      if (r.ok) Log("configuration version " + std::to_string(r.version) + " from " + m_options.configFile.string());
      return;
    }
  }
  const std::int64_t latest = m_store->LatestNumber();
  auto current = Current();
  // When the newest stored version already runs, a watch round ends here. At start it goes on,
  // because Adopt still has to write the reserve copies.
  if (current && current->version == latest && !atStart) return;
  auto v = m_store->Latest();
  auto s = std::make_shared<Snapshot>();
  if (v) {
    std::vector<Issue> issues;
    json doc = json::parse(v->config, nullptr, false);
    auto config = doc.is_discarded() ? std::nullopt : ReadConfig(doc, issues);
    if (!config) {
      Log("stored configuration version " + std::to_string(v->version) + " is unreadable; it is not used");
      // A running configuration stays in place. Without one, the server goes on with a default
      // Config, which knows no account.
      if (current) return;
    } else {
      s->version = v->version;
      s->config = std::move(*config);
      s->doc = std::move(doc);
    }
  } else {
    s->doc = ConfigJson(s->config, true);
    if (atStart) Log("no configuration yet: no account is known until one is given (--config)");
  }
  Adopt(std::move(s));
}

// The comparison with base_version, the storing and the adoption happen under one lock. If two
// admins both start from version 7, the first change gets a new number and the second is answered
// with 409. Without a base version, as for the configuration file, that comparison is left out.
ChangeResult Server::Change(const json& doc, const std::string& author, const std::string& comment, const std::string& source,
                            std::optional<std::int64_t> baseVersion) {
  std::lock_guard lock(m_changeMutex);
  ChangeResult r;
  auto current = Current();
  if (baseVersion && current && *baseVersion != current->version) {
    r.status = 409;
    r.issues.push_back(
        {"base_version", "the configuration changed meanwhile (now version " + std::to_string(current->version) + ")"});
    return r;
  }
  auto config = ReadConfig(doc, r.issues);
  if (!config) {
    r.status = 400;
    return r;
  }
  // The stored document is the normal form, so versions compare field by field.
  json normal = ConfigJson(*config, true);
  const std::string scopes = Scopes(current ? current->doc : json::object(), normal);
  auto s = std::make_shared<Snapshot>();
  // Stored before it is adopted: if AddVersion throws, the running configuration is untouched.
  s->version = m_store->AddVersion(normal.dump(), author, comment, source, scopes, Now());
  s->config = std::move(*config);
  s->doc = std::move(normal);
  r.ok = true;
  r.version = s->version;
  Adopt(std::move(s));
  return r;
}

// Stop sets m_stopping under the same mutex, so the wake-up cannot slip in between the test and
// the wait. The mutex is released during the work, so Stop can set the flag while a reload runs.
// Waking early only means an earlier check.
void Server::Watch() {
  std::unique_lock lock(m_watchMutex);
  while (!m_stopping) {
    m_watchWake.wait_for(lock, std::chrono::milliseconds(m_options.watchMillis));
    if (m_stopping) break;
    lock.unlock();
    try {
      Reload(false);
      const std::int64_t now = Now();
      if (now - m_lastPurge >= 3600) {
        // Set before the purge, so one that fails is also tried again only after an hour.
        m_lastPurge = now;
        // 90 days put the limit 7,776,000 seconds back. The cast makes the product 64-bit, as 32
        // bits would overflow from 24,856 days on.
        const std::int64_t removed = m_store->Purge(now - static_cast<std::int64_t>(Current()->config.retentionDays) * 86400);
        if (removed) Log("retention: removed " + std::to_string(removed) + " old records");
      }
    } catch (const std::exception& e) {
      Log(std::string("configuration check: ") + e.what());
    }
    lock.lock();
  }
}

void Server::Refuse(httplib::Response& res, int status, const std::string& kind, const std::string& detail) {
  // Keeps the logger, which runs after the reply, from counting this refusal a second time.
  t_refusalCounted = true;
  bool first = false;
  {
    std::lock_guard lock(m_refusalMutex);
    // The postfix increment yields the count before this request, so only the first refusal of a
    // kind is logged and a flood of them moves just a counter. The line is written after the lock
    // is released.
    first = m_refusals[kind]++ == 0;
  }
  if (first)
    Log("refused a request (" + kind + (detail.empty() ? "" : ": " + detail) + "); later ones of this kind are only counted");
  res.status = status;
  res.set_content(json{{"error", kind}, {"message", detail}}.dump(), "application/json");
}

std::map<std::string, std::int64_t> Server::Refusals() const {
  std::lock_guard lock(m_refusalMutex);
  return m_refusals;
}

// Builds the full answer for one client, or a neutral one when `client` is empty, as for the
// reserve copies: then no rewards, rating state or shows are looked up in the store. One queue is
// added per requested ad type, in the order asked for.
ojson Server::InitDocument(const Snapshot& s, const Account&, const App&, const StoreRules& store,
                           const std::vector<int>& adTypes, const std::string& client, bool resetQueue) {
  const Config& c = s.config;
  const std::int64_t now = Now();
  ojson d;
  ojson g;
  g["P"] = c.settings.imageDomain;
  g["RD"] = c.settings.clickDomain;
  g["V"] = c.settings.videoDomain;
  g["SessionPeriod"] = c.settings.sessionPeriod;
  g["TopShowTime"] = c.settings.topShowTime;
  d["G"] = std::move(g);
  if (client.empty()) {
    d["R"] = wire::RewardDocument(false, c.reward.perDay, 0, 0);
    d["A"] = wire::RateDocument(0, c.rating.questionId, c.rating.minStars);
  } else {
    auto w = m_store->Rewards(client, now - 86400, c.reward.countIgnored);
    long long next = 0;
    // The window is the last 86400 seconds, not a calendar day. With perDay 3 and three counted,
    // the oldest at 1000, the next reward is due at 87400, when that one leaves the window. Below
    // the limit, a last reward at 5000 and minInterval 60 give 5060. A perDay of -1 skips the
    // limit.
    if (c.reward.perDay >= 0 && w.counted >= c.reward.perDay)
      next = w.oldest + 86400;
    else if (w.last)
      next = w.last + c.reward.minInterval;
    d["R"] = wire::RewardDocument(false, c.reward.perDay, w.counted, next);
    long long rateNext = 0;
    if (c.rating.enabled) {
      auto st = m_store->Client(client);
      // A known client gets its stored time or, before a first answer, firstSeen plus firstAfter.
      // An unknown one counts from now. For a client that is done, rateNext stays 0.
      if (st && !st->rateDone)
        rateNext = st->rateNext ? *st->rateNext : st->firstSeen + c.rating.firstAfter;
      else if (!st)
        rateNext = now + c.rating.firstAfter;
    }
    d["A"] = wire::RateDocument(rateNext, c.rating.questionId, c.rating.minStars);
  }
  d["E"] = "";
  ojson q = ojson::array();
  for (int type : adTypes) {
    auto it = store.waterfalls.find(type);
    std::map<int, int> used;
    // Counts of earlier shows are looked up only when the queue is not reset, the client is known
    // by id and the ad type has a waterfall. Without them QueueDocument gets a null pointer.
    if (!resetQueue && !client.empty() && it != store.waterfalls.end()) used = m_store->ShowsByRule(client, type, now - 86400);
    q.push_back(QueueDocument(type, it == store.waterfalls.end() ? nullptr : &it->second, used.empty() ? nullptr : &used));
  }
  d["Q"] = std::move(q);
  return d;
}

void Server::WriteReserve(const Snapshot& s) {
  for (const Account& a : s.config.accounts) {
    for (char letter : {'a', 'h', 'i'}) {
      // The reserve address names the account and the store, not the app: the first app
      // of the account with that store speaks for it.
      const App* app = nullptr;
      const StoreRules* store = nullptr;
      for (const App& candidate : a.apps) {
        for (const StoreRules& st : candidate.stores)
          if (wire::StoreLetter(st.store) == letter && !store) app = &candidate, store = &st;
      }
      const fs::path file = ReserveDir() / "stat" / "init" / std::string(1, letter) / a.id;
      // No app of this account has the store any more, so older copies are removed. The error_code
      // overload keeps a failed removal from throwing.
      if (!store) {
        std::error_code ec;
        fs::remove(file, ec);
        fs::remove(file.string() + ".json", ec);
        continue;
      }
      // One file serves all devices of the account and store, so it is made for all four ad types
      // with no client and a reset queue.
      const std::string text = InitDocument(s, a, *app, *store, {0, 1, 2, 3}, {}, true).dump();
      // The SDK always unpacks the reserve reply: the file is the gzip stream itself; a
      // plain copy beside it is for people.
      WriteFileAtomically(file, Gzip(text));
      WriteFileAtomically(file.string() + ".json", text);
    }
  }
}

void Server::Routes() {
  httplib::Server& h = *m_http;
  // The listening socket is kept so its queue can be made longer than the library's 5:
  // many devices connecting at once must wait in it, not be dropped.
  h.set_socket_options([this](int fd) {
    // Setting this callback replaces the library's own socket options, so address reuse has to be
    // switched on here.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    m_listenFd = fd;
  });
  h.new_task_queue = [n = m_options.threads] { return new httplib::ThreadPool(static_cast<std::size_t>(n)); };
  h.set_payload_max_length(m_options.maxBody);
  h.set_read_timeout(m_options.readTimeoutSeconds, 0);
  h.set_write_timeout(m_options.readTimeoutSeconds, 0);
  h.set_keep_alive_timeout(5);
  h.set_keep_alive_max_count(100);
  h.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Pool threads serve many requests in turn, so the mark of the previous one must be cleared
    // before the next.
    t_refusalCounted = false;
    // The dashboard's pages show nothing without a session: a page asked for without
    // one is sent to the login page (scripts and styles stay public files).
    const std::string& p = req.path;
    // "/admin/" and "/admin/x.html" count as pages; "/admin/x.js" and paths under "/admin/api/" do
    // not.
    const bool page = p == "/admin/" || (p.rfind("/admin/", 0) == 0 && p.rfind("/admin/api/", 0) != 0 && p.size() > 5 &&
                                         p.compare(p.size() - 5, 5, ".html") == 0);
    // The login page is exempt, or the redirect would lead back to itself for ever. m_hasSession
    // is tested before the call because an empty std::function throws.
    if (req.method == "GET" && page && p != "/admin/login.html" && m_hasSession && !m_hasSession(req)) {
      t_refusalCounted = true;
      res.status = 303;
      res.set_header("Location", "/admin/login.html");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  h.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.path.rfind("/admin", 0) != 0) return;
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data:; style-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
                   "form-action 'self'");
    res.set_header("Referrer-Policy", "same-origin");
    const std::string& p = req.path;
    // Pages and API replies are not to be kept by the browser; scripts and styles may be.
    if (p.rfind("/admin/api/", 0) == 0 || p == "/admin/" || (p.size() > 5 && p.compare(p.size() - 5, 5, ".html") == 0))
      res.set_header("Cache-Control", "no-store");
  });
  // With nosniff set above, browsers reject scripts and styles that come with the wrong type, so
  // the types are given explicitly.
  for (const auto& [ext, type] :
       {std::pair{"js", "text/javascript"}, std::pair{"mjs", "text/javascript"}, std::pair{"map", "application/json"},
        std::pair{"json", "application/json"}, std::pair{"css", "text/css"}, std::pair{"html", "text/html"},
        std::pair{"svg", "image/svg+xml"}, std::pair{"png", "image/png"}})
    h.set_file_extension_and_mimetype_mapping(ext, type);
  h.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    if (t_refusalCounted || res.status < 400) return;
    // The server library answered on its own: too large, malformed, unknown path.
    const std::string kind = res.status == 413   ? "too_large"
                             : res.status == 404 ? "unknown_path"
                             : res.status == 400 ? "malformed"
                                                 : "status_" + std::to_string(res.status);
    bool first = false;
    {
      std::lock_guard lock(m_refusalMutex);
      first = m_refusals[kind]++ == 0;
    }
    if (first)
      Log("refused a request (" + kind + ", " + req.method + " " + req.path + "); later ones of this kind are only counted");
  });
  SdkRoutes();
  m_admin = RegisterAdmin(*this, h);
  if (!m_options.webRoot.empty()) {
    if (!h.set_mount_point("/admin", m_options.webRoot.string()))
      Log("the web root " + m_options.webRoot.string() + " is not a folder");
  }
  h.Get("/admin", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/admin/"); });
}

void Server::SdkRoutes() {
  httplib::Server& h = *m_http;
  std::size_t count = 0;
  const wire::CommandInfo* commands = wire::AllCommands(&count);
  // One POST route per entry of the command table, at role plus path. The number is captured by
  // value, since the loop variable is gone when a request arrives.
  for (std::size_t i = 0; i < count; ++i) {
    const int c = static_cast<int>(commands[i].command);
    h.Post(std::string(commands[i].role) + commands[i].path,
           [this, c](const httplib::Request& req, httplib::Response& res) { HandleSdk(req, res, c); });
  }
  h.Get(R"(/reserve/stat/init/([ahi])/([A-Za-z0-9_.\-]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string account = req.matches[2];
    // The pattern lets no slash through, but it does match "." and "..", which would name a folder
    // and not an account's file.
    if (account == "." || account == "..") return Refuse(res, 404, "unknown_path");
    const fs::path file = ReserveDir() / "stat" / "init" / std::string(req.matches[1]) / account;
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refuse(res, 404, "unknown_reserve");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file already is a gzip stream, so the header says so. application/octet-stream is not a
    // type the library compresses, which keeps the bytes from being packed twice.
    res.set_header("Content-Encoding", "gzip");
    res.set_content(std::move(bytes), "application/octet-stream");
  });
}

void Server::HandleSdk(const httplib::Request& req, httplib::Response& res, int commandNumber) {
  const auto command = static_cast<wire::Command>(commandNumber);
  const wire::CommandInfo& info = wire::Info(command);
  // `account` and `app` below point into this snapshot, so it is held until the reply is done,
  // even if Adopt swaps in another meanwhile.
  auto snapshot = Current();
  // Access first: a wrong pair learns nothing more and nothing of it is kept.
  const std::string id = req.get_param_value("id"), token = req.get_param_value("token");
  const Account* account = snapshot->config.FindAccount(id);
  // An unknown id and a wrong token get the same answer. Configurations hold only the token's
  // SHA-256, so the hash of what was sent is compared.
  if (!account || token.empty() || !SameSecret(Sha256Hex(token), account->tokenSha256))
    return Refuse(res, 401, "bad_account_or_token", info.name);
  if (req.body.size() > m_options.maxSdkBody) return Refuse(res, 413, "too_large", info.name);
  if (!req.is_multipart_form_data()) return Refuse(res, 400, "not_a_form", info.name);
  if (req.files.size() > m_options.maxFields) return Refuse(res, 400, "too_many_fields", info.name);
  std::map<std::string, std::string> form;
  json rest = json::object();
  for (const auto& [name, part] : req.files) {
    // The two long texts, report and details, may be four times as long as other fields.
    const std::size_t cap =
        (name == wire::kReport || name == wire::kDetails) ? m_options.maxFieldLength * 4 : m_options.maxFieldLength;
    if (name.size() > 64 || part.content.size() > cap) return Refuse(res, 400, "field_too_long", info.name);
    if (!part.filename.empty()) return Refuse(res, 400, "not_a_text_field", info.name);
    form.emplace(name, part.content);  // the first of a repeated name ("Test" comes twice)
  }
  // A missing field reads as an empty text, so the checks below treat missing and empty alike.
  auto field = [&](const char* name) -> std::string {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  for (const char* required : {wire::kBundle, wire::kClientId, wire::kStore})
    if (field(required).empty()) return Refuse(res, 400, "missing_field", std::string(info.name) + " without " + required);
  const auto store = Number(field(wire::kStore));
  if (!store || *store < 0 || *store > 2) return Refuse(res, 400, "bad_field", std::string(info.name) + ": OSint");

  Event e;
  e.time = Now();
  e.command = info.name;
  // The event carries the keyed hash in place of the client id, and all later lookups use that
  // hash.
  e.client = Hasher()(field(wire::kClientId));
  e.account = account->id;
  e.bundle = field(wire::kBundle);
  e.store = static_cast<int>(*store);
  struct NumberColumn {
    const char* field;
    std::optional<std::int64_t> Event::*column;
  };
  // Ties form fields to Event members by pointer to member. The first loop below fills the members
  // from this table, and the second uses it to leave the same fields out of the JSON.
  const NumberColumn numbers[] = {{wire::kAdType, &Event::adType},       {wire::kNetwork, &Event::network},
                                  {wire::kPrice, &Event::price},         {wire::kRuleId, &Event::ruleId},
                                  {wire::kErrorType, &Event::errorType}, {wire::kRewardIgnore, &Event::flag},
                                  {wire::kTimerSec, &Event::value}};
  for (const auto& n : numbers) {
    auto it = form.find(n.field);
    if (it == form.end()) continue;
    auto v = Number(it->second);
    // A missing field leaves its column empty, but one that was sent has to be a number of 32
    // bits: "3000000000" or an empty text refuses the request.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return Refuse(res, 400, "bad_field", std::string(info.name) + ": " + n.field);
    e.*n.column = *v;
  }
  // Collects what has no column of its own. Personal fields are dropped, a crash's long texts go
  // into their own members, and the first value of a repeated name wins, as in `form`.
  for (const auto& [name, value] : req.files) {
    if (wire::IsPersonalField(name) || name == wire::kBundle || name == wire::kStore) continue;
    if (command == wire::Command::Crash && (name == wire::kDetails || name == wire::kReport)) continue;
    bool column = false;
    for (const auto& n : numbers) column = column || name == n.field;
    if (column) continue;
    if (rest.contains(name)) continue;
    rest[name] = value.content;
  }
  // The replace handler puts U+FFFD in place of invalid UTF-8, on which dump would otherwise
  // throw.
  e.fields = rest.dump(-1, ' ', false, json::error_handler_t::replace);
  if (command == wire::Command::Crash) {
    e.details = field(wire::kDetails);
    e.report = field(wire::kReport);
  }

  const Config& c = snapshot->config;
  const App* app = account->Find(e.bundle);
  // Init and Scenario from an unknown app go on and are answered with a reason in "E"; for the
  // other commands the request ends in a 404.
  const bool ruleRequest = command == wire::Command::Init || command == wire::Command::Scenario;
  if (!app && !ruleRequest) return Refuse(res, 404, "unknown_app", info.name);

  // The rate result is the prompt's answer: yes (0) ends the prompting for this client,
  // no (1) asks again after repeat_after, later or dismissed (2, 3) after later_after.
  if (command == wire::Command::RateApp && c.rating.enabled) {
    // A missing answer counts as dismissed (3). With the default repeatAfter, "no" sets the next
    // prompt 604800 seconds, seven days, after the event.
    const std::int64_t answer = e.price.value_or(3);
    if (answer == 0)
      e.rateDone = true;
    else
      e.rateNext = e.time + (answer == 1 ? c.rating.repeatAfter : c.rating.laterAfter);
  }
  // A rule request's answer is made first, so what was sent back is kept with it (the
  // networks and price levels per ad type and the configuration version).
  std::optional<ojson> ruleReply;
  if (ruleRequest) {
    const StoreRules* storeRules = app ? app->Store(e.store) : nullptr;
    if (!storeRules) {
      // No "Q": the SDK keeps to its own default rules; "E" keeps it from applying the rest.
      ojson d;
      d["E"] = app ? "no rules for this store" : "unknown app";
      ruleReply = std::move(d);
    } else {
      std::vector<int> types;
      const std::string list = field(wire::kAdTypeList);
      // An Init may list several types. "0,2,2,9,x" gives 0 and 2: repeats, numbers outside 0 to 3
      // and texts that are no number are skipped.
      if (command == wire::Command::Init && !list.empty()) {
        std::stringstream in(list);
        std::string item;
        while (std::getline(in, item, ',')) {
          auto v = Number(item);
          if (v && *v >= 0 && *v <= 3 && std::find(types.begin(), types.end(), *v) == types.end())
            types.push_back(static_cast<int>(*v));
        }
      } else {
        // Without a list the single ad type decides, and a missing one counts as kSelect. Outside
        // 0 to 3, kAll and kSelect stand for all four types; another number leaves the list empty.
        const std::int64_t t = e.adType.value_or(wire::kSelect);
        if (t >= 0 && t <= 3)
          types.push_back(static_cast<int>(t));
        else if (t == wire::kAll || t == wire::kSelect)
          types = {0, 1, 2, 3};
      }
      // Only an explicit "0" carries the earlier shows over; a missing field resets the queue too.
      const bool reset = field(wire::kResetQueue) != "0";
      ojson doc = InitDocument(*snapshot, *account, *app, *storeRules, types, e.client, reset);
      if (command == wire::Command::Scenario) {
        ojson q;
        q["Q"] = std::move(doc["Q"]);
        doc = std::move(q);
      }
      ruleReply = std::move(doc);
    }
    // A summary of the answer for the record: per ad type the list of "A" and "P" pairs in the
    // order sent, so a rule with "A" 5 and "P" 120 for type 0 is kept as {"0": [[5, 120]]}.
    json sent = {{"version", snapshot->version}};
    json queues = json::object();
    if (ruleReply->contains("Q"))
      for (const auto& q : (*ruleReply)["Q"]) {
        json rules = json::array();
        if (q.contains("R"))
          for (const auto& r : q["R"]) rules.push_back(json::array({r["A"], r["P"]}));
        queues[std::to_string(q["A"].get<int>())] = std::move(rules);
      }
    sent["queues"] = std::move(queues);
    if (ruleReply->contains("E") && !(*ruleReply)["E"].get<std::string>().empty()) sent["error"] = (*ruleReply)["E"];
    // Overwrites a form field that happens to be called "reply". The fields are then dumped again,
    // because the first dump was made without the answer.
    rest["reply"] = std::move(sent);
    e.fields = rest.dump(-1, ' ', false, json::error_handler_t::replace);
  }

  // For a rule request the event is moved away, so `e` must not be read after this; its reply is
  // already made. For the other commands the reply depends on Append: when it returns false the
  // device gets 503 and no confirmation.
  if (ruleRequest) {
    m_store->AppendLater(std::move(e));
  } else if (!m_store->Append(e)) {
    res.status = 503;
    res.set_content(R"({"error":"store"})", "application/json");
    return;
  }

  switch (command) {
    case wire::Command::Reward: {
      // Asked after Append, so the reward just reported can be part of the count. The rule for the
      // next time is the one in InitDocument, and the two have to stay alike.
      auto w = m_store->Rewards(e.client, e.time - 86400, c.reward.countIgnored);
      long long next = 0;
      if (c.reward.perDay >= 0 && w.counted >= c.reward.perDay)
        next = w.oldest + 86400;
      else if (w.last)
        next = w.last + c.reward.minInterval;
      res.set_content(wire::RewardDocument(false, c.reward.perDay, w.counted, next).dump(), "application/json");
      return;
    }
    case wire::Command::RateApp: {
      long long next = 0;
      // rateNext holds a value here: with rating enabled, the same snapshot led to either rateDone
      // or rateNext being set above.
      if (c.rating.enabled && !e.rateDone) next = *e.rateNext;
      res.set_content(wire::RateDocument(next, c.rating.questionId, c.rating.minStars).dump(), "application/json");
      return;
    }
    case wire::Command::Init:
    case wire::Command::Scenario:
      break;
    default:
      res.set_content("{}", "application/json");
      return;
  }
  // Init and Scenario are left, and for both ruleReply was filled above.
  ojson doc = std::move(*ruleReply);
  // application/json: the server library gzips it when the request asks for gzip.
  res.set_content(doc.dump(), "application/json");
}

void Server::Bind() {
  // Port 0 lets the system choose a free port, which m_port then holds.
  if (m_options.port == 0)
    m_port = m_http->bind_to_any_port(m_options.host);
  else
    m_port = m_http->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1;
  if (m_port <= 0) throw std::runtime_error("cannot listen on " + m_options.host + ":" + std::to_string(m_options.port));
  // Calling listen again on the same socket only changes the length of its queue; the system may
  // cap the 1024.
  if (m_listenFd >= 0) ::listen(m_listenFd, 1024);
  // Started last, so a port that cannot be bound throws before there is a thread to end.
  m_watcher = std::thread([this] { Watch(); });
}

void Server::Run() { m_http->listen_after_bind(); }

// Returns once the server accepts connections, so the caller can send requests straight away.
void Server::Start() {
  Bind();
  m_runner = std::thread([this] { Run(); });
  while (!m_http->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::Stop() {
  {
    std::lock_guard lock(m_watchMutex);
    // The exchange lets only the first call go on, so the destructor may follow an explicit Stop.
    if (m_stopping.exchange(true)) return;
  }
  m_watchWake.notify_all();
  // Makes listen_after_bind return, without which joining the runner thread would wait for ever.
  if (m_http) m_http->stop();
  if (m_runner.joinable()) m_runner.join();
  if (m_watcher.joinable()) m_watcher.join();
}

}  // namespace server
