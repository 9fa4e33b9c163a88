"""Headless Firefox ESR on the browser check's page: Firefox cannot dump the
DOM, so the page (still on file://, types from the names) posts the sizes it
read to a small HTTP server on 127.0.0.1 whose address it gets in its query.
A fresh profile per run, with prefs that keep first-run pages, telemetry,
updates and every other connection away. Set PINDLE_FIREFOX to use another
Firefox than the firefox-esr on PATH."""

import http.server
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.parse

PREFS = {
    # No first-run, default-browser or what's-new pages.
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
    "toolkit.startup.max_resumed_crashes": -1,
    # No telemetry or health reports.
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.firstRunURL": "",
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.archive.enabled": False,
    "toolkit.telemetry.server": "",
    "browser.ping-centre.telemetry": False,
    "app.normandy.enabled": False,
    "app.shield.optoutstudies.enabled": False,
    "browser.crashReports.unsubmittedCheck.enabled": False,
    # No updates of the browser, its add-ons, plug-ins or lists.
    "app.update.enabled": False,
    "app.update.auto": False,
    "app.update.checkInstallTime": False,
    "app.update.disabledForTesting": True,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.blocklist.enabled": False,
    "media.gmp-manager.updateEnabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "services.settings.server": "data:,",
    "browser.search.update": False,
    "browser.region.network.url": "",
    "browser.region.update.enabled": False,
    "datareporting.usage.uploadEnabled": False,
    "toolkit.telemetry.newProfilePing.enabled": False,
    "toolkit.telemetry.shutdownPingSender.enabled": False,
    "toolkit.telemetry.firstShutdownPing.enabled": False,
    "toolkit.telemetry.updatePing.enabled": False,
    "toolkit.telemetry.bhrPing.enabled": False,
    # No push service, probes, prefetching, DNS over HTTPS or new-tab content.
    "dom.push.enabled": False,
    "dom.push.connection.enabled": False,
    "dom.push.serverURL": "",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.http.speculative-parallel-limit": 0,
    "browser.newtabpage.enabled": False,
    "browser.newtabpage.activity-stream.feeds.system.topstories": False,
    "browser.newtabpage.activity-stream.feeds.telemetry": False,
    "browser.newtabpage.activity-stream.telemetry": False,
    "browser.newtabpage.activity-stream.showSponsored": False,
    "browser.newtabpage.activity-stream.showSponsoredTopSites": False,
    "browser.topsites.contile.enabled": False,
    "browser.urlbar.quicksuggest.enabled": False,
    "network.trr.mode": 5,
    "network.dns.native_https_query": False,
    "network.dns.forceResolve": "127.0.0.1",  # every name looked up is this one
    # Whatever still reaches out meets a proxy where nothing listens; the
    # page's report to 127.0.0.1 never goes through a proxy.
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "",
    "network.proxy.allow_hijacking_localhost": False,
    "network.proxy.socks_remote_dns": True,
}


def user_js():
    return "".join(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n" for name, value in PREFS.items())


def find_firefox():
    firefox = os.environ.get("PINDLE_FIREFOX") or shutil.which("firefox-esr")
    if not firefox or not shutil.which(firefox):
        raise RuntimeError(f"no Firefox at {firefox!r} (tools/install-deps installs firefox-esr; "
                           "PINDLE_FIREFOX names another)" if firefox else
                           "no firefox-esr on PATH (tools/install-deps installs it; PINDLE_FIREFOX names another)")
    return firefox


class Results:
    """What the page posted: one body, then the server takes no more."""

    def __init__(self):
        self.body, self.arrived = None, threading.Event()

    def handler(self):
        results = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
                self.send_response(204)
                self.end_headers()
                if not results.arrived.is_set():
                    results.body = body
                    results.arrived.set()

            def log_message(self, *args):
                pass  # one request; failures are told by the caller

        return Handler


def end(process):
    """Ends the Firefox this module started and its content processes: they
    share the process group named by its pid."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    try:
        os.killpg(process.pid, signal.SIGKILL)  # children left behind by the main process
    except ProcessLookupError:
        pass


def page_sizes(page, work, timeout):
    """Opens page in headless Firefox and returns the list the page posted.
    Raises RuntimeError, saying what happened, when Firefox is missing, ends
    early or posts nothing within timeout seconds."""
    firefox = find_firefox()
    results = Results()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), results.handler())
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # A home of its own too: Firefox will not start without a writable one
    # (a service user's may not be), and the user's own stays untouched.
    scratch = os.path.abspath(tempfile.mkdtemp(prefix="firefox-", dir=work))
    profile, home = os.path.join(scratch, "profile"), os.path.join(scratch, "home")
    os.makedirs(profile)
    os.makedirs(home)
    log_path = os.path.join(work, "firefox.log")
    report = f"http://127.0.0.1:{server.server_address[1]}/"
    url = "file://" + os.path.abspath(page) + "?" + urllib.parse.urlencode({"report": report})
    env = dict(os.environ, MOZ_HEADLESS="1", HOME=home)
    env.pop("DISPLAY", None)  # headless: not the test session's display
    started = time.monotonic()
    try:
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
            prefs.write(user_js())
        with open(log_path, "wb") as log:
            process = subprocess.Popen([firefox, "--headless", "--no-remote", "--profile", profile, url],
                                       stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       env=env, start_new_session=True)
            try:
                while not results.arrived.wait(0.1):
                    if process.poll() is not None:
                        raise RuntimeError(f"Firefox exited with {process.returncode} before the page posted "
                                           f"its sizes (its output: {log_path})")
                    if time.monotonic() - started > timeout:
                        raise RuntimeError(f"the page posted no sizes within {timeout} s in Firefox "
                                           f"(its output: {log_path})")
            finally:
                end(process)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(scratch, ignore_errors=True)
    try:
        posted = json.loads(results.body.decode("utf-8"))
    except ValueError as error:
        raise RuntimeError(f"the page posted what is not JSON ({error}): {results.body[:200]!r}")
    if isinstance(posted, dict) and "error" in posted:
        raise RuntimeError(f"the page's script failed in Firefox: {posted['error']}")
    return posted
