#!/usr/bin/python3
"""The dashboard in a real browser (Debian's Chromium, headless, through Selenium)
against the real server: a producer's round from login to logout with the game
program picking up the edited waterfall; the refusals that keep the console safe;
the live view under a burst of events.

usage: dashboard_test.py --server BIN --game BIN --assets DIR --fills FILE --web-root DIR --out DIR [unittest args]
"""

import argparse
import csv
import io
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

# Tests write nothing into the source tree, not even Python's compiled copies.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

from harness import ACCOUNT, BUNDLE, Api, Browser, Paths, Server, device_fields, event_fields, log, run_game  # noqa: E402

PAGES = ["apps.html", "waterfall.html", "live.html", "reports.html", "settings.html", "privacy.html"]
BANNER = f"/waterfalls/{ACCOUNT}/{BUNDLE}/0/0"
BANNER_SCOPE = f"waterfalls/{ACCOUNT}/{BUNDLE}/0/0"
NUMBERS = ["loads", "fills", "load_failures", "showings", "show_errors", "clicks", "rewarded", "reward_ignored"]


def networks(rules):
    return [r["network"] for r in rules]


class ProducerRoundTest(unittest.TestCase):
    """One producer's round, in the order a person works: each step needs the last."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server().start()
        cls.api = Api(cls.server).login()
        cls.browser = Browser()
        cls.work = tempfile.mkdtemp(prefix="carfix-dash-game-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def rule_row(self, index):
        return self.browser.css(f"#rules > li.rule:nth-child({index + 1})")

    def test_a_waterfall_edited_in_the_browser_reaches_the_game_and_comes_back_in_the_figures(self):
        b, api, server = self.browser, self.api, self.server
        b.go(server, "login.html")
        b.wait(lambda: b.all("#username"))
        b.shot("login")
        b.login(server)
        self.assertIn("apps.html", b.d.current_url)
        self.assertIn(BUNDLE, b.text(".app-block h3"))
        self.assertIn("AdMob High → Unity Ads Medium ×2 → Facebook High ×3",
                      b.text('.app-block tr[data-ad-type="0"]'))
        b.shot("apps")

        # The banner's waterfall: AdMob, Unity Ads, Facebook as configured.
        b.css('.app-block tr[data-ad-type="0"] a.chip[href^="waterfall.html"]').click()
        b.ready()
        b.wait(lambda: len(b.all("#rules > li.rule")) == 3, what="three rules")
        start_version = api.get(BANNER)["version"]
        self.assertEqual(b.text("#current-version"), f"Version {start_version}")

        # Facebook dragged from the bottom to the top by its handle ...
        handle = self.rule_row(2).find_element("css selector", ".handle")
        top = self.rule_row(0)
        ActionChains(b.d).click_and_hold(handle).move_by_offset(0, -10).move_to_element_with_offset(top, 0, -top.size["height"] // 2 + 2) \
            .pause(0.1).release().perform()
        b.wait(lambda: [s.get_attribute("value") for s in b.all("#rules > li.rule select[id$='-network']")] == ["4", "3", "5"] and not b.all(".dragging"),
               what="Facebook on top after the drag")
        # ... and Unity Ads, now last, one up with its button.
        self.rule_row(2).find_element("css selector", ".move-up").click()
        order = [s.get_attribute("value") for s in b.all("#rules > li.rule select[id$='-network']")]
        self.assertEqual(order, ["4", "5", "3"])
        self.assertEqual(b.d.execute_script("return document.body.dataset.dirty"), "1")

        # One rule added and taken away again, then one whose showing limit of 0 the
        # server refuses, beside that field.
        b.css("#add-rule").click()
        self.assertEqual(len(b.all("#rules > li.rule")), 4)
        self.rule_row(3).find_element("css selector", ".remove").click()
        self.assertEqual([s.get_attribute("value") for s in b.all("#rules > li.rule select[id$='-network']")], ["4", "5", "3"])
        b.css("#add-rule").click()
        new = self.rule_row(3)
        new.find_element("css selector", "select[id$='-network'] option[value='7']").click()
        # A new network draws the rule anew (its fields depend on it).
        limit = self.rule_row(3).find_element("css selector", "input[id$='-limit']")
        limit.clear()
        limit.send_keys("0")
        b.css("#save").click()
        error = b.wait(lambda: [e for e in b.all('[data-field="rules/3/limit"] .field-error') if e.text], what="the refusal next to the limit")[0]
        log("refusal shown:", error.text)
        self.assertTrue(b.css('[data-field="rules/3/limit"]').get_attribute("class").count("invalid"))
        self.assertFalse([e for e in b.all('.field-error') if e.text and e not in [error]], "only the limit is refused")
        self.assertEqual(api.get(BANNER)["version"], start_version, "a refused change keeps nothing")
        b.shot("waterfall_refused")

        # Fixed and saved: a new version.
        limit = self.rule_row(3).find_element("css selector", "input[id$='-limit']")
        limit.clear()
        limit.send_keys("4")
        b.css("#comment").send_keys("Facebook first")
        b.css("#save").click()
        b.wait(lambda: "Saved as version" in b.text("#editor-notices"), what="the saved notice")
        saved = api.get(BANNER)
        self.assertGreater(saved["version"], start_version)
        self.assertEqual(networks(saved["rules"]), [4, 5, 3, 7])
        self.assertEqual(saved["rules"][3]["limit"], 4)
        self.assertEqual(b.text("#current-version"), f"Version {saved['version']}")
        newest = b.wait(lambda: b.all("#versions > li.version"), what="the versions")[0]
        self.assertEqual(newest.get_attribute("data-version"), str(saved["version"]))
        self.assertIn("Facebook first", newest.text)
        b.wait(lambda: "Facebook (rule id 13) moved from place 3 to 1" in newest.find_element("css selector", ".changes").text, what="the version's changes")
        self.assertIn("Added at place 4: AppLovin", newest.find_element("css selector", ".changes").text)
        b.shot("waterfall")
        self.assertEqual(b.script_errors(), [])

        # The game asks the server for rules at its start: its banner is Facebook's.
        code, output = run_game(server, GAME_SCRIPT, self.work)
        self.assertEqual(code, 0, output[-3000:])
        self.assertIn("game_banner", output)
        client = api.get("/events?command=init&limit=5")["events"][-1]["client"]
        story = api.get(f"/clients/{client}/story")["items"]
        commands = [i["command"] for i in story]
        for c in ("init", "ETAdLoaded", "ETShow", "session"):
            self.assertIn(c, commands, f"the game's story: {commands}")

        # Live: the game's requests, and its story in order.
        b.go(server, f"live.html?client={client}")
        b.ready()
        b.wait(lambda: len(b.all("#live-rows tr")) >= len(story) and b.all("#story-items li[data-command]"), what="the game's requests")
        rows = b.all("#live-rows tr")
        self.assertTrue(all(r.get_attribute("data-command") in commands for r in rows))
        self.assertTrue(any(r.find_element("css selector", ".bundle").text == BUNDLE for r in rows))
        shown = [r for r in rows if r.get_attribute("data-command") == "ETShow"]
        self.assertIn("Facebook", shown[-1].text)
        told = [li.get_attribute("data-command") for li in b.all("#story-items li[data-command]")]
        self.assertEqual(told, commands, "the story reads in the stored order")
        self.assertEqual(told[0], "init")
        self.assertIn("sent Banner: Facebook High → Unity Ads Medium → AdMob High → AppLovin Low", b.text("#story-items li[data-command='init']"))
        b.shot("live")
        # Only the rewarded ad's requests when the list is filtered by that ad type.
        b.css("#filter-type option[value='2']").click()
        b.wait(lambda: b.all("#live-rows tr") and all(r.get_attribute("data-command") == "ETAdLoaded" for r in b.all("#live-rows tr")),
               what="the reward's requests alone")
        self.assertIn("ad_type=2", b.d.current_url)
        self.assertEqual(b.script_errors(), [])

        # Reports: the game's loads and showings, in the tiles, the table and the CSV file.
        b.go(server, "reports.html?group=day,network,price,ad_type")
        b.ready()
        b.wait(lambda: b.d.execute_script("return document.body.dataset.loaded"), what="the report")
        rows = api.get("/reports/daily?group=day,network,price,ad_type")["rows"]
        loads = sum(r["loads"] for r in rows)
        showings = sum(r["showings"] for r in rows)
        self.assertGreater(loads, 0)
        self.assertGreater(showings, 0)
        self.assertEqual(b.text("#t-loads .tile-value"), f"{loads:,}")
        self.assertEqual(b.text("#t-showings .tile-value"), f"{showings:,}")
        self.assertEqual(len(b.all("#figures tbody tr")), len(rows))
        self.assertTrue(b.d.execute_script("return ['chart-days', 'chart-networks', 'chart-sessions'].every(id => Chart.getChart(id))"),
                        "the charts are drawn")
        href = b.css("#csv-daily").get_attribute("href")
        status, text = b.fetch(href)
        self.assertEqual(status, 200)
        file_rows = list(csv.DictReader(io.StringIO(text)))
        key = lambda r: (str(r["day"]), str(r["network"]), str(r["price"]), str(r["ad_type"]))  # noqa: E731
        by_key = {key(r): r for r in file_rows}
        self.assertEqual(set(by_key), {key(r) for r in rows})
        for r in rows:
            for n in NUMBERS:
                self.assertEqual(int(by_key[key(r)][n]), r[n], f"{n} of {key(r)}")
        # The game's session, in the length chart's file as in the API.
        sessions = api.get("/reports/sessions?bucket=60")
        self.assertGreaterEqual(sessions["sessions"], 1)
        status, text = b.fetch(b.css("#csv-sessions").get_attribute("href"))
        self.assertEqual(status, 200)
        self.assertEqual([(int(r["from"]), int(r["to"]), int(r["count"])) for r in csv.DictReader(io.StringIO(text))],
                         [(x["from"], x["to"], x["count"]) for x in sessions["buckets"]])
        b.shot("reports")
        self.assertEqual(b.script_errors(), [])

        # Beside each rule its last day: the game loaded the reward's cross promotion once.
        b.go(server, "waterfall.html?" + urllib.parse.urlencode({"account": ACCOUNT, "bundle": BUNDLE, "store": 0, "ad_type": 2}))
        b.ready()
        stats = api.get(f"/waterfalls/{ACCOUNT}/{BUNDLE}/0/2/stats?hours=24")["rules"][0]
        self.assertGreater(stats["loads"], 0)
        first = b.wait(lambda: b.all("#rules > li.rule:nth-child(1) .rule-stats .loads"), what="the reward rule's figures")[0]
        self.assertEqual(first.text, f"{stats['loads']:,}")
        self.assertEqual(b.text("#rules > li.rule:nth-child(1) .rule-stats .fill-rate"), f"{round(stats['fill_rate'] * 100)} %")
        self.assertIn("No loads reported", b.text("#rules > li.rule:nth-child(2) .rule-stats"))
        b.shot("waterfall_reward")

        # Roll back to the version before the edit: AdMob first again.
        b.go(server, "waterfall.html?" + urllib.parse.urlencode({"account": ACCOUNT, "bundle": BUNDLE, "store": 0, "ad_type": 0}))
        b.ready()
        older = b.wait(lambda: [v for v in b.all("#versions > li.version") if v.get_attribute("data-version") != str(saved["version"])],
                       what="the older version")[0]
        back_to = int(older.get_attribute("data-version"))
        button = older.find_element("css selector", ".rollback")
        button.click()
        button.click()
        b.wait(lambda: "Rolled back" in b.text("#editor-notices"), what="the roll-back")
        rolled = api.get(BANNER)
        self.assertEqual(networks(rolled["rules"]), [3, 5, 4])
        self.assertGreater(rolled["version"], saved["version"])
        self.assertEqual([s.get_attribute("value") for s in b.all("#rules > li.rule select[id$='-network']")], ["3", "5", "4"])
        self.assertIn(f"Rolled back to version {back_to}", b.text("#versions"))
        b.shot("waterfall_rolled_back")

        # Settings: a session period under ten seconds is refused beside its field.
        b.go(server, "settings.html")
        b.ready()
        period = b.css("#settings-session_period")
        period.clear()
        period.send_keys("5")
        b.css("#settings-save").click()
        b.wait(lambda: b.text('#settings [data-field="session_period"] .field-error'), what="the session period's refusal")
        period.clear()
        period.send_keys("45")
        b.css("#settings-save").click()
        b.wait(lambda: "Saved as version" in b.text("section.card"), what="the saved settings")
        self.assertEqual(api.get("/settings")["session_period"], 45)
        b.shot("settings")
        self.assertEqual(b.script_errors(), [])

        b.go(server, "privacy.html")
        b.ready()
        b.shot("privacy")

        # Signing out ends the session: every page goes back to the form, every call is refused.
        cookie = b.d.get_cookie("carfix_admin")["value"]
        b.css("#sign-out").click()
        b.wait(lambda: "login.html" in b.d.current_url, what="the login form after signing out")
        self.assertIn("signed out", b.text("#login-message"))
        for page in PAGES:
            b.go(server, page)
            b.wait(lambda: "login.html" in b.d.current_url, what=f"{page} to close")
            self.assertFalse(b.all("#main"), page)
        status, _ = b.fetch("/admin/api/apps")
        self.assertEqual(status, 401)
        old = Api(server, cookie=cookie)
        for path in ("/apps", "/me", BANNER, "/events", "/reports/daily"):
            self.assertEqual(old.call("GET", path)[0], 401, path)


GAME_SCRIPT = """\
# The game at its main menu with the server's rules: the banner names the network.
# Frames advance by 1/60 s whatever the clock says; the rule reply comes in real time,
# so the banner is looked at once a busy machine has surely answered.
wait 8.0
expect active @ZelkPluginOverlay/Banner
expect text @ZelkPluginOverlay/Banner/Body/Network "facebook \u00b7 high price"
screenshot game_banner
wait 4.0
tap @Canvas/MainMenu/Button_Exit/Button_Exit
wait 0.5
tap @ZelkPluginOverlay/QuitDialog/Card/Body/Yes
wait 5.0
"""


class RefusalTest(unittest.TestCase):
    """What keeps the console closed to others and its pages safe from what devices send."""

    @classmethod
    def setUpClass(cls):
        cls.server = Server().start()
        cls.api = Api(cls.server).login()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_without_a_session_pages_and_calls_are_refused(self):
        anonymous = Api(self.server)
        calls = [
            ("GET", "/apps"), ("GET", "/me"), ("GET", "/meta"), ("GET", "/config"), ("GET", BANNER), ("GET", f"{BANNER}/stats"),
            ("GET", "/versions"), ("GET", "/events"), ("GET", "/reports/daily"), ("GET", "/reports/daily.csv"),
            ("GET", "/reports/crashes"), ("GET", "/settings"), ("GET", "/retention"), ("PUT", BANNER), ("POST", "/clients/erase"),
            ("POST", "/versions/1/rollback"), ("PUT", "/settings"), ("POST", "/logout"),
        ]
        for method, path in calls:
            with self.subTest(call=f"{method} {path}"):
                status, body, _ = anonymous.call(method, path, {} if method != "GET" else None)
                self.assertIn(status, (401, 403), body)
                self.assertNotIn("rules", body)
        # The pages themselves send a stranger to the login form, with the console's headers.
        for page in ["", "index.html"] + PAGES:
            with self.subTest(page=page or "/admin/"):
                status, _, headers = anonymous.call("GET", f"/admin/{page}")
                headers = {k.lower(): v for k, v in headers}
                self.assertEqual(status, 303)
                self.assertEqual(headers.get("location"), "/admin/login.html")
        status, body, headers = anonymous.call("GET", "/admin/login.html")
        headers = {k.lower(): v for k, v in headers}
        self.assertEqual(status, 200)
        self.assertIn("login-form", body)
        self.assertEqual(headers.get("x-content-type-options"), "nosniff")
        self.assertIn("default-src 'self'", headers.get("content-security-policy", ""))
        self.assertIn("frame-ancestors 'none'", headers.get("content-security-policy", ""))
        browser = Browser()
        try:
            for page in PAGES:
                with self.subTest(page=page):
                    browser.go(self.server, page)
                    browser.wait(lambda: "login.html" in browser.d.current_url, what=f"{page} to send us to the login form")
                    self.assertFalse(browser.all("#main"))
            browser.go(self.server, "login.html")
            browser.css("#username").send_keys("producer")
            browser.css("#password").send_keys("not the password")
            browser.css("#sign-in").click()
            browser.wait(lambda: "do not match" in browser.text("#login-message"), what="the wrong password refused")
        finally:
            browser.quit()

    def test_a_change_needs_the_token_of_the_session_and_its_own_origin(self):
        before = self.api.get("/versions")["current"]
        body = {"rules": [{"id": 1, "network": 4, "price": 2, "limit": -1, "used": 0, "show_time": 30}]}
        no_token = Api(self.server, cookie=self.api.cookie)
        wrong_token = Api(self.server, cookie=self.api.cookie, csrf="0" * 32)
        cases = [
            ("no CSRF token", no_token, {}, 403),
            ("a wrong CSRF token", wrong_token, {}, 403),
            ("another site's origin", self.api, {"Origin": "http://evil.example"}, 403),
        ]
        for name, who, headers, status in cases:
            with self.subTest(name):
                got, text, _ = who.call("PUT", BANNER, body, headers=headers)
                self.assertEqual(got, status, text)
        self.assertEqual(self.api.get("/versions")["current"], before, "nothing refused was kept")

    def test_a_cross_site_form_post_is_refused(self):
        # A page of another origin posts a form at the API in the signed-in browser.
        import http.server
        victim = "victim-device-1"
        self.assertEqual(self.server.sdk_post("event", "ETAdLoaded", event_fields(victim))[0], 200)
        before = self.api.get("/versions")["current"]
        target = self.server.base
        page = f"""<!doctype html><html><body>
