// Saves live in IndexedDB: a fresh profile's first run counts 1, a reload in
// the same profile 2, and a new browser on that profile 3. Each run's writes
// are in IndexedDB before it logs TRACE-END.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launch, runPage, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const profile = mkdtempSync(join(tmpdir(), "mojitoss-web-profile-"));
const server = await serve(folder);
const address = `${server.base}index.html?frames=30&dt=0.016666666666666666&trace=console`;
const viewport = { width: 640, height: 960, deviceScaleFactor: 1 };
// The count's log line, as the trace has it (the console shows only what a
// player needs to see).
const runCounts = (run) => run.trace
  .filter((l) => l.event === "log" && /^runCount:\d+$/.test(l.text))
  .map((l) => l.text);
try {
  let browser = await launch(profile);
  const first = await runPage(browser, address, viewport);
  check(first.finished, "the first run logs TRACE-END");
  check(runCounts(first).join() === "runCount:1", `a fresh profile logs runCount:1 (${runCounts(first)})`);
  const second = await runPage(browser, address, viewport);
  check(runCounts(second).join() === "runCount:2", `a reload logs runCount:2 (${runCounts(second)})`);
  await browser.close();
  browser = await launch(profile);
  const third = await runPage(browser, address, viewport);
  check(runCounts(third).join() === "runCount:3",
        `a new browser on the profile logs runCount:3 (${runCounts(third)})`);
  if (failed()) console.log(third.lines.filter((l) => !l.startsWith("TRACE ")).slice(-30).join("\n"));
  await browser.close();
} finally {
  server.stop();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed() ? 1 : 0);
