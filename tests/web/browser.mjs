// What every browser test needs: build-web/ served on 127.0.0.1 by Python's
// static server, and Debian's Chromium, headless on SwiftShader, driven by
// puppeteer-core. The page's console lines are kept, and the trace lines
// (TRACE <json>) read back as objects.
import { spawn } from "node:child_process";
import puppeteer from "puppeteer-core";

// A test's checks: each says ok or FAIL with what it checked; failed()
// tells whether any failed, for the exit code.
let failures = 0;
export function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) ++failures;
}
export function failed() {
  return failures > 0;
}

// Starts the server on a free port; resolves to its base address.
export function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                     "--directory", folder],
                         { stdio: ["ignore", "pipe", "ignore"] });
    let seen = "";
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ base: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
    server.on("exit", (code) => reject(new Error(`the static server stopped (${code})`)));
  });
}

// `profile`: a user data folder, kept between launches; a fresh one when
// omitted. `extra`: more command-line switches for Chromium.
export async function launch(profile, extra = []) {
  return puppeteer.launch({
    userDataDir: profile,
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
           "--enable-unsafe-swiftshader", ...extra],
  });
}

// Waits until the game's last frame drew a picture whose path matches
// `picture` (or `limit` ms pass: a hung page) and resolves to that frame's
// draw list, or null.
export async function waitForDrawn(page, picture, limit = 600000) {
  const until = Date.now() + limit;
  while (Date.now() < until) {
    const list = await page.evaluate(() => (window.Module && Module._mojitoss_gui_draw_list
                                            ? Module.guiDrawList() : null));
    if (list && list.some((item) => picture.test(item.picture))) return list;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return null;
}

// Opens `address` in a new page of `browser` with the given viewport and
// waits for TRACE-END, or for `limit` ms (a hung page, not a slow one: the
// limit is generous). Returns the console lines and the trace objects.
export async function runPage(browser, address, viewport, limit = 600000) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const lines = [];
  let ended;
  const end = new Promise((resolve) => { ended = resolve; });
  page.on("console", (msg) => {
    const text = msg.text();
    lines.push(text);
    if (text === "TRACE-END") ended(true);
  });
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  await page.goto(address);
  const timer = new Promise((resolve) => setTimeout(() => resolve(false), limit));
  const finished = await Promise.race([end, timer]);
  const trace = lines.filter((l) => l.startsWith("TRACE {")).map((l) => JSON.parse(l.slice(6)));
  return { page, lines, trace, finished };
}

// Waits until the console lines of a page run with trace=console hold the
// line of frame `n` (or `limit` ms pass: a hung page); resolves to whether
// they do.
export async function waitForFrame(lines, n, limit = 600000) {
  const frame = () => {
    const last = lines.filter((l) => l.startsWith('TRACE {"frame"')).pop();
    return last ? JSON.parse(last.slice(6)).frame : 0;
  };
  const until = Date.now() + limit;
  while (frame() < n && Date.now() < until) await new Promise((resolve) => setTimeout(resolve, 100));
  return frame() >= n;
}
