// The longest frame around the first music start in the browser build: a
// game started at once (start=0:0:0) loads its music when the game starts
// and plays it when the count-down ends, three seconds later. Every animation
// frame's time is taken in the page, and the longest gap between two frames
// is reported for the frame that starts the music (the second before it and
// after it) and for the whole count-down. Headless Chromium on SwiftShader at
// 640 x 960 CSS pixels, pixel ratio 1. Prints the figures; asserts nothing.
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

// One run of one build: the frame times and the moments the game started
// and the music started, all on the page's own clock.
async function measure(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    window.__frames = [];
    window.__marks = {};
    const tick = (t) => {
      window.__frames.push(t);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    const log = console.log.bind(console);
    console.log = (...a) => {
      const text = String(a[0]);
      if (!window.__marks.gameStart && text.includes('"to":"game_start"'))
        window.__marks.gameStart = performance.now();
      if (!window.__marks.music && text.includes('"channel":"BGM","op":"play"'))
        window.__marks.music = performance.now();
      log(...a);
    };
  });
  await page.goto(`${base}index.html?trace=console&seed=1&start=0:0:0`);
  let marks = {};
  for (let waited = 0; waited < 120000 && !marks.music; waited += 50) {
    await sleep(50);
    marks = await page.evaluate(() => window.__marks);
  }
  if (!marks.music) throw new Error("the music never started");
  await sleep(AFTER_MS);
  const frames = await page.evaluate(() => window.__frames);
  await page.close();
  const longest = (from, to) => {
    let most = 0;
    for (let i = 1; i < frames.length; ++i)
      if (frames[i] >= from && frames[i - 1] <= to) most = Math.max(most, frames[i] - frames[i - 1]);
    return most;
  };
  const during = frames.filter((t) => t >= marks.gameStart && t <= marks.music);
  return {
    atMusic: longest(marks.music - 1000, marks.music + 1000),
    countDown: longest(marks.gameStart, marks.music),
    median: during.length > 1
      ? during.slice(1).map((t, i) => t - during[i]).sort((a, b) => a - b)[(during.length - 1) >> 1]
      : NaN,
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
console.log(`longest frame in ms, median [min-max] over ${rounds} rounds`);
for (let i = 0; i < builds.length; ++i) {
  const rs = results[i];
  console.log(`${builds[i][0]}: around the music start ${show(rs.map((x) => x.atMusic))}; ` +
              `in the count-down ${show(rs.map((x) => x.countDown))}; ` +
              `median frame ${show(rs.map((x) => x.median))}`);
}
