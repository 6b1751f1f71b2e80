#!/usr/bin/env python3
"""Checks the web archive that fenrik-cli html writes, as a reader sees it.

  site_browser_test.py links    FENRIK_CLI SOURCE_DIR  every internal link and anchor resolves
  site_browser_test.py browser  FENRIK_CLI SOURCE_DIR  pages load in headless Chromium without a
                                                       console message; search finds a 2-character
                                                       word; markup in a message shows as text
  site_browser_test.py folder   FENRIK_CLI SOURCE_DIR  --force, an existing folder, unreadable logs

The site is made from the samples plus a small log whose title and body hold
markup and one whose thread is long enough to be paged. Standard library only.
"""
import glob
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
TIMEOUT = 180  # seconds per browser run; the machine may be loaded

# A room whose message 1 carries markup in its title and body, and whose
# message 2 answers it.
MARKUP_LOG = (
    "- FMARKUP MES(3):\u5b9f\u9a13\u5ba4 00/01/02 -\r\n"
    "00001/00002 ABC01234  \u3042\u3084             <b>title</b> & <script>x()</script>\r\n"
    "(12)   00/01/02 10:00\r\n"
    "body <script>document.title='hacked'</script> & &amp; end\r\n"
    "00002/00002 DEF05678  \u3044\u308d\u306f           Re: <b>title</b>\r\n"
    "(13)   00/01/02 11:00  00001\u3078\u306e\u30b3\u30e1\u30f3\u30c8\r\n"
    "\u7d9a\u304d\u3067\u3059\r\n"
).encode("cp932")

