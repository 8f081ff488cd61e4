// PNG files read and written with node's zlib alone: the pictures of every engine and of the
// native capture are read the same way, and a part of one can be cut out.
import { crc32, deflateSync, inflateSync } from "node:zlib";

// The pixels of a PNG as the browsers and the native capture write them, as RGB: 8-bit RGB or
// RGBA, or a palette of up to 8 bits an index; not interlaced.
export function decodePng(png) {
  const bytes = Buffer.from(png);
  let width = 0, height = 0, depth = 0, colour = 0, palette = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0), height = body.readUInt32BE(4), depth = body[8], colour = body[9];
      const known = (colour === 2 || colour === 6) ? depth === 8 : colour === 3 && depth <= 8;
      if (!known || body[12] !== 0) throw new Error(`a PNG of a kind not read here (${colour}/${depth})`);
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const samples = { 2: 3, 3: 1, 6: 4 }[colour];
  const stride = Math.ceil((width * samples * depth) / 8), step = Math.max(1, (samples * depth) >> 3);
  const lines = unfilter(inflateSync(Buffer.concat(data)), stride, height, step);
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const to = 3 * (y * width + x);
      if (colour === 3) {
        const bit = x * depth, index = (lines[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgb, to, 3 * index, 3 * index + 3);
      } else {
        lines.copy(rgb, to, y * stride + x * samples, y * stride + x * samples + 3);
      }
    }
  }
  return { width, height, rgb };
}

function unfilter(packed, stride, height, step) {
  const lines = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = packed[y * (stride + 1)];
    const line = packed.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? lines[y * stride + i - step] : 0;
      const b = y > 0 ? lines[(y - 1) * stride + i] : 0;
      const c = i >= step && y > 0 ? lines[(y - 1) * stride + i - step] : 0;
      lines[y * stride + i] = (line[i] + unfiltered(filter, a, b, c)) & 0xff;
    }
  }
  return lines;
}

function unfiltered(filter, a, b, c) {
  if (filter === 0) return 0;
  if (filter === 1) return a;
  if (filter === 2) return b;
  if (filter === 3) return (a + b) >> 1;
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB picture as a PNG, every line unfiltered.
export function encodePng({ width, height, rgb }) {
  const chunk = (type, body) => {
    const named = Buffer.concat([Buffer.from(type, "latin1"), body]);
    const framed = Buffer.alloc(named.length + 8);
    framed.writeUInt32BE(body.length, 0);
    named.copy(framed, 4);
    framed.writeUInt32BE(crc32(named), named.length + 4);
    return framed;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const lines = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(lines, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk("IHDR", header), chunk("IDAT", deflateSync(lines)), chunk("IEND", Buffer.alloc(0))]);
}

// The rectangle of a PNG at whole pixels `x`, `y` of `width` by `height`, as a PNG.
export function cropPng(png, { x, y, width, height }) {
  const whole = decodePng(png);
  const rgb = Buffer.alloc(width * height * 3);
  for (let line = 0; line < height; ++line) {
    const from = ((y + line) * whole.width + x) * 3;
    whole.rgb.copy(rgb, line * width * 3, from, from + width * 3);
  }
  return encodePng({ width, height, rgb });
}
