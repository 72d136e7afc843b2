// Same game, same numbers: a scripted game in the browser gives, frame by
// frame, the states, scores, levels and letter counts of the native headless
// run of the same script, and its timers and power within 1e-4.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, copyFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, runPage, check, failed } from "./browser.mjs";

const [folder, native] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const FRAMES = 600;
const DT = "0.016666666666666666";
const OPTIONS = { seed: "1", dt: DT, frames: String(FRAMES), start: "0:0:0" };


// The native run, headless, on a fresh data folder.
const work = mkdtempSync(join(tmpdir(), "mojitoss-web-trace-"));
const script = join(here, "throws.txt");
execFileSync(native, ["--headless", "--data-dir", join(work, "data"), "--trace", join(work, "native.jsonl"),
                      "--script", script,
                      ...Object.entries(OPTIONS).flatMap(([k, v]) => [`--${k}`, v])],
             { stdio: ["ignore", "ignore", "ignore"] });
const nativeLines = readFileSync(join(work, "native.jsonl"), "utf8").trim().split("\n");
const nativeTrace = nativeLines.map((l) => JSON.parse(l));

// The browser's, with the script served beside the page.
copyFileSync(script, join(folder, "throws.txt"));
const server = await serve(folder);
const browser = await launch();
try {
  const query = new URLSearchParams({ ...OPTIONS, script: "throws.txt", trace: "console" });
  const run = await runPage(browser, `${server.base}index.html?${query}`,
                            { width: 640, height: 960, deviceScaleFactor: 1 });
  check(run.finished, "the page logs TRACE-END");
  const isFrame = (l) => l.event === undefined;
  const web = run.trace.filter(isFrame);
  const nat = nativeTrace.filter(isFrame);
  check(web.length === FRAMES && nat.length === FRAMES, `${FRAMES} frame lines each (web ${web.length}, native ${nat.length})`);
  let firstDiff = null;
  for (let i = 0; i < Math.min(web.length, nat.length) && firstDiff === null; ++i) {
    const w = web[i], n = nat[i];
    for (const k of ["frame", "state", "score", "level", "moji"])
      if (w[k] !== n[k]) firstDiff = `frame ${n.frame}: ${k} web ${w[k]} native ${n[k]}`;
    for (const k of ["t", "power", "moveTimer", "gameTimer"])
      if (Math.abs((w[k] ?? 0) - (n[k] ?? 0)) > 1e-4) firstDiff = `frame ${n.frame}: ${k} web ${w[k]} native ${n[k]}`;
  }
  check(firstDiff === null, `every frame agrees${firstDiff ? " (first difference at " + firstDiff + ")" : ""}`);
  const states = [...new Set(nat.map((l) => l.state))];
  check(states.includes("play") && states.length >= 4, `the script plays a game (${states.join(", ")})`);
  // Not held to: how close the whole trace comes to byte-identical.
  const webLines = run.lines.filter((l) => l.startsWith("TRACE {")).map((l) => l.slice(6));
  let same = 0;
  for (let i = 0; i < Math.min(webLines.length, nativeLines.length); ++i) if (webLines[i] === nativeLines[i]) ++same;
  console.log(`note: ${same} of ${nativeLines.length} native lines byte-identical in the browser (${webLines.length} lines)`);
  if (failed()) console.log(run.lines.filter((l) => !l.startsWith("TRACE ")).slice(-30).join("\n"));
} finally {
  await browser.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
process.exit(failed() ? 1 : 0);