# A room whose message 1 is answered 450 times: its thread page comes in
# three parts of 200 messages, and message 3 and 4 start threads of their own
# amid the answers' numbers (previous and next cross thread pages).
def long_thread_log():
    lines = ["- FLONG MES(4):\u9577\u3044\u30b9\u30ec\u30c3\u30c9 00/02/01 -"]
    for number in range(1, 455):
        comment = "" if number in (1, 3, 4) else "  00001\u3078\u306e\u30b3\u30e1\u30f3\u30c8"
        title = "Re: long" if comment else "thread %d" % number
        lines.append("%05d/65000 ABC%05d  handle%-10d %s" % (number, number, number % 7, title))
        lines.append("(10)   00/02/%02d %02d:%02d%s" % (1 + number // 100, number % 24, number % 60, comment))
        lines.append("answer %d" % number)
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def build_site(cli, source, work, *extra):
    logs = sorted(glob.glob(os.path.join(source, "samples", "*.log")))
    markup = os.path.join(work, "markup.log")
    with open(markup, "wb") as f:
        f.write(MARKUP_LOG)
    long_thread = os.path.join(work, "long.log")
    with open(long_thread, "wb") as f:
        f.write(long_thread_log())
    site = os.path.join(work, "site")
    proc = subprocess.run([cli, "html", "--output", site, *extra, *logs, markup, long_thread],
                          capture_output=True, timeout=300)
    if proc.returncode != 0:
        fail("fenrik-cli html ended with %d: %s" % (proc.returncode, proc.stderr.decode(errors="replace")))
    return site


class PageParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []  # (attribute, value)
        self.scripts = []
        self.in_script = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        for name in ("href", "src"):
            if attrs.get(name) is not None:
                self.links.append((tag, attrs[name]))
        if tag == "script":
            self.scripts.append(attrs.get("src"))


def parse(path):
    parser = PageParser()
    with open(path, encoding="utf-8") as f:  # also checks that it is UTF-8
        parser.feed(f.read())
    return parser


def check_links(cli, source):
    with tempfile.TemporaryDirectory() as work:
        site = build_site(cli, source, work)
        pages = {}
        for path in glob.glob(os.path.join(site, "**", "*.html"), recursive=True):
            pages[os.path.normpath(path)] = parse(path)
        if len(pages) < 10:
            fail("only %d pages" % len(pages))
        checked = 0
        for path, page in pages.items():
            for tag, link in page.links:
                parts = urllib.parse.urlsplit(link)
                if parts.scheme or parts.netloc or link.startswith("/"):
                    if tag == "svg" or link.startswith("http://www.w3.org/"):
                        continue
                    fail("%s: link %s leaves the site" % (path, link))
                target = path if parts.path == "" else os.path.normpath(
                    os.path.join(os.path.dirname(path), urllib.parse.unquote(parts.path)))
                if not target.startswith(os.path.normpath(site) + os.sep):
                    fail("%s: link %s leaves the site" % (path, link))
                if not os.path.isfile(target):
                    fail("%s: link %s names no file" % (path, link))
                if parts.fragment:
                    if target not in pages:
                        fail("%s: link %s has an anchor in no page" % (path, link))
                    if urllib.parse.unquote(parts.fragment) not in pages[target].ids:
                        fail("%s: link %s names no anchor" % (path, link))
                checked += 1
        # The search index's addresses resolve too.
        for part in glob.glob(os.path.join(site, "search", "d*.js")):
            with open(part, encoding="utf-8") as f:
                text = f.read()
            for href in text.split('\n[')[1:]:
                href = href.split('"')[1]
                file_part, _, anchor = href.partition("#")
                target = os.path.normpath(os.path.join(site, file_part))
                if target not in pages or anchor not in pages[target].ids:
                    fail("search index: %s does not resolve" % href)
                checked += 1
        # The long thread's parts, each holding its share of the messages.
        room = os.path.join(site, "r", "FLONG-4")
        for name, first, last in (("t1.html", "m00001", "m00202"), ("t1-2.html", "m00203", "m00402"),
                                  ("t1-3.html", "m00403", "m00454")):
            ids = sorted(i for i in pages[os.path.join(room, name)].ids if i.startswith("m"))
            if not ids or ids[0] != first or ids[-1] != last:
                fail("%s holds %s to %s, not %s to %s" % (name, ids[:1], ids[-1:], first, last))
        print("%d pages, %d links resolve" % (len(pages), checked))


def chromium(url, profile, dump=True):
    """Loads url; returns (DOM after scripts ran, console lines)."""
    argv = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
            "--virtual-time-budget=10000", "--dump-dom", url]
    proc = subprocess.run(argv, capture_output=True, timeout=TIMEOUT)
    err = proc.stderr.decode(errors="replace")
    console = [line for line in err.splitlines() if ":CONSOLE" in line]
    if proc.returncode != 0:
        fail("chromium ended with %d on %s: %s" % (proc.returncode, url, err[-2000:]))
    return proc.stdout.decode("utf-8", errors="replace"), console


def check_browser(cli, source):
    if not os.access(CHROMIUM, os.X_OK):
        fail(CHROMIUM + " is missing (scripts/install-deps installs chromium)")
    with tempfile.TemporaryDirectory() as work:
        site = build_site(cli, source, work)
        room = os.path.join(site, "r", "FMARKUP-3")
        month = sorted(glob.glob(os.path.join(site, "r", "FSAMPLE-10", "[0-9]*.html")))[0]
        kinds = {
            "index": os.path.join(site, "index.html"),
            "room": os.path.join(site, "r", "FSAMPLE-10", "index.html"),
            "threads": os.path.join(site, "r", "FSAMPLE-10", "threads-1.html"),
            "month": month,
            "thread page": os.path.join(site, "r", "FSAMPLE-10", "t1.html"),
            "thread part": os.path.join(site, "r", "FLONG-4", "t1-2.html"),
            "stats": os.path.join(site, "r", "FSAMPLE-10", "stats.html"),
            "search": os.path.join(site, "search.html"),
        }
        for kind, path in kinds.items():
            profile = tempfile.mkdtemp(dir=work)
            dom, console = chromium("file://" + path, profile)
            if console:
                fail("%s page %s: console says %s" % (kind, path, console))
            if "</main>" not in dom:
                fail("%s page %s did not load" % (kind, path))
            if kind == "stats" and dom.count("<svg") != 4:
                fail("the statistics page holds %d charts, not 4" % dom.count("<svg"))
            print("%s page loads without a console message" % kind)

        # The search page finds a two-character word, one that only the index's
        # pairs find, and a single character.
        for query, expect in (("\u304a\u77e5", "\u30aa\u30d5\u4f1a\u306e\u304a\u77e5\u3089\u305b"),
                              ("\u4f1a", "\u30aa\u30d5\u4f1a"),
                              ("title", "Re: &lt;b&gt;title&lt;/b&gt;")):
            profile = tempfile.mkdtemp(dir=work)
            url = "file://" + kinds["search"] + "?q=" + urllib.parse.quote(query)
            dom, console = chromium(url, profile)
            if console:
                fail("search %s: console says %s" % (query, console))
            start = dom.find('<ol id="results">')
            results = dom[start:dom.find("</ol>", start)]
            count = results.count("<li>")
            if count == 0 or expect not in results:
                fail("search %s found %d results, none with %s: %s" % (query, count, expect, results[:500]))
            print("search %s: %d results" % (query, count))

        # Markup in a title and body shows as text; the page runs no script.
        profile = tempfile.mkdtemp(dir=work)
        dom, console = chromium("file://" + os.path.join(room, "t1.html"), profile)
        if console:
            fail("markup message: console says %s" % console)
        for text in ("&lt;script&gt;document.title='hacked'&lt;/script&gt; &amp; &amp;amp; end",
                     "&lt;b&gt;title&lt;/b&gt; &amp; &lt;script&gt;x()&lt;/script&gt;"):
            if text not in dom:
                fail("the markup message does not show %s as text" % text)
        if "<script" in dom or "hacked" in dom.split("</title>")[0] or "<b>" in dom:
            fail("markup of a message reached the page as markup")
        print("markup in a message shows as text")


def check_folder(cli, source):
    logs = sorted(glob.glob(os.path.join(source, "samples", "*.log")))
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        os.mkdir(site)
        keep = os.path.join(site, "keep.txt")
        with open(keep, "w") as f:
            f.write("mine")

        def run(*args):
            return subprocess.run([cli, "html", *args], capture_output=True, timeout=300)

        cases = [
            # (arguments, exit status, whether keep.txt survives, what stderr says)
            (["--output", site, *logs], 2, True, b"--force"),
            (["--output", site, os.path.join(work, "missing.log")], 2, True, b"--force"),
            (["--output", os.path.join(work, "other"), os.path.join(work, "missing.log")], 2, True, b""),
            ([*logs], 2, True, b"--output"),
            (["--output", site, "--force", *logs], 0, False, b""),
        ]
        for args, status, kept, says in cases:
            proc = run(*args)
            if proc.returncode != status:
                fail("html %s ended with %d, not %d" % (args, proc.returncode, status))
            if os.path.exists(keep) != kept:
                fail("html %s: the old folder %s" % (args, "is gone" if kept else "stayed"))
            if says not in proc.stderr:
                fail("html %s: stderr lacks %s: %s" % (args, says, proc.stderr))
        if os.path.exists(os.path.join(work, "other")):
            fail("a site was written although a log could not be read")
        if not os.path.isfile(os.path.join(site, "index.html")):
            fail("--force left no site")
        leftovers = [name for name in os.listdir(work) if ".building." in name or ".old." in name]
        if leftovers:
            fail("temporary folders left: %s" % leftovers)
        print("folder cases pass")


def main():
    if len(sys.argv) != 4:
        fail("usage: site_browser_test.py links|browser|folder FENRIK_CLI SOURCE_DIR")
    what, cli, source = sys.argv[1:]
    {"links": check_links, "browser": check_browser, "folder": check_folder}[what](cli, source)


if __name__ == "__main__":
    main()
