// Every file the page fetches is there: a counted run of 600 frames, and
// the manifest and icons a home screen reads, get no answer but 200, and
// weigh at most 12 MiB together. The manifest parses and says what a home
// screen needs, and every icon it and the page's links name is a picture
// of the size they give.
import { serve, launch, runPage, check, failed } from "./browser.mjs";

const folder = process.argv[2];
const FRAMES = 600;
const LIMIT = 12 * 1024 * 1024;
const server = await serve(folder);
const browser = await launch();
try {
  const answers = [];
  const failures = [];
  const watch = (page) => {
    page.on("response", async (r) => {
      const entry = { url: r.url(), status: r.status(), bytes: 0 };
      answers.push(entry);
      // The length the server gave (it compresses nothing), else the body's.
      const length = r.headers()["content-length"];
      if (length !== undefined) {
        entry.bytes = Number(length);
        return;
      }
      try {
        entry.bytes = (await r.buffer()).length;
      } catch {
        // A redirect or an answer without a body.
      }
    });
    page.on("requestfailed", (r) => failures.push(`${r.url()} (${r.failure()?.errorText})`));
  };
  // runPage opens the page itself; the watch starts with the first request.
  const opening = new Promise((resolve) => browser.once("targetcreated", async (t) => {
    const p = await t.page();
    if (p) watch(p);
    resolve();
  }));
  const run = await runPage(browser, `${server.base}index.html?seed=1&dt=0.016666666666666666&frames=${FRAMES}` +
                            "&trace=console", { width: 640, height: 960, deviceScaleFactor: 1 });
  await opening;
  check(run.finished, "the page logs TRACE-END");
  // What a browser reads when the page is put on a home screen.
  const page = run.page;
  const fetched = await page.evaluate(async () => {
    const size = async (href) => {
      const r = await fetch(href, { cache: "no-store" });
      if (r.status !== 200) return { href, status: r.status };
      const bitmap = await createImageBitmap(await r.blob());
      return { href, status: 200, size: `${bitmap.width}x${bitmap.height}`, type: r.headers.get("content-type") };
    };
    const link = (rel) => document.querySelector(`link[rel="${rel}"]`);
    const manifestHref = link("manifest") && link("manifest").href;
    let manifest = null, manifestError = null;
    if (manifestHref) {
      try {
        manifest = await (await fetch(manifestHref, { cache: "no-store" })).json();
      } catch (e) {
        manifestError = e.message;
      }
    }
    const icons = [];
    for (const icon of (manifest && manifest.icons) || [])
      icons.push({ ...icon, got: await size(new URL(icon.src, manifestHref).href) });
    const links = [];
    for (const rel of ["icon", "apple-touch-icon"])
      if (link(rel)) links.push({ rel, sizes: link(rel).getAttribute("sizes"), got: await size(link(rel).href) });
    const theme = document.querySelector('meta[name="theme-color"]');
    return { manifestHref, manifest, manifestError, icons, links, theme: theme && theme.content };
  });
  // The bodies are read as they come; the last may still be on its way.
  await new Promise((resolve) => setTimeout(resolve, 500));
  const own = answers.filter((a) => a.url.startsWith(server.base));
  console.log(own.map((a) => `  ${a.status} ${a.bytes} ${a.url.slice(server.base.length)}`).join("\n"));
  const wrong = own.filter((a) => a.status !== 200);
  check(own.length >= 5 && wrong.length === 0 && failures.length === 0,
        `every one of ${own.length} fetches answers 200` +
        (wrong.length + failures.length ? ` (${[...wrong.map((a) => `${a.status} ${a.url}`), ...failures].join(", ")})` : ""));
  // Each file counts once, however often it was asked for.
  const sizes = new Map(own.map((a) => [a.url.split("?")[0], a.bytes]));
  const total = [...sizes.values()].reduce((sum, bytes) => sum + bytes, 0);
  check(total > 0 && total <= LIMIT, `the run and the home screen's files weigh ${(total / 1048576).toFixed(2)} MiB (at most 12 MiB)`);

  const m = fetched.manifest;
  check(m !== null, `the page links a manifest that parses (${fetched.manifestHref} ${fetched.manifestError || ""})`);
  if (m) {
    check(m.name && m.short_name, `it names the game (${m.name}, ${m.short_name})`);
    check(["standalone", "fullscreen"].includes(m.display) && m.orientation === "portrait",
          `it runs on its own, in portrait (${m.display}, ${m.orientation})`);
    const colour = /^#[0-9a-f]{6}$/i;
    check(colour.test(m.theme_color) && colour.test(m.background_color) && m.theme_color === fetched.theme,
          `theme and background colours, the theme the page's (${m.theme_color}, ${m.background_color}, ${fetched.theme})`);
    for (const wanted of ["192x192", "512x512"])
      check(fetched.icons.some((i) => i.sizes === wanted && (i.purpose || "any").split(" ").includes("any")),
            `an icon of ${wanted} for any use`);
    for (const i of fetched.icons)
      check(i.got.status === 200 && i.got.size === i.sizes && i.got.type === i.type,
            `icon ${i.src} is a ${i.sizes} ${i.type} (${i.got.status} ${i.got.size} ${i.got.type})`);
  }
  for (const rel of ["icon", "apple-touch-icon"]) {
    const l = fetched.links.find((x) => x.rel === rel);
    check(l && l.got.status === 200 && l.got.size === l.sizes,
          `the page's ${rel} is a picture of its size (${l && `${l.got.href} ${l.got.status} ${l.got.size} ${l.sizes}`})`);
  }
  if (failed()) console.log(run.lines.filter((l) => !l.startsWith("TRACE ")).slice(-20).join("\n"));
} finally {
  await browser.close();
  server.stop();
}
process.exit(failed() ? 1 : 0);
