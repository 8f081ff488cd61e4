// The page's server (tools/serve) as the tests start it: on a free loopback port, its address read
// from its first line. `descriptors` caps its open files (ulimit -n), to see it run out of them.
import { spawn } from "node:child_process";

const script = new URL("../../tools/serve/serve.mjs", import.meta.url).pathname;

export async function startServer(folder = process.env.TESSARINE_SITE, { descriptors } = {}) {
  const command = descriptors === undefined ? [process.execPath, script, folder, "0"]
    : ["/bin/sh", "-c", `ulimit -n ${descriptors} && exec "$0" "$@"`, process.execPath, script, folder, "0"];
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
