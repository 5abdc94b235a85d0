"""What the dashboard's browser tests stand on: the real server on a free port with a
throw-away data folder and configuration, a headless Chromium driven by Selenium, a
small client of the admin API and the SDK's own forms, and the game program itself."""

import csv
import hashlib
import http.client
import io
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request
import uuid

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ACCOUNT = "zelk"
BUNDLE = "com.zelk.carfix"
ADMIN_USER = "producer"
ADMIN_PASSWORD = "calm-waters-42"

# Rules the server starts with: for the banner AdMob, Unity Ads, Facebook. The SDK
# reports loads of its own channels only, so the rewarded ad starts with the maker's
# cross promotion, which the game loads at its start: its loads reach the reports.
START_RULES = {
    "0": [
        {"id": 11, "network": 3, "price": 2, "limit": -1, "used": 0, "show_time": 50},
        {"id": 12, "network": 5, "price": 1, "limit": 2, "used": 0, "show_time": 40},
        {"id": 13, "network": 4, "price": 2, "limit": 3, "used": 0, "show_time": 30},
    ],
    "1": [{"id": 21, "network": 3, "price": 2, "limit": -1, "used": 0, "show_time": 3}],
    "2": [
        {"id": 31, "network": 0, "price": 2, "limit": -1, "used": 0, "show_time": 30,
         "creatives": [{"Y": "carfix-promo", "C": "", "S": "", "I": "", "V": "", "T": "Carfix", "D": "Repair one more car"}]},
        {"id": 32, "network": 3, "price": 2, "limit": -1, "used": 0, "show_time": 30},
    ],
}


class Paths:
    """Where the programs and outputs are, from the command line."""

    server = None
    game = None
    assets = None
    fills = None
    web_root = None
    out = None


def log(*words):
    print("[dashboard]", *words, flush=True)


