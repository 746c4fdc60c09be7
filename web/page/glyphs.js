// The glyphs: the font's 256 characters, read once into a bit table, and made
// into coverage masks at the screen's scale; and the colours they are drawn in.
import { unicode } from './cells.js';

export const GLYPH_W = 9, GLYPH_H = 16;

// The 16 PC colours, as the canvas stores a pixel; taken from the program
// once it has loaded.
export const rgba = [];

let glyphs = null;           // 256 * 144 bytes, 1 where a glyph has ink
export let masks = null;     // 256 glyphs of cellW * cellH coverages, 0..255
const blends = new Map();    // fg * 16 + bg -> 256 pixels, coverage to colour

export const haveGlyphs = () => glyphs !== null;

export async function loadFont() {
  const face = new FontFace('KelvaraVGA', 'url(fonts/Px_IBM_VGA9.ttf)');
  await face.load();
  document.fonts.add(face);
}

export function buildGlyphs() {
  const scratch = document.createElement('canvas');
  scratch.width = GLYPH_W * 2; scratch.height = GLYPH_H * 3;
  const g = scratch.getContext('2d', { willReadFrequently: true });
  g.font = '16px KelvaraVGA';
  g.textBaseline = 'alphabetic';
  // Where the font puts a cell: the full block fills it exactly.
  const inkCorner = (ch) => {
    g.fillStyle = '#000'; g.fillRect(0, 0, scratch.width, scratch.height);
    g.fillStyle = '#fff'; g.fillText(ch, GLYPH_W / 2, GLYPH_H * 2);
    const d = g.getImageData(0, 0, scratch.width, scratch.height).data;
    let top = -1, left = -1;
    for (let y = 0; y < scratch.height && top < 0; y++) {
      for (let x = 0; x < scratch.width; x++) if (d[(y * scratch.width + x) * 4] > 127) { top = y; break; }
    }
    for (let x = 0; x < scratch.width && left < 0; x++) {
      for (let y = 0; y < scratch.height; y++) if (d[(y * scratch.width + x) * 4] > 127) { left = x; break; }
    }
    return { top, left };
  };
  const block = inkCorner('\u2588');
  const dx = GLYPH_W / 2 - block.left, dy = GLYPH_H * 2 - block.top;
  const table = new Uint8Array(256 * GLYPH_W * GLYPH_H);
  for (let code = 0; code < 256; code++) {
    g.fillStyle = '#000'; g.fillRect(0, 0, GLYPH_W, GLYPH_H);
    g.fillStyle = '#fff'; g.fillText(unicode[code], dx, dy);
    const d = g.getImageData(0, 0, GLYPH_W, GLYPH_H).data;
    for (let i = 0; i < GLYPH_W * GLYPH_H; i++) table[code * GLYPH_W * GLYPH_H + i] = d[i * 4] > 127 ? 1 : 0;
  }
  glyphs = table;
}

// --- Scale. Each cell is cellW x cellH device pixels, the same for every
// cell, so the grid stays even. With a whole factor the glyph pixels are
// squares of device pixels; otherwise each glyph is resampled to the cell by
// the area its pixels cover there (as the font's outlines drawn at that size
// would be), with the edges firmed up so the strokes stay crisp.
function axisWeights(cells, glyphCells) {
  // weights[d][g]: the share of device pixel d covered by glyph pixel g.
  const scale = cells / glyphCells, weights = [];
  for (let d = 0; d < cells; d++) {
    const from = d / scale, to = (d + 1) / scale, w = new Float32Array(glyphCells);
    for (let g = Math.floor(from); g < Math.min(glyphCells, Math.ceil(to)); g++) {
      w[g] = (Math.min(to, g + 1) - Math.max(from, g)) * scale;
    }
    weights.push(w);
  }
  return weights;
}

// The masks for cells of the geometry's size.
export function buildMasks({ cellW, cellH, whole }) {
  const size = cellW * cellH;
  masks = new Uint8Array(256 * size);
  if (whole) {
    const k = cellW / GLYPH_W;
    for (let code = 0; code < 256; code++) {
      for (let y = 0; y < cellH; y++) {
        for (let x = 0; x < cellW; x++) {
          const bit = glyphs[code * GLYPH_W * GLYPH_H + Math.floor(y / k) * GLYPH_W + Math.floor(x / k)];
          masks[code * size + y * cellW + x] = bit ? 255 : 0;
        }
      }
    }
    return;
  }
  const wx = axisWeights(cellW, GLYPH_W), wy = axisWeights(cellH, GLYPH_H);
  for (let code = 0; code < 256; code++) {
    const g = code * GLYPH_W * GLYPH_H;
    for (let y = 0; y < cellH; y++) {
      for (let x = 0; x < cellW; x++) {
        let cover = 0;
        for (let gy = 0; gy < GLYPH_H; gy++) {
          if (!wy[y][gy]) continue;
          for (let gx = 0; gx < GLYPH_W; gx++) {
            if (wx[x][gx] && glyphs[g + gy * GLYPH_W + gx]) cover += wy[y][gy] * wx[x][gx];
          }
        }
        // Firmer edges: a pixel mostly covered is ink, one barely touched is not.
        const firm = Math.min(1, Math.max(0, (cover - 0.5) * 1.6 + 0.5));
        masks[code * size + y * cellW + x] = Math.round(firm * 255);
      }
    }
  }
}

// Coverage 0..255 to the pixel between background and foreground.
export function blendOf(fg, bg) {
  const key = fg * 16 + bg;
  let table = blends.get(key);
  if (!table) {
    table = new Uint32Array(256);
    const f = rgba[fg], b = rgba[bg];
    for (let a = 0; a < 256; a++) {
      let pixel = 0xff000000;
      for (let shift = 0; shift < 24; shift += 8) {
        const fc = (f >>> shift) & 0xff, bc = (b >>> shift) & 0xff;
        pixel |= Math.round(bc + (fc - bc) * a / 255) << shift;
      }
      table[a] = pixel >>> 0;
    }
    blends.set(key, table);
  }
  return table;
}
