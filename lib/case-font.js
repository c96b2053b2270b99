'use strict';
// The font of a case whose nodes hold paragraphs ("text": "some words"): a
// monospace font, so that a paragraph's words can be measured without the
// browser. A case's "font" is either
//   { "advance": A, "lineHeight": L }: every character advances A px; the
//     browser's view draws DejaVu Sans Mono at the size that advances A, or
//   { "family": NAME, "size": S, "lineHeight": L }: a monospace font the
//     browser has, of those in MONOSPACE.

// Advance of a character, in em, of the monospace fonts known here (from
// their hmtx tables: 1233 and 1229 of 2048 units).
const MONOSPACE = { 'DejaVu Sans Mono': 1233 / 2048, 'Liberation Mono': 1229 / 2048 };
const DEFAULT_FAMILY = 'DejaVu Sans Mono';

const positive = (v) => typeof v === 'number' && Number.isFinite(v) && v > 0;

/**
 * The font resolved: { family, size, lineHeight, advance }, or what is wrong
 * with it: { error, path, value }.
 */
function resolveFont(font) {
  if (font === null || typeof font !== 'object' || Array.isArray(font)) {
    return { error: 'expected { "advance", "lineHeight" } or { "family", "size", "lineHeight" }', path: 'font', value: font };
  }
  const above0 = (field) => ({ error: 'expected a number above 0', path: `font.${field}`, value: font[field] });
  if (!positive(font.lineHeight)) return above0('lineHeight');
  if (font.family !== undefined) {
    if (!Object.hasOwn(MONOSPACE, font.family)) {
      return { error: `expected one of ${Object.keys(MONOSPACE).map((f) => JSON.stringify(f)).join(', ')}`, path: 'font.family', value: font.family };
    }
    if (!positive(font.size)) return above0('size');
    return { family: font.family, size: font.size, lineHeight: font.lineHeight, advance: MONOSPACE[font.family] * font.size };
  }
  if (!positive(font.advance)) return above0('advance');
  return { family: DEFAULT_FAMILY, size: font.advance / MONOSPACE[DEFAULT_FAMILY], lineHeight: font.lineHeight, advance: font.advance };
}

module.exports = { resolveFont, MONOSPACE };
