// Web addresses open in a new tab: real clicks on the title's link buttons
// open, each in a tab of its own with no handle on the game's page
// (noopener), the same addresses the native game opens for the same taps,
// and the game's own tab stays on the game.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, waitForFrame, check, failed } from "./browser.mjs";

const [folder, native] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The taps, as the native game takes them (frame, logical x and y: at 640 x
// 960 and pixel ratio 1 these are the page's CSS pixels too).
const taps = readFileSync(join(here, "links.txt"), "utf8").split("\n")
  .map((l) => /^(\d+) down (\d+) (\d+)$/.exec(l.trim())).filter(Boolean)
  .map((m) => ({ frame: Number(m[1]), x: Number(m[2]), y: Number(m[3]) }));
const work = mkdtempSync(join(tmpdir(), "mojitoss-web-links-"));
execFileSync(native, ["--headless", "--data-dir", join(work, "data"), "--trace", join(work, "native.jsonl"),
                      "--script", join(here, "links.txt"), "--frames", "300", "--seed", "1"],
             { stdio: ["ignore", "ignore", "ignore"] });
const opens = (trace) => trace.filter((l) => l.event === "log" && l.text.startsWith("open url: "))
  .map((l) => l.text.slice("open url: ".length));
const expected = opens(readFileSync(join(work, "native.jsonl"), "utf8").trim().split("\n")
  .map((l) => JSON.parse(l)));
check(expected.length === taps.length, `the native game opens a page for each tap (${expected.join(" ")})`);

const server = await serve(folder);
const browser = await launch();
try {
  const address = `${server.base}index.html?seed=1&trace=console`;
  const game = await browser.newPage();
  // Every window.open is kept, then done as asked.
  await game.evaluateOnNewDocument(() => {
    const open = window.open.bind(window);
    window.openedPages = [];
    window.open = (...args) => {
      window.openedPages.push(args);
      return open(...args);
    };
  });
  const lines = [];
  game.on("console", (m) => lines.push(m.text()));
  await game.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  await game.goto(address);
  // What Chromium itself says of a tab's opener.
  const cdp = await browser.target().createCDPSession();
  const infoOf = async (tab) => (await cdp.send("Target.getTargets")).targetInfos
    .find((i) => i.targetId === tab._targetId);
  const tabs = [];
  for (const tap of taps) {
    await waitForFrame(lines, tap.frame);
    const opened = browser.waitForTarget((t) => t.type() === "page" && t.url() !== "about:blank" &&
                                               !t.url().startsWith(server.base), { timeout: 60000 })
      .catch(() => null);
    await game.mouse.click(tap.x, tap.y);
    const tab = await opened;
    tabs.push(tab && await infoOf(tab));
    // The game waits while its tab is out of sight; back to it.
    if (tab) await (await tab.page())?.close();
    await game.bringToFront();

  }
  const calls = await game.evaluate(() => window.openedPages);
  check(JSON.stringify(calls.map((c) => c[0])) === JSON.stringify(expected),
        `the page opens the native game's addresses (${calls.map((c) => c[0]).join(" ")})`);
  check(calls.every((c) => c[1] === "_blank" && /\bnoopener\b/.test(c[2] || "")),
        `each in a new tab, noopener (${calls.map((c) => c.slice(1).join(" ")).join("; ")})`);
  check(tabs.every((t) => t), "a new tab appears for each");
  check(tabs.every((t) => t && t.canAccessOpener === false),
        `no new tab can reach the game's page (${tabs.map((t) => t && t.canAccessOpener)})`);
  // The trace is written out a little after its frame.
  const traced = () => lines.filter((l) => l.startsWith("TRACE {")).map((l) => JSON.parse(l.slice(6)));
  for (let i = 0; i < 600 && opens(traced()).length < expected.length; ++i) await sleep(100);
  const trace = traced();
  check(JSON.stringify(opens(trace)) === JSON.stringify(expected), "the trace logs each address it opened");
  check(game.url() === address, `the game's tab stays on the game (${game.url()})`);
  if (failed()) console.log(trace.filter((l) => l.event === "log").map((l) => l.text).join("\n"));
  if (failed()) console.log(lines.filter((l) => !l.startsWith("TRACE ")).slice(-30).join("\n"));
} finally {
  await browser.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed() ? 1 : 0);