class Server:
    """The real back end on a port of its own choosing, with its data in a temp folder."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="carfix-dash-")
        self.token = uuid.uuid4().hex
        self.proc = None
        self.port = None

    def hash_password(self, password):
        out = subprocess.run([Paths.server, "hash-password"], input=password + "\n", capture_output=True, text=True, check=True)
        return out.stdout.strip()

    def config(self):
        return {
            "settings": {"session_period": 30, "top_show_time": 30, "image_domain": "", "click_domain": "", "video_domain": ""},
            "reward": {"per_day": 5, "min_interval": 0, "count_ignored": False},
            "rating": {"enabled": False, "first_after": 600, "repeat_after": 604800, "later_after": 86400, "question_id": 1, "min_stars": 4},
            "retention": {"days": 90},
            "admin_users": [{"name": ADMIN_USER, "password_hash": self.hash_password(ADMIN_PASSWORD)}],
            "accounts": [{
                "id": ACCOUNT, "name": "Zelk Games", "token_sha256": hashlib.sha256(self.token.encode()).hexdigest(),
                "apps": [{"bundle": BUNDLE, "stores": [{"store": 0, "waterfalls": START_RULES}]}],
            }],
        }

    def start(self):
        config_file = os.path.join(self.dir, "carfix.json")
        with open(config_file, "w") as f:
            json.dump(self.config(), f, indent=2)
        self.log = open(os.path.join(self.dir, "server.log"), "w")
        self.proc = subprocess.Popen(
            [Paths.server, "--config", config_file, "--data", os.path.join(self.dir, "data"), "--port", "0", "--web-root", Paths.web_root,
             "--threads", "96"],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        deadline = time.time() + 30
        said = []
        while time.time() < deadline:
            line = self.proc.stdout.readline()
            if not line:
                break
            said.append(line)
            if line.startswith("port "):
                self.port = int(line.split()[1])
                break
        if not self.port:
            try:
                self.proc.wait(5)  # its last words reach the log as it ends
            except subprocess.TimeoutExpired:
                pass
            why = "".join(said) + self.log_text()
            self.stop()
            raise RuntimeError("the server did not start: " + why)
        # Nothing else comes on its standard output; keep the pipe drained all the same.
        threading.Thread(target=self.proc.stdout.read, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.port}"
        return self

    def log_text(self):
        try:
            with open(os.path.join(self.dir, "server.log")) as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if getattr(self, "log", None):
            self.log.close()
            # The server's log stays beside the screenshots for whoever reads a failure.
            if Paths.out:
                shutil.copy(os.path.join(self.dir, "server.log"), os.path.join(Paths.out, f"server-{self.port}.log"))
        shutil.rmtree(self.dir, ignore_errors=True)

    # The SDK's side: a multipart form to one of its endpoints, as the SDK sends it.
    def sdk_post(self, role, command, fields, conn=None):
        path = f"/{role}/api/{command}" if role != "crash" else "/crash/report"
        path += f"?id={ACCOUNT}&token={self.token}"
        boundary = uuid.uuid4().hex
        body = "".join(f'--{boundary}\r\nContent-Disposition: form-data; name="{k}"\r\n\r\n{v}\r\n' for k, v in fields)
        body = (body + f"--{boundary}--\r\n").encode()
        own = conn is None
        conn = conn or http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            conn.request("POST", path, body, {"Content-Type": f"multipart/form-data; boundary={boundary}"})
            reply = conn.getresponse()
            data = reply.read()
            return reply.status, data
        finally:
            if own:
                conn.close()


def device_fields(client, **extra):
    """The device set and the usual event fields of the SDK, for a made-up device."""
    fields = [("Bundle", BUNDLE), ("GAID", client), ("GaidType", "1"), ("OSint", "0")]
    fields += list(extra.items())
    return fields


def event_fields(client, network=3, price=2, ad_type=0, zelk_ad_id="test-unit", **extra):
    return device_fields(client, AdNetworkId=str(network), AdPriceLevel=str(price), ZelkAdId=zelk_ad_id, BundleVer="7",
                         AdTypeId=str(ad_type), T="1", SDKVerC="6.0", **extra)


class Api:
    """The admin API from the test's side, with its own session (or none)."""

    def __init__(self, server, cookie=None, csrf=None):
        self.server = server
        self.cookie = cookie
        self.csrf = csrf

    def login(self):
        status, body, headers = self.call("POST", "/login", {"username": ADMIN_USER, "password": ADMIN_PASSWORD})
        assert status == 200, (status, body)
        for k, v in headers:
            if k.lower() == "set-cookie" and v.startswith("carfix_admin="):
                self.cookie = v.split(";")[0].split("=", 1)[1]
        self.csrf = json.loads(body)["csrf"]
        return self

    def call(self, method, path, body=None, headers=None, raw=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.server.port, timeout=30)
        h = {"Accept": "application/json"}
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            h["Content-Type"] = "application/json"
        if raw is not None:
            data = raw
        if self.cookie:
            h["Cookie"] = f"carfix_admin={self.cookie}"
        if self.csrf and method != "GET":
            h["X-CSRF-Token"] = self.csrf
        h.update(headers or {})
        try:
            conn.request(method, "/admin/api" + path if not path.startswith("/admin") else path, data, h)
            r = conn.getresponse()
            return r.status, r.read().decode("utf-8", "replace"), r.getheaders()
        finally:
            conn.close()

    def get(self, path):
        status, body, _ = self.call("GET", path)
        assert status == 200, (path, status, body)
        return json.loads(body)

    def csv(self, path):
        status, body, _ = self.call("GET", path)
        assert status == 200, (path, status, body)
        return list(csv.DictReader(io.StringIO(body)))


