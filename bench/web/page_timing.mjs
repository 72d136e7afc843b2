// The browser build's figures in headless Chromium on SwiftShader: the time
// from the page's load to the title, and the milliseconds per frame during
// play (frames follow the browser's animation frames), at 640 x 960 CSS
// pixels and pixel ratio 1. Prints them; asserts nothing.
//   bench/web/run.sh
import { serve, launch } from "./browser.mjs";

const folder = process.argv[2];
const PLAY_SECONDS = 10;
const server = await serve(folder);
const browser = await launch();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  const frames = [];
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith('TRACE {"frame":') && text.includes('"state":'))
      frames.push({ at: Date.now(), line: JSON.parse(text.slice(6)) });
  });
  // The title first, on a normal start.
  const loadStart = Date.now();
  await page.goto(`${server.base}index.html?trace=console`);
  while (!frames.some((f) => f.line.state === "title_root")) await sleep(20);
  const title = frames.find((f) => f.line.state === "title_root");
  console.log(`page load to the title: ${title.at - loadStart} ms (frame ${title.line.frame})`);

  // Then a game started at once, timed over its first seconds.
  frames.length = 0;
  await page.goto(`${server.base}index.html?trace=console&start=0:0:0`);
  while (!frames.some((f) => f.line.state === "play")) await sleep(20);
  const from = frames.length;
  await sleep(PLAY_SECONDS * 1000);
  const played = frames.slice(from);
  const span = played[played.length - 1].at - played[0].at;
  console.log(`play: ${(span / (played.length - 1)).toFixed(2)} ms per frame over ${played.length} frames`);
} finally {
  await browser.close();
  server.stop();
}
