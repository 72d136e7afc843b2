// One tab plays at a time: each tab keeps its own copy of the saves and
// writes it back whole, so a second tab of the game on the same profile
// waits, saying why, while the first is open, and starts once it is
// closed; nothing either stored is lost (the run count goes 1, 2, 3).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launch, waitForFrame, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const WAITING = "page: the game is open in another tab; this one starts when that one is closed";
const profile = mkdtempSync(join(tmpdir(), "mojitoss-web-tabs-"));
const server = await serve(folder);
let browser = await launch(profile);
async function open() {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(`${server.base}index.html?seed=1&trace=console`);
  return { page, lines };
}
const runCounts = (tab) => tab.lines.filter((l) => l.startsWith("TRACE {") && l.includes('"event":"log"'))
  .map((l) => JSON.parse(l.slice(6)).text).filter((t) => /^runCount:\d+$/.test(t));
const frames = (tab) => tab.lines.filter((l) => l.startsWith('TRACE {"frame"') && !l.includes('"event"')).length;
try {
  const first = await open();
  check(await waitForFrame(first.lines, 60), "the first tab plays");
  const second = await open();
  // The second tab is judged once the first has run on for a while with
  // both open: it must have said why it waits, and run no frame.
  const waiting = await second.page.waitForFunction(
    () => !document.getElementById("elsewhere").hidden, { timeout: 600000 }).then(() => true, () => false);
  await first.page.bringToFront();
  const at = frames(first);
  await waitForFrame(first.lines, at + 120);
  check(waiting && second.lines.includes(WAITING), "the second tab shows and logs why it waits");
  check(frames(second) === 0 && runCounts(second).length === 0,
        `the second tab has not started while the first is open (${frames(second)} frames)`);
  // A write of the first tab's, then it closes.
  await first.page.mouse.click(56, 56);
  await waitForFrame(first.lines, frames(first) + 30);
  await first.page.close();
  check(await waitForFrame(second.lines, 30), "the second tab starts once the first is closed");
  check(await second.page.evaluate(() => document.getElementById("elsewhere").hidden), "and its notice goes");
  check(runCounts(first).join() === "runCount:1" && runCounts(second).join() === "runCount:2",
        `the tabs count runs 1 and 2 (${runCounts(first)} ${runCounts(second)})`);
  await browser.close();
  browser = await launch(profile);
  const third = await open();
  await waitForFrame(third.lines, 30);
  check(runCounts(third).join() === "runCount:3", `a new browser on the profile counts 3 (${runCounts(third)})`);
  if (failed()) console.log(second.lines.filter((l) => !l.startsWith("TRACE ")).slice(-20).join("\n"));
} finally {
  await browser.close();
  server.stop();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed() ? 1 : 0);
