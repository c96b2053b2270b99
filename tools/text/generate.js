'use strict';
// Renders the paragraph cases of cases.js in headless Chromium and writes
// tests/text-fixtures/GROUP.json: per node the browser's unrounded border box
// relative to its parent ("browser"), per paragraph the width of each of its
// pieces as the page's canvas measureText gives it ("widths", the widths the
// test measures with) and each piece's box relative to the paragraph
// ("pieces": text, x, y, width, height; y the top of its line box, height the
// line height).
//
//   node tools/text/generate.js [GROUP...]
//
// Needs Chromium and the fonts of fonts-dejavu-core.

const fs = require('node:fs');
const path = require('node:path');
const { declarations, SEL_NODE } = require('../../lib/case-html');
const { launchChromium } = require('../../lib/browser');
const { piecesOf } = require('../../lib/text');
const { preOrder } = require('../fixtures/fixtures');
const { textGroups } = require('./cases');

const OUT_DIR = path.join(__dirname, '..', '..', 'tests', 'text-fixtures');
const ALIGN = { left: 'left', center: 'center', right: 'right', justify: 'justify' };

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function fontCss(font) {
  return `font-family:'${font.family}';font-size:${font.size}px;line-height:${font.lineHeight}px;font-kerning:normal`;
}

function nodeHtml(node, font, isRoot) {
  const style = declarations(node.style ?? {}, isRoot);
  if (typeof node.text === 'string') {
    const css = `${style.replace(/display:[a-z-]+/, isRoot ? 'display:inline-block' : 'display:block')};${fontCss(font)};` +
      `white-space:normal;text-align:${ALIGN[node.align ?? 'left']};overflow-wrap:normal;word-break:normal`;
    return `<div ${SEL_NODE} data-paragraph style="${css}">${escapeHtml(node.text)}</div>`;
  }
  const inner = (node.children ?? []).map((c) => nodeHtml(c, font, false)).join('');
  return `<div ${SEL_NODE} style="${style}">${inner}</div>`;
}

function pageHtml(c) {
  const block = `width:${c.available.width}px;margin:0;padding:0;border:0;line-height:0;display:block`;
  return (
    '<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="margin:0;padding:0">' +
    `<div style="${block}">${nodeHtml(c.root, c.font, true)}</div></body></html>`
  );
}

// Where each piece starts and ends in the original text: the pieces are of
// the collapsed text, which drops spaces that the original has.
function pieceRanges(text) {
  const pieces = piecesOf(text);
  const out = [];
  let at = 0;
  for (const piece of pieces) {
    while (/[ \t\n\r]/.test(text[at])) at++;
    let end = at;
    // A piece may hold collapsed spaces of its own ("( x" does not break).
    for (let k = 0; k < piece.text.length; k++) {
      if (piece.text[k] === ' ') while (/[ \t\n\r]/.test(text[end])) end++;
      else end += 1;
    }
    out.push({ text: piece.text, start: at, end });
    at = end;
  }
  return out;
}

// In the page: boxes of every node, and per paragraph the canvas widths of
// its pieces and the boxes of their text ranges.
function readPage({ selector, paragraphs, font }) {
  const nodes = [...document.querySelectorAll(`[${selector}]`)];
  const px = (v) => parseFloat(v) || 0;
  const boxes = nodes.map((element) => {
    const style = getComputedStyle(element);
    const rect = element.getBoundingClientRect();
    const parent = element.parentElement.closest(`[${selector}]`);
    const origin = parent ? parent.getBoundingClientRect() : rect;
    return [rect.x - origin.x, rect.y - origin.y, rect.width, rect.height,
      px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom), px(style.paddingLeft),
      px(style.borderTopWidth), px(style.borderRightWidth), px(style.borderBottomWidth), px(style.borderLeftWidth)];
  });
  const canvas = document.createElement('canvas').getContext('2d');
  canvas.font = `${font.size}px '${font.family}'`;
  const elements = [...document.querySelectorAll('[data-paragraph]')];
  const texts = paragraphs.map((ranges, i) => {
    const element = elements[i];
    const rect = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    const contentTop = rect.y + px(style.borderTopWidth) + px(style.paddingTop);
    const widths = { ' ': canvas.measureText(' ').width };
    const node = element.firstChild;
    const pieces = ranges.map(({ text, start, end }) => {
      widths[text] = canvas.measureText(text).width;
      const range = document.createRange();
      range.setStart(node, start);
      range.setEnd(node, end);
      const rects = [...range.getClientRects()];
      const r = range.getBoundingClientRect();
      const glyphHeight = r.height;
      const line = Math.round((r.y - contentTop - (font.lineHeight - glyphHeight) / 2) / font.lineHeight);
      return [text, r.x - rect.x, contentTop - rect.y + line * font.lineHeight, r.width, font.lineHeight, rects.length];
    });
    return { widths, pieces };
  });
  return { boxes, texts };
}

async function renderCase(page, c) {
  await page.setContent(pageHtml(c), { waitUntil: 'load' });
  await page.evaluate(() => document.fonts.ready);
  const nodes = preOrder(c.root);
  const paragraphs = nodes.filter((n) => typeof n.text === 'string').map((n) => pieceRanges(n.text));
  const { boxes, texts } = await page.evaluate(readPage, { selector: SEL_NODE, paragraphs, font: c.font });
  boxes[0][0] = 0;
  boxes[0][1] = 0;
  let p = 0;
  const out = structuredClone(c);
  preOrder(out.root).forEach((node, i) => {
    node.browser = boxes[i].map((v) => Math.round(v * 1e6) / 1e6 + 0);
    if (typeof node.text === 'string') {
      const { widths, pieces } = texts[p++];
      node.widths = widths;
      node.pieces = pieces.map(([text, ...numbers]) => {
        const [x, y, w, h, lines] = numbers;
        const entry = [text, ...[x, y, w, h].map((v) => Math.round(v * 1e6) / 1e6 + 0)];
        if (lines > 1) entry.push('broken');
        return entry;
      });
    }
  });
  return out;
}

async function main() {
  const only = new Set(process.argv.slice(2));
  const groups = textGroups().filter((g) => only.size === 0 || only.has(g.group));
  const browser = await launchChromium();
  try {
    const version = `Chromium ${browser.version()}`;
    const context = await browser.newContext({ viewport: { width: 1200, height: 900 }, deviceScaleFactor: 1 });
    const pages = await Promise.all(Array.from({ length: 4 }, () => context.newPage()));
    fs.mkdirSync(OUT_DIR, { recursive: true });
    for (const { group, cases } of groups) {
      const rendered = new Array(cases.length);
      let next = 0;
      await Promise.all(pages.map(async (page) => {
        while (next < cases.length) {
          const i = next++;
          rendered[i] = await renderCase(page, cases[i]);
        }
      }));
      const body = rendered.map((c) => JSON.stringify(c)).join(',\n');
      fs.writeFileSync(path.join(OUT_DIR, `${group}.json`),
        `{"group":${JSON.stringify(group)},"browser":${JSON.stringify(version)},"generator":"node tools/text/generate.js",\n"cases":[\n${body}\n]}\n`);
      process.stdout.write(`${group}: ${rendered.length} cases\n`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  process.stderr.write(`${error.stack ?? error}\n`);
  process.exit(1);
});
