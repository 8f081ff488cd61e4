// The swarm's points in a picture: each lit spot on black (a 5x5 point, or a few that touch)
// becomes its centre, the mean of its pixels' positions. PNG files are decoded here, with node's
// zlib, so the pictures of every engine are read the same way.
import { decodePng } from "./png.mjs";

export function pointCentres(png) {
  const { width, height, rgb } = decodePng(png);
  const lit = (i) => Math.max(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]) > 24;
  const seen = new Uint8Array(width * height);
  const centres = [];
  for (let start = 0; start < width * height; ++start) {
    if (seen[start] || !lit(start)) continue;
    const stack = [start];
    seen[start] = 1;
    let count = 0, sumX = 0, sumY = 0;
    while (stack.length) {
      const at = stack.pop();
      const x = at % width, y = (at - x) / width;
      ++count, sumX += x, sumY += y;
      for (let dy = -1; dy <= 1; ++dy) {
        for (let dx = -1; dx <= 1; ++dx) {
          const nx = x + dx, ny = y + dy, next = ny * width + nx;
          if (nx >= 0 && ny >= 0 && nx < width && ny < height && !seen[next] && lit(next)) {
            seen[next] = 1;
            stack.push(next);
          }
        }
      }
    }
    centres.push({ x: sumX / count + 0.5, y: sumY / count + 0.5, pixels: count });
  }
  return { width, height, centres };
}

// For each centre of `expected`, the distance to the nearest centre of `actual`.
export function nearestDistances(expected, actual) {
  return expected.map((point) =>
    Math.min(...actual.map((other) => Math.hypot(other.x - point.x, other.y - point.y))));
}
