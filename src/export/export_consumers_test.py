#!/usr/bin/env python3
"""fenrik-cli export read back by the real consumers of each format: Python's
json, csv, mailbox and email packages and the sqlite3 shell. Each run
exports the sample logs plus a small fixture of the awkward cases (a
recapture with another body, a byte Shift-JIS cannot map, an end-of-file
mark, a body line "From ...", a title with a comma and a quote, a number
used twice, a log without forum header, a two-digit year of 2005) and
checks the output against the logs themselves and the other reports.

  export_consumers_test.py FENRIK_CLI SAMPLES_DIR jsonl|csv|mbox|sqlite|failures
"""
import csv
import email
import email.policy
import email.utils
import io
import json
import mailbox
import os
import re
import shutil
import subprocess
import sys
import tempfile

CLI, SAMPLES, WHAT = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
FIELDS = ["forum", "room", "room_name", "number", "id", "handle", "title", "posted_at", "comment_to",
          "comment_count", "char_count", "deleted", "thread_root", "depth", "body", "source_file",
          "source_offset", "variants"]
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
        if len(failures) < 30:
            print("FAIL:", text)


def header(number, pid, handle, title, when, comment_to=0, comments=0):
    handle = handle.encode("cp932")
    line = ("%05d/%05d %s  " % (number, 65000, pid)).encode("cp932") + handle + b" " * max(0, 16 - len(handle))
    line += b" " + title.encode("cp932") + b"\r\n"
    date = "(12)   " + when
    if comment_to:
        date += "  %05dへのコメント" % comment_to
    if comments:
        date += ("  " if comment_to else " " * 21) + "コメント数：%d" % comments
    return line + (date + "\r\n").encode("cp932")


def room_header(forum, room, name, day):
    return ("- %s MES(%d):%s %s -\r\n" % (forum, room, name, day)).encode("cp932")


def make_fixture(folder):
    first = (room_header("FTEST", 5, "試験室", "05/03/01") +
             header(1, "AAA00001", "ぽち", "最初の話, \"引用\"", "05/03/01 10:00", 0, 1) +
             "一行目\r\nFrom here on\r\n>From quoted\r\n".encode("cp932") +
             header(2, "BBB00002", "たま", "Re: 最初の話", "05/03/01 11:00", 1) +
             "最初の本文\r\n".encode("cp932") +
             header(5, "CCC00003", "Ken \"K\"", "same number", "05/03/02 09:00") +
             b"ascii body\r\n")
    second = (room_header("FTEST", 5, "試験室", "05/03/05") +
              header(2, "BBB00002", "たま", "Re: 最初の話", "05/03/01 11:00", 1, 1) +
              "書き直された本文\r\n".encode("cp932") +
              header(3, "AAA00001", "ぽち", "Re: Re: 最初の話", "05/03/03 12:00", 2) +
              b"bad \x85\x40 byte\r\n" +
              header(5, "EEE00005", "Ken", "same number", "05/03/04 09:00") + b"another\r\n\x1a")
    third = header(7, "DDD00004", "しろ", "見出しなし", "87/04/01 00:00") + "本文\r\n".encode("cp932")
    paths = []
    for name, data in (("fx-first.log", first), ("fx-second.log", second), ("fx-third.log", third)):
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "wb") as f:
            f.write(data)
    return paths


def run(args, cwd, bound_by_permissions=False):
    """Runs fenrik-cli. With bound_by_permissions, root runs it without the
    capabilities that let it pass file permissions, so that a read-only
    folder binds it as it binds everybody else."""
    prefix = []
    if bound_by_permissions and os.geteuid() == 0:
        prefix = ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"]
    return subprocess.run(prefix + [CLI] + args, cwd=cwd, capture_output=True)


def export(fmt, out, files, cwd, extra=()):
    proc = run(["export", "--format", fmt, "--output", out] + list(extra) + files, cwd)
    check(proc.returncode == 0, "export %s ended with %d: %s" % (fmt, proc.returncode, proc.stderr.decode()))
    return proc


