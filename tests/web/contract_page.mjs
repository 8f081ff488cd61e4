// The Win32 contract's rows on the browser layer: its page (tests/win32_contract/) in headless
// Chromium, the rows' lines printed here, the page's status the test's.
// Use: node contract_page.mjs FOLDER (the Emscripten build's contract/ folder).
import { startServer } from "./browser.mjs";
import { startBrowser } from "./engines.mjs";

const folder = process.argv[2];
const server = await startServer(folder);
const browser = await startBrowser("chromium");
try {
  const page = await browser.newPage(`${server.address}index.html`, { script: () => {} });
  const deadline = Date.now() + 150000;
  let status;
  while ((status = await page.evaluate(() => window.contractStatus)) === undefined) {
    if (Date.now() > deadline) throw new Error("the rows did not end within 150 s");
    await new Promise((done) => setTimeout(done, 100));
  }
  console.log((await page.evaluate(() => window.contractLines)).join("\n"));
  for (const problem of await page.problems()) console.log(`page: ${problem}`);
  console.log(`page status ${status}`);
  process.exitCode = status;
} finally {
  await browser.close();
  server.stop();
}