<form id="f" method="post" enctype="text/plain" action="{target}/admin/api/clients/erase">
<input type="hidden" name='{{"client_raw":"{victim}","x":"' value='"}}'></form>
<form id="g" method="post" action="{target}/admin/api/versions/1/rollback"><input name="comment" value="x"></form>
<script>document.getElementById(location.hash === '#g' ? 'g' : 'f').submit();</script></body></html>""".encode()

        class Page(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *args):
                pass

        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        browser = Browser()
        try:
            browser.login(self.server)
            for form in ("f", "g"):
                with self.subTest(form=form):
                    browser.d.get(f"http://127.0.0.1:{other.server_address[1]}/attack#{form}")
                    browser.wait(lambda: browser.d.current_url.startswith(target), what="the form's answer")
                    answer = browser.d.find_element("tag name", "body").text
                    self.assertTrue(any(word in answer for word in ("csrf", "forbidden_origin", "not_json", "unauthenticated")), answer)
        finally:
            browser.quit()
            other.shutdown()
            other.server_close()
        self.assertEqual(self.api.get("/versions")["current"], before)
        client = self.api.call("POST", "/clients/lookup", {"client_raw": victim})
        client = json.loads(client[1])["client"]
        self.assertTrue(self.api.get(f"/clients/{client}/story")["items"], "the victim's data is still there")

    def test_markup_a_device_sends_is_shown_as_text(self):
        markup = '<img src=x onerror="window.__owned=1"><b>Tab</b>'
        device = "markup-device-1"
        fields = device_fields(device, Test="0", SDKVerC="6.0", BundleVer="7", H="720", W="1280", ScreenOrientation="3", Lang="en",
                               OSV="13", Make=markup, Model=markup, AdTypeId="-2", ResetQueue="0", AdTypeList="0,1,2")
        self.assertEqual(self.server.sdk_post("qurator", "init", fields)[0], 200)
        crash = device_fields(device, SDKVerC="6.0", OSV="13", Make="m", Model=markup, BundleVer="7", Details=markup, Report=markup, T="1")
        self.assertEqual(self.server.sdk_post("crash", "report", crash)[0], 200)
        # A package name of markup is no package of an account: refused, so kept nowhere.
        odd = [(k, markup if k == "Bundle" else v) for k, v in event_fields(device)]
        self.assertNotEqual(self.server.sdk_post("event", "ETAdLoaded", odd)[0], 200)
        client = json.loads(self.api.call("POST", "/clients/lookup", {"client_raw": device})[1])["client"]
        browser = Browser()
        try:
            browser.login(self.server)
            browser.go(self.server, f"live.html?client={client}")
            browser.ready()
            browser.wait(lambda: browser.all("#live-rows tr") and browser.all("#story-items li[data-command]"), what="the device's requests")
            browser.wait(lambda: markup in browser.text("#live-rows"), what="the markup as text in the list")
            self.assertIn(markup, browser.text("#story-items"))
            self.assertEqual(browser.d.execute_script("return document.querySelectorAll('#live-rows img, #story-items img').length"), 0)
            self.assertEqual(browser.d.execute_script("return [...document.querySelectorAll('#live-rows b, #story-items b')].filter(b => b.textContent === 'Tab').length"), 0)
            self.assertIsNone(browser.d.execute_script("return window.__owned"))
            browser.go(self.server, "reports.html")
            browser.ready()
            browser.wait(lambda: browser.d.execute_script("return document.body.dataset.loaded"), what="the report")
            self.assertIn(markup, browser.text("#crashes"))
            self.assertEqual(browser.d.execute_script("return document.querySelectorAll('#crashes img').length"), 0)
            self.assertIsNone(browser.d.execute_script("return window.__owned"))
            # And no page shows the raw device id: only its hash, shortened.
            for page in (f"live.html?client={client}", "reports.html"):
                browser.go(self.server, page)
                browser.ready()
                time.sleep(0.3)
                self.assertNotIn(device, browser.d.page_source)
        finally:
            browser.quit()

    def test_a_device_is_erased_from_the_privacy_page(self):
        device = "erase-me-device-7"
        for command in ("ETAdLoaded", "ETShow"):
            self.assertEqual(self.server.sdk_post("event", command, event_fields(device, RuleId="11"))[0], 200)
        client = json.loads(self.api.call("POST", "/clients/lookup", {"client_raw": device})[1])["client"]
        self.assertEqual(len(self.api.get(f"/clients/{client}/story")["items"]), 2)
        browser = Browser()
        try:
            browser.login(self.server)
            browser.go(self.server, "privacy.html")
            browser.ready()
            browser.css("#erase-client").send_keys(device)
            browser.css("#erase-find").click()
            confirm = browser.wait(lambda: browser.all("#erase-confirm"), what="the erase question")[0]
            self.assertNotIn(device, browser.d.page_source)
            self.assertIn(client[:8], browser.text("#erase-result"))
            confirm.click()
            done = browser.wait(lambda: browser.all("#erase-done"), what="the erase result")[0]
            self.assertIn("2 events", done.text)
            browser.shot("privacy_erased")
        finally:
            browser.quit()
        self.assertEqual(self.api.get(f"/clients/{client}/story")["items"], [])


class LiveUnderLoadTest(unittest.TestCase):
    """The live view under a burst of events at a steady rate."""

    RATE = int(os.environ.get("DASHBOARD_LIVE_RATE", "1000"))
    SECONDS = float(os.environ.get("DASHBOARD_LIVE_SECONDS", "5"))

    @classmethod
    def setUpClass(cls):
        cls.server = Server().start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def load(self, count, rate, sent):
        """Posts `count` load events at `rate` a second over 64 connections; `sent[i]` is when event i left."""
        import http.client
        lock = threading.Lock()
        state = {"next": 0, "failed": 0}
        start = time.time() + 0.2

        def worker():
            conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
            while True:
                with lock:
                    i = state["next"]
                    state["next"] += 1
                if i >= count:
                    break
                due = start + i / rate
                wait = due - time.time()
                if wait > 0:
                    time.sleep(wait)
                sent[i] = time.time()
                try:
                    status, _ = self.server.sdk_post("event", "ETAdLoaded", event_fields(f"load-device-{i % 64}", zelk_ad_id=f"load-{i}"), conn)
                except Exception:
                    conn.close()
                    conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
                    status = 0
                if status != 200:
                    with lock:
                        state["failed"] += 1
            conn.close()

        # The server answers an event once it is stored, batched with others: many
        # devices at once make the rate, as in the field.
        threads = [threading.Thread(target=worker) for _ in range(64)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        return state["failed"]

    def test_the_live_view_shows_every_event_of_a_burst_and_keeps_up(self):
        count = int(self.RATE * self.SECONDS)
        browser = Browser()
        try:
            browser.login(self.server)
            browser.go(self.server, "live.html?command=ETAdLoaded")
            browser.ready()
            browser.wait(lambda: browser.d.execute_script("return document.body.dataset.live") == "on", what="the stream")
            # The page's newest row, every 50 ms, as the person looking at it sees it.
            browser.d.execute_script(
                "window.__samples = []; window.__sampler = setInterval(() => "
                "window.__samples.push([Date.now(), window.dashboardLive.newestUnit, window.dashboardLive.received]), 50);")
            sent = [0.0] * count
            failed = self.load(count, self.RATE, sent)
            ended = time.time()
            self.assertEqual(failed, 0, "every event was accepted")
            browser.wait(lambda: browser.d.execute_script("return window.dashboardLive.received") >= count, timeout=60,
                         what="every event of the burst in the page")
            caught_up = time.time()
            # Devices race one another, so the last stored is not always the last sent.
            last = Api(self.server).login().get("/events?command=ETAdLoaded&limit=1")["events"][-1]
            browser.wait(lambda: browser.d.execute_script("return window.dashboardLive.lastShownId") == last["id"], timeout=10,
                         what="the last event stored on top")
            self.assertEqual(browser.d.execute_script("return window.dashboardLive.newestUnit"), last["fields"]["ZelkAdId"])
            samples = browser.d.execute_script("clearInterval(window.__sampler); return window.__samples")
            stats = browser.d.execute_script("return window.dashboardLive")
            browser.shot("live_under_load")
        finally:
            browser.quit()
        self.assertEqual(stats["received"], count, "each event arrived once")
        # How far behind the page was: now minus the send time of the newest row shown.
        lags = []
        first = sent[0]
        for t, unit, _ in samples:
            t /= 1000.0
            if not unit or not unit.startswith("load-") or t < first or t > ended + 0.05:
                continue
            lags.append(max(0.0, t - sent[int(unit[5:])]))
        lags.sort()
        achieved = count / (ended - first) if ended > first else 0
        p50 = lags[len(lags) // 2] if lags else float("nan")
        p99 = lags[int(len(lags) * 0.99)] if lags else float("nan")
        worst = lags[-1] if lags else float("nan")
        log(f"live view under load: {count} events at {achieved:.0f}/s (asked {self.RATE}/s); page behind by "
            f"p50 {p50 * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms, worst {worst * 1000:.0f} ms; "
            f"all shown {max(0.0, caught_up - ended) * 1000:.0f} ms after the last was sent")
        self.assertTrue(lags, "the page was sampled during the burst")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("server", "game", "assets", "fills", "web-root", "out"):
        parser.add_argument(f"--{name}", required=True)
    args, rest = parser.parse_known_args()
    Paths.server, Paths.game, Paths.assets, Paths.fills = args.server, args.game, args.assets, args.fills
    Paths.web_root, Paths.out = args.web_root, args.out
    os.makedirs(Paths.out, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
