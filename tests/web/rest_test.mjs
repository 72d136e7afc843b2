// A page at rest keeps its picture: with the menu open nothing moves, the
// game goes on stepping frames without drawing them, and the canvas still
// shows the menu, the same picture from one moment to the next.
import { copyFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, runPage, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const here = dirname(fileURLToPath(import.meta.url));
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

copyFileSync(join(here, "menu.txt"), join(folder, "menu.txt"));
const server = await serve(folder);
const browser = await launch();
try {
  // An endless run: the page never ends it, so the wait is for the title.
  const run = await runPage(browser, `${server.base}index.html?seed=1&script=menu.txt&trace=console&trace-draws=1`,
    { width: 320, height: 480, deviceScaleFactor: 1 }, 8000);
  const page = run.page;
  const frames = () => run.lines.filter((l) => l.startsWith("TRACE {\"frame\""));
  const undrawn = () => frames().filter((l) => l.includes('"drawn":false')).length;
  for (let i = 0; i < 3000 && undrawn() < 60; ++i) await pause(200);
  check(undrawn() >= 60, `frames are left undrawn with the menu open (${undrawn()})`);
  const first = await page.screenshot();
  const framesThen = frames().length;
  await pause(1000);
  const second = await page.screenshot();
  const steppedSince = frames().length - framesThen;
  const lastLines = frames().slice(-steppedSince);
  check(steppedSince > 10, `the game went on stepping (${steppedSince} frames)`);
  check(lastLines.every((l) => l.includes('"drawn":false')), "none of them was drawn");
  // A blank canvas packs into a few hundred bytes; the menu into thousands.
  check(first.length > 5000, `the canvas shows a picture (${first.length} bytes)`);
  check(first.equals(second), "the picture stays as it was");
  if (failed()) console.log(run.lines.filter((l) => !l.startsWith("TRACE ")).slice(-30).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
