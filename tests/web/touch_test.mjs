// Real touches on a phone-shaped page: in a 360 x 640 viewport at pixel ratio
// 3 with touch, the canvas is backed at 1080 x 1920 device pixels, and taps on
// START and then on the next screen's first button move the game from
// title_root to select_type and on.
import { serve, launch, check, failed } from "./browser.mjs";

const folder = process.argv[2];
// Where the buttons are, in CSS pixels of this viewport: the 640 x 960
// screen fitted to its width (scale 0.5625) and centred in its height.
const START = { x: 180, y: 253 };
const FIRST_CHOICE = { x: 180, y: 308 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(folder);
const browser = await launch();
const lines = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(`${server.base}index.html?trace=console`);
  const state = () => {
    const last = lines.filter((l) => l.startsWith("TRACE {") && l.includes('"state":"')).pop();
    return last ? JSON.parse(last.slice(6)).state : null;
  };
  // Waits until the game is in `wanted` for a while (or ten minutes pass:
  // a hung page, not a slow one).
  async function reach(wanted) {
    for (let i = 0; i < 3000 && state() !== wanted; ++i) await sleep(200);
    return state() === wanted;
  }
  check(await reach("title_root"), "the game shows the title");
  const backing = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return [c.width, c.height];
  });
  check(backing[0] === 1080 && backing[1] === 1920, `the canvas is backed at device pixels (${backing})`);
  // The title's buttons fade in; a press before they take touches is lost.
  await sleep(2000);
  await page.touchscreen.tap(START.x, START.y);
  check(await reach("select_type"), `a tap on START gives select_type (${state()})`);
  await sleep(2000);
  await page.touchscreen.tap(FIRST_CHOICE.x, FIRST_CHOICE.y);
  for (let i = 0; i < 3000 && state() === "select_type"; ++i) await sleep(200);
  check(state() !== "select_type" && state() !== null, `a tap on the first choice moves on (${state()})`);
  if (failed()) console.log(lines.filter((l) => !l.startsWith("TRACE ")).slice(-30).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
