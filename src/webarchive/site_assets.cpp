#include "webarchive/site_assets.h"

#include "webarchive/html_text.h"

namespace fenrik::web {

// Returns the same text on each call; the site writer stores it once as style.css at the site's
// root.
std::string_view StyleSheet() {
  // The :target rules tint the article or list item whose id the address's #anchor names, so a
  // link such as t1.html#m00002 shows which message it meant. List rows stay on one line and end
  // in an ellipsis, while pre.body wraps and breaks anywhere, so a long body never widens the
  // page.
  return U8(u8R"css(body { font-family: "IPAPGothic", "IPAGothic", sans-serif; margin: 0 auto; max-width: 60em; padding: 0 1em 2em; color: #222; background: #fff; line-height: 1.5; }
header.site, nav.room { padding: .4em 0; border-bottom: 1px solid #ccc; }
header.site a, nav.room a { margin-right: 1.2em; }
a { color: #1a4f8b; }
h1 { font-size: 1.5em; }
h2 { font-size: 1.15em; }
table { border-collapse: collapse; margin: .5em 0 1.5em; }
th, td { border: 1px solid #ccc; padding: .2em .6em; text-align: left; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
ul.tree, ul.list { list-style: none; padding-left: 0; font-size: .95em; }
ul.tree li, ul.list li { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
li.gap { height: .5em; }
.date, .id { color: #555; font-family: "IPAGothic", monospace; }
.handle { color: #355e2b; }
article.message { border-top: 1px solid #bbb; padding-top: .5em; margin-top: 1.5em; }
article.message:target { background: #fffbe6; }
li:target { background: #fffbe6; }
dl.fields { display: grid; grid-template-columns: max-content auto; gap: .1em 1em; margin: .3em 0; }
dl.fields dt { color: #555; }
dl.fields dd { margin: 0; }
pre.body { font-family: "IPAGothic", monospace; white-space: pre-wrap; overflow-wrap: anywhere; background: #f6f6f3; padding: .6em; border: 1px solid #e0e0da; }
nav.pager a, nav.pager strong { margin-right: .4em; }
nav.thread { margin: .8em 0; display: flex; flex-wrap: wrap; gap: .3em 2em; }
nav.thread .parts a, nav.thread .parts strong { margin-right: .2em; }
figure { margin: 1em 0; }
svg.chart { width: 100%; max-width: 760px; height: auto; font-family: "IPAPGothic", "IPAGothic", sans-serif; }
svg.chart rect { fill: #4a7fb5; }
svg.chart .grid { stroke: #e4e4e4; }
svg.chart .axis { stroke: #333; }
svg.chart .tick { font-size: 11px; fill: #333; }
svg.chart .name { font-size: 13px; fill: #111; }
svg.chart .title { font-size: 15px; font-weight: bold; fill: #111; }
#results li { margin: .3em 0; }
)css");
}

// The search page: reads ?q=, loads the index parts the query needs as
// scripts (which works from file:// too), and lists the matching messages.
// Every text goes into the page through textContent.
std::string_view SearchScript() {
  // For the query "AB", fold lowercases only ASCII A-Z, giving "ab". Its one two-unit key sits in
  // part (97*31+98) % parts, so with 8 parts it is 3105 % 8 = 1, and search/g1.js is loaded. A
  // key's list is stored as gaps: [3,2,5] means documents 3, 5 and 10. Several keys' lists are
  // intersected in one ascending pass. Document n is entry n % perFile of file floor(n / perFile).
  // A one-unit query is keyed with a first unit of 0. Longer queries take up to 1000 candidates
  // and keep those whose d[4], d[5] or d[6] holds the folded query.
  return U8(u8R"js("use strict";
(function () {
  var main = document.getElementById("search");
  var parts = parseInt(main.getAttribute("data-parts"), 10);
  var perFile = parseInt(main.getAttribute("data-docs-per-file"), 10);
  var statusLine = document.getElementById("status");
  var list = document.getElementById("results");
  var rooms = Array.prototype.map.call(document.querySelectorAll("#rooms li"), function (li) { return li.textContent; });
  var grams = {}, docs = {}, MAX_SHOWN = 200;

  window.fenrikGrams = function (part, table) { grams[part] = table; };
  window.fenrikDocs = function (file, entries) { docs[file] = entries; };

  function fold(text) { return text.replace(/[A-Z]/g, function (c) { return c.toLowerCase(); }); }
  function partOf(first, second) { return (first * 31 + second) % parts; }
  function load(paths, done) {
    var left = paths.length, failed = false;
    if (left === 0) { done(true); return; }
    paths.forEach(function (path) {
      var script = document.createElement("script");
      script.src = path;
      script.onload = function () { if (--left === 0) done(!failed); };
      script.onerror = function () { failed = true; if (--left === 0) done(false); };
      document.body.appendChild(script);
    });
  }
  function keysOf(q) {
    if (q.length === 1) return [{ key: q, part: partOf(0, q.charCodeAt(0)) }];
    var keys = [];
    for (var i = 0; i + 1 < q.length; ++i) {
      var key = q.substr(i, 2);
      if (!keys.some(function (k) { return k.key === key; }))
        keys.push({ key: key, part: partOf(q.charCodeAt(i), q.charCodeAt(i + 1)) });
    }
    return keys;
  }
  function postings(k) {
    var deltas = (grams[k.part] || {})[k.key] || [], docsOf = [], at = 0;
    for (var i = 0; i < deltas.length; ++i) { at += deltas[i]; docsOf.push(at); }
    return docsOf;
  }
  function intersect(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length && j < b.length) {
      if (a[i] === b[j]) { out.push(a[i]); ++i; ++j; } else if (a[i] < b[j]) ++i; else ++j;
    }
    return out;
  }
  function doc(n) { return docs[Math.floor(n / perFile)][n % perFile]; }
  function show(q, found) {
    found.forEach(function (d) {
      var li = document.createElement("li"), a = document.createElement("a");
      a.href = d[0];
      a.textContent = d[2] + " " + d[4];
      li.appendChild(a);
      li.appendChild(document.createTextNode(" " + d[3] + " " + d[5] + " " + d[6] + " (" + (rooms[d[1]] || "") + ")"));
      list.appendChild(li);
    });
    statusLine.textContent = "\u300c" + q + "\u300d: " + found.length + "\u4ef6" +
        (found.length >= MAX_SHOWN ? " (\u5148\u982d" + MAX_SHOWN + "\u4ef6)" : "");
    statusLine.setAttribute("data-count", String(found.length));
  }
  function run(q) {
    var keys = keysOf(fold(q));
    var needed = [];
    keys.forEach(function (k) { if (needed.indexOf(k.part) < 0) needed.push(k.part); });
    statusLine.textContent = "\u691c\u7d22\u4e2d...";
    load(needed.map(function (p) { return "search/g" + p + ".js"; }), function (ok) {
      if (!ok) { statusLine.textContent = "\u7d22\u5f15\u3092\u8aad\u3081\u307e\u305b\u3093"; return; }
      var candidates = postings(keys[0]);
      for (var i = 1; i < keys.length; ++i) candidates = intersect(candidates, postings(keys[i]));
      // Queries longer than two units are checked against the documents.
      var limit = q.length > 2 ? MAX_SHOWN * 5 : MAX_SHOWN;
      candidates = candidates.slice(0, limit);
      var files = [];
      candidates.forEach(function (n) { var f = Math.floor(n / perFile); if (files.indexOf(f) < 0 && !docs[f]) files.push(f); });
      load(files.map(function (f) { return "search/d" + f + ".js"; }), function (ok2) {
        if (!ok2) { statusLine.textContent = "\u7d22\u5f15\u3092\u8aad\u3081\u307e\u305b\u3093"; return; }
        var folded = fold(q), found = [];
        candidates.forEach(function (n) {
          var d = doc(n);
          if (found.length < MAX_SHOWN && (q.length <= 2 || [d[4], d[5], d[6]].some(function (t) { return fold(t).indexOf(folded) >= 0; })))
            found.push(d);
        });
        show(q, found);
      });
    });
  }
  var q = new URLSearchParams(window.location.search).get("q") || "";
  document.getElementById("q").value = q;
  if (q.length > 0) run(q);
})();
)js");
}

}  // namespace fenrik::web
