// The browser build boots to the title: a counted run at the native default
// screen (640 x 960 at pixel ratio 1) reaches title_root, writes every frame
// line, and ends with TRACE-END.
import { serve, launch, runPage, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const FRAMES = 120;
const server = await serve(folder);
const browser = await launch();
try {
  const run = await runPage(browser,
    `${server.base}index.html?seed=1&dt=0.016666666666666666&frames=${FRAMES}&trace=console`,
    { width: 640, height: 960, deviceScaleFactor: 1 });
  check(run.finished, "the page logs TRACE-END");
  const frames = run.trace.filter((l) => l.state !== undefined && l.event === undefined);
  check(frames.length === FRAMES && frames.every((l, i) => l.frame === i + 1),
        `frame lines 1 to ${FRAMES} (got ${frames.length})`);
  const start = run.trace.find((l) => l.event === "start");
  check(start && start.screen === "640x960", `the start line's screen is 640x960 (${start && start.screen})`);
  check(frames.some((l) => l.state === "title_root"), "the game reaches title_root");
  if (failed()) console.log(run.lines.filter((l) => !l.startsWith("TRACE ")).slice(-40).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
