// The Win32 contract's rows on the browser layer: its page (tests/win32_contract/) in headless
// Chromium, the rows' lines printed here, the page's status the test's.
// Use: node contract_page.mjs FOLDER (the Emscripten build's contract/ folder).
import { startBrowser, startServer } from "./browser.mjs";

const folder = process.argv[2];
const server = await startServer(folder);
const { browser, close } = await startBrowser();
try {
  const page = await browser.newPage();
  page.on("pageerror", (error) => { if (!/ExitStatus/.test(error.message)) console.log(`page error: ${error.message}`); });
  await page.goto(`${server.address}index.html`);
  await page.waitForFunction(() => window.contractStatus !== undefined, { polling: 100, timeout: 150000 });
  const { lines, status } = await page.evaluate(() => ({ lines: window.contractLines, status: window.contractStatus }));
  console.log(lines.join("\n"));
  console.log(`page status ${status}`);
  process.exitCode = status;
} finally {
  await close();
  server.stop();
}
