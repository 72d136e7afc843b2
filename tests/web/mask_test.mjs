// The mask bars, from the real pixels: a screenshot of the title in a 360 x
// 640 viewport at pixel ratio 3 (1080 x 1920 device pixels) has, above and
// below the fitted 640 x 960 screen, rows of the mask picture's colours
// only, where the game says its bars are, and the fitted screen between
// them is not the mask.
import { readFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { serve, launch, waitForDrawn, waitForFrame, check, failed } from "./browser.mjs";

const [folder, native] = process.argv.slice(2);
// The mask picture as the game's content has it.
const maskPng = readFileSync(join(dirname(native), "content", "GUI", "common", "Mask.png")).toString("base64");
// A screen colour counts as the mask's when each channel lies within the
// mask picture's own range (a stretched picture blends its own colours),
// give or take the screen's rounding.
const SLACK = 3;

const server = await serve(folder);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(`${server.base}index.html?seed=1&trace=console`);
  const drawn = await waitForDrawn(page, /title_root$/);
  check(drawn !== null, "the game shows the title");
  // The title fades in: the fitted screen is judged as the player sees it
  // once it has settled, 200 frames in.
  await waitForFrame(lines, 200);
  const bars = (await page.evaluate(() => Module.guiDrawList()))
    .filter((d) => d.picture === "GUI/common/Mask").map((d) => d.rect);
  const shot = await page.screenshot({ type: "png", encoding: "base64" });

  // Decoded by a page of its own: per row, how many pixels are the mask's.
  const judge = await browser.newPage();
  const rows = await judge.evaluate(async (shotB64, maskB64, slack) => {
    const pixels = async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const mask = await pixels(maskB64);
    const lo = [255, 255, 255], hi = [0, 0, 0];
    for (let i = 0; i < mask.data.length; i += 4)
      for (let k = 0; k < 3; ++k) {
        lo[k] = Math.min(lo[k], mask.data[i + k]);
        hi[k] = Math.max(hi[k], mask.data[i + k]);
      }
    const img = await pixels(shotB64);
    const counts = [];
    for (let y = 0; y < img.height; ++y) {
      let n = 0;
      for (let x = 0; x < img.width; ++x) {
        const i = 4 * (y * img.width + x);
        let inside = true;
        for (let k = 0; k < 3; ++k)
          if (img.data[i + k] < lo[k] - slack || img.data[i + k] > hi[k] + slack) inside = false;
        if (inside) ++n;
      }
      counts.push(n);
    }
    return { width: img.width, height: img.height, counts, range: [lo, hi] };
  }, shot, maskPng, SLACK);
  await judge.close();

  check(rows.width === 1080 && rows.height === 1920, `the screenshot has 1080 x 1920 device pixels (${rows.width} x ${rows.height})`);
  check(bars.length === 2 && bars.every((r) => r[0] === 0 && r[2] === rows.width && r[3] > 0),
        `the game draws a bar above and one below (${bars.map((r) => r.join(",")).join(" ")})`);
  // Rows wholly inside a bar, and wholly inside the fitted screen; the row
  // a bar's edge crosses may blend the two.
  const inBar = (y) => bars.some((r) => y >= Math.ceil(r[1]) && y + 1 <= Math.floor(r[1] + r[3]));
  const nearEdge = (y) => bars.some((r) => Math.abs(y - r[1]) < 2 || Math.abs(y - (r[1] + r[3])) < 2);
  const barRows = [], screenRows = [];
  rows.counts.forEach((n, y) => {
    if (inBar(y)) barRows.push([y, n]);
    else if (!nearEdge(y)) screenRows.push([y, n]);
  });
  const notMask = barRows.filter(([, n]) => n < rows.width);
  check(barRows.length > 0 && notMask.length === 0,
        `every pixel of the ${barRows.length} bar rows is the mask's (${notMask.length} rows are not` +
        `${notMask.length ? `, first ${notMask[0][0]} with ${rows.width - notMask[0][1]} others` : ""}; mask ${JSON.stringify(rows.range)})`);
  const maskLike = screenRows.filter(([, n]) => n > rows.width / 2);
  check(screenRows.length > 0 && maskLike.length === 0,
        `none of the ${screenRows.length} rows of the fitted screen is mostly the mask's (${maskLike.length} are` +
        `${maskLike.length ? `, first ${maskLike[0][0]}` : ""})`);
  const share = screenRows.reduce((s, [, n]) => s + n, 0) / (screenRows.length * rows.width);
  console.log(`note: ${(100 * share).toFixed(2)} % of the fitted screen's pixels fall in the mask's colours`);
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
