// The browser build's figures in headless Chromium on SwiftShader, at 640 x
// 960 CSS pixels and pixel ratio 1. Each main-loop frame is timed in the page
// through the loop's pre and post hooks, on the page's clock (0 is the start
// of the navigation).
// - page load to the title: to the end of frame 1, the title's first frame;
// - a frame of play: the throws of the trace test with a fixed frame time,
//   frames 240 to 420 (play starts at 212), as the native figures take them:
//   the time from frame to frame (the browser paces them to its animation
//   frames) and the work inside a frame.
// Prints the figures, and with --json one line of them as JSON. Asserts
// nothing.
//   bench/web/run.sh [--json]
import { copyFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch } from "./browser.mjs";

const [folder, ...flags] = process.argv.slice(2);
const json = flags.includes("--json");
const here = dirname(fileURLToPath(import.meta.url));
const FIRST = 240;
const LAST = 420;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs the page until `frames` main-loop frames have ended; gives each
// frame's [start, end] in ms.
async function frameTimes(browser, address, frames) {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    window.__frames = [];
    document.addEventListener("DOMContentLoaded", () => {
      let start = 0;
      Module.preMainLoop = () => { start = performance.now(); };
      Module.postMainLoop = () => { window.__frames.push([start, performance.now()]); };
    });
  });
  await page.goto(address);
  let times = [];
  for (let waited = 0; waited < 300000 && times.length < frames; waited += 50) {
    await sleep(50);
    times = await page.evaluate(() => window.__frames);
  }
  await page.close();
  if (times.length < frames) throw new Error(`only ${times.length} of ${frames} frames came`);
  return times;
}

copyFileSync(join(here, "throws.txt"), join(folder, "throws.txt"));
const server = await serve(folder);
const browser = await launch();
try {
  // Index i is frame i + 1: frame 0 runs before the loop starts.
  const title = await frameTimes(browser, `${server.base}index.html`, 1);
  const play = await frameTimes(
    browser,
    `${server.base}index.html?seed=1&dt=0.016666666666666666&start=0:0:0&script=throws.txt`, LAST);
  const span = play.slice(FIRST - 1, LAST);
  const interval = (span[span.length - 1][1] - span[0][1]) / (span.length - 1);
  const work = span.reduce((sum, [a, b]) => sum + (b - a), 0) / span.length;
  const figures = { titleMs: title[0][1], frameMs: interval, frameWorkMs: work };
  console.log(`page load to the title: ${figures.titleMs.toFixed(0)} ms`);
  console.log(`play, frames ${FIRST}-${LAST}: ${interval.toFixed(2)} ms from frame to frame, ` +
              `${work.toFixed(2)} ms of work in a frame`);
  if (json) console.log(JSON.stringify(figures));
} finally {
  await browser.close();
  server.stop();
}
