// The browser build played in headless Chromium (`make web-test`): serves build/web on 127.0.0.1,
// plays the desktop's own scripts as page arguments, reads each trace back and checks the same
// "# expect" lines as tests/scripts/run.cmake. Then what only a browser has: the preferences across
// a reload and a browser restart, the end screen after quitting, the page's host shell, and the
// screenshots and figures of the page (build/web-test/).
//
//   node tests/web/web_test.mjs [SCRIPT_NAME...]    (default: every script of tests/scripts but the routes)
//   CHROMIUM=/path/to/chromium                      (default: chromium on PATH)

import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

import { serve } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const site = join(root, "build/web");
const out = join(root, "build/web-test");
const puppeteer = createRequire(join(root, "web/package.json"))("puppeteer-core");

// A script plays this many of its frames per drawn one: the same trace, in less time.
const kFramesPerDraw = 8;
const kCaseTimeout = Number(process.env.WEB_TEST_TIMEOUT_MS || 600_000);
// What a family waits for on a slow line: every file of the page, sounds too, gzipped as a server sends them.
const kMaxGzippedBytes = 3_000_000;

function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = join(dir, name);
      if (existsSync(file)) return file;
    }
  }
  throw new Error("no chromium on PATH (tools/install-web-deps installs Debian's); or set CHROMIUM");
}

// Debian's Chromium, quiet on a closed network: no background calls, and no host but ours resolves.
function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    userDataDir,
    args: [
      // Chromium will not start as root without this; a user's run keeps its sandbox.
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
      // Headless has no GPU: WebGL runs on Chromium's own software rasteriser.
      "--enable-unsafe-swiftshader",
    ],
  });
}

