// A resized or turned page re-fits the game as the native game fits that
// many pixels: after each viewport change the canvas is backed at the new
// device pixels, and the title's draw list (the mask bars and every picture
// of the fitted 640 x 960 screen, in canvas pixels) equals the native
// headless game's at that screen size.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launch, waitForDrawn, check, failed } from "./browser.mjs";

const [folder, native] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const phone = { isMobile: true, hasTouch: true };
// From a phone held upright: turned, turned back, then other shapes (an
// exact fit, a wide tablet, a pixel ratio that leaves half-pixel bars).
const views = [
  { width: 360, height: 640, deviceScaleFactor: 3, ...phone },
  { width: 640, height: 360, deviceScaleFactor: 3, ...phone, isLandscape: true },
  { width: 360, height: 640, deviceScaleFactor: 3, ...phone },
  { width: 640, height: 960, deviceScaleFactor: 1 },
  { width: 768, height: 1024, deviceScaleFactor: 2, ...phone },
  { width: 375, height: 667, deviceScaleFactor: 2, ...phone },
];
const pixels = (v) => `${v.width * v.deviceScaleFactor}x${v.height * v.deviceScaleFactor}`;

// The native title at each size, once it has settled.
const work = mkdtempSync(join(tmpdir(), "mojitoss-web-refit-"));
const FRAME = 200;
const nativeList = {};
for (const size of new Set(views.map(pixels))) {
  const file = join(work, `${size}.json`);
  execFileSync(native, ["--headless", "--data-dir", join(work, `data-${size}`), "--seed", "1",
                        "--screen", size, "--frames", String(FRAME), "--gui-dump", `${FRAME}:${file}`],
               { stdio: ["ignore", "ignore", "ignore"] });
  // Numbers as JavaScript writes them (native writes 162.0 where it writes 162).
  nativeList[size] = JSON.stringify(JSON.parse(readFileSync(file, "utf8")));
}

const server = await serve(folder);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport(views[0]);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(`${server.base}index.html?seed=1`);
  check(await waitForDrawn(page, /title_root$/) !== null, "the game shows the title");
  for (const [i, view] of views.entries()) {
    if (i > 0) await page.setViewport(view);
    const size = pixels(view);
    // The re-fit comes with the game's next frame: wait for it (a minute at
    // most: a page that never re-fits, not a slow one).
    let list = null;
    let backing = null;
    for (let n = 0; n < 600; ++n) {
      [backing, list] = await page.evaluate(() => [`${canvas.width}x${canvas.height}`,
                                                   JSON.stringify(Module.guiDrawList())]);
      if (backing === size && list === nativeList[size]) break;
      await sleep(100);
    }
    const masks = JSON.parse(nativeList[size]).filter((d) => d.picture === "GUI/common/Mask")
      .map((d) => d.rect.join(",")).join(" ");
    check(backing === size, `${view.width}x${view.height} at ${view.deviceScaleFactor}: the canvas is backed at ${size} (${backing})`);
    check(list === nativeList[size], `  and the title is drawn as natively at ${size} (mask ${masks})`);
    if (list !== nativeList[size]) console.log(`  web:    ${list}\n  native: ${nativeList[size]}`);
  }
  if (failed()) console.log(lines.slice(-20).join("\n"));
} finally {
  await browser.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed() ? 1 : 0);
