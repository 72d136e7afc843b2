// How long the browser build's frames take around the first music start: a
// game started at once (start=0:0:0) loads its music on the frame the game
// starts and plays it on the frame the count-down ends, three seconds later.
// Each frame's work is timed in the page (the main loop's pre and post
// hooks), and the frame numbers come from the trace. Reports the frame that
// starts the music, the longest frame within a second of it, the frame that
// loads it, and the median frame of the count-down. Headless Chromium on
// SwiftShader at 640 x 960 CSS pixels, pixel ratio 1. Prints the figures;
// asserts nothing.
//   bench/web/run.sh music_start.mjs [NAME=FOLDER ...] [--rounds N]
// With folders given, they are compared round by round (the order rotating),
// each a built build-web/; without, the build-web/ just built.
import { serve, launch } from "./browser.mjs";
import { basename } from "node:path";

const args = process.argv.slice(2);
let rounds = 3;
const builds = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === "--rounds") rounds = Number(args[++i]);
  else builds.push(args[i].includes("=") ? args[i].split("=", 2) : [basename(args[i]), args[i]]);
}
// run.sh gives the build-web/ it built first; named folders replace it.
if (builds.length > 1) builds.shift();

const AFTER_MS = 1500;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One run of one build: each main-loop frame's milliseconds (index 0 is
// frame 1; frame 0 runs before the loop) and the trace's events.
async function measure(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  const events = [];
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("TRACE {") && text.includes('"event":')) events.push(JSON.parse(text.slice(6)));
  });
  await page.evaluateOnNewDocument(() => {
    window.__frameMs = [];
    document.addEventListener("DOMContentLoaded", () => {
      let start = 0;
      Module.preMainLoop = () => { start = performance.now(); };
      Module.postMainLoop = () => { window.__frameMs.push(performance.now() - start); };
    });
  });
  await page.goto(`${base}index.html?trace=console&seed=1&start=0:0:0`);
  const find = (test) => events.find(test);
  const music = (e) => e.event === "sound" && e.channel === "BGM" && e.op === "play";
  for (let waited = 0; waited < 120000 && !find(music); waited += 50) await sleep(50);
  const play = find(music);
  if (!play) throw new Error("the music never started");
  await sleep(AFTER_MS);
  const ms = await page.evaluate(() => window.__frameMs);
  await page.close();
  const start = find((e) => e.event === "state" && e.to === "game_start").frame;
  const at = (frame) => ms[frame - 1];
  const range = (from, to) => ms.slice(Math.max(from - 1, 0), to);
  const countDown = range(start + 1, play.frame - 1).sort((a, b) => a - b);
  return {
    musicFrame: at(play.frame),
    nearMusic: Math.max(...range(play.frame - 60, play.frame + 60)),
    loadFrame: at(start),
    countDown: countDown[countDown.length >> 1],
  };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const servers = await Promise.all(builds.map(([, folder]) => serve(folder)));
const browser = await launch();
const results = builds.map(() => []);
try {
  for (let r = 0; r < rounds; ++r)
    for (let k = 0; k < builds.length; ++k) {
      const i = (k + r) % builds.length;
      results[i].push(await measure(browser, servers[i].base));
    }
} finally {
  await browser.close();
  for (const s of servers) s.stop();
}
const show = (xs) =>
  `${median(xs).toFixed(1)} [${Math.min(...xs).toFixed(1)}-${Math.max(...xs).toFixed(1)}]`;
console.log(`ms of a frame's work, median [min-max] over ${rounds} rounds`);
for (let i = 0; i < builds.length; ++i) {
  const rs = results[i];
  const figure = (k) => show(rs.map((x) => x[k]));
  console.log(`${builds[i][0]}: the frame that starts the music ${figure("musicFrame")}; ` +
              `longest within a second of it ${figure("nearMusic")}; ` +
              `the frame that loads it ${figure("loadFrame")}; ` +
              `median frame of the count-down ${figure("countDown")}`);
}