class Browser:
    """A fresh headless Chromium at 1280x800 with a profile of its own."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="carfix-chromium-")
        options = webdriver.ChromeOptions()
        args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-dev-shm-usage", f"--user-data-dir={self.profile}", "--window-size=1280,800"]
        if os.geteuid() == 0:
            # Chromium's sandbox refuses to start as root, as CI runs.
            args.append("--no-sandbox")
        for a in args:
            options.add_argument(a)
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.d = webdriver.Chrome(service=Service(driver), options=options)
        self.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False})
        self.d.set_script_timeout(30)

    def quit(self):
        try:
            self.d.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def go(self, server, page):
        self.d.get(f"{server.base}/admin/{page}")

    def wait(self, condition, timeout=15, what="the page"):
        try:
            # The pages redraw whole parts as data arrives: an element read while it is
            # replaced is simply read again on the next poll.
            return WebDriverWait(self.d, timeout, poll_frequency=0.05,
                                 ignored_exceptions=(NoSuchElementException, StaleElementReferenceException)).until(lambda d: condition())
        except TimeoutException:
            raise AssertionError(f"timed out waiting for {what}; page {self.d.current_url}; console: {self.console()}")

    def ready(self, timeout=15):
        self.wait(lambda: self.d.execute_script("return document.body && document.body.dataset.ready"), timeout, "the page to be ready")
        return self.d.execute_script("return document.body.dataset.ready")

    def css(self, selector):
        return self.d.find_element(By.CSS_SELECTOR, selector)

    def all(self, selector):
        return self.d.find_elements(By.CSS_SELECTOR, selector)

    def text(self, selector):
        return self.css(selector).text

    def login(self, server, user=ADMIN_USER, password=ADMIN_PASSWORD):
        self.go(server, "login.html")
        self.wait(lambda: self.all("#username"), what="the login form")
        self.css("#username").send_keys(user)
        self.css("#password").send_keys(password)
        self.css("#sign-in").click()
        self.wait(lambda: "login.html" not in self.d.current_url, what="the page after signing in")
        self.ready()

    def shot(self, name):
        os.makedirs(Paths.out, exist_ok=True)
        path = os.path.join(Paths.out, f"{name}.png")
        # The whole 1280x800 viewport as a person sees it.
        self.d.save_screenshot(path)
        return path

    def console(self):
        try:
            return [e["message"][:300] for e in self.d.get_log("browser") if e["level"] in ("SEVERE", "WARNING")]
        except Exception:
            return []

    def script_errors(self):
        """What went wrong in the page's own code since the last look (refused calls the
        pages expect, such as a refused save, are the network's, not the code's)."""
        return [e["message"][:300] for e in self.d.get_log("browser")
                if e["level"] == "SEVERE" and "Failed to load resource" not in e["message"]]

    def fetch(self, url, method="GET", body=None, headers=None):
        """A call from inside the page (its cookie, its origin): [status, text]."""
        return self.d.execute_async_script(
            "const [url, method, body, headers, done] = arguments;"
            "fetch(url, {method, body, headers, credentials: 'same-origin'})"
            ".then(async r => done([r.status, await r.text()])).catch(e => done([0, String(e)]));",
            url, method, body, headers or {})


def run_game(server, script_text, work):
    """The game program, scripted, against the server: returns (exit code, output)."""
    script = os.path.join(work, "run.script")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ)
    base = server.base
    env.update({
        "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy",
        "ZELK_URL_QURATOR": f"{base}/qurator", "ZELK_URL_QURATOR_RESERVE": f"{base}/reserve",
        "ZELK_URL_SESSION": f"{base}/session", "ZELK_URL_EVENT": f"{base}/event", "ZELK_URL_CRASH_REPORT": f"{base}/crash",
        "ZELK_ADS_ACCOUNT_ID": ACCOUNT, "ZELK_ADS_TOKEN": server.token, "ZELK_PLUGIN_FILLS": Paths.fills,
        "ZELK_ASSET_ROOT": Paths.assets,
    })
    shots = os.path.join(Paths.out, "game")
    os.makedirs(shots, exist_ok=True)
    data = os.path.join(work, "game-data")
    os.makedirs(data, exist_ok=True)
    proc = subprocess.run([Paths.game, "--scene", "2", "--script", script, "--screenshot-dir", shots, "--data-dir", data, "--asset-root", Paths.assets],
                          env=env, capture_output=True, text=True, timeout=240)
    return proc.returncode, proc.stdout + proc.stderr
