// The page in each browser engine, one after another on the same machine: the time from the
// page's start (its navigation) to the program's first box, the frame rate of its windowed run,
// and how much of each frame is the program's own work: from the display frame that wakes it to
// its next SwapBuffers, the step, the points handed to the GL emulation and its draw. The loop
// waits for the display at every swap, so the rate should be the display's own, whatever the
// machine's load. Chromium is headless; Firefox and WebKit draw on an Xvfb of their own. Each
// line names the WebGL renderer the engine reports.
//
//   node bench/web/frame_rate.mjs SITE [SECONDS] [ENGINE...]      (make bench-web)
import { startServer } from "../../tests/web/browser.mjs";
import { engines, startBrowser } from "../../tests/web/engines.mjs";

const [site, secondsArgument = "5", ...chosen] = process.argv.slice(2);
const seconds = Number(secondsArgument);
const unknown = chosen.filter((name) => !engines.includes(name));
if (!site || !(seconds > 0) || unknown.length > 0) {
  process.stderr.write(`usage: node frame_rate.mjs SITE [SECONDS] [${engines.join("|")}...]\n`);
  process.exit(2);
}

// Counts frames and the time from each frame's callback to the program's next request, and
// notes when the first box appears.
function countFrames() {
  const realFrame = window.requestAnimationFrame.bind(window);
  const counts = (window.tessarineCounts = { frames: 0, busy: 0, firstBox: null });
  let woke = null;
  window.requestAnimationFrame = (callback) => {
    if (woke !== null) counts.busy += performance.now() - woke;
    return realFrame((time) => {
      counts.frames += 1;
      woke = performance.now();
      callback(time);
    });
  };
  new MutationObserver((changes, observer) => {
    if (document.querySelector(".message-box")) {
      counts.firstBox = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const reading = (page) => page.evaluate(() => ({ ...window.tessarineCounts, at: performance.now() }));

async function measure(engine, address) {
  const launched = performance.now();
  const browser = await startBrowser(engine);
  const started = performance.now() - launched;
  try {
    const page = await browser.newPage(address, { script: countFrames });
    let box = null;
    while ((box = (await reading(page)).firstBox) === null) await pause(20);
    await page.press("n");
    await pause(1000); // past the window's first frames
    const first = await reading(page);
    await pause(seconds * 1000);
    const last = await reading(page);
    const renderer = await page.evaluate(() => {
      const gl = document.createElement("canvas").getContext("webgl");
      const names = gl?.getExtension("WEBGL_debug_renderer_info");
      return names ? gl.getParameter(names.UNMASKED_RENDERER_WEBGL) : gl?.getParameter(gl.RENDERER);
    });
    const frames = last.frames - first.frames;
    return { engine, renderer, started, box, frames, rate: frames / ((last.at - first.at) / 1000),
             work: (last.busy - first.busy) / frames };
  } finally {
    await browser.close();
  }
}

const server = await startServer(site);
try {
  for (const engine of chosen.length > 0 ? chosen : engines) {
    const { renderer, started, box, frames, rate, work } = await measure(engine, server.address);
    process.stdout.write(`${engine.padEnd(9)} browser up in ${started.toFixed(0)} ms, first box ` +
                         `${box.toFixed(0)} ms after the page's start; ${frames} frames in ${seconds} s: ` +
                         `${rate.toFixed(1)} frames/s, ${work.toFixed(3)} ms of the program's own ` +
                         `work per frame (${renderer})\n`);
  }
} finally {
  server.stop();
}
