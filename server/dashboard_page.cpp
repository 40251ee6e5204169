// The dashboard page: one HTML file with its style, and its script. Plain DOM calls, no
// framework and nothing fetched from elsewhere, so it works on a machine without internet.
// Texts from the server (account names, reasons) are set as text, never as markup.

#include "server/metrics_server.h"

namespace server {

// The markup holds only empty containers, and the script finds them by id (rooms, idle-rooms,
// minutes-chart, figures, held, holds-by-test, release-result), so an id renamed here must change
// in dashboardScript() and in the browser test too. The script tag stands last in the body because
// the script calls refresh() as soon as it runs and needs those elements to exist. The classes
// fair, high and low are put on a room card by showRooms; its fourth class, early, has no rule
// here, so such a card keeps the grey of .room. The raw string ends at the first `)html"`, which
// the page text must therefore not contain.
const std::string& dashboardPage() {
    static const std::string kPage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>reefshot-server</title>
<style>
  :root { --fair: #1b7f3b; --high: #b42318; --low: #b54708; --quiet: #667085; --line: #d0d5dd; }
  body { font: 14px/1.4 "Liberation Sans", "DejaVu Sans", sans-serif; margin: 0; color: #101828; background: #f5f7fa; }
  header { background: #0b3954; color: #fff; padding: 10px 20px; display: flex; gap: 24px; align-items: baseline; }
  header h1 { font-size: 18px; margin: 0; }
  #status { color: #cfe3f0; }
  #status.error { color: #ffb4a8; font-weight: bold; }
  main { padding: 12px 20px 24px; }
  h2 { font-size: 15px; margin: 18px 0 8px; }
  .rooms { display: grid; grid-template-columns: repeat(auto-fill, minmax(290px, 1fr)); gap: 10px; }
  .room { background: #fff; border: 1px solid var(--line); border-left: 8px solid var(--quiet); border-radius: 6px; padding: 8px 10px; }
  .room.fair { border-left-color: var(--fair); }
  .room.high { border-left-color: var(--high); background: #fef3f2; }
  .room.low { border-left-color: var(--low); background: #fffaeb; }
  .room .top { display: flex; justify-content: space-between; align-items: baseline; }
  .room .name { font-weight: bold; font-size: 15px; }
  .room .verdict { font-size: 13px; font-weight: bold; color: var(--quiet); }
  .room.fair .verdict { color: var(--fair); }
  .room.high .verdict { color: var(--high); }
  .room.low .verdict { color: var(--low); }
  .room .line { display: flex; gap: 10px; align-items: baseline; }
  .room .rtp { font-size: 26px; font-weight: bold; }
  .room .diff { font-size: 13px; }
  .room .set { color: var(--quiet); font-size: 12px; }
  .room svg { display: block; width: 100%; height: auto; margin-top: 6px; }
  #idle-rooms { color: var(--quiet); margin-top: 8px; }
  .panel { background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 10px; }
  .figures { display: flex; flex-wrap: wrap; gap: 10px; }
  .figure { background: #fff; border: 1px solid var(--line); border-radius: 6px; padding: 8px 12px; min-width: 120px; }
  .figure .value { font-size: 20px; font-weight: bold; }
  .figure .label { color: var(--quiet); font-size: 12px; }
  #minutes svg { width: 100%; height: 140px; display: block; border-bottom: 1px solid var(--line); }
  .axis { display: flex; justify-content: space-between; color: var(--quiet); font-size: 12px; }
  .legend span { display: inline-block; margin-right: 14px; font-size: 12px; }
  .swatch { display: inline-block; width: 10px; height: 10px; margin-right: 4px; vertical-align: middle; }
  table { border-collapse: collapse; width: 100%; background: #fff; }
  th, td { text-align: left; padding: 5px 8px; border-bottom: 1px solid var(--line); vertical-align: top; }
  td.reason { color: #344054; }
  td.none { color: var(--quiet); }
  button { font: inherit; padding: 3px 10px; cursor: pointer; }
  .admin { margin: 6px 0 8px; }
  .admin input { font: inherit; width: 28em; }
  #release-result { margin-left: 8px; }
  .note { color: var(--quiet); margin: -2px 0 6px; }
</style>
</head>
<body>
<header><h1>reefshot-server</h1><span id="status">waiting for the first figures</span></header>
<main>
  <h2>Return to player per room, last hour, against the water set (credited per coin at play: bets less refunds)</h2>
  <div id="rooms" class="rooms"></div>
  <div id="idle-rooms"></div>
  <h2>Bets, refunds and credits per minute, every room (coins)</h2>
  <div id="minutes" class="panel">
    <div class="legend"><span><i class="swatch" style="background:#4e79a7"></i>bets</span><span><i class="swatch" style="background:#98a2b3"></i>refunded at a login</span><span><i class="swatch" style="background:#f28e2b"></i>credits</span><span id="minutes-scale"></span></div>
    <svg id="minutes-chart" viewBox="0 0 600 140" preserveAspectRatio="none"></svg>
    <div class="axis"><span>60 minutes ago</span><span>now</span></div>
  </div>
  <h2>Connections and latency</h2>
  <div id="figures" class="figures"></div>
  <h2>Held accounts (<span id="held-count">0</span>)</h2>
  <div id="holds-by-test" class="note"></div>
  <div class="admin"><label>Admin token, needed to release (kept in this page only):
    <input id="admin-token" type="password" autocomplete="off"></label><span id="release-result"></span></div>
  <table id="held"><thead><tr><th>Account</th><th>Reason</th><th></th></tr></thead><tbody></tbody></table>
</main>
<script src="/dashboard.js"></script>
</body>
</html>
)html";
    // The string is built once, on the first call, and C++ makes that initialisation safe when
    // several threads arrive together. Each caller gets a reference to the same constant text,
    // valid until the program's static objects are destroyed, so it can be served without a copy.
    // Nothing in it depends on the server's state: the heading count of 0 and the "waiting for the
    // first figures" status are what a reader sees until the script's first refresh succeeds or
    // fails.
    return kPage;
}

// refresh() runs at load and every 2 seconds, redrawing each section from one JSON snapshot. It
// sets data-at on the body last, so whoever sees a new time there, as the browser test does, also
// finds the new figures; if a step throws, data-at keeps its old value and the status line shows
// the error. A room's verdict compares its distance from the set return with three standard
// errors: set 95.00, return 96.50 and noise 0.40 give a difference of 1.50 against a band of 1.20,
// so "pays more than set". With 99 catches the same room reads "too few catches to tell", because
// that check comes first.
const std::string& dashboardScript() {
    static const std::string kScript = R"js("use strict";
// The read-only token comes from the URL fragment (#token=...), which is never sent.
const token = new URLSearchParams(location.hash.slice(1)).get("token") || location.hash.slice(1);
const svgNs = "http://www.w3.org/2000/svg";
// A room reads as fair while its return is within this many standard errors of the
// water's: by chance alone it strays beyond that about once in 370 looks.
const fairErrors = 3;
// Below this many catches in the hour the standard error, taken from the catches
// themselves, is too rough to judge by (a few rich catches make it huge).
const fewCredits = 100;

function el(tag, attrs, text) {
  const e = tag.startsWith("svg:") ? document.createElementNS(svgNs, tag.slice(4)) : document.createElement(tag);
  for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
  if (text !== undefined) e.textContent = text;
  return e;
}

function roomTitle(name) {
  if (name === "relief") return "Relief match";
  const [kind, n] = name.split(".");
  return kind === "match" ? "Match tier " + n : "Room " + n;
}

function coins(n) { return Math.round(n).toLocaleString("en-US"); }

function bytes(n) {
  if (n >= 1 << 20) return (n / (1 << 20)).toFixed(1) + " MB";
  if (n >= 1 << 10) return (n / (1 << 10)).toFixed(1) + " KB";
  return n + " B";
}

function points(v) { return (v >= 0 ? "+" : "\u2212") + Math.abs(v).toFixed(2) + " pt"; }

// The hour of one room: each minute's return (dots) and the running return (line) against
// the water's (dashed), with the band that chance explains shaded. Values off the chart
// sit on its edge.
function roomChart(room, band) {
  const w = 240, h = 70, left = 0, plot = w - 44;
  const span = Math.max(2, Math.min(50, Math.ceil(Math.max(band * 1.6, Math.abs(room.return - room.configuredReturn) * 1.2))));
  const svg = el("svg:svg", {viewBox: `0 0 ${w} ${h}`});
  // Heights of offsets from the water's return, and of returns.
  const dy = d => h / 2 - (Math.max(-span, Math.min(span, d)) / span) * (h / 2 - 3);
  const y = v => dy(v - room.configuredReturn);
  const x = i => left + (i / (room.runningReturn.length - 1)) * plot;
  const b = Math.min(band, span);
  svg.append(el("svg:rect", {x: left, y: dy(b), width: plot, height: Math.max(1, dy(-b) - dy(b)), fill: "#e3f2e7"}));
  svg.append(el("svg:rect", {x: left, y: 0.5, width: plot, height: h - 1, fill: "none", stroke: "#d0d5dd"}));
  svg.append(el("svg:line", {x1: left, x2: plot, y1: dy(0), y2: dy(0), stroke: "#1b7f3b", "stroke-dasharray": "4 3"}));
  room.minuteReturn.forEach((v, i) => {
    if (v !== null) svg.append(el("svg:circle", {cx: x(i), cy: y(v), r: 1.6, fill: "#98a2b3"}));
  });
  const line = [];
  room.runningReturn.forEach((v, i) => { if (v !== null) line.push(`${x(i)},${y(v)}`); });
  if (line.length > 1)
    svg.append(el("svg:polyline", {points: line.join(" "), fill: "none", stroke: "#0b3954", "stroke-width": 2}));
  if (line.length) {
    const [cx, cy] = line[line.length - 1].split(",");
    svg.append(el("svg:circle", {cx, cy, r: 3, fill: "#0b3954"}));
  }
  const label = (text, ty) => svg.append(el("svg:text", {x: plot + 4, y: ty, "font-size": 10, fill: "#667085"}, text));
  label("+" + span + " pt", 10);
  label("set", dy(0) + 3);
  label("\u2212" + span + " pt", h - 3);
  return svg;
}

function showRooms(rooms) {
  const box = document.getElementById("rooms");
  box.replaceChildren();
  // Bets given back at a login were never at play: a room whose bets all came back has no return.
  const played = rooms.filter(r => r.return !== null), idle = rooms.filter(r => r.return === null);
  for (const r of played) {
    const card = el("section", {class: "room", "data-room": r.room, "data-return": r.return});
    const diff = r.return - r.configuredReturn, band = fairErrors * r.noise;
    let verdict, cls;
    if (r.credits < fewCredits) { verdict = "too few catches to tell"; cls = "early"; }
    else if (diff > band) { verdict = "pays more than set"; cls = "high"; }
    else if (diff < -band) { verdict = "pays less than set"; cls = "low"; }
    else { verdict = "fair"; cls = "fair"; }
    card.classList.add(cls);
    const top = el("div", {class: "top"});
    top.append(el("span", {class: "name"}, roomTitle(r.room)), el("span", {class: "verdict"}, verdict));
    const figure = el("div", {class: "line"});
    figure.append(el("span", {class: "rtp"}, r.return.toFixed(2) + " %"),
                  el("span", {class: "diff"}, points(diff) + " vs set " + r.configuredReturn.toFixed(2) + " %"));
    card.append(top, figure);
    card.append(el("div", {class: "set"}, `chance explains \u00b1${band.toFixed(2)} pt; water ${r.water}`));
    const refunded = r.refundCoins ? ` (${coins(r.betCoins)} bet, ${coins(r.refundCoins)} refunded)` : "";
    card.append(el("div", {class: "set"}, `${coins(r.stakedCoins)} at play${refunded}, ${coins(r.creditCoins)} credited, ${coins(r.credits)} catches`));
    card.append(roomChart(r, band));
    box.append(card);
  }
  const rest = document.getElementById("idle-rooms");
  rest.textContent = idle.length ? "No coins at play in the last hour: " + idle.map(r => roomTitle(r.room)).join(", ") + "." : "";
}

function showMinutes(perMinute) {
  const svg = document.getElementById("minutes-chart");
  svg.replaceChildren();
  const w = 600, h = 140, slot = w / perMinute.length;
  const top = Math.max(1, ...perMinute.map(m => Math.max(m.betCoins, m.refundCoins, m.creditCoins)));
  const bar = slot / 3;
  perMinute.forEach((m, i) => {
    [[m.betCoins, "#4e79a7"], [m.refundCoins, "#98a2b3"], [m.creditCoins, "#f28e2b"]].forEach(([v, fill], k) => {
      const bh = (v / top) * (h - 4);
      svg.append(el("svg:rect", {x: i * slot + k * bar + 0.5, y: h - bh, width: Math.max(0.5, bar - 0.5), height: bh, fill}));
    });
  });
  const last = perMinute[perMinute.length - 1];
  document.getElementById("minutes-scale").textContent =
    `top of the chart ${coins(top)} coins; this minute ${coins(last.betCoins)} bet, ${coins(last.refundCoins)} refunded, ${coins(last.creditCoins)} credited`;
}

// The sum of counts by reason, and the reasons that have any, for a figure's label.
function reasons(counts) {
  const entries = Object.entries(counts).filter(([, n]) => n > 0);
  return [entries.reduce((sum, [, n]) => sum + n, 0),
          entries.length ? " (" + entries.map(([k, n]) => `${k.replace(/_/g, " ")} ${coins(n)}`).join(", ") + ")" : ""];
}

function showFigures(f) {
  const box = document.getElementById("figures");
  box.replaceChildren();
  const [logins, loginWhy] = reasons(f.refused.logins), [bets, betWhy] = reasons(f.refused.bets);
  const [reports, reportWhy] = reasons(f.refused.reports), [evicted, evictWhy] = reasons(f.evictions);
  const items = [
    ["hall", f.connections.hall, "hall connections"],
    ["game", f.connections.game, "game connections"],
    ["http", f.connections.http, "HTTP connections"],
    ["unauthenticated", f.connections.unauthenticated, "without a login"],
    ["password-queue", f.passwordQueue, "password hashes waiting"],
    ["p99", (f.latency.p99 * 1000).toFixed(2) + " ms", `report to credit, p99 (p50 ${(f.latency.p50 * 1000).toFixed(2)} ms, ${coins(f.latency.count)} credits)`],
    ["logins-refused", coins(logins), "logins refused" + loginWhy],
    ["bets-refused", coins(bets), "bets refused" + betWhy],
    ["reports-refused", coins(reports), "catch reports refused" + reportWhy],
    ["evictions", coins(evicted), "connections closed to make room" + evictWhy],
    ["storage-errors", f.storageErrors, "storage errors"],
    ["log-dropped", coins(f.logLinesDropped), "log lines dropped (slow reader of the output)"],
    ["database", bytes(f.databaseBytes), "database"],
    ["wal", bytes(f.walBytes), "write-ahead log"],
  ];
  for (const [key, value, label] of items) {
    const d = el("div", {class: "figure", "data-figure": key});
    d.append(el("div", {class: "value"}, String(value)), el("div", {class: "label"}, label));
    box.append(d);
  }
}

function showHeld(f) {
  document.getElementById("held-count").textContent = f.heldCount;
  const byTest = document.getElementById("holds-by-test");
  byTest.dataset.class = f.holds.class;
  byTest.dataset.spread = f.holds.spread;
  byTest.textContent =
    `Held since the server started: ${coins(f.holds.class)} by the per-class catch test, ` +
    `${coins(f.holds.spread)} by the threshold spread test.`;
  const body = document.querySelector("#held tbody");
  body.replaceChildren();
  for (const a of f.held) {
    const row = el("tr", {"data-name": a.name});
    const button = el("button", {class: "release"}, "Release");
    button.addEventListener("click", () => release(a.name));
    const cell = el("td");
    cell.append(button);
    row.append(el("td", {class: "name"}, a.name), el("td", {class: "reason"}, a.reason), cell);
    body.append(row);
  }
  if (f.held.length === 0) {
    const none = el("td", {colspan: 3, class: "none"}, "No account is held.");
    body.append(el("tr"));
    body.lastChild.append(none);
  }
  if (f.heldCount > f.held.length)
    body.append(el("tr", {}, `and ${f.heldCount - f.held.length} more`));
}

async function release(name) {
  const out = document.getElementById("release-result");
  const admin = document.getElementById("admin-token").value.trim();
  if (!admin) { out.textContent = "enter the admin token first"; return; }
  out.textContent = "releasing " + name + "…";
  try {
    const r = await fetch("/release", {method: "POST", headers: {Authorization: "Bearer " + admin}, body: name});
    out.textContent = name + ": " + (await r.text()).trim();
  } catch (e) {
    out.textContent = name + ": " + e;
  }
  refresh();
}

async function refresh() {
  const status = document.getElementById("status");
  try {
    const r = await fetch("/dashboard.json", {headers: {Authorization: "Bearer " + token}, cache: "no-store"});
    if (!r.ok) throw new Error(r.status === 401 ? "the token in the address (#token=...) is not accepted" : "HTTP " + r.status);
    const f = await r.json();
    showRooms(f.rooms);
    showMinutes(f.perMinute);
    showFigures(f);
    showHeld(f);
    document.body.dataset.at = f.at;
    status.className = f.storageErrors > 0 ? "error" : "";
    status.textContent = "figures of " + new Date(f.at * 1000).toISOString().replace(".000", "") +
      (f.storageErrors > 0 ? ` — ${f.storageErrors} storage errors` : "");
  } catch (e) {
    status.className = "error";
    status.textContent = String(e.message || e);
  }
}

refresh();
setInterval(refresh, 2000);
)js";
    // Redrawing replaces the held rows and their buttons every time, so each new button gets its
    // own click handler bound to that row's name. The admin token field and the release result lie
    // outside the table, which is why a typed token and the last answer survive the 2 second
    // redraw. release() sends the admin token, not the read token from the address, with the bare
    // account name as the body, shows the server's answer whatever the HTTP status, and then
    // refreshes at once so a released account leaves the list without waiting for the timer.
    return kScript;
}

}  // namespace server
