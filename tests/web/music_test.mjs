// Music in the browser: the long pieces play from a short queue of blocks
// that the frame loop fills again as they are heard, so once the music of a
// game has started, more blocks must start than the queue first held. Every
// block the page's Web Audio starts is counted by its length in frames.
import { serve, launch, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const server = await serve(folder);
const browser = await launch();
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// As the native backend queues it: 8 blocks of 4096 frames (openal_stream.h).
const BLOCK_FRAMES = 4096;
const QUEUED = 8;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  await page.evaluateOnNewDocument(() => {
    window.__blocks = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      if (this.buffer && this.buffer.length === 4096 && this.buffer.numberOfChannels === 2) ++window.__blocks;
      return start.apply(this, args);
    };
  });
  // A game at once: its music starts when the count-down ends.
  await page.goto(`${server.base}index.html?trace=console&seed=1&start=0:0:0`);
  const events = () => lines.filter((l) => l.startsWith("TRACE {") && l.includes('"event":'))
    .map((l) => JSON.parse(l.slice(6)));
  const music = (e) => e.event === "sound" && e.channel === "BGM" && e.op === "play";
  // Sound waits for a gesture; a tap outside the field's buttons gives one.
  for (let waited = 0; waited < 60000 && lines.length === 0; waited += 100) await pause(100);
  await page.mouse.click(320, 40);
  for (let waited = 0; waited < 120000 && !events().some(music); waited += 100) await pause(100);
  const played = events().find(music);
  check(played !== undefined, "the game's music starts");
  // Limits only a hung page reaches: refills come about ten times a second.
  let blocks = 0;
  for (let waited = 0; waited < 30000 && blocks <= QUEUED * 2; waited += 200) {
    await pause(200);
    blocks = await page.evaluate(() => window.__blocks);
  }
  check(blocks > QUEUED * 2, `music blocks of ${BLOCK_FRAMES} frames go on starting (${blocks})`);
  const errors = lines.filter((l) => l.startsWith("pageerror") || /audio:/.test(l));
  check(errors.length === 0, `no page error or audio log line (${errors.slice(0, 3).join(" | ")})`);
  if (failed()) console.log(lines.filter((l) => !l.startsWith("TRACE ")).slice(-40).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