// The "# args:", "# expect:", "# expect-count N:", "# promo-server:", "# promo-requests:" and
// "# prefs:" lines of a script, as run.cmake reads them.
function expectations(text) {
  const args = [], expects = [], counts = [];
  let server = null, requests = null, prefs = null;
  for (const line of text.split("\n")) {
    let m;
    if ((m = /^# args: (.*)$/.exec(line))) args.push(...m[1].trim().split(/\s+/));
    else if ((m = /^# expect: (.*)$/.exec(line))) expects.push(m[1]);
    else if ((m = /^# expect-count ([0-9]+): (.*)$/.exec(line))) counts.push([Number(m[1]), m[2]]);
    else if ((m = /^# promo-server: ([a-zA-Z-]+)$/.exec(line))) server = m[1];
    else if ((m = /^# promo-requests: ([0-9]+)$/.exec(line))) requests = Number(m[1]);
    else if ((m = /^# prefs: (.*)$/.exec(line))) prefs = m[1].trim();
  }
  return { args, expects, counts, server, requests, prefs };
}

// The tests' promotion server in a mode, reached through our own server (the page's origin);
// stop() ends it and gives how many requests it had.
async function promotionServer(site, mode) {
  const child = spawn("python3", [join(root, "tests/menus/promo/promo_server.py"), "--mode", mode],
                      { stdio: ["pipe", "pipe", "inherit"] });
  let said = "";
  const address = await new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      said += chunk;
      const line = said.split("\n");
      if (line.length > 1) resolve(line[0].trim());
    });
    child.on("exit", () => reject(new Error("the promotion server ended before it said its address")));
  });
  site.proxy("/brisq-ads/", address);
  return {
    stop: async () => {
      site.proxy("/brisq-ads/", null);
      const ended = new Promise((done) => child.on("exit", done));
      child.stdin.end();
      await ended;
      const m = /requests (\d+)/.exec(said);
      return m ? Number(m[1]) : -1;
    },
  };
}

// The files a script's arguments name (--scene-file N=PATH, relative to the repository): each
// fixture's whole folder, since a scene file names its pictures beside it.
function fixtureFetches(args) {
  const fetches = [];
  for (let i = 0; i + 1 < args.length; ++i) {
    if (args[i] !== "--scene-file") continue;
    const path = args[i + 1].slice(args[i + 1].indexOf("=") + 1).replace(/^\//, "");
    const folder = dirname(path);
    for (const f of readdirSync(join(root, folder))) {
      if (statSync(join(root, folder, f)).isFile()) fetches.push(`/${folder}/${f}`);
    }
  }
  return fetches;
}

function problems(trace, { expects, counts }) {
  const found = [];
  for (const e of expects) if (!trace.includes(e)) found.push(`the trace has no ${e}`);
  for (const [want, pattern] of counts) {
    const got = (trace.match(new RegExp(pattern, "g")) || []).length;
    if (got !== want) found.push(`the trace has ${pattern} ${got} times, not ${want}`);
  }
  return found;
}

// The page's address for a run: the files it fetches and the words of its command line.
function address(port, fetches, args) {
  const q = new URLSearchParams();
  for (const f of fetches) q.append("fetch", f);
  for (const a of args) q.append("arg", a);
  return `http://127.0.0.1:${port}/index.html?${q}`;
}

// Opens the page, waits for the run's end and gives { status, quit, trace, log }.
async function play(browser, url, { viewport = { width: 1280, height: 853, deviceScaleFactor: 1 }, page } = {}) {
  page = page || (await browser.newPage());
  const log = [];
  page.on("console", (m) => { if (!/GL Driver Message|ScriptProcessorNode/.test(m.text())) log.push(m.text()); });
  page.on("pageerror", (e) => log.push("page error: " + e.message));
  await page.setViewport(viewport);
  await page.goto(url);
  try {
    await page.waitForFunction(() => window.derrickResult, { timeout: kCaseTimeout, polling: 200 });
  } catch (e) {
    return { status: `no end within ${kCaseTimeout / 1000} s`, quit: false, trace: null, log, page };
  }
  const result = await page.evaluate(() => window.derrickResult);
  return { ...result, log, page };
}

function scriptRun(name, file, extra = []) {
  const text = readFileSync(join(root, file), "utf8");
  const wanted = expectations(text);
  const args = ["--strict", "--frames-per-draw", String(kFramesPerDraw), "--script", `/${file}`,
                "--trace", `/out/${name}.jsonl`, "--screenshots", `/out/${name}`, ...wanted.args, ...extra];
  return { fetches: [`/${file}`, ...fixtureFetches(wanted.args)], args, wanted };
}

const results = [];
function report(name, failures, seconds, log = []) {
  results.push({ name, ok: failures.length === 0 });
  console.log(`${failures.length ? "FAIL" : "ok  "} ${name} (${seconds.toFixed(1)} s)`);
  for (const f of failures) console.log(`     ${f}`);
  if (failures.length) for (const l of log.slice(-15)) console.log(`     | ${l}`);
}

async function timed(fn) {
  const start = Date.now();
  const value = await fn();
  return [value, (Date.now() - start) / 1000];
}

// ---- the desktop's scripts --------------------------------------------------------------------

async function playScripts(browser, site, names) {
  const port = site.port;
  // Addresses that the game opened in a new tab (the tab itself finds no host: none resolves).
  // The tab is closed at once: a page in the background gets no frames, and the game's page
  // must play on.
  const tabs = [];
  let playing = null;
  browser.on("targetcreated", async (target) => {
    if (target.type() !== "page" || !playing) return;
    const opened = await target.page();
    if (!opened || opened === playing) return;
    tabs.push(target.url());
    await opened.close().catch(() => {});
    await playing.bringToFront().catch(() => {});
  });
  for (const name of names) {
    // A run starts from a copy of its "# prefs:" file: the page's own, fetched into its files.
    const prefs = expectations(readFileSync(join(root, `tests/scripts/${name}.txt`), "utf8")).prefs;
    const run = scriptRun(name, `tests/scripts/${name}.txt`, ["--prefs", prefs ? `/${prefs}` : `/tmp/${name}.prefs`]);
    if (prefs) run.fetches.push(`/${prefs}`);
    const promo = run.wanted.server ? await promotionServer(site, run.wanted.server) : null;
    if (promo) run.args.push("--promo-server", `http://127.0.0.1:${port}`);
    tabs.length = 0;
    playing = await browser.newPage();
    const [r, seconds] = await timed(() => play(browser, address(port, run.fetches, run.args), { page: playing }));
    playing = null;
    const failures = [];
    if (promo) {
      const requests = await promo.stop();
      if (run.wanted.requests !== null && requests !== run.wanted.requests)
        failures.push(`the promotion server had ${requests} requests, not ${run.wanted.requests}`);
    }
    if (r.status !== 0) failures.push(`derrick ended with ${r.status}`);
    if (r.trace === null) failures.push("no trace");
    else {
      failures.push(...problems(r.trace, run.wanted));
      writeFileSync(join(out, "traces", `${name}.jsonl`), r.trace);
    }
    // What only the page can show: its host-shell hook was asked, and quitting leaves a calm end.
    if (name === "menu_gate") {
      const calls = await r.page.evaluate(() => window.derrickHostCalls);
      for (const op of ["YinSi", "MoreGame", "KeFu"])
        if (!calls.includes(op)) failures.push(`the page's hostShell hook never got ${op}`);
    }
    // Every address the game opened went to a new tab.
    for (const m of (r.trace || "").matchAll(/"ev":"url","url":"([^"]*)"/g)) {
      if (!tabs.includes(m[1].replace(/\\\//g, "/"))) failures.push(`no new tab opened ${m[1]} (tabs: ${tabs.join(", ")})`);
    }
    if (/"ev":"quit"/.test(r.trace || "")) {
      const shown = await r.page.evaluate(() => ({
        end: getComputedStyle(document.getElementById("end")).display,
        canvas: getComputedStyle(document.getElementById("canvas")).display,
      }));
      if (!r.quit || shown.end !== "flex" || shown.canvas !== "none")
        failures.push(`after quitting the page shows ${JSON.stringify(shown)}, not its end screen`);
      else await r.page.screenshot({ path: join(out, "shots", `end_screen.png`) });
    }
    await r.page.close();
    report(`script.${name}`, failures, seconds, r.log);
  }
}

// ---- the preferences across a reload and a browser restart ------------------------------------

async function prefsRoundTrip(port) {
  const profile = mkdtempSync(join(tmpdir(), "derrick-web-profile-"));
  const fixture = "/tests/menus/rate/fixtures/rate_us.json";
  const runOf = (name) => {
    const run = scriptRun(name, `tests/web/scripts/${name}.txt`);
    return address(port, [...run.fetches, fixture], run.args);
  };
  const step = async (label, browser, name, page) => {
    const run = scriptRun(name, `tests/web/scripts/${name}.txt`);
    const [r, seconds] = await timed(() => play(browser, runOf(name), { page }));
    const failures = r.status !== 0 ? [`derrick ended with ${r.status}`] : [];
    failures.push(...problems(r.trace || "", run.wanted));
    report(`prefs.${label}`, failures, seconds, r.log);
    return r.page;
  };
  try {
    let browser = await launch(profile);
    const page = await step("written", browser, "prefs_write", null);
    await step("after-reload", browser, "prefs_read", page);
    await browser.close();
    browser = await launch(profile);
    await step("after-browser-restart", browser, "prefs_read", null);
    await browser.close();
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

// ---- a real click, as a parent's finger would ---------------------------------------------------

// The privacy notice's tick, clicked with the browser's own mouse on the letterboxed canvas: the
// game takes it, and it is the tap that starts the sound (browsers hold audio until one).
async function realClick(browser, port) {
  const start = Date.now();
  const page = await browser.newPage();
  const failures = [], log = [];
  page.on("console", (m) => log.push(m.text()));
  await page.setViewport({ width: 1500, height: 853, deviceScaleFactor: 1 });  // wider than 3:2: bars
  await page.goto(`http://127.0.0.1:${port}/index.html?arg=--prefs&arg=/tmp/click.prefs` +
                  "&arg=--trace&arg=/out/click.jsonl&arg=--trace-calls");
  await page.waitForFunction(() => performance.getEntriesByName("derrick-first-frame").length > 0, { timeout: 120_000 });
  // The tick stands at (0, -0.9) on the 9.6 x 6.4 stage, in the middle of the 3:2 picture.
  const unit = 853 / 6.4;
  const tick = { x: 1500 / 2, y: 853 / 2 + 0.9 * unit };
  const traced = () => page.evaluate(() => Module.FS.readFile("/out/click.jsonl", { encoding: "utf8" }));
  const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
  const before = await audio();
  // The notice grows in over its first seconds; the tick answers once it is there.
  for (let i = 0; i < 40 && !/"method":"okBtn"/.test(await traced()); ++i) {
    await new Promise((r) => setTimeout(r, 250));
    await page.mouse.click(tick.x, tick.y);
  }
  await new Promise((r) => setTimeout(r, 300));
  if (!/"method":"okBtn"/.test(await traced())) failures.push("a click on the tick never reached okBtn");
  const after = await audio();
  if (after !== "running") failures.push(`the sound is ${after} after the tap (it was ${before})`);
  // The menu's music and the tick's sound are Ogg files: once they are there, the mixer decodes
  // them in the page, and says so on the console when it cannot.
  await page.waitForFunction(() => Module.FS.analyzePath("/data/assets/sounds/water.ogg").exists, { timeout: 60_000 });
  await new Promise((r) => setTimeout(r, 1000));
  for (const l of log.filter((l) => /is not played/.test(l))) failures.push(l);
  await page.screenshot({ path: join(out, "shots", "letterbox.png") });
  await page.close();
  report("page.real-click-starts-sound", failures, (Date.now() - start) / 1000, log);
}

// ---- screenshots at 1280 x 853 and pixel ratio 2 ----------------------------------------------

async function screenshots(browser, port) {
  for (const name of ["shot_menu", "shot_level", "shot_exit_dialog"]) {
    const run = scriptRun(name, `tests/web/scripts/${name}.txt`, ["--prefs", `/tmp/${name}.prefs`]);
    const [r, seconds] = await timed(() =>
      play(browser, address(port, run.fetches, run.args), { viewport: { width: 1280, height: 853, deviceScaleFactor: 2 } }));
    const failures = r.status !== 0 ? [`derrick ended with ${r.status}`] : [];
    failures.push(...problems(r.trace || "", run.wanted));
    const size = await r.page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    if (size[0] !== 2560 || size[1] !== 1706) failures.push(`the canvas draws ${size[0]} x ${size[1]} pixels, not 2560 x 1706`);
    await r.page.screenshot({ path: join(out, "shots", `${name.slice(5)}.png`) });
    await r.page.close();
    report(`screenshot.${name.slice(5)}`, failures, seconds, r.log);
  }
}

// ---- figures ------------------------------------------------------------------------------------

function downloadSize() {
  const files = ["index.html", "index.js", "index.wasm", "derrick-data.js", "derrick.data", "derrick-sounds.js",
                 "derrick-sounds.data"];
  const each = {};
  let raw = 0, gzipped = 0;
  for (const f of files) {
    const bytes = readFileSync(join(site, f));
    const zipped = gzipSync(bytes, { level: 9 }).length;
    each[f] = { raw: bytes.length, gzipped: zipped };
    raw += bytes.length;
    gzipped += zipped;
  }
  return { raw, gzipped, each };
}

// Milliseconds from navigation to the game's first frame on the canvas, and to the last sound
// landing after it (medians of three).
async function firstFrame(browser, port, throttle) {
  const times = [], sounds = [];
  for (let i = 0; i < 3; ++i) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 853, deviceScaleFactor: 1 });
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    if (throttle)
      await cdp.send("Network.emulateNetworkConditions", {
        offline: false, latency: 40, downloadThroughput: (20e6 / 8), uploadThroughput: (20e6 / 8),
      });
    await page.goto(`http://127.0.0.1:${port}/index.html?arg=--prefs&arg=/tmp/first.prefs`);
    await page.waitForFunction(() => performance.getEntriesByName("derrick-first-frame").length > 0,
                               { timeout: 120_000, polling: 20 });
    times.push(await page.evaluate(() => performance.getEntriesByName("derrick-first-frame")[0].startTime));
    // The sounds package writes its files in one go once it has arrived.
    await page.waitForFunction(() => Module.FS.analyzePath("/data/assets/sounds/water.ogg").exists,
                               { timeout: 120_000, polling: 20 });
    sounds.push(await page.evaluate(() => performance.now()));
    await page.close();
  }
  const median = (list) => Math.round(list.sort((a, b) => a - b)[1]);
  return { firstFrame: median(times), soundsLanded: median(sounds) };
}

// Frames per second of the game on its own pace in a scene (one game frame per page frame).
async function framesPerSecond(browser, port, scene, deviceScaleFactor) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 853, deviceScaleFactor });
  await page.goto(`http://127.0.0.1:${port}/index.html?arg=--prefs&arg=/tmp/fps.prefs&arg=--scene&arg=${scene}`);
  await page.waitForFunction(() => performance.getEntriesByName("derrick-first-frame").length > 0, { timeout: 120_000 });
  await new Promise((r) => setTimeout(r, 1500));
  const fps = await page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const count = () => {
      frames += 1;
      const seconds = (performance.now() - start) / 1000;
      if (seconds < 4) requestAnimationFrame(count); else done(frames / seconds);
    };
    requestAnimationFrame(count);
  }));
  await page.close();
  return Math.round(fps * 10) / 10;
}

// ---- the run ------------------------------------------------------------------------------------

async function main() {
  if (!existsSync(join(site, "index.html"))) throw new Error("no build/web/index.html: run `make web` first");
  for (const d of ["traces", "shots"]) mkdirSync(join(out, d), { recursive: true });
  const chosen = process.argv.slice(2);
  // The whole routes (route_*.txt) play the level scripts' steps again for three minutes here; they
  // play when named.
  const names = chosen.length ? chosen : readdirSync(join(root, "tests/scripts"))
    .filter((f) => f.endsWith(".txt") && !f.startsWith("route_")).map((f) => basename(f, ".txt")).sort();

  const server = await serve(site, join(root, "tests"));
  const profile = mkdtempSync(join(tmpdir(), "derrick-web-profile-"));
  const browser = await launch(profile);
  const started = Date.now();
  try {
    await playScripts(browser, server, names);
    if (!chosen.length) {
      await prefsRoundTrip(server.port);
      await realClick(browser, server.port);
      await screenshots(browser, server.port);
      const figures = {
        download: downloadSize(),
        firstFrameMs: { localhost: await firstFrame(browser, server.port, false),
                        at20MbitAnd40ms: await firstFrame(browser, server.port, true) },
        framesPerSecond: { trafficScene7: await framesPerSecond(browser, server.port, 7, 1),
                           trafficScene7AtPixelRatio2: await framesPerSecond(browser, server.port, 7, 2),
                           mainMenu: await framesPerSecond(browser, server.port, 0, 1) },
        chromium: execFileSync(chromium(), ["--version"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim(),
      };
      writeFileSync(join(out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
      const d = figures.download;
      report("page.download-at-most-3MB-gzipped",
             d.gzipped <= kMaxGzippedBytes ? [] : [`the page's files are ${d.gzipped} bytes gzipped, over ${kMaxGzippedBytes}`], 0);
      console.log(`download: ${(d.raw / 1e6).toFixed(2)} MB raw, ${(d.gzipped / 1e6).toFixed(2)} MB gzipped`);
      for (const [f, s] of Object.entries(d.each))
        console.log(`  ${f}: ${(s.raw / 1e3).toFixed(0)} kB raw, ${(s.gzipped / 1e3).toFixed(0)} kB gzipped`);
      const [local, slow] = [figures.firstFrameMs.localhost, figures.firstFrameMs.at20MbitAnd40ms];
      console.log(`first frame: ${local.firstFrame} ms on localhost, ${slow.firstFrame} ms at 20 Mbit/s and 40 ms ` +
                  `(the sounds all there at ${local.soundsLanded} and ${slow.soundsLanded} ms)`);
      console.log(`frames per second: ${JSON.stringify(figures.framesPerSecond)} (${figures.chromium}, software WebGL)`);
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter((r) => r.ok).length;
  console.log(`web-test took ${((Date.now() - started) / 1000).toFixed(0)} s; traces and shots in ${out}`);
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exitCode = passed === results.length ? 0 : 1;
}

main().catch((e) => {
  console.error(`web-test: ${e.stack || e}`);
  process.exitCode = 2;
});