def records(files, cwd):
    """The JSON Lines export, read with the json module: the reference the other formats are held to."""
    out = os.path.join(cwd, "ref.jsonl")
    export("jsonl", out, files, cwd)
    with open(out, encoding="utf-8") as f:
        return [json.loads(line) for line in f]


def tree_rows(log, cwd):
    """(depth, number, title) of each row of `fenrik-cli tree` over one log."""
    text = run(["tree", "--encoding", "utf-8", log], cwd).stdout.decode("utf-8")
    rows = []
    for line in text.splitlines():
        m = re.match(r"^( +)(\d{5}) \S+ \d\d/\d\d \d\d:\d\d (?:\d{5}| {5}) +\d+ (.*)$", line)
        if m:
            rows.append(((len(m.group(1)) - 1) // 2, int(m.group(2)), m.group(3)))
    return rows


def tree_parents(rows):
    parents, stack = {}, []
    for depth, number, _ in rows:
        del stack[depth:]
        parents[number] = stack[-1] if stack else None
        stack.append(number)
    return parents


def widen(yy):
    return 1900 + yy if yy >= 87 else 2000 + yy


def check_jsonl(folder, files):
    recs = records(files, folder)
    proc = export("jsonl", os.path.join(folder, "again.jsonl"), files, folder)
    check(b"1 characters that Shift-JIS (CP932) cannot map were written as U+FFFD" in proc.stderr,
          "the summary of unmapped characters: %r" % proc.stderr)
    logs = {}
    for r in recs:
        check(list(r.keys()) == FIELDS, "the fields and their order: %s" % list(r.keys()))
        raw = logs.setdefault(r["source_file"], open(os.path.join(folder, r["source_file"]), "rb").read())
        text = raw[r["source_offset"]:].decode("cp932", "replace").replace("\r\n", "\n")
        head, date, rest = text.split("\n", 2)
        check(int(head.split("/")[0]) == r["number"], "number %s at its header %r" % (r["number"], head))
        check(r["id"] in head and r["title"] in head, "ID and title %r in %r" % (r["title"], head))
        check(r["title"] == r["title"].rstrip(), "title without trailing blanks")
        m = re.search(r"(\d\d)/(\d\d)/(\d\d) (\d\d):(\d\d)", date)
        posted = "%04d-%s-%sT%s:%s:00+09:00" % (widen(int(m.group(1))), m.group(2), m.group(3), m.group(4), m.group(5))
        check(r["posted_at"] == posted, "posted_at %s for the date line %r" % (r["posted_at"], date))
        if "\ufffd" in r["body"]:  # the helper takes the byte after an unmapped lead byte with it
            rest = rest.replace("\ufffd@", "\ufffd")
        check(rest.startswith(r["body"]) and "\r" not in r["body"] and "\x1a" not in r["body"],
              "body of %s #%d is the log's text" % (r["source_file"], r["number"]))
        check(r["deleted"] in (None, "poster", "sysop"), "deleted value")
        if r["id"] == "********":
            check(r["deleted"] == "sysop", "a SYSOP deletion")
        if r["title"].startswith("発言者削除"):
            check(r["deleted"] == "poster", "a poster's deletion")
    by = {(r["source_file"], r["number"], r["id"]): r for r in recs}
    one = by[("fx-first.log", 1, "AAA00001")]
    check(one["forum"] == "FTEST" and one["room"] == 5 and one["room_name"] == "試験室", "room fields")
    check(one["body"] == "一行目\nFrom here on\n>From quoted\n", "body lines: %r" % one["body"])
    check(one["title"] == "最初の話, \"引用\"" and one["comment_to"] is None, "title, comment_to null")
    two = by[("fx-second.log", 2, "BBB00002")]
    check(two["body"] == "書き直された本文\n" and two["comment_to"] == 1 and two["depth"] == 1, "the latest capture")
    check([v["body"] for v in two["variants"]] == ["最初の本文\n"] and two["variants"][0]["source_file"] == "fx-first.log",
          "the other capture as a variant: %r" % two["variants"])
    three = by[("fx-second.log", 3, "AAA00001")]
    check(three["body"] == "bad \ufffd byte\n", "U+FFFD: %r" % three["body"])
    check(three["thread_root"] == 1 and three["depth"] == 2 and three["posted_at"] == "2005-03-03T12:00:00+09:00",
          "thread fields and the 20yy year")
    check(("fx-first.log", 5, "CCC00003") in by and ("fx-second.log", 5, "EEE00005") in by,
          "a number used twice keeps both messages")
    check(by[("fx-second.log", 5, "EEE00005")]["body"] == "another\n", "the end-of-file mark removed")
    unknown = by[("fx-third.log", 7, "DDD00004")]
    check(unknown["forum"] == "" and unknown["room"] is None and unknown["posted_at"].startswith("1987-04-01"),
          "a log without forum header, 19yy year: %r" % unknown)
    # The characters as the statistics count them: per ID, the stats report of
    # one log against the sum over its exported messages (IDs with a message
    # captured twice in the log aside: the export merges the two).
    stats = run(["stats", "--encoding", "utf-8", "foldpc.log"], folder).stdout.decode("utf-8")
    sums, posts = {}, {}
    for r in records(["foldpc.log"], folder):
        if r["deleted"] is None:
            sums[r["id"]] = sums.get(r["id"], 0) + r["char_count"]
            posts[r["id"]] = posts.get(r["id"], 0) + 1
    rows = 0
    for line in stats.splitlines():
        m = re.match(r"^\s*\d+\s+(\S{8})\s+.*?\s([\d,]+)\s+(\d+)\(", line)
        if m and posts.get(m.group(1)) == int(m.group(3)):
            rows += 1
            check(sums.get(m.group(1)) == int(m.group(2).replace(",", "")),
                  "characters of %s: stats %s, export %s" % (m.group(1), m.group(2), sums.get(m.group(1))))
    check(rows > 5, "the stats report has rows to compare: %d" % rows)
    # Period options select as in the reports.
    period = os.path.join(folder, "period.jsonl")
    export("jsonl", period, files, folder, ["--numbers", "2..5", "--room", "FTEST:5"])
    with open(period, encoding="utf-8") as f:
        chosen = sorted((r["number"], r["id"]) for r in map(json.loads, f))
    check(chosen == [(2, "BBB00002"), (3, "AAA00001"), (5, "CCC00003"), (5, "EEE00005")],
          "--numbers and --room: %r" % chosen)


def check_csv(folder, files):
    recs = records(files, folder)
    out = os.path.join(folder, "out.csv")
    export("csv", out, files, folder)
    data = open(out, "rb").read()
    check(data.startswith(b"\xef\xbb\xbf"), "a byte order mark")
    with open(out, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    check(rows[0] == FIELDS, "the header row: %r" % rows[0])
    check(len(rows) - 1 == len(recs), "one row per message: %d, %d" % (len(rows) - 1, len(recs)))
    for row, r in zip(rows[1:], recs):
        for name, cell in zip(FIELDS, row):
            value = r[name]
            if name == "variants":
                check((json.loads(cell) if cell else []) == value, "variants cell of #%d" % r["number"])
            else:
                want = "" if value is None else str(value)
                check(cell == want, "%s of #%d: %r, want %r" % (name, r["number"], cell, want))
    # Records end with CR LF; line ends inside a body stay "\n" in its cell.
    check(data.count(b"\r\n") == len(rows), "CR LF after each record")


def check_mbox(folder, files):
    recs = records(files, folder)
    out = os.path.join(folder, "out.mbox")
    export("mbox", out, files, folder)
    box = mailbox.mbox(out)
    mails = [email.message_from_bytes(box.get_bytes(k), policy=email.policy.default) for k in box.keys()]
    check(len(mails) == len(recs), "one mail per message: %d, %d" % (len(mails), len(recs)))
    ids = set()
    for mail, r in zip(mails, recs):
        check(not mail.defects, "defects in #%d: %r" % (r["number"], mail.defects))
        mid = mail["Message-ID"]
        check(mid not in ids and mid.endswith("@nifty-serve.invalid>"), "a unique Message-ID %s" % mid)
        ids.add(mid)
        check(str(mail["Subject"]) == r["title"], "Subject %r, title %r" % (str(mail["Subject"]), r["title"]))
        name, address = email.utils.parseaddr(str(mail["From"]))
        check(name == r["handle"] and address == r["id"].replace("*", "*") + "@nifty-serve.invalid",
              "From %r for %r" % (str(mail["From"]), r["handle"]))
        date = mail["Date"].datetime
        check(date.isoformat() == r["posted_at"], "Date %s for %s" % (date.isoformat(), r["posted_at"]))
        part = next(mail.iter_parts()) if mail.is_multipart() else mail
        check(part.get_content_type() == "text/plain" and part.get_content_charset() == "utf-8", "text/plain UTF-8")
        body = part.get_content()
        body = re.sub(r"(?m)^>(>*From )", r"\1", body)  # mboxrd: one ">" less
        check(body.rstrip("\n") == r["body"].rstrip("\n"), "body of #%d: %r" % (r["number"], body))
        check(len(list(mail.iter_parts())) - 1 == len(r["variants"]) if mail.is_multipart() else not r["variants"],
              "a part per other capture of #%d" % r["number"])
        check(str(mail["X-Fenrik-Number"]) == str(r["number"]) and str(mail["X-Fenrik-Room-Name"]) == r["room_name"],
              "X-Fenrik fields of #%d" % r["number"])
    # Threads: the In-Reply-To chains of one log's room equal its title tree.
    by_id = {m["Message-ID"]: m for m in mails}
    parents = {}
    for mail, r in zip(mails, recs):
        if r["source_file"] != "foldpc.log":
            continue
        reply = mail["In-Reply-To"]
        parents[r["number"]] = int(str(by_id[reply]["X-Fenrik-Number"])) if reply else None
        refs = str(mail["References"] or "").split()
        check(not reply or refs[-1] == reply, "References end with In-Reply-To")
    want = tree_parents(tree_rows("foldpc.log", folder))
    check(len(want) > 20 and parents == want, "In-Reply-To chains equal the title tree (%d, %d)" % (len(parents), len(want)))


def sql(db, query):
    proc = subprocess.run(["sqlite3", "-bail", "-separator", "\t", db, query], capture_output=True)
    check(proc.returncode == 0, "sqlite3 %r: %s" % (query, proc.stderr.decode()))
    return [line.split("\t") for line in proc.stdout.decode("utf-8").splitlines()]


def check_sqlite(folder, files):
    recs = records(files, folder)
    db = os.path.join(folder, "out.sqlite")
    export("sqlite", db, files, folder)
    check(sql(db, "PRAGMA integrity_check") == [["ok"]], "integrity_check")
    check(sql(db, "PRAGMA foreign_key_check") == [], "foreign keys")
    check(sql(db, "PRAGMA user_version") == [["1"]], "user_version")
    counts = {}
    for r in recs:
        key = (r["forum"], "" if r["room"] is None else str(r["room"]), r["source_file"] if r["forum"] == "" else "")
        counts[key] = counts.get(key, 0) + 1
    rows = sql(db, "SELECT r.forum, ifnull(r.room, ''), CASE WHEN r.forum = '' THEN r.room_name ELSE '' END, COUNT(*)"
                   " FROM messages m JOIN rooms r USING (room_id) GROUP BY m.room_id")
    check({tuple(row[:3]): int(row[3]) for row in rows} == counts, "count per room: %r, %r" % (rows, counts))
    # The messages of a room in thread order equal the title tree.
    tree = [(d, n, t) for d, n, t in tree_rows("foldpc.log", folder)]
    rows = sql(db, "SELECT depth, number, title FROM messages WHERE forum = 'FOLDPC' ORDER BY thread_position")
    got = [(int(d), int(n), t) for d, n, t in rows]
    check(len(got) == len(tree) and all(g[:2] == w[:2] and g[2].startswith(w[2].rstrip()) for g, w in zip(got, tree)),
          "the thread query equals the title tree")
    # Every field as the JSON Lines export holds it.
    cols = [c for c in FIELDS if c != "variants"]
    rows = sql(db, "SELECT json_array(%s) FROM messages ORDER BY message_id" % ", ".join(cols))
    check([json.loads(row[0]) for row in rows] == [[r[c] for c in cols] for r in recs], "the fields of every message")
    check(sql(db, "SELECT m.number, replace(v.body, char(10), '|') FROM variants v JOIN messages m USING (message_id)"
                 " WHERE forum = 'FTEST'") == [["2", "最初の本文|"]],
          "the variants table")
    check(sql(db, "SELECT message_count FROM posters WHERE id = 'AAA00001'") == [["2"]], "the posters view")
    check(sql(db, "SELECT thread_root, message_count FROM threads WHERE title = '最初の話, \"引用\"'") == [["1", "3"]],
          "the threads view")
    check(sql(db, "SELECT name FROM sqlite_master WHERE name = 'messages_fts'") == [], "no full-text index without --fts")
    fts = os.path.join(folder, "fts.sqlite")
    export("sqlite", fts, files, folder, ["--fts"])
    check(sql(fts, "SELECT number FROM messages_fts JOIN messages ON message_id = messages_fts.rowid"
                   " WHERE messages_fts MATCH '書き直された'") == [["2"]], "a full-text query")
    check(sql(fts, "PRAGMA integrity_check") == [["ok"]], "integrity_check with --fts")


def check_failures(folder, files):
    """A failed export leaves OUT as it was and ends with status 1 and a message."""
    blocker = os.path.join(folder, "a-file")
    open(blocker, "w").write("x")
    for fmt in ("jsonl", "csv", "mbox", "sqlite"):
        out = os.path.join(folder, "keep." + fmt)
        open(out, "w").write("old")
        cases = [("an unreadable log", out, files + ["no-such.log"]),
                 ("a full disk", "/dev/full", files),
                 ("a folder that cannot be written", os.path.join(blocker, "out." + fmt), files)]
        locked = os.path.join(folder, "locked")
        os.makedirs(locked, exist_ok=True)
        os.chmod(locked, 0o555)
        cases.append(("a read-only folder", os.path.join(locked, "out." + fmt), files))
        for what, target, args in cases:
            proc = run(["export", "--format", fmt, "--output", target] + args, folder, bound_by_permissions=True)
            check(proc.returncode == 1, "%s, %s: status %d" % (fmt, what, proc.returncode))
            check(len(proc.stderr.strip()) > 0, "%s, %s: a message" % (fmt, what))
            check(open(out).read() == "old", "%s, %s: OUT untouched" % (fmt, what))
        leftovers = [n for n in os.listdir(folder) if n.startswith(".keep")]
        check(leftovers == [], "no temporary file left: %r" % leftovers)
    for args in (["--format", "xml", "--output", "x"], ["--format", "jsonl"], ["--format", "csv", "--fts", "--output", "x"],
                 ["--format", "jsonl", "--output", "x", "--room", "FTEST"]):
        proc = run(["export"] + args + files, folder)
        want = 1 if "--room" in args else 2  # no such room: nothing to export
        check(proc.returncode == want and proc.stderr, "%r: status %d" % (args, proc.returncode))
        check(not os.path.exists(os.path.join(folder, "x")), "%r: nothing written" % args)


def main():
    folder = tempfile.mkdtemp(prefix="fenrik-export-")
    try:
        for name in sorted(os.listdir(SAMPLES)):
            if name.endswith(".log"):
                shutil.copy(os.path.join(SAMPLES, name), folder)
        files = sorted(n for n in os.listdir(folder) if n.endswith(".log"))
        files += [os.path.basename(p) for p in make_fixture(folder)]
        {"jsonl": check_jsonl, "csv": check_csv, "mbox": check_mbox, "sqlite": check_sqlite,
         "failures": check_failures}[WHAT](folder, files)
    finally:
        shutil.rmtree(folder)
    if failures:
        print("%d failed checks" % len(failures))
        sys.exit(1)
    print("ok")


main()
