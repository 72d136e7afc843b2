// The game's language follows the browser's own, navigator.language: a
// fresh profile whose navigator.language starts with "ja" shows the title
// in Japanese, any other in English, whatever navigator.languages (the
// list sent to web sites) says.
import { serve, launch, waitForDrawn, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const cases = [
  { what: "an English browser", args: [], language: null, title: "GUI/e/title_root" },
  { what: "a Japanese browser", args: ["--accept-lang=ja-JP"], language: null, title: "GUI/j/title_root" },
  { what: "navigator.language ja, languages en-US", args: [], language: "ja", title: "GUI/j/title_root" },
  { what: "navigator.language en-GB, languages ja-JP", args: ["--accept-lang=ja-JP"], language: "en-GB",
    title: "GUI/e/title_root" },
  { what: "navigator.language jv (not ja)", args: ["--accept-lang=ja-JP"], language: "jv-ID",
    title: "GUI/e/title_root" },
];
const server = await serve(folder);
try {
  for (const c of cases) {
    const browser = await launch(undefined, c.args);
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 640, height: 960, deviceScaleFactor: 1 });
      const lines = [];
      page.on("console", (m) => lines.push(m.text()));
      if (c.language !== null) {
        await page.evaluateOnNewDocument((language) => {
          Object.defineProperty(Navigator.prototype, "language", { get: () => language });
        }, c.language);
      }
      await page.goto(`${server.base}index.html`);
      const seen = await page.evaluate(() => [navigator.language, navigator.languages.join(",")]);
      const drawn = await waitForDrawn(page, /^GUI\/[ej]\/title_root$/);
      const title = drawn ? drawn.find((i) => /title_root$/.test(i.picture)).picture : "nothing";
      check(title === c.title, `${c.what} (${seen.join(" / ")}) shows ${c.title} (${title})`);
      if (title !== c.title) console.log(lines.slice(-20).join("\n"));
    } finally {
      await browser.close();
    }
  }
} finally {
  server.stop();
}
process.exit(failed() ? 1 : 0);
