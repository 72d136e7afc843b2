// The page's life around the game: sound starts at the first gesture, a
// hidden page stops the frames and a shown one goes on from the same moment,
// and a resized or turned viewport re-backs the canvas at its pixel ratio.
import { serve, launch, runPage, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const server = await serve(folder);
const browser = await launch();
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
try {
  // An endless run: the page never ends it, so the wait is for the title.
  const run = await runPage(browser, `${server.base}index.html?seed=1&trace=console`,
    { width: 640, height: 960, deviceScaleFactor: 1 }, 8000);
  const page = run.page;
  const liveFrames = () => run.lines.filter((l) => l.startsWith("TRACE {\"frame\"")).length;

  const before = await page.evaluate(() => Module.audioContexts.map((c) => c.state));
  check(before.length > 0 && before.every((s) => s === "suspended"),
        `the sound waits for a gesture (${before})`);
  await page.mouse.click(320, 480);
  await pause(500);
  const after = await page.evaluate(() => Module.audioContexts.map((c) => c.state));
  check(after.length > 0 && after.every((s) => s === "running"), `the first touch starts it (${after})`);

  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState",
                          { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await pause(200);
  const hiddenAt = liveFrames();
  await pause(1000);
  check(liveFrames() === hiddenAt, `no frame runs while hidden (${hiddenAt} then ${liveFrames()})`);
  await setHidden(false);
  // The trace reaches the console a buffer at a time, so a slow machine
  // shows the frames later: waited for, up to a limit only a hung page passes.
  for (let waited = 0; waited < 30000 && liveFrames() === hiddenAt; waited += 100) await pause(100);
  check(liveFrames() > hiddenAt, "frames go on once shown");

  await page.setViewport({ width: 960, height: 640, deviceScaleFactor: 2 });
  await pause(1000);
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  check(size[0] === 1920 && size[1] === 1280, `the canvas is backed at 1920x1280 (${size})`);
  if (failed()) console.log(run.lines.filter((l) => !l.startsWith("TRACE ")).slice(-40).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
