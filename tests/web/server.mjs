// The page's server (tools/serve) as the tests start it: on a free loopback port, its address read
// from its first line. `descriptors` caps its open files (ulimit -n), to see it run out of them;
// `asNobody` runs it as the user nobody (a root test's only way to meet a file it may not read).
import { spawn } from "node:child_process";

const script = new URL("../../tools/serve/serve.mjs", import.meta.url).pathname;

export async function startServer(folder = process.env.TESSARINE_SITE, { descriptors, asNobody } = {}) {
  const limit = descriptors === undefined ? "" : `ulimit -n ${descriptors} && `;
  const user = asNobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const command = limit || user
    ? ["/bin/sh", "-c", `${limit}exec ${user}"$0" "$@"`, process.execPath, script, folder, "0"]
    : [process.execPath, script, folder, "0"];
  const child = spawn(command[0], command.slice(1), { stdio: ["ignore", "pipe", "pipe"] });
  let errors = "";
  child.stderr.on("data", (chunk) => (errors += chunk));
  const address = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    child.on("exit", (code) => reject(new Error(`the server ended with status ${code}: ${errors}`)));
  });
  return { address, errors: () => errors, stop: () => child.kill() };
}
