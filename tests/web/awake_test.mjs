// The screen stays on: the game holds a screen wake lock while its page is
// in sight, the browser lets go of it while another tab is in front, and
// the page takes it again when the game's tab comes back.
import { serve, launch, waitForDrawn, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const server = await serve(folder);
const browser = await launch();
try {
  const game = await browser.newPage();
  await game.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
  // Every lock the page is given is kept, to ask whether it is still held.
  await game.evaluateOnNewDocument(() => {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    window.wakeLocks = [];
    navigator.wakeLock.request = async (type) => {
      const lock = await request(type);
      window.wakeLocks.push(lock);
      return lock;
    };
  });
  const lines = [];
  game.on("console", (m) => lines.push(m.text()));
  await game.goto(`${server.base}index.html`);
  check(await waitForDrawn(game, /title_root$/) !== null, "the game shows the title");
  // Resolves to [locks given, of them still held] once `held` is as wanted
  // (or a minute passes: a page that never asks).
  const locks = async (held) => {
    let got;
    for (let i = 0; i < 600; ++i) {
      got = await game.evaluate(() => [wakeLocks.length, wakeLocks.filter((l) => !l.released).length]);
      if (got[1] === held) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    return got;
  };
  const shown = await locks(1);
  check(shown[0] === 1 && shown[1] === 1, `one screen lock is held while the game is in sight (${shown})`);
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await locks(0);
  check(hidden[1] === 0, `none is held while another tab is in front (${hidden})`);
  await other.close();
  await game.bringToFront();
  const back = await locks(1);
  check(back[0] === 2 && back[1] === 1, `the page takes it again when the game comes back (${back})`);
  if (failed()) console.log(lines.filter((l) => !l.startsWith("TRACE ")).slice(-20).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
